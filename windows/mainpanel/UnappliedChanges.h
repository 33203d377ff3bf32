#pragma once

#include <string>
#include <vector>

namespace tonarch {

// An editor window that may hold changes the module does not keep yet: edits sent to the edit
// buffer and not saved into a user preset, single-note tuning changes not written back, a setup
// not stored. Quitting asks about each one (QuitGuard) and lets the window keep or drop them
// the way its own buttons do.
class UnappliedChanges {
public:
    // What the window's own button does with the changes: it applies them or stores them.
    enum class Keeping { kApply, kStore };

    virtual ~UnappliedChanges() = default;

    virtual bool HasUnapplied() = 0;
    // The window's title, as its frame shows it.
    virtual std::string WindowTitle() const = 0;
    virtual Keeping HowKept() const { return Keeping::kApply; }
    // Yes: the window's own Apply or Store. False when it did not happen (its dialog cancelled,
    // the module refused): the changes stay.
    virtual bool ApplyForQuit() = 0;
    // No: the changes are dropped as the window's own question drops them.
    virtual void DiscardForQuit() = 0;
    // The windows this one owns that keep changes of their own; they are asked before it, since
    // its Apply changes what they edit.
    virtual std::vector<UnappliedChanges*> OwnedWindows() { return {}; }
};

}  // namespace tonarch
