/*
 * Holds the one table of every configuration option: its id, its value name in the settings, its
 * kind, a default for each kind, whether its value is shown in hexadecimal, and the text that
 * describes it. A compile-time check makes each row's id equal to its position. Because of that,
 * ConfigurationOptions hands out the whole table in id order, and FindOption reaches a row by
 * indexing rather than searching. The table is constexpr data that never changes, so any thread
 * may read it without a lock.
 */
#include "services/ConfigurationOptions.h"

#include <array>
#include <cstddef>

namespace tonarch {

namespace {

// One row per ConfigOption value, in the enum's order: 59 rows for ids 0 to 58. Each row reads id,
// key, kind, defaultText, defaultNumber, defaultBool, showHex, description. Only the default
// matching the kind is read back, so FillLibrary's number 1 is ignored and its true in defaultBool
// is what a missing value yields. To add an option, give the enum its next value, append a row
// here and raise the array size. A row out of place fails the static_assert below, and a size
// larger than the rows leaves zeroed rows whose id 0 fails it too.
constexpr std::array<OptionRecord, 59> kOptions = {{
    {ConfigOption::InputPort, "InputPort", OptionKind::Number, "", kNoPort, false, false,
     "The location of incoming data from the Proteus"},
    {ConfigOption::OutputPort, "OutputPort", OptionKind::Number, "", kNoPort, false, false,
     "The location where to send outgoing data to the Proteus"},
    {ConfigOption::DeviceId, "DeviceId", OptionKind::Number, "", 0, false, false,
     "The MIDI Device Id of the Proteus used to disambiguate multiple modules on the same MIDI "
     "port"},
    {ConfigOption::BPort, "BPort", OptionKind::Number, "", kNoPort, false, false,
     "An optional output port connected to the B side of the Proteus"},
    {ConfigOption::ControllerPort, "ControllerPort", OptionKind::Number, "", kNoPort, false, false,
     "A port where controller short messages (note on/off, controller, volume and pan data) are "
     "replacated to the Proteus to allow testing with a real keyboard or controller array"},
    {ConfigOption::LongTimeout, "LongTimeout", OptionKind::Number, "", 1000, false, false,
     "The maximum amount of time to wait for connection or for a response to a sysex request"},
    {ConfigOption::WriteDelay, "WriteDelay", OptionKind::Number, "", 500, false, false,
     "The amount of time to delay between large operations like copy preset. For these operations, "
     "the module does not like sysexes being issued until the operation is complete"},
    {ConfigOption::SysExDelay, "SysExDelay", OptionKind::Number, "", 0, false, false,
     "The amount of time to delay between issuing each sysex"},
    {ConfigOption::StartupDelay, "StartupDelay", OptionKind::Number, "", 500, false, false,
     "The amount of time to delay before issuing first sysex)"},
    {ConfigOption::SkipScreenDump, "SkipScreenDump", OptionKind::Boolean, "", 0, false, false,
     "Whether to skip screen dumping functions (allows the software to support modules without a "
     "screen)"},
    {ConfigOption::RepeatSpeed, "RepeatSpeed", OptionKind::Number, "", 60, false, false,
     "The rate of repeat for repeated notes on the keyboard"},
    {ConfigOption::Diatonic, "Diatonic", OptionKind::Boolean, "", 0, false, false,
     "Whether the keyboard is to play inn diatonic mode"},
    {ConfigOption::ChordNote1, "ChordNote1", OptionKind::Number, "", 4, false, false,
     "The first additional note to play in chords"},
    {ConfigOption::ChordNote2, "ChordNote2", OptionKind::Number, "", 7, false, false,
     "The second additional note to play in chords"},
    {ConfigOption::ChordNote3, "ChordNote3", OptionKind::Number, "", 0, false, false,
     "The third additional note to play in chords"},
    {ConfigOption::ChordNote4, "ChordNote4", OptionKind::Number, "", 0, false, false,
     "The fourth additional note to play in chords"},
    {ConfigOption::ConfigSendClock, "ConfigSendClock", OptionKind::Boolean, "", 0, false, false,
     "Whether to send MIDI clocks (including start and stop)"},
    {ConfigOption::ConfigUsingChords, "ConfigUsingChords", OptionKind::Boolean, "", 0, false, false,
     "Whether to play chords on the keyboard"},
    {ConfigOption::ConfigUsingTies, "ConfigUsingTies", OptionKind::Boolean, "", 0, false, false,
     "Whether to latch notes on the keyboard"},
    {ConfigOption::ConfigUsingRepeat, "ConfigUsingRepeat", OptionKind::Boolean, "", 0, false, false,
     "Whether to repeat notes on the keyboard"},
    {ConfigOption::Simulate, "Simulate", OptionKind::Number, "", 0, false, true,
     "Allows the system to simulate what happens when a particular device family member such as "
     "the P2500 is attached. The value is the device family code number"},
    {ConfigOption::ConfigFile, "ConfigFile", OptionKind::Text, "Default.xml", 0, false, false,
     "The name of the initialisation file containing the ROM configurations"},
    {ConfigOption::ROMHash, "ROMHash", OptionKind::Number, "", 0, false, true,
     "During initialisation a hash of the ROMs present is calculated and stored. This is compared "
     "at startup to see if the ROMs present have changed and if so prompt the user to create a new "
     "initialisation file"},
    {ConfigOption::ReaderFriendly, "ReaderFriendly", OptionKind::Boolean, "", 0, false, false,
     "If you set this option, the menus appear as standard menus rather than the self-drawn "
     "version but this works better with screen readers to support the visually impaired"},
    {ConfigOption::LoggerOnTop, "LoggerOnTop", OptionKind::Boolean, "", 0, true, false,
     "If you set this option, the logger remains the topmost window"},
    {ConfigOption::UseLCD, "UseLCD", OptionKind::Boolean, "", 0, false, false,
     "Noramlly the software determines the current preset by dumping the set up. This flags tells "
     "it to do it using the old legacy method of dumping the LCD"},
    {ConfigOption::TestUI, "TestUI", OptionKind::Boolean, "", 0, false, false,
     "Runs the program in a mode that allows testing UI functions without a module preset"},
    {ConfigOption::EnableTooltips, "EnableTooltips", OptionKind::Number, "", 2, false, false,
     "This value has three options: 0 - Do not show tooltips, 1 - Show short tooltips, 2 - Show "
     "long tooltips that can be edited using the tooltip editor"},
    {ConfigOption::Capabilities, "Capabilities", OptionKind::Number, "", 0, false, true,
     "This value is interpreted in the software, but is automatically determined when you first "
     "connect to the module."},
    {ConfigOption::PresetFile, "PresetFile", OptionKind::Text, "", 0, false, false,
     "The location where the last preset was saved/loaded"},
    {ConfigOption::PresetFilter, "PresetFilter", OptionKind::Number, "", 0, false, false,
     "The last filter (xml or sysex) used to load a file"},
    {ConfigOption::SysexFile, "SysexFile", OptionKind::Text, "", 0, false, false,
     "The location where the last file was imported or exported"},
    {ConfigOption::SetupFile, "SetupFile", OptionKind::Text, "", 0, false, false,
     "The location where the last setup was saved/loaded"},
    {ConfigOption::TuningFile, "TuningFile", OptionKind::Text, "", 0, false, false,
     "The location where the last tuning was saved/loaded"},
    {ConfigOption::ScalaFile, "ScalaFile", OptionKind::Text, "", 0, false, false,
     "The location where the last Scala file was saved/loaded"},
    {ConfigOption::ConfigDescription, "ConfigDescription", OptionKind::Number, "", 0, false, true,
     "The last version of the configuration description file to be written"},
    {ConfigOption::ConfigBackgroundColour, "ConfigBackgroundColour", OptionKind::Number, "",
     0x686159, false, true, "The background colour"},
    {ConfigOption::ConfigForegroundColour, "ConfigForegroundColour", OptionKind::Number, "",
     0xC0C0C0, false, true, "The foreground colour"},
    {ConfigOption::ConfigGroupColour, "ConfigGroupColour", OptionKind::Number, "", 0xFFFFFF, false,
     true, "The colour used to highlight groups of controls in dialogs"},
    {ConfigOption::ConfigHighlightColour, "ConfigHighlightColour", OptionKind::Number, "", 0xABA7A3,
     false, true, "The colour used for control highlights"},
    {ConfigOption::ConfigShadowColour, "ConfigShadowColour", OptionKind::Number, "", 0x41382E,
     false, true, "The colour used for control shadows"},
    {ConfigOption::ConfigDisabledColour, "ConfigDisabledColour", OptionKind::Number, "", 0x404040,
     false, true, "The colour used for controls that are disabled"},
    {ConfigOption::ConfigForegroundOnColour, "ConfigForegroundOnColour", OptionKind::Number, "",
     0xFFFFFF, false, true, "The foreground colour used for buttons that are pressed"},
    {ConfigOption::ConfigBackgroundOnColour, "ConfigBackgroundOnColour", OptionKind::Number, "",
     0x817364, false, true, "The background colour used for buttons that are pressed"},
    {ConfigOption::ConfigFocusColour, "ConfigFocusColour", OptionKind::Number, "", 0xFFFFFF, false,
     true, "The colour used to indicate keyboard focus"},
    {ConfigOption::MidiFile, "MidiFile", OptionKind::Text, "", 0, false, false,
     "The location where the last Midi file was loaded"},
    {ConfigOption::CacheUserBanks, "CacheUserBanks", OptionKind::Boolean, "", 0, false, false,
     "Whether to cache the user bank or reload it at startup"},
    {ConfigOption::UseTradNames, "UseTradNames", OptionKind::Boolean, "", 0, false, false,
     "Whether to use traditional names (e.g. Crochets, Quavers) or not."},
    {ConfigOption::ConfigBackground, "ConfigBackground", OptionKind::Text, "", 0, false, false,
     "The name of a bitmap file to use as a background."},
    {ConfigOption::RequestRetries, "RequestRetries", OptionKind::Number, "", 2, false, false,
     "How many more times a request that reads from the module is sent when no reply comes in "
     "time (at most 10). Edits, copies and uploads are never sent twice"},
    {ConfigOption::ReadWindowDepth, "ReadWindowDepth", OptionKind::Number, "", 4, false, false,
     "How many reads are sent ahead of their replies while names, ranges and settings are read "
     "(1 to 16; 1 waits for each reply before the next request)"},
    {ConfigOption::ReadWindowSpacing, "ReadWindowSpacing", OptionKind::Number, "", 0, false, false,
     "The least time in milliseconds between two reads sent ahead (at most 1000)"},
    {ConfigOption::EditGap, "EditGap", OptionKind::Number, "", 0, false, false,
     "The least time in milliseconds between two edits sent while a control is dragged, for "
     "units that drop edits coming too fast (0: as fast as the MIDI cable carries them)"},
    {ConfigOption::KeepSequencerNames, "KeepSequencerNames", OptionKind::Boolean, "", 0, false,
     false,
     "Whether the names installed for Ardour are written again whenever the module's names "
     "change (a preset saved, renamed or copied, a restore, the ROMs read again)"},
    {ConfigOption::FillLibrary, "FillLibrary", OptionKind::Boolean, "", 1, true, false,
     "Whether every preset, arp, setup and tuning the editor downloads, sends, backs up, restores "
     "or reads from a SysEx file goes into the library by itself"},
    {ConfigOption::InputPortName, "InputPortName", OptionKind::Text, "", 0, false, false,
     "The name of the input port InputPort chose: at start the port is looked for by this name "
     "first, since the system numbers its ports in the order the devices appeared"},
    {ConfigOption::OutputPortName, "OutputPortName", OptionKind::Text, "", 0, false, false,
     "The name of the output port OutputPort chose, looked for by name first as InputPortName"},
    {ConfigOption::BPortName, "BPortName", OptionKind::Text, "", 0, false, false,
     "The name of the output port BPort chose, looked for by name first as InputPortName"},
    {ConfigOption::ControllerPortName, "ControllerPortName", OptionKind::Text, "", 0, false, false,
     "The name of the input port ControllerPort chose, looked for by name first as "
     "InputPortName"},
}};

// Walks every row and compares its id, cast to an index, with its position. The static_assert
// below has the compiler evaluate it, so it costs nothing at run time. The first mismatch returns
// false; for example, rows swapped at positions 3 and 4 would hold ids 4 and 3 there.
constexpr bool IdsMatchPositions() {
    // std::array::size is constexpr, so the bound is known during constant evaluation and the
    // whole loop can run in the compiler.
    for (std::size_t index = 0; index < kOptions.size(); ++index) {
        if (static_cast<std::size_t>(kOptions[index].id) != index) {
            return false;
        }
    }
    return true;
}
// Stops the build when any row is out of place. This is what lets FindOption use an id directly as
// an index, and lets callers walking ConfigurationOptions see options in ascending id.
static_assert(IdsMatchPositions(), "an option's id is its index in the table");

}  // namespace

// The span views the static table itself, so it stays valid for the whole program and copies no
// rows. The description file and the value listing in GlobalConfigurations walk it in this order.
std::span<const OptionRecord> ConfigurationOptions() {
    return kOptions;
}

// Converts the id to its underlying integer and returns the row at that position. An enum class
// can still hold any int32 value through a cast, so both ends are checked:
// static_cast<ConfigOption>(59) or -1 gives nullptr. The getters in GlobalConfigurations turn that
// nullptr into false, 0 or empty text.
const OptionRecord* FindOption(ConfigOption id) {
    const auto index = static_cast<std::int32_t>(id);
    if (index < 0 || static_cast<std::size_t>(index) >= kOptions.size()) {
        return nullptr;
    }
    // Indexing is sound here because the static_assert ties each id to its position, and the check
    // above keeps the index inside the 59 rows.
    return &kOptions[static_cast<std::size_t>(index)];
}

}  // namespace tonarch
