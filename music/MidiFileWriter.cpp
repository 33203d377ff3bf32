#include <string_view>

#include "music/MidiFile.h"
#include "platform/files/AtomicFile.h"

namespace tonarch {

namespace {

constexpr std::uint8_t kNoteOn = 0x90;
constexpr std::uint8_t kNoteOff = 0x80;
constexpr std::uint8_t kEndOfTrack[] = {0x00, 0xFF, 0x2F, 0x00};
constexpr std::uint8_t kHeader[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 0x60};

void AppendQuantity(std::vector<std::uint8_t>& out, std::int32_t value) {
    bool started = false;
    for (int shift = 21; shift > 0; shift -= 7) {
        const auto group = static_cast<std::uint8_t>((value >> shift) & 0x7F);
        if (group != 0 || started) {
            out.push_back(static_cast<std::uint8_t>(group | 0x80));
            started = true;
        }
    }
    out.push_back(static_cast<std::uint8_t>(value & 0x7F));
}

void AppendBig32(std::vector<std::uint8_t>& out, std::size_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
    }
}

bool Within(std::int64_t value, std::int64_t lowest, std::int64_t highest) {
    return value >= lowest && value <= highest;
}

}  // namespace

bool MidiFileWriter::Bytes(const MidiFile& file, std::vector<std::uint8_t>& bytes,
                           std::string& error) {
    std::vector<std::uint8_t> data;
    std::int64_t previousEnd = 0;
    if (!file.tracks.empty()) {
        for (const MidiNote& note : file.tracks.front().notes) {
            const std::int64_t delta = std::int64_t{note.start} - previousEnd;
            if (!Within(delta, 0, kLargestMidiQuantity) ||
                !Within(note.duration, 0, kLargestMidiQuantity) || !Within(note.key, 0, 127) ||
                !Within(note.velocity, 0, 127)) {
                error = kMidiNotesUnwritable;
                return false;
            }
            AppendQuantity(data, static_cast<std::int32_t>(delta));
            data.insert(data.end(), {kNoteOn, static_cast<std::uint8_t>(note.key),
                                     static_cast<std::uint8_t>(note.velocity)});
            AppendQuantity(data, note.duration);
            data.insert(data.end(), {kNoteOff, static_cast<std::uint8_t>(note.key), 0});
            previousEnd = std::int64_t{note.start} + note.duration;
        }
    }
    data.insert(data.end(), std::begin(kEndOfTrack), std::end(kEndOfTrack));
    bytes.assign(std::begin(kHeader), std::end(kHeader));
    bytes.insert(bytes.end(), {'M', 'T', 'r', 'k'});
    AppendBig32(bytes, data.size());
    bytes.insert(bytes.end(), data.begin(), data.end());
    return true;
}

bool MidiFileWriter::Write(const std::filesystem::path& path, const MidiFile& file,
                           std::string& error) {
    std::vector<std::uint8_t> bytes;
    if (!Bytes(file, bytes, error)) {
        return false;
    }
    // Written aside and renamed over the old file, so a failed write leaves the old one whole.
    const std::string_view content(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return ReplaceFileAtomically(path, content, error).has_value();
}

bool MidiFile::Write(const std::filesystem::path& path, std::string& error) const {
    MidiFileWriter writer;
    return writer.Write(path, *this, error);
}

}  // namespace tonarch
