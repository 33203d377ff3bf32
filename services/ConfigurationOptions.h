#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace tonarch {

// The options of a configuration, by id. The key of each is its value name in the settings.
enum class ConfigOption : std::int32_t {
    InputPort = 0,
    OutputPort = 1,
    DeviceId = 2,
    BPort = 3,
    ControllerPort = 4,
    LongTimeout = 5,
    WriteDelay = 6,
    SysExDelay = 7,
    StartupDelay = 8,
    SkipScreenDump = 9,
    RepeatSpeed = 10,
    Diatonic = 11,
    ChordNote1 = 12,
    ChordNote2 = 13,
    ChordNote3 = 14,
    ChordNote4 = 15,
    ConfigSendClock = 16,
    ConfigUsingChords = 17,
    ConfigUsingTies = 18,
    ConfigUsingRepeat = 19,
    Simulate = 20,
    ConfigFile = 21,
    ROMHash = 22,
    ReaderFriendly = 23,
    LoggerOnTop = 24,
    UseLCD = 25,
    TestUI = 26,
    EnableTooltips = 27,
    Capabilities = 28,
    PresetFile = 29,
    PresetFilter = 30,
    SysexFile = 31,
    SetupFile = 32,
    TuningFile = 33,
    ScalaFile = 34,
    ConfigDescription = 35,
    ConfigBackgroundColour = 36,
    ConfigForegroundColour = 37,
    ConfigGroupColour = 38,
    ConfigHighlightColour = 39,
    ConfigShadowColour = 40,
    ConfigDisabledColour = 41,
    ConfigForegroundOnColour = 42,
    ConfigBackgroundOnColour = 43,
    ConfigFocusColour = 44,
    MidiFile = 45,
    CacheUserBanks = 46,
    UseTradNames = 47,
    ConfigBackground = 48,
    // Ours: how many times a read is sent again when its reply does not come.
    RequestRetries = 49,
    // Ours: how many reads are in flight at once in a long run of reads, and how far apart.
    ReadWindowDepth = 50,
    ReadWindowSpacing = 51,
    // Ours: the least time between two edits sent while a control is dragged.
    EditGap = 52,
    // Ours: the MIDNAM installed for Ardour is written again whenever the module's names change.
    KeepSequencerNames = 53,
    // Ours: every preset, arp, setup and tuning the editor moves goes into the library.
    FillLibrary = 54,
    // Ours: the names of the chosen ports beside their numbers, by which they are found again
    // when the system numbers its devices otherwise.
    InputPortName = 55,
    OutputPortName = 56,
    BPortName = 57,
    ControllerPortName = 58,
};

enum class OptionKind : std::uint32_t { Text = 0, Number = 1, Boolean = 2 };

// MIDI device index meaning "no port".
inline constexpr std::uint32_t kNoPort = 0xFFFFFFFF;

// One row of the option table. Only the default of the option's own kind is meaningful.
struct OptionRecord {
    ConfigOption id;
    std::string_view key;
    OptionKind kind;
    std::string_view defaultText;
    std::uint32_t defaultNumber;
    bool defaultBool;
    bool showHex;  // the current value is shown in hexadecimal in the support text
    std::string_view description;
};

// All options in ascending id; the id of each is its index.
std::span<const OptionRecord> ConfigurationOptions();

// nullptr for an id outside the table.
const OptionRecord* FindOption(ConfigOption id);

}  // namespace tonarch
