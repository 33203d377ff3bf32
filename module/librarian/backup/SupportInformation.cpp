/*
 * Produces the support report text and the backup marker's bytes. SupportInformationText writes
 * the module, SIMM, software, configuration and MIDI sections from a SupportFacts, using
 * MidiTechnologyWord and MidiSupportWords for output devices. LongDateText and TimeOfDayText
 * format a time in local time. BackupMarkerBytes puts a configuration and date header ahead of the
 * support text, strips carriage returns and encodes the result as UTF-16 little-endian behind a
 * byte-order mark.
 */
#include "module/librarian/backup/SupportInformation.h"

#include <array>
#include <utility>

#include "module/link/ModuleTexts.h"
#include "platform/text/Format.h"
#include "platform/text/TextCodec.h"
#include "services/ProgramVersion.h"
#include "services/StringTable.h"

namespace tonarch {
namespace {

// The array is indexed by technology number, so its order must match the numbers the devices
// report.
constexpr std::array<const char*, 8> kTechnologyWords = {
    "Unknown Technology",
    "MIDI hardware port",
    "Synthesizer",
    "Square wave synthesizer",
    "FM synthesizer",
    "Microsoft MIDI mapper",
    "Hardware wavetable synthesizer",
    "Software synthesizer",
};

// In the order the words are written, not the order of the bits.
constexpr std::array<std::pair<std::uint32_t, const char*>, 4> kSupportWords = {{
    {4, "MIDICAPS_CACHE "},
    {2, "MIDICAPS_LRVOLUME "},
    {8, "MIDICAPS_STREAM "},
    {1, "MIDICAPS_VOLUME "},
}};

// Removing every '\r' turns CRLF line ends into plain line feeds, so the whole report ends its
// lines with '\n' only.
std::string WithoutCarriageReturns(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c != '\r') {
            out += c;
        }
    }
    return out;
}

}  // namespace

// Any number past the table falls back to entry 0. For example, 6 gives "Hardware wavetable
// synthesizer" and 12 gives "Unknown Technology".
std::string MidiTechnologyWord(std::uint32_t technology) {
    return technology < kTechnologyWords.size() ? kTechnologyWords[technology]
                                                : kTechnologyWords[0];
}

// Support 6 gives "MIDICAPS_CACHE MIDICAPS_LRVOLUME ", and 0 gives an empty string. Each word
// keeps its trailing blank.
std::string MidiSupportWords(std::uint32_t support) {
    std::string words;
    for (const auto& [flag, word] : kSupportWords) {
        if ((support & flag) != 0) {
            words += word;
        }
    }
    return words;
}

std::string SupportInformationText(const SupportFacts& facts) {
    std::string text = Format("Module Info:\n%s %s, %s %s\n", StringText(kTextModuleEmu),
                              facts.moduleName, StringText(kTextOsVersion), facts.revision);
    text += "SIMM Data:\n";
    for (std::size_t i = 0; i < facts.simms.size(); ++i) {
        const SimmEntry& row = facts.simms[i];
        // A SIMM row with no matching ROM name prints an empty name instead of reading past
        // romNames.
        const std::string name = i < facts.romNames.size() ? facts.romNames[i] : std::string();
        text += Format(
            "SIMM %s (0x%x)\n\tNum Presets %d\n\tNum Instruments %d\n\tNum Demos %d\n"
            "\tNum Setups %d\n\tNum Riffs %d\n\tNum Arps %d\n",
            name, row.id, row.presets, row.instruments, row.demos, row.setups, row.riffs, row.arps);
    }
    text += "\n";
    text += Format("Software Information\n====================\nTonarch Version %d.%d\n\n",
                   kVersionMajor, kVersionMinor);
    text += WithoutCarriageReturns(facts.configurationValues);
    text += "\n";
    text += "MIDI Information\n===============\n";
    for (const MidiDeviceFacts& device : facts.outputs) {
        // The version is split by byte, so driverVersion 0x0105 prints as "1.5".
        text += Format(
            "Output Device: %s, Manufacturer: 0x%x, Product:0x%x, Version:%d.%d, "
            "Technology:%s, Voices:%d, Notes:%d, Chan. Mask:0x%x, Support:%s\n",
            device.name, device.manufacturer, device.product, (device.driverVersion >> 8) & 0xFF,
            device.driverVersion & 0xFF, MidiTechnologyWord(device.technology), device.voices,
            device.notes, device.channelMask, MidiSupportWords(device.support));
    }
    for (const MidiDeviceFacts& device : facts.inputs) {
        // Input devices print their support flags as a raw hex number, not as words.
        text += Format(
            "Input Device: %s, Manufacturer: 0x%x, Product:0x%x, Version:%d.%d, Support:0x%x\n",
            device.name, device.manufacturer, device.product, (device.driverVersion >> 8) & 0xFF,
            device.driverVersion & 0xFF, device.support);
    }
    return text;
}

std::string LongDateText(std::time_t when) {
    std::tm local{};
    ::localtime_r(&when, &local);
    std::array<char, 96> buffer{};
    // strftime returns 0 when the text does not fit, and the result is then an empty string. The
    // length it returns excludes the terminator.
    const std::size_t length = std::strftime(buffer.data(), buffer.size(), "%A, %B %d, %Y", &local);
    return std::string(buffer.data(), length);
}

std::string TimeOfDayText(std::time_t when) {
    std::tm local{};
    ::localtime_r(&when, &local);
    std::array<char, 32> buffer{};
    // Hours of the day (00-23) with the morning or afternoon after them.
    const std::size_t length = std::strftime(buffer.data(), buffer.size(), "%H:%M:%S %p", &local);
    return std::string(buffer.data(), length);
}

std::string BackupMarkerBytes(const std::string& configuration, const std::string& date,
                              const std::string& time, const std::string& supportInformation) {
    const std::string text = Format("Tonarch Backup from Configuration %s\n", configuration) +
                             Format("Backup Made %s %s\n\n", date, time) + supportInformation;
    // The explicit length of 2 keeps both mark bytes in the string. Carriage returns are stripped
    // after the header is joined, so none can reach the marker from the configuration name either.
    return std::string("\xFF\xFE", 2) + Utf8ToUtf16Le(WithoutCarriageReturns(text));
}

}  // namespace tonarch
