#include "FaultTable.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

#include "emulator/model/ParameterTable.h"
#include "platform/text/Format.h"

namespace tonarch::faults {
namespace {

namespace fs = std::filesystem;
using emulator::FaultPlan;
using emulator::IncomingFault;
using emulator::ReplyFault;

constexpr std::uint32_t kWithinTimeoutMs = 400;
// Longer than the longest wait of a read (ten seconds) and than every retry's.
constexpr std::uint32_t kBeyondTimeoutMs = 12000;

bool IsModuleMessage(const SysExBytes& bytes) {
    return bytes.size() > 6 && bytes[0] == 0xF0 && bytes[1] == 0x18;
}

std::uint8_t CommandOf(const SysExBytes& bytes) {
    return bytes[5];
}

bool IsHandshake(const SysExBytes& bytes) {
    return IsModuleMessage(bytes) && CommandOf(bytes) >= ProteusCommand::kHandshakeEof;
}

bool IsPresetDump(const SysExBytes& bytes) {
    return IsModuleMessage(bytes) && CommandOf(bytes) == ProteusCommand::kPresetDump;
}

bool IsPresetDumpHeader(const SysExBytes& bytes) {
    return IsPresetDump(bytes) && (bytes[6] == PresetDumpSubCode::kHandshakenHeader ||
                                   bytes[6] == PresetDumpSubCode::kUnacknowledgedHeader);
}

bool IsPresetDataBlock(const SysExBytes& bytes) {
    return IsPresetDump(bytes) && (bytes[6] == PresetDumpSubCode::kHandshakenData ||
                                   bytes[6] == PresetDumpSubCode::kUnacknowledgedData);
}

bool IsTuningDump(const SysExBytes& bytes) {
    return bytes.size() > 5 && bytes[1] == 0x7E && bytes[3] == 0x08 && bytes[4] == 0x01;
}

bool IsTuningDumpRequest(const SysExBytes& bytes) {
    return bytes.size() > 5 && bytes[1] == 0x7E && bytes[3] == 0x08 && bytes[4] == 0x00;
}

// A request the module answers (or refuses with an error reply).
bool IsRequest(const SysExBytes& bytes) {
    if (IsTuningDumpRequest(bytes)) {
        return true;
    }
    if (!IsModuleMessage(bytes)) {
        return false;
    }
    switch (CommandOf(bytes)) {
        case ProteusCommand::kParameterRequestMessage:
        case ProteusCommand::kParameterMinMaxRequest:
        case ProteusCommand::kHardwareConfigRequest:
        case ProteusCommand::kNameRequest:
        case ProteusCommand::kPresetDumpRequest:
        case ProteusCommand::kBankMapRequest:
        case ProteusCommand::kArpDumpRequest:
        case ProteusCommand::kScreenDumpRequest:
        case ProteusCommand::kSetupDumpRequest:
            return true;
        default:
            return false;
    }
}

// A message whose damage the receiver can see: a checksum, a packet number, or a request whose
// reply names what it answers. (A value written without a checksum, damaged, is a different
// value: nothing on this wire can tell.)
bool DamageShows(const SysExBytes& bytes) {
    return IsPresetDataBlock(bytes) || IsTuningDump(bytes) || IsHandshake(bytes) ||
           IsRequest(bytes);
}

// A message of the editor's that the module answers: a request, a block of a handshaken preset
// dump (its ACK), a handshake of a download (the next block). The module answers the others (a
// setup, arp, tuning or bank map dump, a section, the EOF of a preset dump, an edit) with
// nothing, so that when one is lost on the way nothing on this wire can tell the editor.
bool Answered(const SysExBytes& bytes) {
    if (IsRequest(bytes)) {
        return true;
    }
    if (IsPresetDump(bytes)) {
        return bytes[6] == PresetDumpSubCode::kHandshakenHeader ||
               bytes[6] == PresetDumpSubCode::kHandshakenData;
    }
    return IsHandshake(bytes) && CommandOf(bytes) != ProteusCommand::kHandshakeEof &&
           CommandOf(bytes) != ProteusCommand::kHandshakeCancel;
}

// A message of the editor's that a job reads back once sent: a setup, arp, tuning or bank map
// dump, the EOF of a preset dump (the preset is read whole after it), and a setup copy (the setup
// copied is read).
bool ReadBackAfterSending(const SysExBytes& bytes) {
    if (IsTuningDump(bytes)) {
        return true;
    }
    if (!IsModuleMessage(bytes)) {
        return false;
    }
    switch (CommandOf(bytes)) {
        case ProteusCommand::kSetupDump:
        case ProteusCommand::kArpDump:
        case ProteusCommand::kBankMap:
        case ProteusCommand::kHandshakeEof:
        case ProteusCommand::kCopySetup:
            return true;
        default:
            return false;
    }
}

// A message the module refuses with an error reply when a rule says so.
bool CanBeRefused(const SysExBytes& bytes) {
    return IsRequest(bytes) || (IsModuleMessage(bytes) && !IsHandshake(bytes) &&
                                CommandOf(bytes) != ProteusCommand::kParameterValue);
}

std::uint8_t RefusedCommand(const SysExBytes& bytes) {
    return IsTuningDumpRequest(bytes) ? SysExByte::kBulkTuningDumpRequest : CommandOf(bytes);
}

// The messages of the first preset dump in a list: its header, then its blocks.
std::vector<std::size_t> FirstPresetDump(const std::vector<SysExBytes>& messages) {
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < messages.size(); ++i) {
        if (IsPresetDumpHeader(messages[i])) {
            if (!found.empty()) {
                break;
            }
            found.push_back(i);
        } else if (!found.empty() && IsPresetDataBlock(messages[i])) {
            found.push_back(i);
        }
    }
    return found;
}

std::vector<std::size_t> Where(const std::vector<SysExBytes>& messages,
                               bool (*test)(const SysExBytes&)) {
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < messages.size(); ++i) {
        if (test == nullptr || test(messages[i])) {
            found.push_back(i);
        }
    }
    return found;
}

