/*
 * Builds and reads the module's setup dump. The dump opens with seven section counts, then a
 * 16-byte name, then the general, MIDI, effects, arp and multi sections, then one block of values
 * per channel. On modules with arps, counted beat triggers and beat parts follow. Each section
 * maps its values to setup parameter numbers through the lists in Sections. BuildSetupDump writes
 * the sizes that SetupLayoutFor gives for the profile. ParseSetupDump trusts the counts inside the
 * message and lays the values over a base state.
 */
#include "emulator/dumps/SetupDump.h"

#include <algorithm>
#include <vector>

#include "protocol/ProteusProtocol.h"
#include "protocol/SysExFields.h"
#include "protocol/SysExWriter.h"

namespace tonarch::emulator {
namespace {

// Byte offsets within the message: the seven 2-byte counts start at 6, the name follows them at
// 20, and the section values start after the 16 name bytes at 36.
constexpr std::size_t kCounts = 6;
constexpr std::size_t kName = 20;
constexpr std::size_t kNameLength = 16;
constexpr std::size_t kSections = 36;
constexpr int kNoParameter = 0;

// The parameter behind each value of a section, in dump order; 0 for a value with no
// parameter. A firmware with fewer values in a section sends the first ones.
std::vector<int> GeneralNumbers() {
    // The tenth value (offset 20) is the display's view angle.
    return {257, 258, 259, 260, 264, 265, 266, 267, 268, 269,
            1,   271, 272, 273, 274, 275, 276, 277, 278};
}

// The list holds 26 numbers: 3, then 391 to 409, then 411 to 414. A module without 16 controllers
// sends 22 values, which stops after 409.
std::vector<int> MidiNumbers() {
    std::vector<int> numbers = {385, 386, 388};
    for (int n = 391; n <= 409; ++n) {
        numbers.push_back(n);
    }
    for (int n = 411; n <= 414; ++n) {
        numbers.push_back(n);
    }
    return numbers;
}

// Both ends are included, so 513 to 528 gives the 16 effects values and 641 to 661 gives the 21
// arp values.
std::vector<int> NumberRange(int first, int last) {
    std::vector<int> numbers;
    for (int n = first; n <= last; ++n) {
        numbers.push_back(n);
    }
    return numbers;
}

std::vector<int> MultiNumbers() {
    return {139, 140, 141};
}

struct Sections {
    std::vector<int> general = GeneralNumbers();
    std::vector<int> midi = MidiNumbers();
    std::vector<int> effects = NumberRange(513, 528);
    std::vector<int> arp = NumberRange(641, 661);
    std::vector<int> multi = MultiNumbers();
};

// An index past the list maps to kNoParameter. Extra values from other firmware are then written
// as 0 and skipped on reading.
int NumberAt(const std::vector<int>& numbers, int index) {
    return static_cast<std::size_t>(index) < numbers.size()
               ? numbers[static_cast<std::size_t>(index)]
               : kNoParameter;
}

}  // namespace

SetupDumpLayout SetupLayoutFor(const ModuleProfile& profile) {
    SetupDumpLayout layout;
    layout.general = profile.setupGeneralCount;
    // MIDI controllers M-P end the MIDI section of a module with 16 controllers.
    layout.midi = profile.controllers == 16 ? 26 : 22;
    layout.effects = 16;
    layout.arp = profile.arps ? 21 : 0;
    layout.multi = 3;
    layout.channels = profile.channels;
    layout.channelValues = kChannelValues;
    layout.triggers = profile.arps ? kBeatTriggers : 0;
    layout.parts = profile.arps ? kBeatParts : 0;
    return layout;
}

// This is the third value of the MIDI section, four bytes after the general section ends. For
// example, with 19 general values it is byte 36 + 38 + 4 = 78.
std::size_t DeviceIdOffset(const SetupDumpLayout& layout) {
    return kSections + 2 * static_cast<std::size_t>(layout.general) + 4;
}

SysExBytes BuildSetupDump(std::uint8_t deviceId, const SetupState& setup,
                          const ModuleProfile& profile) {
    const SetupDumpLayout layout = SetupLayoutFor(profile);
    const Sections sections;
    SysExWriter writer = SysExWriter::ModuleMessage(deviceId, ProteusCommand::kSetupDump);
    writer.Value14(layout.general)
        .Value14(layout.midi)
        .Value14(layout.effects)
        .Value14(layout.arp)
        .Value14(layout.multi)
        .Value14(layout.channels)
        .Value14(layout.channelValues)
        .Text(setup.Name(), kNameLength);
    auto section = [&](const std::vector<int>& numbers, int count) {
        for (int i = 0; i < count; ++i) {
            const int number = NumberAt(numbers, i);
            // A value with no parameter still takes its two bytes, as 0, so later sections keep
            // their offsets.
            writer.Value14(number == kNoParameter ? 0 : setup.Global(number));
        }
    };
    section(sections.general, layout.general);
    section(sections.midi, layout.midi);
    section(sections.effects, layout.effects);
    section(sections.arp, layout.arp);
    section(sections.multi, layout.multi);
    for (int channel = 0; channel < layout.channels; ++channel) {
        const auto index = static_cast<std::size_t>(channel);
        for (int i = 0; i < layout.channelValues; ++i) {
            // Channels the layout announces but the setup does not hold are sent as zeros.
            writer.Value14(index < setup.channels.size()
                               ? setup.channels[index][static_cast<std::size_t>(i)]
                               : 0);
        }
    }
    // The trigger and part blocks each carry their own count and width. None of the seven leading
    // counts covers them, which is why the parser probes for them.
    if (layout.triggers > 0) {
        writer.Value14(layout.triggers).Value14(kBeatTriggerValues);
        for (const auto& trigger : setup.triggers) {
            writer.Value14(trigger[0]).Value14(trigger[1]);
        }
        writer.Value14(layout.parts).Value14(kBeatPartValues);
        for (const auto& part : setup.parts) {
            writer.Value14(part[0]).Value14(part[1]).Value14(part[2]);
        }
    }
    return writer.Finish();
}

std::optional<SetupState> ParseSetupDump(std::span<const std::uint8_t> message,
                                         const SetupState& base) {
    const auto fields = OpenModuleMessage(message, ProteusCommand::kSetupDump, kSections + 1);
    if (!fields) {
        return std::nullopt;
    }
    SetupDumpLayout layout;
    layout.general = fields->Value14(kCounts);
    layout.midi = fields->Value14(kCounts + 2);
    layout.effects = fields->Value14(kCounts + 4);
    layout.arp = fields->Value14(kCounts + 6);
    layout.multi = fields->Value14(kCounts + 8);
    layout.channels = fields->Value14(kCounts + 10);
    layout.channelValues = fields->Value14(kCounts + 12);
    // A negative count is refused here because it would make the size check below meaningless.
    for (const int count : {layout.general, layout.midi, layout.effects, layout.arp, layout.multi,
                            layout.channels, layout.channelValues}) {
        if (count < 0) {
            return std::nullopt;
        }
    }
    const std::size_t fixedValues =
        static_cast<std::size_t>(layout.general + layout.midi + layout.effects + layout.arp +
                                 layout.multi) +
        static_cast<std::size_t>(layout.channels) * static_cast<std::size_t>(layout.channelValues);
    // All fixed sections are checked for length before the copy of base is made. A short dump
    // therefore leaves nothing half-applied.
    if (!fields->Has(kSections, 2 * fixedValues)) {
        return std::nullopt;
    }
    SetupState setup = base;
    const std::string name = fields->Text(kName, kNameLength);
    setup.SetName(name);
    std::size_t pos = kSections;
    const Sections sections;
    auto section = [&](const std::vector<int>& numbers, int count) {
        for (int i = 0; i < count; ++i, pos += 2) {
            const int number = NumberAt(numbers, i);
            // Only parameters already in base's globals are written. An unknown number is skipped,
            // but pos still moves past its value.
            if (number != kNoParameter && setup.globals.contains(number)) {
                setup.globals[number] = fields->Value14(pos);
            }
        }
    };
    section(sections.general, layout.general);
    section(sections.midi, layout.midi);
    section(sections.effects, layout.effects);
    section(sections.arp, layout.arp);
    section(sections.multi, layout.multi);
    for (int channel = 0; channel < layout.channels; ++channel) {
        for (int i = 0; i < layout.channelValues; ++i, pos += 2) {
            const auto c = static_cast<std::size_t>(channel);
            // Channels and values beyond what this setup holds are read past without being stored.
            if (c < setup.channels.size() && i < kChannelValues) {
                setup.channels[c][static_cast<std::size_t>(i)] = fields->Value14(pos);
            }
        }
    }
    // Beat triggers and parts follow when the dump holds them.
    if (fields->Has(pos, 4)) {
        const int triggers = fields->Value14(pos);
        const int perTrigger = fields->Value14(pos + 2);
        pos += 4;
        // Each record must be fully present before it is read. The loop stops at the first
        // incomplete one, and pos always steps by the announced width. For example, a width larger
        // than kBeatTriggerValues keeps only the first kBeatTriggerValues values of each trigger.
        for (int t = 0; t < triggers && fields->Has(pos, 2 * static_cast<std::size_t>(perTrigger));
             ++t, pos += 2 * static_cast<std::size_t>(perTrigger)) {
            for (int v = 0; v < std::min(perTrigger, kBeatTriggerValues) && t < kBeatTriggers;
                 ++v) {
                setup.triggers[static_cast<std::size_t>(t)][static_cast<std::size_t>(v)] =
                    fields->Value14(pos + 2 * static_cast<std::size_t>(v));
            }
        }
        // Parts are read only when their count and width follow the triggers.
        if (fields->Has(pos, 4)) {
            const int parts = fields->Value14(pos);
            const int perPart = fields->Value14(pos + 2);
            pos += 4;
            for (int p = 0; p < parts && fields->Has(pos, 2 * static_cast<std::size_t>(perPart));
                 ++p, pos += 2 * static_cast<std::size_t>(perPart)) {
                for (int v = 0; v < std::min(perPart, kBeatPartValues) && p < kBeatParts; ++v) {
                    setup.parts[static_cast<std::size_t>(p)][static_cast<std::size_t>(v)] =
                        fields->Value14(pos + 2 * static_cast<std::size_t>(v));
                }
            }
        }
    }
    return setup;
}

}  // namespace tonarch::emulator
