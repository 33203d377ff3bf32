// The bank selects and module dumps of a standard MIDI file, changed in place: the file is
// walked by the same walker the program's event reader uses, so the SysEx remapped is the SysEx
// sent when the file is played or imported, escape packets included, and only the bytes of the
// ids (and the checksums that cover them) are ever written.
#include <algorithm>

#include "library/remap/FileRemap.h"
#include "music/MidiFileWalk.h"
#include "platform/text/Format.h"
#include "protocol/ProteusProtocol.h"
#include "protocol/SysExFraming.h"

namespace tonarch {
namespace {

constexpr std::uint8_t kBankSelect = 0;
constexpr std::uint8_t kControlChange = 0xB0;

std::string ProblemText(const MidiWalkProblem& problem) {
    const auto track = static_cast<int>(problem.track + 1);
    switch (problem.fault) {
        case MidiWalkFault::kNoHeader:
        case MidiWalkFault::kHeaderLength:
        case MidiWalkFault::kNoTimeBase:
            return "the file is no standard MIDI file";
        case MidiWalkFault::kChunkName:
            return Format("the chunk at byte %u has no name", problem.at);
        case MidiWalkFault::kPastTheEnd:
            return Format("the chunk at byte %u runs past the end of the file", problem.at);
        case MidiWalkFault::kInsideAnEvent:
            return Format("track %d ends inside an event", track);
        case MidiWalkFault::kLongNumber:
            return Format("track %d holds a number of more than four bytes at byte %u", track,
                          problem.at);
        case MidiWalkFault::kNoStatus:
            return Format("track %d has a data byte without a status at byte %u", track,
                          problem.at);
        case MidiWalkFault::kStatusAsValue:
            return Format("track %d has a status byte where a value belongs, at byte %u", track,
                          problem.at);
        case MidiWalkFault::kUnknownStatus:
            return Format(
                "track %d holds byte 0x%02x at byte %u, which no event of a MIDI file begins "
                "with",
                track, problem.byte, problem.at);
        case MidiWalkFault::kNone:
            break;
    }
    return {};
}

class MidiFileRemapper : public MidiWalkVisitor {
public:
    MidiFileRemapper(std::span<const std::uint8_t> bytes, const RomMap& map)
        : input_(bytes), map_(map) {
        result_.bytes.assign(bytes.begin(), bytes.end());
    }

    FileRemap Run() {
        MidiWalkProblem problem;
        if (!WalkMidiFile(input_, *this, problem)) {
            return Refuse(problem.fault == MidiWalkFault::kNone ? problem_ : ProblemText(problem));
        }
        result_.objects.push_back(
            Format("MIDI file of %d %s", tracks_, tracks_ == 1 ? "track" : "tracks"));
        if (!SysExDumps()) {
            return Refuse(problem_);
        }
        result_.ok = true;
        return std::move(result_);
    }

    bool Event(const MidiWalkEvent& event) override {
        switch (event.kind) {
            case MidiWalkKind::kChannel:
                if ((event.status & 0xF0) == kControlChange && event.data[0] == kBankSelect) {
                    return BankSelect(event);
                }
                return true;
            case MidiWalkKind::kSysExStart:
                pieces_.push_back({event.track, event.tick, {kSysExStart}, {kNowhere}});
                open_ = pieces_.size() - 1;
                Append(event);
                return true;
            case MidiWalkKind::kSysExMore:
                Append(event);
                return true;
            case MidiWalkKind::kEscape:
                pieces_.push_back({event.track, event.tick, {}, {}});
                open_ = pieces_.size() - 1;
                Append(event);
                return true;
            case MidiWalkKind::kMeta:
                return true;
        }
        return true;
    }

    void TrackEnd(std::size_t track) override { tracks_ = static_cast<int>(track + 1); }

private:
    static constexpr std::uint8_t kSysExStart = 0xF0;
    static constexpr std::size_t kNowhere = static_cast<std::size_t>(-1);

