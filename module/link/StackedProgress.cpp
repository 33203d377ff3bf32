/*
 * Passes a progress's start, text, steps and end to every listener of the link. Steps and the end
 * are sent only while active. Start and Text run only when the header's constructor and SetText
 * call them, and those call them only while active.
 */
#include "module/link/StackedProgress.h"

#include "module/link/ModuleLink.h"
#include "module/link/ProteusEvents.h"

namespace tonarch {

StackedProgress::~StackedProgress() {
    if (active_) {
        link_.TellListeners([](ProteusEvents& listener) { listener.OnProgressEnd(); });
    }
}

void StackedProgress::Step() {
    if (active_) {
        link_.TellListeners([](ProteusEvents& listener) { listener.OnProgressStep(); });
    }
}

void StackedProgress::Start(int minimum, int maximum, const std::string& text) {
    // Cut to kTextLimit (255) characters before any listener sees it; Text cuts the same way.
    const std::string cut = TruncateToChars(text, kTextLimit);
    link_.TellListeners(
        [&](ProteusEvents& listener) { listener.OnProgressStart(minimum, maximum, cut); });
}

void StackedProgress::Text(const std::string& text) {
    const std::string cut = TruncateToChars(text, kTextLimit);
    link_.TellListeners([&](ProteusEvents& listener) { listener.OnProgressText(cut); });
}

}  // namespace tonarch
