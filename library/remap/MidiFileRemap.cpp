// The bank selects of a standard MIDI file, changed in place: the chunks and events are walked
// as the file format lays them out, each length checked against what holds it, and only the
// value byte of a bank select is ever written.
#include <algorithm>
#include <optional>

#include "library/remap/FileRemap.h"
#include "platform/Format.h"
#include "protocol/ProteusProtocol.h"

namespace tonarch {
namespace {

constexpr std::size_t kChunkHeader = 8;
constexpr std::uint8_t kBankSelect = 0;

class MidiFileRemapper {
public:
    MidiFileRemapper(std::span<const std::uint8_t> bytes, const RomMap& map)
        : input_(bytes), map_(map) {
        result_.bytes.assign(bytes.begin(), bytes.end());
    }

    FileRemap Run() {
        if (!IsChunk(0, "MThd")) {
            return Refuse("the file is no standard MIDI file");
        }
        std::size_t pos = 0;
        int track = 0;
        while (input_.size() - pos >= kChunkHeader) {
            const std::uint64_t length = Length32(pos + 4);
            if (length > input_.size() - pos - kChunkHeader) {
                return Refuse(Format("the chunk at byte %u runs past the end of the file", pos));
            }
            const std::size_t start = pos + kChunkHeader;
            const std::size_t end = start + static_cast<std::size_t>(length);
            if (IsChunk(pos, "MTrk") && !Track(++track, start, end)) {
                return Refuse(problem_);
            }
            pos = end;
        }
        result_.objects.push_back(
            Format("MIDI file of %d %s", track, track == 1 ? "track" : "tracks"));
        if (!SysExDumps()) {
            return Refuse(problem_);
        }
        result_.ok = true;
        return std::move(result_);
    }

private:
    static FileRemap Refuse(std::string problem) {
        FileRemap refused;
        refused.problem = std::move(problem);
        return refused;
    }

    bool Fail(std::string problem) {
        problem_ = std::move(problem);
        return false;
    }

    bool IsChunk(std::size_t pos, std::string_view type) const {
        if (input_.size() - pos < kChunkHeader) {
            return false;
        }
        for (std::size_t i = 0; i < type.size(); ++i) {
            if (input_[pos + i] != static_cast<std::uint8_t>(type[i])) {
                return false;
            }
        }
        return true;
    }

    std::uint64_t Length32(std::size_t at) const {
        return (std::uint64_t{input_[at]} << 24) | (std::uint64_t{input_[at + 1]} << 16) |
               (std::uint64_t{input_[at + 2]} << 8) | input_[at + 3];
    }

    // A variable-length number of at most four bytes, before end.
    std::optional<std::uint64_t> Number(std::size_t& pos, std::size_t end) const {
        std::uint64_t value = 0;
        for (int i = 0; i < 4; ++i) {
            if (pos >= end) {
                return std::nullopt;
            }
            const std::uint8_t byte = input_[pos++];
            value = (value << 7) | (byte & 0x7Fu);
            if ((byte & 0x80) == 0) {
                return value;
            }
        }
        return std::nullopt;
    }

