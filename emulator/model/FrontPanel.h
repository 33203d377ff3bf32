#pragma once

#include <array>
#include <string>

#include "emulator/model/ModuleModel.h"
#include "protocol/ProteusMessages.h"

namespace tonarch::emulator {

// Buttons of the front panel the remote-control messages press.
struct PanelButton {
    static constexpr int kHome = 1;    // leaves one menu level
    static constexpr int kMaster = 2;  // opens the master menu
    static constexpr int kEdit = 3;    // opens the preset edit menu
    static constexpr int kAudition = 4;
    static constexpr int kEnter = 5;  // goes one level deeper in a menu
};

inline constexpr int kDisplayColumns = 24;
inline constexpr int kDisplayRows = 2;

// The display and buttons: the normal screen shows the basic channel and its preset, menus show
// their titles. Custom characters 0-7 appear in menu titles and are sent with their map.
class FrontPanel {
public:
    // Button presses act on the press, not the release.
    void Button(const ButtonEvent& event);
    int MenuDepth() const { return menuDepth_; }
    void SetMenuDepth(int depth) { menuDepth_ = depth < 0 ? 0 : depth; }
    int Auditions() const { return auditions_; }

    std::array<std::string, kDisplayRows> Rows(const ModuleModel& model) const;
    // The screen dump's data after H 1A 01: row count, columns, map length, the map, the rows.
    SysExBytes ScreenBytes(const ModuleModel& model) const;

private:
    int menuDepth_ = 0;
    int auditions_ = 0;
};

}  // namespace tonarch::emulator
