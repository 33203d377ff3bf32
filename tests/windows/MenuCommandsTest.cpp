// The main window's menu: one table decides when each command can be chosen.
#include <gtest/gtest.h>

#include "windows/mainpanel/MenuCommands.h"

namespace tonarch {
namespace {

// A state with controls enabled and the given capabilities. Every other field keeps its default,
// so each case varies only what it sets.
MenuState Connected(std::uint32_t capabilities) {
    MenuState state;
    state.controlsEnabled = true;
    state.capabilities = capabilities;
    return state;
}

TEST(MenuCommandsTest, EachRuleReadsItsOwnPartOfTheState) {
    struct Case {
        int command;
        MenuState state;
        bool available;
    };
    // offline is a default MenuState. undoable is a connected state with no capabilities but
    // canUndo set, so Redo can be checked as still unavailable with undo alone.
    MenuState offline;
    MenuState undoable = Connected(0);
    undoable.canUndo = true;
    // Exit, Configure MIDI and Options are available offline, while testing the link and Load need
    // a connection. The capability cases show which capability value opens each command and which
    // values do not.
    const Case cases[] = {
        {menu_command::kExit, offline, true},
        {menu_command::kConfigureMidi, offline, true},
        {menu_command::kTestMidiLink, offline, false},
        {menu_command::kTestMidiLink, Connected(0), true},
        {menu_command::kOptions, offline, true},
        {menu_command::kLoad, offline, false},
        {menu_command::kLoad, Connected(0), true},
        {menu_command::kCopyData, Connected(0), true},
        {menu_command::kUndo, Connected(0), false},
        {menu_command::kUndo, undoable, true},
        {menu_command::kRedo, undoable, false},
        {menu_command::kExportData, Connected(0x0100), false},
        {menu_command::kExportData, Connected(0x1000), true},
        {menu_command::kSendData, Connected(0x1000), true},
        {menu_command::kBackupModule, Connected(0x1000), false},
        {menu_command::kBackupModule, Connected(0x0080), false},
        {menu_command::kBackupModule, Connected(0x0100), true},
        {menu_command::kRestoreBackup, Connected(0x0800), true},
        {menu_command::kBankMapEditor, Connected(0x1000), false},
        {menu_command::kBankMapEditor, Connected(0x0800), true},
        {menu_command::kExportSongStart, Connected(0x0200), true},
        {menu_command::kExportSongStart, Connected(0x1000), false},
        {menu_command::kExportSongStart,
         [] {
             // Capability 0x0200 without controlsEnabled: exporting the song start still needs the
             // connection, even though the connected case with the same capability passes.
             MenuState state;
             state.capabilities = 0x0200;
             return state;
         }(),
         false},
        // Capabilities alone: also offline, as the module last described itself.
        {menu_command::kRestoreBackup,
         [] {
             MenuState state;
             state.capabilities = 0x0400;
             return state;
         }(),
         true},
    };
    // FindMenuCommand returns null for an unknown number, and the ASSERT stops the loop there.
    // Failures are labelled with the command's menu text.
    for (const Case& c : cases) {
        const MenuCommand* command = FindMenuCommand(c.command);
        ASSERT_NE(command, nullptr) << c.command;
        EXPECT_EQ(IsAvailable(*command, c.state), c.available) << command->text;
    }
}

// Only the first two cases are available, showing that channels 0 and 15 are both accepted. Each
// other case changes one field from the first: controls disabled, bypass 0 or 2, mode 1, or
// channel -1.
TEST(MenuCommandsTest, TheFxBankNeedsEffectsFromAPresetInMultiModeWithAnFxChannel) {
    struct Case {
        bool enabled;
        std::int32_t bypass;
        std::int32_t mode;
        std::int32_t channel;
        bool available;
    };
    const MenuCommand& fxBank = *FindMenuCommand(menu_command::kExportFxBank);
    for (const Case& c :
         {Case{true, 1, 2, 0, true}, Case{true, 1, 2, 15, true}, Case{false, 1, 2, 0, false},
          Case{true, 0, 2, 0, false}, Case{true, 2, 2, 0, false}, Case{true, 1, 1, 0, false},
          Case{true, 1, 2, -1, false}}) {
        // Built with capabilities 0x1FFF each time, so only the four fields set below differ
        // between cases.
        MenuState state = Connected(0x1FFF);
        state.controlsEnabled = c.enabled;
        state.fxBypass = c.bypass;
        state.midiMode = c.mode;
        state.fxChannel = c.channel;
        EXPECT_EQ(IsAvailable(fxBank, state), c.available)
            << c.enabled << " " << c.bypass << " " << c.mode << " " << c.channel;
    }
}

// Menus must appear in non-decreasing MainMenu order starting from kFile. A command whose keys
// string is empty is skipped, and every non-empty shortcut may appear at most once.
TEST(MenuCommandsTest, TheMenuKeepsItsOrderAndEachShortcutOnce) {
    std::vector<std::string> keys;
    MainMenu last = MainMenu::kFile;
    for (const MenuCommand& command : kMainMenuCommands) {
        EXPECT_GE(static_cast<int>(command.menu), static_cast<int>(last)) << command.text;
        last = command.menu;
        if (*command.keys != '\0') {
            EXPECT_EQ(std::count(keys.begin(), keys.end(), command.keys), 0) << command.keys;
            keys.emplace_back(command.keys);
        }
    }
    // Spot checks of the table: Save As carries the Ctrl+A shortcut, and 57604 names no command.
    EXPECT_EQ(FindMenuCommand(menu_command::kSaveAs)->keys, std::string("Ctrl+A"));
    EXPECT_EQ(FindMenuCommand(57604), nullptr);
}

}  // namespace
}  // namespace tonarch