    // The events of one track chunk, bytes [start, end).
    bool Track(int track, std::size_t start, std::size_t end) {
        std::size_t pos = start;
        std::uint64_t tick = 0;
        std::uint8_t running = 0;
        while (pos < end) {
            const auto delta = Number(pos, end);
            if (!delta || pos >= end) {
                return Fail(Format("track %d ends inside an event", track));
            }
            tick += *delta;
            const std::size_t eventAt = pos;
            std::uint8_t status = input_[pos];
            if (status >= 0x80) {
                ++pos;
            } else if (running == 0) {
                return Fail(
                    Format("track %d has a data byte without a status at byte %u", track, eventAt));
            } else {
                status = running;
            }
            // Any status byte runs on, a meta or SysEx event's too, as the program's MIDI file
            // reader takes it: the bytes are read as it reads them.
            running = status;
            if (status == 0xFF || status == 0xF0 || status == 0xF7) {
                // A meta event (with its type) or a SysEx event: a length and that many bytes.
                const bool meta = status == 0xFF;
                if (meta && pos >= end) {
                    return Fail(Format("track %d ends inside an event", track));
                }
                const std::uint8_t type = meta ? input_[pos++] : 0;
                const auto length = Number(pos, end);
                if (!length || *length > end - pos) {
                    return Fail(Format("track %d ends inside an event", track));
                }
                if (!meta) {
                    TakeSysEx(status, track, tick, pos, static_cast<std::size_t>(*length));
                }
                pos += static_cast<std::size_t>(*length);
                if (meta && type == 0x2F) {
                    return true;  // the end of the track: what follows is no event
                }
                continue;
            }
            if (status >= 0xF0) {
                return Fail(
                    Format("track %d holds byte 0x%02x at byte %u, which no event of a "
                           "MIDI file begins with",
                           track, status, eventAt));
            }
            const std::size_t dataBytes =
                (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
            if (end - pos < dataBytes) {
                return Fail(Format("track %d ends inside an event", track));
            }
            for (std::size_t i = 0; i < dataBytes; ++i) {
                if (input_[pos + i] >= 0x80) {
                    return Fail(
                        Format("track %d has a status byte where a value belongs, at "
                               "byte %u",
                               track, pos + i));
                }
            }
            if ((status & 0xF0) == 0xB0 && input_[pos] == kBankSelect &&
                !BankSelect(track, tick, status & 0x0F, pos + 1)) {
                return false;
            }
            pos += dataBytes;
        }
        return true;
    }

    // A SysEx event's bytes: an F0 event begins a message (its F0 may stand in the running
    // status), an F7 event goes on with one that has not ended yet and is otherwise an escape,
    // arbitrary bytes that are left alone.
    void TakeSysEx(std::uint8_t status, int track, std::uint64_t tick, std::size_t pos,
                   std::size_t length) {
        if (status == 0xF0) {
            messages_.push_back({sysEx_.size(), track, tick});
            sysEx_.push_back(0xF0);
            sysExAt_.push_back(kNowhere);
        } else if (!sysExOpen_) {
            return;
        }
        for (std::size_t i = 0; i < length; ++i) {
            sysEx_.push_back(input_[pos + i]);
            sysExAt_.push_back(pos + i);
        }
        sysExOpen_ = sysEx_.back() != 0xF7;
    }

    // The module's dumps among the SysEx events, rewritten as in a SysEx file; false when they
    // hold one that cannot be.
    bool SysExDumps() {
        if (sysEx_.empty()) {
            return true;
        }
        const FileRemap remap = RemapSysExMessages(sysEx_, map_);
        if (!remap.ok) {
            return !HoldsModuleDump() ||
                   Fail("its SysEx events hold a dump of the module that cannot be rewritten (" +
                        remap.problem + ")");
        }
        for (std::size_t i = 0; i < sysEx_.size(); ++i) {
            if (remap.bytes[i] != sysEx_[i] && sysExAt_[i] != kNowhere) {
                result_.bytes[sysExAt_[i]] = remap.bytes[i];
            }
        }
        result_.objects.insert(result_.objects.end(), remap.objects.begin(), remap.objects.end());
        for (const RomIdChange& change : remap.changes) {
            const auto message =
                std::find_if(messages_.rbegin(), messages_.rend(),
                             [&](const SysExMessage& m) { return m.start <= change.at; });
            result_.changes.push_back(
                {Format("track %d, tick %u, SysEx %s", message->track, message->tick, change.where),
                 change.from, change.to, sysExAt_[change.at]});
        }
        return true;
    }

    bool HoldsModuleDump() const {
        return std::any_of(messages_.begin(), messages_.end(), [&](const SysExMessage& m) {
            const std::size_t at = m.start;
            return sysEx_.size() - at > 5 && sysEx_[at + 1] == 0x18 && sysEx_[at + 2] == 0x0F &&
                   sysEx_[at + 4] == 0x55 &&
                   (sysEx_[at + 5] == ProteusCommand::kPresetDump ||
                    sysEx_[at + 5] == ProteusCommand::kSetupDump ||
                    sysEx_[at + 5] == ProteusCommand::kArpDump);
        });
    }

    bool BankSelect(int track, std::uint64_t tick, int channel, std::size_t valueAt) {
        const std::int32_t id = input_[valueAt];
        const auto replaced = map_.find(id);
        if (replaced == map_.end()) {
            return true;
        }
        if (replaced->second > 0x7F) {
            return Fail(Format("ROM id %d does not fit a bank select", replaced->second));
        }
        result_.bytes[valueAt] = static_cast<std::uint8_t>(replaced->second);
        result_.changes.push_back(
            {Format("track %d, tick %u, channel %d, bank select", track, tick, channel + 1), id,
             replaced->second, valueAt});
        return true;
    }

    // Where a SysEx message begins among the SysEx bytes, and its event.
    struct SysExMessage {
        std::size_t start = 0;
        int track = 0;
        std::uint64_t tick = 0;
    };
    static constexpr std::size_t kNowhere = static_cast<std::size_t>(-1);

    std::span<const std::uint8_t> input_;
    const RomMap& map_;
    FileRemap result_;
    std::string problem_;
    // The SysEx events' messages one after another, as a SysEx file holds them, and where in
    // the file each byte stands (an F0 under running status stands nowhere).
    std::vector<std::uint8_t> sysEx_;
    std::vector<std::size_t> sysExAt_;
    std::vector<SysExMessage> messages_;
    bool sysExOpen_ = false;
};

}  // namespace

FileRemap RemapMidiFile(std::span<const std::uint8_t> bytes, const RomMap& map) {
    return MidiFileRemapper(bytes, map).Run();
}

FileRemap RemapFile(std::span<const std::uint8_t> bytes, const RomMap& map) {
    if (bytes.size() >= 4 && bytes[0] == 'M' && bytes[1] == 'T' && bytes[2] == 'h' &&
        bytes[3] == 'd') {
        return RemapMidiFile(bytes, map);
    }
    if (!bytes.empty() && bytes[0] == 0xF0) {
        return RemapSysExFile(bytes, map);
    }
    FileRemap refused;
    refused.problem = "the file is neither a SysEx file nor a standard MIDI file";
    return refused;
}

}  // namespace tonarch