// The block number a handshake fault names: 0 the header, then the packet numbers.
int BlockAt(const std::vector<SysExBytes>& messages, std::size_t index) {
    const auto dump = FirstPresetDump(messages);
    for (std::size_t i = 0; i < dump.size(); ++i) {
        if (dump[i] == index) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

}  // namespace

const char* FaultName(Fault fault) {
    switch (fault) {
        case Fault::kDrop:
            return "Drop";
        case Fault::kDelayWithin:
            return "DelayWithinTimeout";
        case Fault::kDelayBeyond:
            return "DelayBeyondTimeout";
        case Fault::kDuplicate:
            return "Duplicate";
        case Fault::kCorrupt:
            return "Corrupt";
        case Fault::kJoin:
            return "JoinWithNext";
        case Fault::kErrorReply:
            return "ErrorReply";
        case Fault::kNak:
            return "Nak";
        case Fault::kWait:
            return "Wait";
        case Fault::kCancel:
            return "Cancel";
        case Fault::kDisconnect:
            return "Disconnect";
        case Fault::kLostOnTheWay:
            return "LostOnTheWayIn";
        case Fault::kCorruptOnTheWay:
            return "CorruptOnTheWayIn";
    }
    return "?";
}

const char* PositionName(Position position) {
    switch (position) {
        case Position::kFirst:
            return "First";
        case Position::kMiddle:
            return "Middle";
        case Position::kLast:
            return "Last";
    }
    return "?";
}

std::size_t IndexOf(Position position, std::size_t n) {
    switch (position) {
        case Position::kFirst:
            return 0;
        case Position::kMiddle:
            return n / 2;
        case Position::kLast:
            return n - 1;
    }
    return 0;
}

std::vector<std::size_t> Candidates(const Operation& operation, Fault fault,
                                    const Baseline& baseline) {
    switch (fault) {
        case Fault::kDrop:
        case Fault::kDelayWithin:
        case Fault::kDelayBeyond:
        case Fault::kDuplicate:
        case Fault::kJoin:
        case Fault::kDisconnect:
            return Where(baseline.sent, nullptr);
        case Fault::kCorrupt:
            return Where(baseline.sent, DamageShows);
        case Fault::kErrorReply:
            return Where(baseline.received, CanBeRefused);
        case Fault::kNak:
        case Fault::kWait:
            return operation.uploadsPresets ? FirstPresetDump(baseline.received)
                                            : std::vector<std::size_t>{};
        case Fault::kCancel:
            if (!operation.presetDumps) {
                return {};
            }
            return operation.uploadsPresets ? FirstPresetDump(baseline.received)
                                            : FirstPresetDump(baseline.sent);
        case Fault::kLostOnTheWay:
            return Where(baseline.received, nullptr);
        case Fault::kCorruptOnTheWay:
            return Where(baseline.received, DamageShows);
    }
    return {};
}

void Arm(FaultPlan& plan, Fault fault, std::size_t messageIndex, const Operation& operation,
         const Baseline& baseline) {
    const int skip = static_cast<int>(messageIndex);
    const auto reply = [&](ReplyFault kind, std::uint32_t delayMs = 0) {
        emulator::ReplyFaultRule rule;
        rule.fault = kind;
        rule.skip = skip;
        rule.delayMs = delayMs;
        // The last data byte: a checksum, or the packet number of a handshake.
        rule.corruptAt = baseline.sent[messageIndex].size() - 2;
        plan.AddReplyFault(rule);
    };
    switch (fault) {
        case Fault::kDrop:
            return reply(ReplyFault::kDrop);
        case Fault::kDelayWithin:
            return reply(ReplyFault::kDelay, kWithinTimeoutMs);
        case Fault::kDelayBeyond:
            return reply(ReplyFault::kDelay, kBeyondTimeoutMs);
        case Fault::kDuplicate:
            return reply(ReplyFault::kDuplicate);
        case Fault::kCorrupt:
            return reply(ReplyFault::kCorrupt);
        case Fault::kJoin:
            return reply(ReplyFault::kJoinWithNext);
        case Fault::kErrorReply: {
            const SysExBytes& request = baseline.received[messageIndex];
            const std::uint8_t command = RefusedCommand(request);
            int earlier = 0;
            for (std::size_t i = 0; i < messageIndex; ++i) {
                earlier += CanBeRefused(baseline.received[i]) &&
                           RefusedCommand(baseline.received[i]) == command;
            }
            plan.FailRequests({.command = command, .subCode = 1, .skip = earlier, .count = 1});
            return;
        }
        case Fault::kNak:
            plan.AddHandshakeFault({.code = Handshake::kNak,
                                    .block = BlockAt(baseline.received, messageIndex),
                                    .count = 1});
            return;
        case Fault::kWait:
            plan.AddHandshakeFault({.code = Handshake::kWait,
                                    .block = BlockAt(baseline.received, messageIndex),
                                    .count = 2,
                                    .waitMs = kWithinTimeoutMs});
            return;
        case Fault::kCancel:
            plan.AddHandshakeFault(
                {.code = Handshake::kCancel,
                 .block = BlockAt(operation.uploadsPresets ? baseline.received : baseline.sent,
                                  messageIndex),
                 .count = 1});
            return;
        case Fault::kDisconnect:
            plan.DisconnectAfter(skip + 1);
            return;
        case Fault::kLostOnTheWay:
            plan.AddIncomingFault({.fault = IncomingFault::kLose, .skip = skip});
            return;
        case Fault::kCorruptOnTheWay:
            plan.AddIncomingFault({.fault = IncomingFault::kCorrupt, .skip = skip});
            return;
    }
}

const Baseline& FaultCheck::BaselineOf(const Operation& operation) {
    static std::map<std::string, Baseline> baselines;
    const auto found = baselines.find(operation.name);
    if (found != baselines.end()) {
        return found->second;
    }
    Baseline baseline;
    if (operation.prepare) {
        operation.prepare(*this);
    }
    baseline.before = Memory();
    baseline.filesBefore = Files();
    port->Traffic().Clear();
    const std::uint32_t start = clock.NowMs();
    baseline.ok = operation.run(*this);
    SettleAll();
    baseline.durationMs = clock.NowMs() - start;
    baseline.sent = port->Traffic().Sent();
    baseline.received = port->Traffic().Received();
    baseline.result = operation.result(*this);
    baseline.failure = operation.failure ? operation.failure(*this) : LastShown();
    baseline.after = Memory();
    baseline.filesAfter = Files();
    Restart();
    return baselines.emplace(operation.name, std::move(baseline)).first->second;
}

void FaultCheck::Restart() {
    ResetEditors();
    input.clear();
    output.clear();
    keymaps.clear();
    ReplaceModule(Profile());
    WithModule([](emulator::VirtualModule& module) {
        module.Behaviours().checkTuningChecksums = true;
        return 0;
    });
    fs::remove_all(Folder());
    fs::create_directories(Folder());
    ConnectCaching();
    ASSERT_TRUE(cached->IsUsable());
    ExpectTheModulesUserArps();
}

namespace {

template <typename Object>
void ExpectEachUnchangedOrMeant(const char* kind, const std::vector<Object>& before,
                                const std::vector<Object>& meant,
                                const std::vector<Object>& after) {
    ASSERT_EQ(after.size(), before.size()) << kind;
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_TRUE(after[i] == before[i] || after[i] == meant[i])
            << kind << " " << i << " is neither as it was nor as the operation meant";
    }
}

}  // namespace

