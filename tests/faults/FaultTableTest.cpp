// Every long operation with each fault of the wire at the first, a middle and the last message
// it exchanges (counted in a fault-free run's traffic): it ends in time, fails clearly or gives
// the same result, leaves no half-written file or module object, and the next request works.
#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "FaultTable.h"
#include "platform/text/Format.h"

namespace tonarch::faults {
namespace {

// One row of the table: an operation, named as FindOperation knows it, and the fault to put on it
// at up to three of its messages.
struct Row {
    const char* operation;
    Fault fault;
};

// Pairs each named operation with every fault of kAllFaults except those it cannot meet: NAK and
// WAIT only for operations that upload presets, a cancel only for those with preset dumps, and no
// error reply where the caller confirms. FindOperation's result is used unchecked, so each name
// must be a known operation.
std::vector<Row> RowsOf(std::initializer_list<const char*> operations) {
    std::vector<Row> rows;
    for (const char* name : operations) {
        const Operation* operation = FindOperation(name);
        for (const Fault fault : kAllFaults) {
            const bool handshake = fault == Fault::kNak || fault == Fault::kWait;
            if ((handshake && !operation->uploadsPresets) ||
                (fault == Fault::kCancel && !operation->presetDumps) ||
                (fault == Fault::kErrorReply && operation->callerConfirms)) {
                continue;
            }
            rows.push_back({name, fault});
        }
    }
    return rows;
}

// Names a row in gtest's output.
void PrintTo(const Row& row, std::ostream* out) {
    *out << row.operation << " " << FaultName(row.fault);
}

// FaultCheck supplies the module, the baselines and the checks; the parameter only picks the row.
class FaultTable : public FaultCheck, public ::testing::WithParamInterface<Row> {};

// The baseline comes first because candidates are indexes into its traffic, and the fault is
// placed by them.
TEST_P(FaultTable, EndsCleanlyAtTheFirstMiddleAndLastMessage) {
    const Operation& operation = *FindOperation(GetParam().operation);
    const Fault fault = GetParam().fault;
    const Baseline& baseline = BaselineOf(operation);
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<std::size_t> candidates = Candidates(operation, fault, baseline);
    // A row whose fault fits no message of the baseline is reported as skipped, not as passed.
    if (candidates.empty()) {
        GTEST_SKIP() << operation.name << " exchanges no message this fault can be put on";
    }
    // With few candidates, two positions can give the same index (with one candidate all three
    // do), so done keeps each message from running twice.
    std::set<std::size_t> done;
    for (const Position position : {Position::kFirst, Position::kMiddle, Position::kLast}) {
        const std::size_t message = candidates[IndexOf(position, candidates.size())];
        if (!done.insert(message).second) {
            continue;
        }
        // Every run after the first needs a fresh module and module object, since the previous
        // fault may have left either changed; the first run starts from the fresh pair BaselineOf
        // leaves.
        if (done.size() > 1) {
            Restart();
            ASSERT_FALSE(HasFatalFailure());
        }
        RunWithFault(operation, fault, message,
                     Format("%s, %s at the %s message (%d of the fault-free run)", operation.name,
                            FaultName(fault), PositionName(position), message));
        // A fatal failure ends the row, so later positions do not run on a module left in an
        // unknown state.
        if (HasFatalFailure()) {
            return;
        }
    }
}

// Joins the operation and fault names with an underscore to make the gtest name of the row.
std::string RowName(const ::testing::TestParamInfo<Row>& info) {
    return std::string(info.param.operation) + "_" + FaultName(info.param.fault);
}

// The rows are split into suites by area, so that each area can be picked out with a gtest filter.
INSTANTIATE_TEST_SUITE_P(
    Dumps, FaultTable,
    ::testing::ValuesIn(RowsOf({"PresetDownloadHandshaken", "PresetDownloadOpenLoop",
                                "PresetUploadHandshaken", "PresetSectionUpload", "SetupDownload",
                                "SetupUpload", "ArpDownload", "ArpUpload", "TuningDownload",
                                "TuningUpload", "BankMapDownload", "BankMapUpload"})),
    RowName);
INSTANTIATE_TEST_SUITE_P(Backup, FaultTable, ::testing::ValuesIn(RowsOf({"Backup"})), RowName);
INSTANTIATE_TEST_SUITE_P(BackupOfMovedSetups, FaultTable,
                         ::testing::ValuesIn(RowsOf({"BackupOfMovedSetups"})), RowName);
INSTANTIATE_TEST_SUITE_P(Restore, FaultTable, ::testing::ValuesIn(RowsOf({"Restore"})), RowName);
INSTANTIATE_TEST_SUITE_P(Editors, FaultTable,
                         ::testing::ValuesIn(RowsOf({"ConfigurationCacheBuild", "TuningApply",
                                                     "KeymapCollection"})),
                         RowName);
INSTANTIATE_TEST_SUITE_P(Arps, FaultTable, ::testing::ValuesIn(RowsOf({"ArpRead", "ArpImport"})),
                         RowName);

// A message of the fault-free run, found by what it is: the one a fault is aimed at.
struct AimedRow {
    const char* name;
    const char* operation;
    Fault fault;
    std::uint8_t command;  // the module command of the editor's message
    bool last;             // the last such message, else the first
};

// Faults aimed at the uploads the module answers with nothing: a job reads each back and sends
// it again, so that it ends with the module holding what the fault-free run left, or fails
// saying so.
const AimedRow kAimedRows[] = {
    {"RestoresFirstSetupUploadLost", "Restore", Fault::kLostOnTheWay, ProteusCommand::kSetupDump,
     false},
    {"RestoresFirstSetupCopyLost", "Restore", Fault::kLostOnTheWay, ProteusCommand::kCopySetup,
     false},
    {"BackupsFirstSetupCopyLost", "Backup", Fault::kLostOnTheWay, ProteusCommand::kCopySetup,
     false},
    {"RestoresPutBackSetupLost", "Restore", Fault::kLostOnTheWay, ProteusCommand::kSetupDump, true},
    {"BackupsPutBackSetupLost", "Backup", Fault::kLostOnTheWay, ProteusCommand::kSetupDump, true},
    {"MovedBackupsPutBackSetupLost", "BackupOfMovedSetups", Fault::kLostOnTheWay,
     ProteusCommand::kSetupDump, true},
    {"RestoresFirstPresetEofLost", "Restore", Fault::kLostOnTheWay, ProteusCommand::kHandshakeEof,
     false},
    {"RestoresPutBackPresetEofLost", "Restore", Fault::kLostOnTheWay, ProteusCommand::kHandshakeEof,
     true},
    {"BackupsPutBackPresetEofLost", "Backup", Fault::kLostOnTheWay, ProteusCommand::kHandshakeEof,
     true},
    {"PresetUploadEofLost", "PresetUploadHandshaken", Fault::kLostOnTheWay,
     ProteusCommand::kHandshakeEof, false},
    {"PresetUploadEofDamaged", "PresetUploadHandshaken", Fault::kCorruptOnTheWay,
     ProteusCommand::kHandshakeEof, false},
    {"ArpUploadLost", "ArpUpload", Fault::kLostOnTheWay, ProteusCommand::kArpDump, false},
    {"BankMapUploadLost", "BankMapUpload", Fault::kLostOnTheWay, ProteusCommand::kBankMap, false},
    {"RestoresFirstArpLost", "Restore", Fault::kLostOnTheWay, ProteusCommand::kArpDump, false},
};

void PrintTo(const AimedRow& row, std::ostream* out) {
    *out << row.name;
}

// Same checks as FaultTable, but each row aims its fault at one kind of message instead of at
// positions.
class AimedFaultTable : public FaultCheck, public ::testing::WithParamInterface<AimedRow> {};

TEST_P(AimedFaultTable, EndsWithTheModuleHoldingWhatWasSentOrFailsClearly) {
    const AimedRow& row = GetParam();
    const Operation& operation = *FindOperation(row.operation);
    const Baseline& baseline = BaselineOf(operation);
    ASSERT_FALSE(HasFatalFailure());
    std::optional<std::size_t> aimed;
    // Scans what the module received in the baseline for a SysEx message whose second byte is the
    // manufacturer byte and sixth the row's command; the size check keeps index 5 in range.
    // Without last the loop stops at the first match, with it the loop runs on and keeps the final
    // one.
    for (std::size_t i = 0; i < baseline.received.size(); ++i) {
        const SysExBytes& message = baseline.received[i];
        if (message.size() > 5 && message[1] == SysExByte::kManufacturer &&
            message[5] == row.command) {
            aimed = i;
            if (!row.last) {
                break;
            }
        }
    }
    ASSERT_TRUE(aimed) << operation.name << " sends no such message";
    // Each aimed fault must be one the editor can notice, since an unnoticed loss may end in
    // success with the module unchanged, which RunWithFault's checks would not accept here.
    ASSERT_FALSE(Unnoticed(operation, row.fault, baseline, *aimed));
    RunWithFault(operation, row.fault, *aimed,
                 Format("%s, %s at message %d of the fault-free run", operation.name,
                        FaultName(row.fault), *aimed));
}

// Each aimed row carries its own gtest name, which must be unique within the table.
std::string AimedRowName(const ::testing::TestParamInfo<AimedRow>& info) {
    return info.param.name;
}

// Unlike FaultTable, each aimed row runs once, at its one aimed message.
INSTANTIATE_TEST_SUITE_P(Uploads, AimedFaultTable, ::testing::ValuesIn(kAimedRows), AimedRowName);

}  // namespace
}  // namespace tonarch::faults