    static FileRemap Refuse(std::string problem) {
        FileRemap refused;
        refused.problem = std::move(problem);
        return refused;
    }

    bool Fail(std::string problem) {
        problem_ = std::move(problem);
        return false;
    }

    // A packet's bytes go on the piece of SysEx they belong to, with where each stands.
    void Append(const MidiWalkEvent& event) {
        Piece& piece = pieces_[open_];
        for (std::size_t i = 0; i < event.data.size(); ++i) {
            piece.bytes.push_back(event.data[i]);
            piece.at.push_back(event.at + i);
        }
    }

    // The module's dumps among the SysEx, in the order a sequencer sends them, rewritten as in
    // a SysEx file; false when they hold one that cannot be.
    bool SysExDumps() {
        std::stable_sort(pieces_.begin(), pieces_.end(),
                         [](const Piece& a, const Piece& b) { return a.tick < b.tick; });
        std::vector<std::uint8_t> sysEx;
        std::vector<std::size_t> sysExAt;
        std::vector<std::size_t> starts;  // where each piece begins in sysEx
        for (const Piece& piece : pieces_) {
            starts.push_back(sysEx.size());
            sysEx.insert(sysEx.end(), piece.bytes.begin(), piece.bytes.end());
            sysExAt.insert(sysExAt.end(), piece.at.begin(), piece.at.end());
        }
        if (sysEx.empty()) {
            return true;
        }
        const FileRemap remap = RemapSysExMessages(sysEx, map_);
        if (!remap.ok) {
            return !HoldsModuleDump(sysEx) ||
                   Fail("its SysEx events hold a dump of the module that cannot be rewritten (" +
                        remap.problem + ")");
        }
        for (std::size_t i = 0; i < sysEx.size(); ++i) {
            if (remap.bytes[i] != sysEx[i] && sysExAt[i] != kNowhere) {
                result_.bytes[sysExAt[i]] = remap.bytes[i];
            }
        }
        result_.objects.insert(result_.objects.end(), remap.objects.begin(), remap.objects.end());
        for (const RomIdChange& change : remap.changes) {
            const auto piece = static_cast<std::size_t>(
                std::upper_bound(starts.begin(), starts.end(), change.at) - starts.begin() - 1);
            result_.changes.push_back(
                {Format("track %d, tick %u, SysEx %s", pieces_[piece].track + 1,
                        pieces_[piece].tick, change.where),
                 change.from, change.to, sysExAt[change.at]});
        }
        return true;
    }

    // Whether the SysEx holds a preset, setup or arp dump of the module.
    static bool HoldsModuleDump(std::span<const std::uint8_t> sysEx) {
        for (std::size_t at = 0; at < sysEx.size(); ++at) {
            if (sysEx[at] != kSysExStart) {
                continue;
            }
            const auto rest = sysEx.subspan(at);
            if (IsModuleCommand(rest, ProteusCommand::kPresetDump) ||
                IsModuleCommand(rest, ProteusCommand::kSetupDump) ||
                IsModuleCommand(rest, ProteusCommand::kArpDump)) {
                return true;
            }
        }
        return false;
    }

    bool BankSelect(const MidiWalkEvent& event) {
        const std::size_t valueAt = event.at + 1;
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
            {Format("track %d, tick %u, channel %d, bank select", static_cast<int>(event.track + 1),
                    event.tick, (event.status & 0x0F) + 1),
             id, replaced->second, valueAt});
        return true;
    }

    // A SysEx message with its continuation packets, or an escape packet: bytes a sequencer
    // sends one after another, and where in the file each stands (an 0xF0 status stands
    // nowhere that may change).
    struct Piece {
        std::size_t track = 0;
        std::int64_t tick = 0;
        std::vector<std::uint8_t> bytes;
        std::vector<std::size_t> at;
    };

    std::span<const std::uint8_t> input_;
    const RomMap& map_;
    FileRemap result_;
    std::string problem_;
    int tracks_ = 0;
    std::vector<Piece> pieces_;
    std::size_t open_ = 0;  // the piece the next continuation packet goes on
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
