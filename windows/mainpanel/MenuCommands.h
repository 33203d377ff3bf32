#pragma once

#include <array>
#include <cstdint>

namespace tonarch {

// When a command of the main window's menu can be chosen.
enum class MenuRule {
    kAlways,
    kControlsEnabled,
    kCanUndo,
    kCanRedo,
    // The module has one of the command's capabilities.
    kCapability,
    // Controls enabled (the module answers) and the module has one of the command's
    // capabilities.
    kConnectedCapability,
    // Controls enabled and the effects follow the FX channel's preset on a channel of its own.
    kFxBank,
};

// Which menu an item is in.
enum class MainMenu { kFile, kEdit, kView, kSetup };
// Its title in the menu bar: "&File", "&Edit", "&View", "&Setup".
const char* MenuTitle(MainMenu menu);

// The items the window adds beside the command table's, and the Help menu's title.
struct MenuTexts {
    static constexpr const char* kUndo = "&Undo";
    static constexpr const char* kRedo = "&Redo";
    static constexpr const char* kMessageLog = "&Message Log";
    static constexpr const char* kTooltips = "Tooltips";
    // The tooltip modes 0, 1 and 2.
    static constexpr std::array<const char*, 3> kTooltipModes{"No Tooltips", "Short Tooltips",
                                                              "Long Tooltips"};
    static constexpr const char* kHelp = "&Help";
    static constexpr const char* kHelpTopics = "&Help Topics";
    static constexpr const char* kReadMe = "View ReadMe File";
    static constexpr const char* kWebSite = "Tonarch Web Site...";
    static constexpr const char* kAbout = "&About Tonarch...";
};

// One item of the main window's menu: its command, text, shortcut (empty: none) and rule.
struct MenuCommand {
    int id = 0;
    MainMenu menu = MainMenu::kFile;
    const char* text = "";
    const char* keys = "";
    MenuRule rule = MenuRule::kAlways;
    std::uint32_t capabilities = 0;
    // A separator comes before the item.
    bool separated = false;
};

namespace menu_command {
inline constexpr int kLoad = 32778;
inline constexpr int kSave = 57603;
inline constexpr int kSaveAs = 32782;
inline constexpr int kExit = 57665;
// Ours: the current setup as a standard MIDI file a sequencer plays to restore it.
inline constexpr int kExportSongStart = 32845;
inline constexpr int kUndo = 57643;
inline constexpr int kRedo = 57644;
inline constexpr int kBankMapEditor = 32803;
inline constexpr int kCopyData = 32779;
inline constexpr int kImportData = 32794;
inline constexpr int kExportData = 32793;
inline constexpr int kSendData = 32823;
inline constexpr int kMessageLog = 32772;
inline constexpr int kTooltips = 32801;
inline constexpr int kConfigureMidi = 32771;
inline constexpr int kInstrumentDefinition = 32789;
// Ours: the names for a sequencer beside the instrument definition.
inline constexpr int kSequencerNames = 32840;
// Ours: the library of every sound seen.
inline constexpr int kLibrary = 32841;
// Ours: what the link to the module does to messages, and the options that suit it.
inline constexpr int kTestMidiLink = 32842;
// Ours: the module's state for a song in a scene file.
inline constexpr int kSaveScene = 32843;
inline constexpr int kOpenScene = 32844;
inline constexpr int kExportFxBank = 32819;
inline constexpr int kBackupModule = 32810;
inline constexpr int kRestoreBackup = 32811;
inline constexpr int kOptions = 32821;
}  // namespace menu_command

inline constexpr std::uint32_t kAnyBackupCapability = 0x0100 | 0x0200 | 0x0400 | 0x0800;
inline constexpr std::uint32_t kSectionDumpCapability = 0x1000;
inline constexpr std::uint32_t kBankMapCapability = 0x0800;
inline constexpr std::uint32_t kSetupDumpCapability = 0x0200;

// The main window's menu in its order (the Help menu's items are the application's). Save As
// has Ctrl+A, as the menu shows it.
inline constexpr std::array<MenuCommand, 25> kMainMenuCommands{{
    {menu_command::kLoad, MainMenu::kFile, "&Load", "Ctrl+L", MenuRule::kControlsEnabled},
    {menu_command::kSave, MainMenu::kFile, "&Save", "Ctrl+S", MenuRule::kControlsEnabled},
    {menu_command::kSaveAs, MainMenu::kFile, "Save &As...", "Ctrl+A", MenuRule::kControlsEnabled},
    {menu_command::kOpenScene, MainMenu::kFile, "&Open Scene...", "", MenuRule::kControlsEnabled, 0,
     true},
    {menu_command::kSaveScene, MainMenu::kFile, "Save S&cene...", "", MenuRule::kControlsEnabled},
    {menu_command::kExportSongStart, MainMenu::kFile, "Export Song S&tart...", "",
     MenuRule::kConnectedCapability, kSetupDumpCapability},
    {menu_command::kExit, MainMenu::kFile, "E&xit", "Ctrl+X", MenuRule::kAlways, 0, true},
    {menu_command::kUndo, MainMenu::kEdit, "&Undo", "Ctrl+Z", MenuRule::kCanUndo},
    {menu_command::kRedo, MainMenu::kEdit, "&Redo", "Ctrl+Y", MenuRule::kCanRedo},
    {menu_command::kBankMapEditor, MainMenu::kEdit, "Bank Map Editor...", "", MenuRule::kCapability,
     kBankMapCapability},
    {menu_command::kCopyData, MainMenu::kEdit, "&Copy Data", "Ctrl+C", MenuRule::kControlsEnabled,
     0, true},
    {menu_command::kImportData, MainMenu::kEdit, "Import Data", "Ctrl+I",
     MenuRule::kControlsEnabled},
    {menu_command::kExportData, MainMenu::kEdit, "&Export Data", "Ctrl+E", MenuRule::kCapability,
     kSectionDumpCapability},
    {menu_command::kSendData, MainMenu::kEdit, "&Send Data...", "", MenuRule::kCapability,
     kSectionDumpCapability},
    {menu_command::kMessageLog, MainMenu::kView, "&Message Log", "Ctrl+M", MenuRule::kAlways},
    {menu_command::kTooltips, MainMenu::kView, "Tooltips", "", MenuRule::kControlsEnabled},
    {menu_command::kLibrary, MainMenu::kView, "&Library...", "", MenuRule::kAlways, 0, true},
    {menu_command::kConfigureMidi, MainMenu::kSetup, "Confi&gure MIDI...", "Ctrl+G",
     MenuRule::kAlways},
    {menu_command::kTestMidiLink, MainMenu::kSetup, "&Test MIDI Link...", "",
     MenuRule::kControlsEnabled},
    {menu_command::kInstrumentDefinition, MainMenu::kSetup, "Save Sonar Instrument Definition",
     "Ctrl+D", MenuRule::kControlsEnabled},
    {menu_command::kSequencerNames, MainMenu::kSetup, "Export Names for a Sequencer...", "",
     MenuRule::kControlsEnabled},
    {menu_command::kExportFxBank, MainMenu::kSetup, "Export FX Bank", "", MenuRule::kFxBank},
    {menu_command::kBackupModule, MainMenu::kSetup, "Backup Module", "", MenuRule::kCapability,
     kAnyBackupCapability, true},
    {menu_command::kRestoreBackup, MainMenu::kSetup, "Restore Backup", "", MenuRule::kCapability,
     kAnyBackupCapability},
    {menu_command::kOptions, MainMenu::kSetup, "&Options...", "", MenuRule::kAlways, 0, true},
}};

// What the rules look at, read as a menu opens.
struct MenuState {
    bool controlsEnabled = false;
    bool canUndo = false;
    bool canRedo = false;
    std::uint32_t capabilities = 0;
    // MASTER_FX_BYPASS, MASTER_MIDI_MODE and MULTIMODE_FX_CTRL_CHANNEL.
    std::int32_t fxBypass = 0;
    std::int32_t midiMode = 0;
    std::int32_t fxChannel = -1;
};

bool IsAvailable(const MenuCommand& command, const MenuState& state);

class MainPanelPresenter;
// The state of the panel, its history and the module's records as they are now.
MenuState ReadMenuState(MainPanelPresenter& panel);
// The item of a command; none for a command the menu does not hold.
const MenuCommand* FindMenuCommand(int id);

}  // namespace tonarch
