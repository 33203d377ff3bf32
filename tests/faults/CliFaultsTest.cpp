// Long operations from the command line, in process against the built-in virtual module, with
// each fault of the wire at the first, a middle and the last message of a fault-free run: the
// run ends with exit status 1 and exactly one line on standard error, or as the fault-free run
// did; no file is half-written; every user object is as it was or as meant; the next run works.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>

#include "FaultTable.h"
#include "cli/CliMemoryFixture.h"
#include "editors/ArpEditor.h"
#include "emulator/model/TuningTable.h"
#include "platform/text/Format.h"

namespace tonarch::faults {
namespace {

namespace fs = std::filesystem;

constexpr std::int32_t kCliRom = 3;

class CliFaults;

// A command with what it needs done first, and the module's own faults that apply to it.
struct CliOperation {
    const char* name = nullptr;
    std::function<void(CliFaults&)> prepare = {};
    std::function<std::vector<std::string>(CliFaults&)> args = {};
    bool uploadsPresets = false;
    bool presetDumps = false;
    bool arpStepByStep = false;
};

// How one run ended.
struct CliRun {
    CliResult result;
    ModuleMemory before;
    ModuleMemory after;
    FolderFiles files;
    std::uint32_t durationMs = 0;
};

struct CliRow {
    const char* operation;
    Fault fault;
};

void PrintTo(const CliRow& row, std::ostream* out) {
    *out << row.operation << " " << FaultName(row.fault);
}

class CliFaults : public CliModuleMemoryTest, public ::testing::WithParamInterface<CliRow> {
public:
    // What the operations' preparations use.
    using CliModuleMemoryTest::atEnd;
    using CliModuleMemoryTest::Run;
    fs::path Data() const { return folder.Path() / "data"; }
    std::vector<std::string> Virtual(std::vector<std::string> args) const {
        args.insert(args.begin(), {"--virtual", "tiny32"});
        return args;
    }

    // Runs a command and looks at the module before and after it.
    CliRun RunLooking(const std::vector<std::string>& args) {
        CliRun run;
        if (!memory.empty()) {
            run.before = MemoryOfState(memory);
        }
        atEnd = [&run](emulator::VirtualModule& module) { run.after = MemoryOf(module.Model()); };
        const std::uint32_t start = clock.NowMs();
        run.result = Run(args);
        run.durationMs = clock.NowMs() - start;
        atEnd = {};
        run.files = ReadFolder(Data());
        return run;
    }

    // The start every run of a row has: the module's memory and the data folder.
    void KeepStart() {
        startMemory = memory;
        startFiles = ReadFolder(Data(), true);
        startFilesSeen = ReadFolder(Data());
    }
    void BackToStart() {
        memory = startMemory;
        fs::remove_all(Data());
        fs::create_directories(Data());
        WriteFolder(Data(), startFiles);
    }

    Bytes startMemory;
    FolderFiles startFiles;
    FolderFiles startFilesSeen;  // with the marker as the checks see it