bool Unnoticed(const Operation& operation, Fault fault, const Baseline& baseline,
               std::size_t messageIndex) {
    const bool incoming = fault == Fault::kLostOnTheWay || fault == Fault::kCorruptOnTheWay;
    const SysExBytes& message = baseline.received[messageIndex];
    return incoming && !Answered(message) &&
           !(operation.readsBack && ReadBackAfterSending(message));
}

bool MustRecover(const Operation& operation, Fault fault, const Baseline& baseline,
                 std::size_t messageIndex) {
    if (!operation.recovers) {
        return false;
    }
    switch (fault) {
        case Fault::kDrop:
        case Fault::kDelayBeyond:
        case Fault::kCorrupt:
            return true;
        case Fault::kLostOnTheWay:
        case Fault::kCorruptOnTheWay:
            return !Unnoticed(operation, fault, baseline, messageIndex);
        default:
            return false;
    }
}

void ExpectUnchangedOrMeant(const ModuleMemory& before, const ModuleMemory& meant,
                            const ModuleMemory& after, bool portKept, bool arpStepByStep) {
    ExpectEachUnchangedOrMeant("setup", before.setups, meant.setups, after.setups);
    ExpectEachUnchangedOrMeant("preset", before.presets, meant.presets, after.presets);
    if (portKept || !arpStepByStep) {
        ExpectEachUnchangedOrMeant("arp", before.arps, meant.arps, after.arps);
    }
    ExpectEachUnchangedOrMeant("tuning", before.tunings, meant.tunings, after.tunings);
    EXPECT_TRUE(after.banks == before.banks || after.banks == meant.banks) << "bank map";
    // A backup and a restore pass each setup through the current setup and put the user's back
    // at the end: with the port gone they cannot.
    if (portKept) {
        EXPECT_TRUE(after.current == before.current || after.current == meant.current)
            << "current setup";
        EXPECT_TRUE(after.edit == before.edit || after.edit == meant.edit) << "edit buffer";
    }
}

