// sysex show: what a SysEx file holds, message by message, with its damage, title and comment.
#include <fcntl.h>

#include <ostream>
#include <string>
#include <vector>

#include "cli/commands/Commands.h"
#include "cli/output/CliConsole.h"
#include "cli/output/JsonWriter.h"
#include "cli/session/CliEnvironment.h"
#include "module/files/SysExFile.h"
#include "music/MidiFileEvents.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/OleProps.h"
#include "platform/text/Format.h"
#include "protocol/PresetDumpCodec.h"
#include "protocol/SysExFields.h"
#include "protocol/SysExFileWalk.h"
#include "services/StringTable.h"

namespace tonarch {

namespace {

// Files far larger than any dump are still shown, as far as this.
constexpr std::size_t kLargestShown = 16 * 1024 * 1024;

// The label a message is listed under (one word or two) and the detail that follows it. An empty
// detail is allowed and is written as an empty field.
struct Meaning {
    std::string kind;
    std::string detail;
};

// Compares the block's stored checksum with the one BlockChecksum computes over its data. A match
// reads good even when the stored value equals kUncheckedChecksum, so that marker only decides
// between unchecked and bad once the sums differ.
std::string ChecksumWord(const PresetDataBlock& block) {
    if (block.checksum == BlockChecksum(block.data)) {
        return "good";
    }
    return block.checksum == kUncheckedChecksum ? "unchecked" : "bad";
}

// Tries the readings in a fixed order and returns the first that fits: a preset dump header, then
// a preset data block, then a module command chosen by byte 5 once bytes 1, 2 and 4 match, then
// the tuning form. Anything else becomes other with no detail.
Meaning Describe(std::span<const std::uint8_t> message) {
    if (const auto header = ParsePresetDumpHeader(message)) {
        std::string counts;
        for (const int count : header->counts) {
            counts += Format(counts.empty() ? "%d" : " %d", count);
        }
        // A header with sub-code 0x01 is labelled handshaken and any other sub-code open-loop. The
        // counts are joined with single spaces, for example 3 1 4.
        return {"header", Format("%s preset dump: preset %d, ROM %d, %u data bytes, counts %s",
                                 header->subCode == 0x01 ? "handshaken" : "open-loop",
                                 header->preset, header->romId, header->dataLength, counts)};
    }
    if (const auto block = ParsePresetDataBlock(message)) {
        return {"block", Format("packet %d, %u data bytes, checksum %s", block->packet,
                                block->data.size(), ChecksumWord(*block))};
    }
    const SysExFields fields(message);
    // The length test comes first, so every index up to 5 reads inside the message before the
    // bytes are compared.
    const bool module =
        message.size() > 6 && message[1] == 0x18 && message[2] == 0x0F && message[4] == 0x55;
    if (module) {
        switch (message[5]) {
            case ProteusCommand::kPresetDump: {
                const int sub = fields.Byte(PresetDumpField::kSubCode);
                // The layer is shown only from section 0x20 up, and only when the fields reach two
                // bytes at the layer position. Otherwise the message still names its section and
                // preset.
                if (sub >= 0x20 && fields.Has(PresetDumpField::kLayer, 2)) {
                    return {"section", Format("section 0x%02x of preset %d, layer %d", sub,
                                              fields.Value14(PresetDumpField::kPreset),
                                              fields.Value14(PresetDumpField::kLayer))};
                }
                return {"section", Format("section 0x%02x of preset %d", sub,
                                          fields.Value14(PresetDumpField::kPreset))};
            }
            case ProteusCommand::kSetupDump:
                return {"setup", "the multi-setup"};
            case ProteusCommand::kArpDump:
                return {"arp", Format("arp %d", fields.Value14(6))};
            case ProteusCommand::kBankMap:
                return {"bank map", "the program-change bank map"};
            default:
                // Any other command of the module is shown by its command byte in two hex digits,
                // for example module command 0x2a.
                return {"other", Format("module command 0x%02x", message[5])};
        }
    }
    // Needs more than five bytes, so that byte 5, the tuning number shown, lies inside the
    // message.
    if (message.size() > 5 && message[1] == 0x7E && message[3] == 0x08 && message[4] == 0x01) {
        return {"tuning", Format("tuning %d", fields.Byte(5))};
    }
    return {"other", ""};
}

}  // namespace

int ShowSysExFile(CommandContext& context) {
    const std::string& file = context.request.operands[1];
    UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    std::string problem = "cannot open it";
    std::optional<std::string> content;
    if (fd.IsOpen()) {
        // ReadWholeFile stops at kLargestShown and leaves its reason in problem. When open failed,
        // problem still holds the preset text "cannot open it".
        content = ReadWholeFile(fd.Get(), kLargestShown, problem);
    }
    if (!content) {
        context.console.Error(Format("cannot read %s: %s", file, problem));
        return kCliFailed;
    }
    const OleProps props = ReadOleProps(fd.Get());
    std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(content->data()),
                                        content->size());
    // A standard MIDI file shows the SysEx bytes a sequencer sends playing it; offsets count in
    // those.
    const bool midiFile = LooksLikeMidiFile(bytes);
    // Declared outside the branch because bytes becomes a span into it; the vector must live as
    // long as bytes is used below.
    std::vector<std::uint8_t> sysEx;
    if (midiFile) {
        MidiFileEvents events;
        if (!ReadMidiFileEvents(bytes, events, problem)) {
            context.console.Error(Format("cannot read %s: %s", file, problem));
            return kCliFailed;
        }
        sysEx = SysExBytesOfMidiFile(events);
        bytes = sysEx;
    }
    const SysExFileLayout layout = WalkSysExFile(bytes);
    // A file past kLargestSysExFile is still walked and listed, only flagged. For a MIDI file, the
    // test measures its extracted SysEx bytes.
    const bool tooLarge = bytes.size() > kLargestSysExFile;
    // JSON output is a single object ending in a newline, with the messages array written before
    // the damage array, and the function returns there.
    if (context.request.options.json) {
        JsonWriter writer(context.out);
        writer.BeginObject()
            .Field("file", file)
            .Field("size", bytes.size())
            .Field("title", props.title)
            .Field("comment", props.comment)
            .Field("tooLarge", tooLarge)
            .Key("messages")
            .BeginArray();
        for (const auto& message : layout.messages) {
            const Meaning meaning = Describe(bytes.subspan(message.offset, message.length));
            writer.BeginObject()
                .Field("offset", message.offset)
                .Field("length", message.length)
                .Field("kind", meaning.kind)
                .Field("meaning", meaning.detail)
                .EndObject();
        }
        writer.EndArray().Key("damage").BeginArray();
        for (const auto& damage : layout.damage) {
            writer.BeginObject()
                .Field("offset", damage.offset)
                .Field("text", StringText(static_cast<int>(damage.kind)))
                .EndObject();
        }
        writer.EndArray().EndObject();
        context.out << '\n';
        return kCliOk;
    }
    // Sizes, offsets and counts here describe the bytes walked, which for a MIDI file are the
    // extracted SysEx bytes, not the file's own length.
    context.out << Format("%s: %u bytes, %u messages\n", file, bytes.size(),
                          layout.messages.size());
    context.out << Format("title: %s\ncomment: %s\n", props.title, props.comment);
    if (midiFile) {
        context.out << "a standard MIDI file: its SysEx bytes as a sequencer sends them\n";
    }
    if (tooLarge) {
        context.out << Format("damage: %s\n", StringText(257));
    }
    for (const auto& message : layout.messages) {
        const Meaning meaning = Describe(bytes.subspan(message.offset, message.length));
        // Columns: offset right-aligned in six places, length in five, then the kind padded to
        // eight characters, then the detail.
        context.out << Format("%6u %5u  %-8s %s\n", message.offset, message.length, meaning.kind,
                              meaning.detail);
    }
    for (const auto& damage : layout.damage) {
        context.out << Format("damage at %u: %s\n", damage.offset,
                              StringText(static_cast<int>(damage.kind)));
    }
    return kCliOk;
}

}  // namespace tonarch