    // The files of a run but the program's caches, which were there before and which every run
    // writes again (the fault table checks them for the module object), and the library's
    // database, which records each sound the run saw up to the fault (its own tests put faults
    // between its statements): a new file, a backup's or a temporary one, is checked.
    FolderFiles UsersFiles(const FolderFiles& files) const {
        FolderFiles users;
        for (const auto& [name, contents] : files) {
            if (name.starts_with("Library.sqlite")) {
                continue;
            }
            if (!(name.ends_with(".xml") && startFilesSeen.contains(name))) {
                users.emplace(name, contents);
            }
        }
        return users;
    }

private:
    static ModuleMemory MemoryOfState(const Bytes& state) {
        emulator::VirtualModule module(emulator::TinyArpProfile(), 0);
        EXPECT_TRUE(emulator::LoadModuleState(module, state));
        return MemoryOf(module.Model());
    }
};

std::string SceneFile(const CliFaults& test) {
    return (test.Data() / "song.tonarch-scene").string();
}

std::string ImportFile(const CliFaults& test) {
    return (test.Data() / "import.mid").string();
}

// Presets (handshaken dumps), tunings and the bank map: the setups would only add more of the
// same single-message dumps, and the editor knows without asking that a member has 100 user
// arps where the small module has two.
constexpr const char* kKinds = "presets,tunings,bankmap";

// The faults whose ends differ from the command line's view: a reply late but in time (the
// result must be the fault-free one), a reply lost, refused or cut off, a handshake refused or
// cancelled, a message of the command's lost on the way. The table of the module object puts
// every fault on the same operations.
constexpr Fault kCliFaults[] = {Fault::kDelayWithin, Fault::kDrop,   Fault::kErrorReply,
                                Fault::kNak,         Fault::kCancel, Fault::kDisconnect,
                                Fault::kLostOnTheWay};

const std::vector<CliOperation>& CliOperations() {
    static const std::vector<CliOperation> operations = {
        {.name = "CliBackup",
         .args =
             [](CliFaults& test) {
                 return test.Virtual({"backup", "nightly", "--only", kKinds});
             },
         .presetDumps = true},
        {.name = "CliRestore",
         .prepare =
             [](CliFaults& test) {
                 ASSERT_EQ(test.Run(test.Virtual({"backup", "nightly", "--only", kKinds})).status,
                           kCliOk);
                 test.atEnd = [](emulator::VirtualModule& module) {
                     emulator::ModuleModel& model = module.Model();
                     for (int i = 0; i < model.Profile().UserPresets(); ++i) {
                         model.StorePreset(i, *model.PresetAt(kCliRom, 1 + i));
                     }
                     model.StoreTuning(3, emulator::EqualTemperament("Scrambled"));
                 };
                 ASSERT_EQ(test.Run(test.Virtual({"identify"})).status, kCliOk);
                 test.atEnd = {};
             },
         .args =
             [](CliFaults& test) {
                 return test.Virtual({"restore", "nightly", "--only", kKinds});
             },
         .uploadsPresets = true,
         .presetDumps = true},
        {.name = "CliArpImport",
         .prepare =
             [](CliFaults& test) {
                 ArpPattern pattern;
                 for (int i = 0; i < 10; ++i) {
                     pattern.steps[static_cast<std::size_t>(i)] = {i - 4, 30 + 9 * i, 1 + i % 5, 0};
                 }
                 std::string error;
                 ASSERT_TRUE(ArpPatternMidiFile(pattern).Write(ImportFile(test), error)) << error;
             },
         .args =
             [](CliFaults& test) {
                 return test.Virtual({"arp", "import", "1", ImportFile(test)});
             },
         .arpStepByStep = true},
        // A scene whose setup differs from the module's: the load reads the setup, edit buffer
        // and user presets, and sends the setup and the edit buffer.
        {.name = "CliSceneLoad",
         .prepare =
             [](CliFaults& test) {
                 ASSERT_EQ(test.Run(test.Virtual({"scene", "save", SceneFile(test)})).status,
                           kCliOk);
                 // The scene's setup gets another name: byte 20 of its message.
                 std::fstream file(SceneFile(test), std::ios::in | std::ios::out);
                 std::string text((std::istreambuf_iterator<char>(file)),
                                  std::istreambuf_iterator<char>());
                 const std::size_t setup = text.find("<Message>", text.find("<Setup"));
                 ASSERT_NE(setup, std::string::npos);
                 text.replace(setup + 9 + 20 * 3, 2, "5A");
                 file.seekp(0);
                 file << text;
             },
         .args =
             [](CliFaults& test) {
                 return test.Virtual({"scene", "load", SceneFile(test), "--with-presets"});
             },
         .uploadsPresets = true,
         .presetDumps = true},
        // One message the module answers with nothing, or with an error reply when it refuses.
        {.name = "CliRandomise",
         .args = [](CliFaults& test) { return test.Virtual({"randomise"}); }},
    };
    return operations;
}

const CliOperation& FindCliOperation(const std::string& name) {
    const auto& operations = CliOperations();
    return *std::find_if(operations.begin(), operations.end(),
                         [&name](const CliOperation& operation) { return name == operation.name; });
}

std::vector<CliRow> CliRows() {
    std::vector<CliRow> rows;
    for (const CliOperation& operation : CliOperations()) {
        for (const Fault fault : kCliFaults) {
            const bool handshake = fault == Fault::kNak || fault == Fault::kWait;
            if ((handshake && !operation.uploadsPresets) ||
                (fault == Fault::kCancel && !operation.presetDumps)) {
                continue;
            }
            rows.push_back({operation.name, fault});
        }
    }
    return rows;
}

TEST_P(CliFaults, ExitsOneWithOneLineOrAsWithoutTheFault) {
    const CliOperation& command = FindCliOperation(GetParam().operation);
    const Fault fault = GetParam().fault;
    // A first run writes the caches a user's later runs start from.
    ASSERT_EQ(Run(Virtual({"identify"})).status, kCliOk);
    if (command.prepare) {
        command.prepare(*this);
        ASSERT_FALSE(HasFatalFailure());
    }
    KeepStart();
    const std::vector<std::string> args = command.args(*this);
    const CliRun clean = RunLooking(args);
    ASSERT_EQ(clean.result.status, kCliOk) << clean.result.err;
    Baseline baseline;
    baseline.ok = true;
    baseline.sent = sent;
    baseline.received = received;
    const Operation operation{.name = command.name,
                              .uploadsPresets = command.uploadsPresets,
                              .presetDumps = command.presetDumps};
    const std::vector<std::size_t> candidates = Candidates(operation, fault, baseline);
    if (candidates.empty()) {
        GTEST_SKIP() << command.name << " exchanges no message this fault can be put on";
    }
    std::set<std::size_t> done;
    for (const Position position : {Position::kFirst, Position::kMiddle, Position::kLast}) {
        const std::size_t message = candidates[IndexOf(position, candidates.size())];
        if (!done.insert(message).second) {
            continue;
        }
        SCOPED_TRACE(Format("%s, %s at the %s message (%d of the fault-free run)", command.name,
                            FaultName(fault), PositionName(position), message));
        BackToStart();
        arm = [&](emulator::FaultPlan& plan) { Arm(plan, fault, message, operation, baseline); };
        const CliRun faulted = RunLooking(args);
        arm = {};

        EXPECT_LE(faulted.durationMs, clean.durationMs + kMostExtraMs) << "protocol time taken";
        const CliResult& result = faulted.result;
        if (result.status == kCliOk) {
            if (!Unnoticed(operation, fault, baseline, message)) {
                EXPECT_EQ(result.out, clean.result.out) << "succeeded with another result";
                EXPECT_TRUE(faulted.after == clean.after)
                    << "succeeded, but the module holds other data";
            }
        } else {
            EXPECT_EQ(result.status, kCliFailed) << result.err;
            EXPECT_EQ(Lines(result.err).size(), 1u) << result.err;
        }
        ExpectUnchangedOrMeant(clean.before, clean.after, faulted.after,
                               fault != Fault::kDisconnect, command.arpStepByStep);
        FolderFiles usersFiles = UsersFiles(faulted.files);
        TakeKeptPutBack(usersFiles, result.err);
        ExpectFilesUnchangedOrMeant(startFilesSeen, clean.files, usersFiles, false);

        // The next run works.
        const CliResult next = Run(Virtual({"identify"}));
        EXPECT_EQ(next.status, kCliOk) << next.err;
        if (HasFatalFailure()) {
            return;
        }
    }
}

std::string CliRowName(const ::testing::TestParamInfo<CliRow>& info) {
    return std::string(info.param.operation) + "_" + FaultName(info.param.fault);
}

INSTANTIATE_TEST_SUITE_P(CommandLine, CliFaults, ::testing::ValuesIn(CliRows()), CliRowName);

}  // namespace
}  // namespace tonarch::faults