void ExpectFilesUnchangedOrMeant(const FolderFiles& before, const FolderFiles& meant,
                                 const FolderFiles& after, bool keepsWhatCame) {
    for (const auto& [name, contents] : after) {
        const auto old = before.find(name);
        const auto wanted = meant.find(name);
        EXPECT_TRUE(
            (old != before.end() && old->second == contents) ||
            (wanted != meant.end() &&
             (wanted->second == contents || (keepsWhatCame && IsPartOf(contents, wanted->second)))))
            << name << " is neither as it was nor as the operation meant";
    }
}

// A run that could not put the module's own current setup and edit preset back leaves them, with
// a note, in a folder of the data folder's "Kept" folder: those are taken out of files once
// checked, and the user must have been told where they are.
void TakeKeptPutBack(FolderFiles& files, const std::string& told) {
    std::set<std::string> keptFolders;
    for (const auto& [name, contents] : files) {
        const fs::path path(name);
        if (path.parent_path().parent_path().filename() == "Kept") {
            keptFolders.insert(path.parent_path().string());
        }
    }
    for (const std::string& folder : keptFolders) {
        EXPECT_NE(told.find(folder + ":"), std::string::npos)
            << "the user was not told of " << folder << ": " << told;
        // A run without setups keeps the edit preset alone; the note gives a command for each
        // copy kept.
        const auto note = files.find(folder + "/PutBack.txt");
        ASSERT_TRUE(note != files.end()) << folder << " holds no note";
        const bool setupKept = files.count(folder + "/CurrentSetup.sysex") != 0;
        EXPECT_TRUE(files.count(folder + "/EditPreset.sysex")) << folder;
        EXPECT_EQ(note->second.find("--adopt-device-id") != std::string::npos, setupKept)
            << folder << ": the note and the copies kept disagree";
        EXPECT_NE(note->second.find("--to edit"), std::string::npos)
            << folder << " holds no note of how to put the edit preset back";
        for (auto it = files.begin(); it != files.end();) {
            const fs::path path(it->first);
            if (path.parent_path().string() != folder) {
                ++it;
                continue;
            }
            const std::string file = path.filename().string();
            EXPECT_TRUE(file == "PutBack.txt" || file == "CurrentSetup.sysex" ||
                        file == "EditPreset.sysex")
                << it->first << " is no kept copy";
            it = files.erase(it);
        }
    }
}

