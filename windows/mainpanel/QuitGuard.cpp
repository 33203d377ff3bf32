/*
 * Decides whether the editor may quit while editor windows hold changes. WindowsAskedAtQuit
 * gathers the panel's editor popups that implement UnappliedChanges, putting each one's owned
 * windows first. MayQuit asks about each window in that order and carries out the answer.
 * QuitQuestion words the question by how the window keeps its changes.
 */
#include "windows/mainpanel/QuitGuard.h"

#include "controls/ControlListener.h"
#include "controls/ControlNotification.h"
#include "platform/UserMessages.h"
#include "platform/text/Format.h"
#include "windows/mainpanel/MainPanelPresenter.h"

namespace tonarch {

namespace {

constexpr const char* kApplyQuestion =
    "The %s window holds changes that are not applied. Apply them before quitting?";
constexpr const char* kStoreQuestion =
    "The %s window holds changes that are not stored. Store them before quitting?";

// Depth-first, so owned windows, and their own owned windows, come before their owner. Null
// entries are skipped.
void AddWithOwned(UnappliedChanges& window, std::vector<UnappliedChanges*>& into) {
    for (UnappliedChanges* owned : window.OwnedWindows()) {
        if (owned != nullptr) {
            AddWithOwned(*owned, into);
        }
    }
    into.push_back(&window);
}

}  // namespace

std::string QuitQuestion(const UnappliedChanges& window) {
    return Format(
        window.HowKept() == UnappliedChanges::Keeping::kStore ? kStoreQuestion : kApplyQuestion,
        window.WindowTitle());
}

std::vector<UnappliedChanges*> WindowsAskedAtQuit(ControlListener& panel) {
    std::vector<UnappliedChanges*> windows;
    for (const char* name : MainPanelPresenter::kEditorPopups) {
        // Names not found, or popups that do not implement UnappliedChanges, cast to null and are
        // left out.
        if (auto* window = dynamic_cast<UnappliedChanges*>(panel.FindPopup(name))) {
            AddWithOwned(*window, windows);
        }
    }
    return windows;
}

bool MayQuit(const std::vector<UnappliedChanges*>& windows) {
    for (UnappliedChanges* window : windows) {
        // Windows without changes are passed over silently.
        if (!window->HasUnapplied()) {
            continue;
        }
        const int answer = GetUserMessages().Show(nullptr, "Tonarch", QuitQuestion(*window),
                                                  kMessageBoxYesNoCancel);
        if (answer == kButtonNo) {
            window->DiscardForQuit();
        } else if (answer != kButtonYes || !window->ApplyForQuit()) {
            return false;
        }
    }
    return true;
}

}  // namespace tonarch
