#include "module/StackedProgress.h"

#include "module/Proteus.h"

namespace tonarch {

StackedProgress::~StackedProgress() {
    if (active_) {
        proteus_.ForEachListener([](ProteusEvents& listener) { listener.OnProgressEnd(); });
    }
}

void StackedProgress::Step() {
    if (active_) {
        proteus_.ForEachListener([](ProteusEvents& listener) { listener.OnProgressStep(); });
    }
}

void StackedProgress::Start(int minimum, int maximum, const std::string& text) {
    const std::string cut = TruncateToChars(text, kTextLimit);
    proteus_.ForEachListener(
        [&](ProteusEvents& listener) { listener.OnProgressStart(minimum, maximum, cut); });
}

void StackedProgress::Text(const std::string& text) {
    const std::string cut = TruncateToChars(text, kTextLimit);
    proteus_.ForEachListener([&](ProteusEvents& listener) { listener.OnProgressText(cut); });
}

}  // namespace tonarch