void FaultCheck::RunWithFault(const Operation& operation, Fault fault, std::size_t messageIndex,
                              const std::string& describe) {
    SCOPED_TRACE(describe);
    const Baseline& baseline = BaselineOf(operation);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(baseline.ok) << operation.name << " fails without a fault: " << baseline.failure;
    if (operation.leavesModuleAsItWas) {
        ASSERT_TRUE(baseline.after == baseline.before)
            << operation.name << " changes the module without a fault";
    }
    if (operation.prepare) {
        operation.prepare(*this);
        ASSERT_FALSE(HasFatalFailure());
    }
    const ModuleMemory before = Memory();
    ASSERT_TRUE(before == baseline.before) << "the start differs from the fault-free run's";
    const FolderFiles filesBefore = Files();
    const std::size_t shownBefore = messages.Shown().size();
    port->WithFaults([&](FaultPlan& plan) { Arm(plan, fault, messageIndex, operation, baseline); });
    port->Traffic().Clear();

    const std::uint32_t start = clock.NowMs();
    const bool ok = operation.run(*this);
    const std::uint32_t elapsed = clock.NowMs() - start;
    port->WithFaults([](FaultPlan& plan) { plan.Clear(); });
    SettleAll();

    EXPECT_LE(elapsed, baseline.durationMs + kMostExtraMs) << "protocol time taken";
    const ModuleMemory after = Memory();
    if (MustRecover(operation, fault, baseline, messageIndex)) {
        EXPECT_TRUE(ok) << "one lost or damaged message ended the whole job: "
                        << (operation.failure ? operation.failure(*this) : LastShown());
    }
    if (ok && Unnoticed(operation, fault, baseline, messageIndex)) {
        // The module kept what it had (checked object by object below); the editor cannot know.
    } else if (ok) {
        const std::string result = operation.result(*this);
        EXPECT_TRUE(result == baseline.result ||
                    (operation.keepsWhatCame && IsPartOf(result, baseline.result)))
            << "succeeded with another result (" << result.size() << " bytes, not "
            << baseline.result.size() << ")";
        EXPECT_TRUE(after == baseline.after) << "succeeded, but the module holds other data";
    } else {
        const std::string why = operation.failure                       ? operation.failure(*this)
                                : messages.Shown().size() > shownBefore ? LastShown()
                                                                        : std::string();
        EXPECT_FALSE(why.empty()) << "failed without telling the user";
    }
    ExpectUnchangedOrMeant(before, baseline.after, after, fault != Fault::kDisconnect,
                           operation.arpStepByStep);
    if (!ok && fault == Fault::kDisconnect && operation.arpStepByStep &&
        after.arps != before.arps) {
        EXPECT_NE(LastShown().find("may be partly changed"), std::string::npos)
            << "a pattern left partly written without telling the user: " << LastShown();
    }
    // Each file is as it was or as the fault-free run left it: none half-written, none left over.
    FolderFiles filesAfter = Files();
    if (!ok) {
        TakeKeptPutBack(filesAfter, cached->Backup().PutBackNotice());
    }
    ExpectFilesUnchangedOrMeant(filesBefore, baseline.filesAfter, filesAfter,
                                operation.keepsWhatCame);

    // The next request is answered; after a lost port, once connected again; after a delay
    // beyond the time-outs, once the stalled wire has let the late messages through (they then
    // arrive before its reply).
    if (fault == Fault::kDelayBeyond) {
        clock.Advance(kBeyondTimeoutMs);
        SettleAll();
    }
    if (!cached->IsUsable()) {
        Reconnect();
        ASSERT_TRUE(cached->IsUsable()) << "no reconnection";
    }
    std::int32_t value = -1;
    const bool answered =
        cached->LowLevelParameterRequest(emulator::ParameterNumber::kBasicChannel, value);
    EXPECT_TRUE(answered) << "the next request is not answered";
    // TONARCH_FAULT_TRAFFIC prints the messages of a run whose next request went unanswered.
    if (!answered && std::getenv("TONARCH_FAULT_TRAFFIC") != nullptr) {
        for (const auto& entry : port->Traffic().Entries()) {
            std::string bytes;
            for (std::size_t i = 0; i < entry.bytes.size() && i < 12; ++i) {
                bytes += Format(" %02X", entry.bytes[i]);
            }
            std::printf(
                "%s %u %llu%s %s\n",
                entry.direction == emulator::TrafficEntry::Direction::kToModule ? "in " : "out",
                entry.timeMs, static_cast<unsigned long long>(entry.wireTimeUs), bytes.c_str(),
                entry.note.c_str());
        }
    }
}

}  // namespace tonarch::faults
