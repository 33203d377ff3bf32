#pragma once

#include <array>
#include <optional>

namespace tonarch {

// The keys every dialog turns into commands before the window system sees them.
inline constexpr int kAcceleratorTable = 167;
inline constexpr int kAboutCommand = 57664;
inline constexpr int kRedoCommand = 57644;
inline constexpr int kEditFocusedTooltipCommand = 127;
inline constexpr int kUndoCommand = 57643;
inline constexpr int kNextWindowCommand = 32788;
inline constexpr int kMessageLogCommand = 32772;
inline constexpr int kHelpCommand = 57670;

enum class AcceleratorKey { kF1, kF2, kY, kZ, kTab, kM };

struct Accelerator {
    AcceleratorKey key;
    bool shift;
    bool control;
    int command;
};

inline constexpr std::array<Accelerator, 7> kDialogAccelerators{{
    {AcceleratorKey::kF1, true, false, kAboutCommand},
    {AcceleratorKey::kY, false, true, kRedoCommand},
    {AcceleratorKey::kF2, true, false, kEditFocusedTooltipCommand},
    {AcceleratorKey::kZ, false, true, kUndoCommand},
    {AcceleratorKey::kTab, false, true, kNextWindowCommand},
    {AcceleratorKey::kM, false, true, kMessageLogCommand},
    {AcceleratorKey::kF1, false, false, kHelpCommand},
}};

// The command of a key with exactly these modifiers; none for any other.
inline std::optional<int> AcceleratorCommand(AcceleratorKey key, bool shift, bool control) {
    for (const Accelerator& entry : kDialogAccelerators) {
        if (entry.key == key && entry.shift == shift && entry.control == control) {
            return entry.command;
        }
    }
    return std::nullopt;
}

}  // namespace tonarch
