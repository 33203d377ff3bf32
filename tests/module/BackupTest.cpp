// Backup and restore of the user memory against the virtual module, with faults on the way.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>

#include "EmulatorProteusFixture.h"
#include "emulator/VirtualModule.h"
#include "module/files/BackupFolder.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/Folders.h"
#include "platform/files/OleProps.h"
#include "platform/text/TextCodec.h"
#include "protocol/SysExFields.h"
#include "support/ScratchFolder.h"

namespace tonarch {
namespace {

namespace fs = std::filesystem;
using emulator::FaultPlan;
using emulator::VirtualModule;

// Fewer user objects than the module has keep the runs short; the loops are the same.
constexpr std::int32_t kUserPresets = 40;
constexpr std::int32_t kUserArps = 5;
constexpr int kFromRom = 3;

Bytes ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Calls an action once, when the operation's progress first shows a text.
class ProgressTrigger : public ProteusEvents {
public:
    void At(std::string text, std::function<void()> action) {
        text_ = std::move(text);
        action_ = std::move(action);
    }
    void OnProgressText(const std::string& text) override {
        texts.push_back(text);
        if (action_ && text == text_) {
            std::exchange(action_, {})();
        }
    }
    void OnProgressStep() override { ++steps; }

    std::vector<std::string> texts;
    int steps = 0;

private:
    std::string text_;
    std::function<void()> action_;
};

class BackupTest : public EmulatorProteusTest {
protected:
    void SetUp() override {
        EmulatorProteusTest::SetUp();
        AddModule(Profile());
        Connect();
        ASSERT_TRUE(proteus->IsUsable());
        SimmTable& simms = proteus->Simms();
        for (std::size_t i = 0; i < simms.count; ++i) {
            if (simms.rows[i].id == 0) {
                simms.rows[i].presets = kUserPresets;
                simms.rows[i].arps = kUserArps;
            }
        }
        proteus->AddListener(&trigger);
        folder = scratch.Path() / "nightly";
    }
    void TearDown() override {
        proteus->RemoveListener(&trigger);
        EmulatorProteusTest::TearDown();
    }

    virtual emulator::ModuleProfile Profile() const { return emulator::ArpModuleProfile(); }

    bool Run(bool isBackup, BackupKinds kinds) {
        port->Traffic().Clear();
        trigger.texts.clear();
        trigger.steps = 0;
        return proteus->Backup().BackupModule(folder, isBackup, kinds);
    }
    template <typename Action>
    auto WithModule(Action action) {
        return port->WithModule(0, [&](VirtualModule& module) { return action(module); });
    }
    std::vector<emulator::PresetData> UserPresets() {
        return WithModule([](VirtualModule& module) {
            std::vector<emulator::PresetData> presets;
            for (int i = 0; i < kUserPresets; ++i) {
                presets.push_back(*module.Model().PresetAt(0, i));
            }
            return presets;
        });
    }
    emulator::PresetData EditBuffer() {
        return WithModule([](VirtualModule& module) { return module.Model().EditBuffer(); });
    }
    // The whole-preset dumps the module sent, each as its messages one after another.
    std::vector<Bytes> PresetDumpsSent() {
        std::vector<Bytes> dumps;
        for (const Bytes& message : port->Traffic().Sent()) {
            if (message.size() < 7 || message[5] != ProteusCommand::kPresetDump) {
                continue;
            }
            if (message[6] == PresetDumpSubCode::kHandshakenHeader) {
                dumps.emplace_back();
            }
            if (!dumps.empty()) {
                dumps.back().insert(dumps.back().end(), message.begin(), message.end());
            }
        }
        return dumps;
    }

    // The folders the runs kept the module's own current setup and edit preset in.
    std::vector<fs::path> KeptCopies() const {
        std::vector<fs::path> kept;
        std::error_code error;
        for (fs::directory_iterator it(DataFolder() / "Kept", error), end; !error && it != end;
             it.increment(error)) {
            kept.push_back(it->path());
        }
        std::sort(kept.begin(), kept.end());
        return kept;
    }

    ScratchFolder scratch;
    fs::path folder;
    ProgressTrigger trigger;
};

constexpr BackupKinds kPresetsOnly{false, true, false, false, false};

TEST_F(BackupTest, FilesHoldWhatTheModuleSentAndTheMarkerMarksTheFolder) {
    const emulator::PresetData editBefore = EditBuffer();
    ASSERT_TRUE(Run(true, kPresetsOnly)) << proteus->Backup().StoppedAt();

    // The first dump is the edit buffer the run keeps to put back, the last that edit buffer
    // read back once it was put back.
    const std::vector<Bytes> sent = PresetDumpsSent();
    ASSERT_EQ(sent.size(), static_cast<std::size_t>(kUserPresets) + 2);
    EXPECT_EQ(sent.back(), sent.front());
    for (std::size_t i = 0; i < static_cast<std::size_t>(kUserPresets); ++i) {
        EXPECT_EQ(ReadBytes(folder / Format("Preset%d.sysex", i)), sent[1 + i]) << i;
    }
    EXPECT_FALSE(fs::exists(folder / "Setup0.sysex"));
    EXPECT_FALSE(fs::exists(scratch.Path() / ".nightly.partial"));

    const Bytes marker = ReadBytes(folder / "TonarchBackup.txt");
    const std::string head =
        std::string("\xFF\xFE", 2) + Utf8ToUtf16Le("Tonarch Backup from Configuration ");
    ASSERT_GE(marker.size(), head.size());
    EXPECT_EQ(std::string(marker.begin(), marker.end()).substr(0, head.size()), head);
    const std::string text = Utf16LeToUtf8(std::string(marker.begin() + 2, marker.end()));
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_NE(text.find("\n\nModule Info:\nModule Emu "), std::string::npos);
    EXPECT_NE(text.find("SIMM Data:\n"), std::string::npos);
    EXPECT_NE(text.find("Output Device: Virtual Module, Manufacturer: 0x0"), std::string::npos);

    EXPECT_EQ(EditBuffer(), editBefore);
    EXPECT_EQ(trigger.steps, kUserPresets);
    EXPECT_EQ(trigger.texts.front(), "Backing Up Preset 0");
    EXPECT_EQ(trigger.texts.back(), Format("Backing Up Preset %d", kUserPresets - 1));
}

TEST_F(BackupTest, RestoreBringsAScrambledUserBankBackWithItsNames) {
    const std::vector<emulator::PresetData> before = UserPresets();
    ASSERT_TRUE(Run(true, kPresetsOnly)) << proteus->Backup().StoppedAt();
    WithModule([](VirtualModule& module) {
        for (int i = 0; i < kUserPresets; ++i) {
            module.Model().StorePreset(i, *module.Model().PresetAt(kFromRom, 100 + i));
        }
    });
    ASSERT_NE(UserPresets(), before);
    for (int i = 0; i < kUserPresets; ++i) {
        proteus->SetUserObjectName(1, i, "stale");
    }
    // The file's title names the preset; without one, the name inside the dump does.
    {
        const UniqueFd titled(::open((folder / "Preset3.sysex").c_str(), O_RDONLY | O_CLOEXEC));
        WriteOleProps(titled.Get(), {"  Renamed  ", ""});
    }
    ::removexattr((folder / "Preset4.sysex").c_str(), "user.dublincore.title");
    const emulator::PresetData editBefore = EditBuffer();

    ASSERT_TRUE(Run(false, kPresetsOnly)) << proteus->Backup().StoppedAt();
    EXPECT_EQ(UserPresets(), before);
    for (int i = 0; i < kUserPresets; ++i) {
        EXPECT_EQ(proteus->LookupObjectName(1, 0, i),
                  i == 3 ? std::string("Renamed")
                         : WithoutTrailingSpaces(before[static_cast<std::size_t>(i)].Name()))
            << i;
    }
    EXPECT_EQ(EditBuffer(), editBefore);
    EXPECT_EQ(trigger.texts.front(), "Restoring Preset 0");
}

TEST_F(BackupTest, TheModulesOwnCopiesAreOnDiskWhileTheRunChangesItAndGoOnceTheyAreBack) {
    for (const bool isBackup : {true, false}) {
        SCOPED_TRACE(isBackup ? "backup" : "restore");
        std::vector<fs::path> during;
        Bytes preset;
        std::string note;
        std::vector<std::string> notesDuring;
        trigger.At(isBackup ? "Backing Up Preset 3" : "Restoring Preset 3", [&] {
            during = KeptCopies();
            if (during.size() == 1) {
                preset = ReadBytes(during[0] / "EditPreset.sysex");
                const Bytes text = ReadBytes(during[0] / "PutBack.txt");
                note.assign(text.begin(), text.end());
            }
            notesDuring = ModuleBackup::KeptPutBackNotes();
        });
        ASSERT_TRUE(Run(isBackup, kPresetsOnly)) << proteus->Backup().StopWarning();
        ASSERT_EQ(during.size(), 1u);
        EXPECT_EQ(during[0].parent_path(), DataFolder() / "Kept");
        // The first preset dump of the run is the edit buffer it keeps.
        ASSERT_FALSE(PresetDumpsSent().empty());
        EXPECT_EQ(preset, PresetDumpsSent()[0]);
        EXPECT_NE(note.find("tonarch-cli preset put " + (during[0] / "EditPreset.sysex").string() +
                            " --to edit"),
                  std::string::npos)
            << note;
        // A run that is still going is no interrupted one.
        EXPECT_TRUE(notesDuring.empty());
        EXPECT_TRUE(KeptCopies().empty());
    }
}

TEST_F(BackupTest, ARunWhoseCopiesCannotBeKeptDoesNotStart) {
    fs::create_directories(DataFolder());
    std::ofstream(DataFolder() / "Kept") << "a file in the way";
    EXPECT_FALSE(Run(true, kPresetsOnly));
    EXPECT_EQ(proteus->Backup().StoppedAt(), "the start");
    EXPECT_NE(proteus->Backup().StopReason().find((DataFolder() / "Kept").string()),
              std::string::npos)
        << proteus->Backup().StopReason();
    EXPECT_TRUE(port->Traffic().Received().empty());
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(BackupTest, AFolderOfTheUsersFilesIsWrittenIntoOnlyWhenTheUserAgreedAndKeepsThem) {
    fs::create_directories(folder);
    std::ofstream(folder / "notes.txt") << "mine";
    std::ofstream(folder / "preset12.SYSEX") << "an older copy of the same preset";
    EXPECT_FALSE(Run(true, kPresetsOnly));
    EXPECT_EQ(proteus->Backup().StoppedAt(), "the folder");
    EXPECT_TRUE(port->Traffic().Received().empty());
    EXPECT_EQ(ReadBytes(folder / "preset12.SYSEX").size(), 32u);

    ASSERT_TRUE(
        proteus->Backup().BackupModule(folder, true, kPresetsOnly, ModuleBackup::Into::kAnyFolder))
        << proteus->Backup().StopWarning();
    EXPECT_TRUE(HoldsBackupMarker(folder));
    EXPECT_EQ(ReadBytes(folder / "notes.txt"), (Bytes{'m', 'i', 'n', 'e'}));
    // The file of one of the backup's names in another case is the same object: replaced.
    EXPECT_TRUE(fs::exists(folder / "Preset12.sysex"));
    EXPECT_FALSE(fs::exists(folder / "preset12.SYSEX"));

    // A later backup replaces that backup, and what the user put there stays.
    std::ofstream(folder / "more notes.txt") << "also mine";
    ASSERT_TRUE(Run(true, kPresetsOnly)) << proteus->Backup().StopWarning();
    EXPECT_EQ(ReadBytes(folder / "notes.txt"), (Bytes{'m', 'i', 'n', 'e'}));
    EXPECT_TRUE(fs::exists(folder / "more notes.txt"));
}

// An earlier version kept the module's own setup in the backup's hidden folder after a lost
// port: it is named until the user removes it, and a backup that would make that folder afresh
// waits for it.
TEST_F(BackupTest, ASetupAnEarlierVersionKeptBesideTheBackupIsNotLost) {
    const fs::path hidden = DataFolder() / ".nightly.partial";
    folder = DataFolder() / "nightly";
    fs::create_directories(hidden);
    std::ofstream(hidden / "CurrentSetup.sysex") << "the user's setup";
    std::ofstream(hidden / "PutBack.txt") << "The port was lost: put it back.\n";
    EXPECT_EQ(ModuleBackup::KeptPutBackNotes(),
              std::vector<std::string>{"The port was lost: put it back."});
    EXPECT_FALSE(Run(true, kPresetsOnly));
    EXPECT_EQ(proteus->Backup().StoppedAt(), "the start");
    EXPECT_NE(proteus->Backup().StopReason().find(hidden.string()), std::string::npos);
    EXPECT_EQ(ReadBytes(hidden / "CurrentSetup.sysex").size(), 16u);
}

TEST_F(BackupTest, RestoreFindsFilesWhateverTheirCase) {
    ASSERT_TRUE(Run(true, kPresetsOnly)) << proteus->Backup().StoppedAt();
    fs::rename(folder / "Preset3.sysex", folder / "preset3.SYSEX");
    EXPECT_TRUE(Run(false, kPresetsOnly)) << proteus->Backup().StoppedAt();
    fs::remove(folder / "preset3.SYSEX");
    EXPECT_FALSE(Run(false, kPresetsOnly));
    EXPECT_EQ(proteus->Backup().StoppedAt(), "Preset 3");
}

}  // namespace
}  // namespace tonarch

namespace tonarch {
namespace {

// A fault armed when the run reaches an object: the run fails there, leaves no marker and no
// half-written folder, keeps an older backup whole, and (while the port still works) puts the
// edit buffer back.
struct MidRunFault {
    const char* name;
    bool isBackup;
    const char* armedAt;  // the progress text
    std::function<void(FaultPlan&)> arm;
    const char* stoppedAt;
    bool portWorks;
};

class BackupFaultTest : public BackupTest, public ::testing::WithParamInterface<MidRunFault> {};

const Bytes kPresetHeader = {0xF0,
                             0x18,
                             0x0F,
                             0x10,
                             0x55,
                             ProteusCommand::kPresetDump,
                             PresetDumpSubCode::kHandshakenHeader};

TEST_P(BackupFaultTest, StopsThereAndLeavesTheModuleAndTheOlderBackupAsTheyWere) {
    const MidRunFault& fault = GetParam();
    ASSERT_TRUE(Run(true, kPresetsOnly)) << proteus->Backup().StoppedAt();
    const Bytes olderPreset = ReadBytes(folder / "Preset39.sysex");
    const Bytes olderMarker = ReadBytes(folder / "TonarchBackup.txt");
    if (!fault.isBackup) {
        WithModule([](VirtualModule& module) {
            for (int i = 0; i < kUserPresets; ++i) {
                module.Model().StorePreset(i, *module.Model().PresetAt(kFromRom, 100 + i));
            }
        });
    }
    const emulator::PresetData editBefore = EditBuffer();
    trigger.At(fault.armedAt, [&] { port->WithFaults(fault.arm); });

    EXPECT_FALSE(Run(fault.isBackup, kPresetsOnly));
    EXPECT_EQ(proteus->Backup().StoppedAt(), fault.stoppedAt);
    EXPECT_EQ(ReadBytes(folder / "Preset39.sysex"), olderPreset);
    EXPECT_EQ(ReadBytes(folder / "TonarchBackup.txt"), olderMarker);
    EXPECT_FALSE(fs::exists(scratch.Path() / ".nightly.partial"));
    if (fault.portWorks) {
        Settle();
        EXPECT_EQ(EditBuffer(), editBefore);
        EXPECT_TRUE(KeptCopies().empty()) << "the edit buffer was put back";
    } else {
        // Only the edit buffer was taken (no setups take part): it stays on disk, named.
        const std::vector<fs::path> kept = KeptCopies();
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_TRUE(fs::exists(kept[0] / "EditPreset.sysex"));
        EXPECT_FALSE(fs::exists(kept[0] / "CurrentSetup.sysex"));
        EXPECT_NE(proteus->Backup().StopWarning().find(kept[0].string() + ":"), std::string::npos)
            << proteus->Backup().StopWarning();
        EXPECT_NE(proteus->Backup().StopWarning().find((kept[0] / "EditPreset.sysex").string() +
                                                       " --to edit"),
                  std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(
    MidRun, BackupFaultTest,
    ::testing::Values(
        MidRunFault{
            "BackupLosesEveryTryOfAReply", true, "Backing Up Preset 37",
            [](FaultPlan& faults) { faults.AddReplyFault({.prefix = kPresetHeader, .count = 9}); },
            "Preset 37", true},
        MidRunFault{"BackupLosesThePort", true, "Backing Up Preset 37",
                    [](FaultPlan& faults) { faults.DisconnectAfter(2); }, "Preset 37", false},
        MidRunFault{"RestoreUploadCancelledOnEveryTry", false, "Restoring Preset 37",
                    [](FaultPlan& faults) {
                        faults.AddHandshakeFault(
                            {.code = Handshake::kCancel, .block = 1, .count = 9});
                    },
                    "Preset 37", true},
        MidRunFault{"RestoreUploadRefused", false, "Restoring Preset 37",
                    [](FaultPlan& faults) {
                        faults.FailRequests({.command = ProteusCommand::kPresetDump, .count = 9});
                    },
                    "Preset 37", true},
        MidRunFault{"RestoreLosesThePort", false, "Restoring Preset 37",
                    [](FaultPlan& faults) { faults.DisconnectAfter(1); }, "Preset 37", false}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace tonarch

namespace tonarch {
namespace {

constexpr BackupKinds kEverything{};
constexpr std::size_t kSetups = 64;
constexpr std::size_t kTunings = 12;

// The whole user memory as the module holds it, and what it plays.
struct UserMemory {
    std::vector<emulator::SetupState> setups;
    std::vector<emulator::PresetData> presets;
    std::vector<emulator::ArpPattern> arps;
    std::vector<emulator::TuningTable> tunings;
    BankMap banks;
    emulator::SetupState current;
    emulator::PresetData edit;
    bool operator==(const UserMemory&) const = default;
};

class WholeBackupTest : public BackupTest {
protected:
    UserMemory Memory() {
        return WithModule([](VirtualModule& module) {
            const emulator::ModuleModel& model = module.Model();
            UserMemory memory;
            for (std::size_t b = 0; b < kSetups; ++b) {
                memory.setups.push_back(*model.StoredSetup(static_cast<int>(b)));
            }
            for (int i = 0; i < kUserPresets; ++i) {
                memory.presets.push_back(*model.PresetAt(0, i));
            }
            for (int k = 0; k < kUserArps && model.Profile().arps; ++k) {
                memory.arps.push_back(*model.ArpAt(0, k));
            }
            for (std::size_t k = 0; k < kTunings; ++k) {
                memory.tunings.push_back(model.TuningAt(static_cast<int>(k)));
            }
            memory.banks = model.Banks();
            memory.current = model.CurrentSetup();
            memory.edit = model.EditBuffer();
            return memory;
        });
    }
    void Scramble() {
        WithModule([](VirtualModule& module) {
            emulator::ModuleModel& model = module.Model();
            for (int b = 1; b < static_cast<int>(kSetups); ++b) {
                model.CopySetup({0, b});
            }
            for (int i = 0; i < kUserPresets; ++i) {
                model.StorePreset(i, *model.PresetAt(kFromRom, 100 + i));
            }
            for (int k = 0; k < kUserArps && model.Profile().arps; ++k) {
                model.StoreArp(k, *model.ArpAt(kFromRom, 10 + k));
            }
            for (int k = 0; k < static_cast<int>(kTunings); ++k) {
                model.StoreTuning(k, emulator::EqualTemperament("Scrambled"));
            }
            BankMap banks = model.Banks();
            banks.first.fill(7);
            model.SetBanks(banks);
        });
    }
    // The messages the module sent that start with prefix.
    std::vector<Bytes> SentStartingWith(const Bytes& prefix) {
        std::vector<Bytes> found;
        for (const Bytes& message : port->Traffic().Sent()) {
            if (message.size() >= prefix.size() &&
                std::equal(prefix.begin(), prefix.end(), message.begin())) {
                found.push_back(message);
            }
        }
        return found;
    }
    static Bytes ModulePrefix(std::uint8_t command) {
        return {0xF0, 0x18, 0x0F, kDevice, 0x55, command};
    }
};

TEST_F(WholeBackupTest, EveryFileHoldsWhatTheModuleSentAndTheModulePlaysWhatItPlayed) {
    const UserMemory before = Memory();
    ASSERT_TRUE(Run(true, kEverything)) << proteus->Backup().StopWarning();
    EXPECT_EQ(Memory(), before);

    // The first setup dump is the current setup kept to put back, the last that setup read back
    // once it was put back.
    const std::vector<Bytes> setups = SentStartingWith(ModulePrefix(ProteusCommand::kSetupDump));
    ASSERT_EQ(setups.size(), kSetups + 2);
    EXPECT_EQ(setups.back(), setups.front());
    for (std::size_t b = 0; b < kSetups; ++b) {
        const fs::path file = folder / Format("Setup%d.sysex", b);
        EXPECT_EQ(ReadBytes(file), setups[1 + b]) << b;
        const UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
        EXPECT_EQ(ReadOleProps(fd.Get()).title, WithoutTrailingSpaces(before.setups[b].Name()));
    }
    const std::vector<Bytes> arps = SentStartingWith(ModulePrefix(ProteusCommand::kArpDump));
    ASSERT_EQ(arps.size(), static_cast<std::size_t>(kUserArps));
    for (std::size_t k = 0; k < arps.size(); ++k) {
        EXPECT_EQ(ReadBytes(folder / Format("Arp%d.sysex", k)), arps[k]) << k;
    }
    const std::vector<Bytes> tunings = SentStartingWith({0xF0, 0x7E, kDevice, 0x08, 0x01});
    ASSERT_EQ(tunings.size(), kTunings);
    for (std::size_t k = 0; k < kTunings; ++k) {
        EXPECT_EQ(ReadBytes(folder / Format("Tuning%d.sysex", k)), tunings[k]) << k;
    }
    const std::vector<Bytes> banks = SentStartingWith(ModulePrefix(ProteusCommand::kBankMap));
    ASSERT_EQ(banks.size(), 1u);
    EXPECT_EQ(ReadBytes(folder / "BankMap.sysex"), banks[0]);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()),
              static_cast<std::ptrdiff_t>(kSetups + kUserPresets + kUserArps + kTunings + 2));
}

TEST_F(WholeBackupTest, RestoreBringsEverythingBackKeepingTheDeviceIdAndNamesEverySetup) {
    const UserMemory before = Memory();
    ASSERT_TRUE(Run(true, kEverything)) << proteus->Backup().StopWarning();
    // A setup file from a module at another device id.
    Bytes setup = ReadBytes(folder / "Setup5.sysex");
    const std::size_t idAt = 36 + 2 * 20 + 4;
    setup[idAt] = 3;
    setup[idAt + 1] = 0;
    std::ofstream(folder / "Setup5.sysex", std::ios::binary)
        .write(reinterpret_cast<const char*>(setup.data()),
               static_cast<std::streamsize>(setup.size()));
    Scramble();
    ASSERT_NE(Memory(), before);

    ASSERT_TRUE(Run(false, kEverything)) << proteus->Backup().StopWarning();
    EXPECT_EQ(proteus->DeviceId(), kDevice);
    EXPECT_EQ(port->WithModule(0, [](VirtualModule& module) { return module.DeviceId(); }),
              kDevice);
    EXPECT_EQ(Memory(), before);
    for (std::size_t b = 0; b < kSetups; ++b) {
        EXPECT_EQ(proteus->LookupObjectName(4, 0, static_cast<std::int32_t>(b)),
                  WithoutTrailingSpaces(before.setups[b].Name()))
            << b;
    }
    for (int k = 0; k < kUserArps; ++k) {
        EXPECT_EQ(proteus->LookupObjectName(3, 0, k),
                  WithoutTrailingSpaces(before.arps[static_cast<std::size_t>(k)].name))
            << k;
    }
}

class RackBackupTest : public WholeBackupTest {
protected:
    emulator::ModuleProfile Profile() const override { return emulator::RackModuleProfile(); }
};

TEST_F(RackBackupTest, AModuleWithoutArpsWritesNoArpFilesEvenWhenAskedTo) {
    const UserMemory before = Memory();
    ASSERT_TRUE(Run(true, kEverything)) << proteus->Backup().StopWarning();
    EXPECT_TRUE(fs::exists(folder / "Setup63.sysex"));
    EXPECT_TRUE(fs::exists(folder / "BankMap.sysex"));
    EXPECT_FALSE(fs::exists(folder / "Arp0.sysex"));
    EXPECT_EQ(Sent(ProteusCommand::kArpDumpRequest), 0u);
    Scramble();
    ASSERT_TRUE(Run(false, kEverything)) << proteus->Backup().StopWarning();
    EXPECT_EQ(Memory(), before);
}

// A refusal may come of a message damaged on the way: the setup is restored once more from its
// start, and a refusal of every try fails the restore.
TEST_F(WholeBackupTest, AnErrorReplyToEveryTryOfASetupUploadFailsTheRestore) {
    ASSERT_TRUE(Run(true, kEverything)) << proteus->Backup().StopWarning();
    trigger.At("Restoring Setup 3", [&] {
        port->WithFaults([](FaultPlan& faults) {
            faults.FailRequests({.command = ProteusCommand::kSetupDump, .count = 3});
        });
    });
    const UserMemory before = Memory();
    EXPECT_FALSE(Run(false, kEverything));
    EXPECT_EQ(proteus->Backup().StopReason(), "the module answered with an error");
    EXPECT_EQ(Memory().current, before.current);
}

}  // namespace
}  // namespace tonarch

namespace tonarch {
namespace {

constexpr BackupKinds kSetupsOnly{true, false, false, false, false};
constexpr std::uint8_t kMovedDevice = 0;

// Stored setups saved while the unit answered at another device id: loading one moves the
// module there, and the run must end with the module where the user keeps it.
class MovedSetupBackupTest : public WholeBackupTest {
protected:
    void CarryAnotherId(int setup) {
        ASSERT_TRUE(WithModule([setup](VirtualModule& module) {
            return module.Model().SetStoredSetupDeviceId(setup, kMovedDevice);
        }));
    }
    int ModuleDeviceId() {
        return WithModule([](VirtualModule& module) { return module.DeviceId(); });
    }
    // The module answers where it did, the option names that id, and it plays what it played.
    void ExpectLeftAsItWas(const UserMemory& before) {
        Settle();
        EXPECT_EQ(ModuleDeviceId(), kDevice);
        EXPECT_EQ(proteus->DeviceId(), kDevice);
        EXPECT_EQ(GetConfigurations().GetNumber(ConfigOption::DeviceId), kDevice);
        const UserMemory after = Memory();
        EXPECT_TRUE(after.current == before.current) << "current setup";
        EXPECT_TRUE(after.edit == before.edit) << "edit buffer";
    }
};

TEST_F(MovedSetupBackupTest, ABackupWhoseLastSetupCarriesAnotherIdLeavesTheModuleOnItsOwn) {
    CarryAnotherId(5);
    CarryAnotherId(63);
    const UserMemory before = Memory();
    ASSERT_TRUE(Run(true, kSetupsOnly)) << proteus->Backup().StopWarning();
    ExpectLeftAsItWas(before);
    EXPECT_EQ(Memory().setups, before.setups);
    EXPECT_TRUE(proteus->Backup().PutBackNotice().empty());
}

TEST_F(MovedSetupBackupTest, AModuleLostByASetupCopyIsFoundAgainAndTheBackupGoesOn) {
    CarryAnotherId(5);
    const UserMemory before = Memory();
    // Every try of the moved module's ROM list is lost while the setup copy looks for it: the
    // module answers at the moved setup's id, unknown to the run, until the setup is backed up
    // once more and the module is found there.
    trigger.At("Backing Up Setup 5", [&] {
        port->WithFaults([](FaultPlan& faults) {
            faults.AddReplyFault({.prefix = {0xF0, 0x18, 0x0F, kMovedDevice, 0x55,
                                             ProteusCommand::kHardwareConfigReply},
                                  .count = 3});
        });
    });
    ASSERT_TRUE(Run(true, kSetupsOnly)) << proteus->Backup().StopWarning();
    ExpectLeftAsItWas(before);
    EXPECT_TRUE(proteus->Backup().PutBackNotice().empty());
    // The tries that lost the module were made again: none stopped the run with a message.
    EXPECT_TRUE(messages.Shown().empty()) << messages.Shown().front().text;
}

TEST_F(MovedSetupBackupTest, AModuleThatCannotBeFoundAgainIsSaidSo) {
    CarryAnotherId(5);
    trigger.At("Backing Up Setup 5", [&] {
        port->WithFaults([](FaultPlan& faults) {
            faults.AddReplyFault({.prefix = {0xF0, 0x18, 0x0F, kMovedDevice, 0x55,
                                             ProteusCommand::kHardwareConfigReply},
                                  .count = 1000});
        });
    });
    EXPECT_FALSE(Run(true, kSetupsOnly));
    EXPECT_EQ(proteus->Backup().StoppedAt(), "Setup 5");
    EXPECT_NE(proteus->Backup().PutBackNotice().find("was not found"), std::string::npos)
        << proteus->Backup().PutBackNotice();
    EXPECT_NE(proteus->Backup().PutBackNotice().find("16"), std::string::npos);
}

}  // namespace
}  // namespace tonarch

namespace tonarch {
namespace {

// A run that loses the port while a setup of its own is the module's current one.
struct LostPortCase {
    const char* name;
    bool isBackup;
    const char* armedAt;
    const char* staged;  // what the notice says the module holds
};

class LostPortBackupTest : public WholeBackupTest,
                           public ::testing::WithParamInterface<LostPortCase> {
protected:
    // The same module object, as the editor's document keeps it when the port comes back.
    void Reconnect() {
        proteus->ClosePort();
        ASSERT_TRUE(proteus->OpenPort(TestPortSettings(kDevice)));
        Settle();
        ASSERT_TRUE(proteus->IsUsable());
    }
};

TEST_P(LostPortBackupTest, LeavesTheCurrentSetupAndEditPresetKeptAndNamedUntilTheUserPutsThemBack) {
    const LostPortCase& lost = GetParam();
    if (!lost.isBackup) {
        ASSERT_TRUE(Run(true, kSetupsOnly)) << proteus->Backup().StopWarning();
    }
    ASSERT_TRUE(KeptCopies().empty());
    trigger.At(lost.armedAt,
               [&] { port->WithFaults([](FaultPlan& faults) { faults.DisconnectAfter(1); }); });
    EXPECT_FALSE(Run(lost.isBackup, kSetupsOnly));
    // The first setup dump and the first preset dump of the run are the ones it kept.
    const std::vector<Bytes> setups = SentStartingWith(ModulePrefix(ProteusCommand::kSetupDump));
    const std::vector<Bytes> presets = PresetDumpsSent();
    ASSERT_FALSE(setups.empty());
    ASSERT_FALSE(presets.empty());
    const std::vector<fs::path> kept = KeptCopies();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadBytes(kept[0] / "CurrentSetup.sysex"), setups[0]);
    EXPECT_EQ(ReadBytes(kept[0] / "EditPreset.sysex"), presets[0]);
    const std::string putBack = "tonarch-cli setup put " +
                                (kept[0] / "CurrentSetup.sysex").string() +
                                " --adopt-device-id and tonarch-cli preset put " +
                                (kept[0] / "EditPreset.sysex").string() + " --to edit";
    // The note in the folder says what they are, which run kept them and how to put them back.
    const Bytes note = ReadBytes(kept[0] / "PutBack.txt");
    const std::string text(note.begin(), note.end());
    EXPECT_NE(text.find(lost.isBackup ? "before the backup into " + folder.string()
                                      : "before the restore from " + folder.string()),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(putBack), std::string::npos) << text;
    EXPECT_NE(text.find("the port was lost"), std::string::npos) << text;
    // Every failure the user sees names the folder.
    const std::string notice = proteus->Backup().PutBackNotice();
    EXPECT_NE(notice.find(std::string("is now ") + lost.staged), std::string::npos) << notice;
    EXPECT_NE(notice.find(putBack), std::string::npos) << notice;
    EXPECT_NE(proteus->Backup().StopWarning().find(notice), std::string::npos)
        << proteus->Backup().StopWarning();
    EXPECT_EQ(ModuleBackup::KeptPutBackNotes().size(), 1u);
    EXPECT_NE(ModuleBackup::KeptPutBackNotes()[0].find(putBack), std::string::npos);

    // Each run keeps its own: another run is not held up, and leaves the earlier copy alone.
    Reconnect();
    const Bytes keptSetup = ReadBytes(kept[0] / "CurrentSetup.sysex");
    EXPECT_TRUE(Run(lost.isBackup, kSetupsOnly)) << proteus->Backup().StopWarning();
    EXPECT_EQ(KeptCopies(), kept);
    EXPECT_EQ(ReadBytes(kept[0] / "CurrentSetup.sysex"), keptSetup);
    // Once the user put them back and removed the folder, nothing more is said.
    fs::remove_all(kept[0]);
    EXPECT_TRUE(ModuleBackup::KeptPutBackNotes().empty());
}

INSTANTIATE_TEST_SUITE_P(Runs, LostPortBackupTest,
                         ::testing::Values(LostPortCase{"Backup", true, "Backing Up Setup 7",
                                                        "Setup 7"},
                                           LostPortCase{"Restore", false, "Restoring Setup 7",
                                                        "the setup of Setup7.sysex"}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace tonarch

namespace tonarch {
namespace {

// A setup copy has no reply: one the module never took would leave the setup before it current.
class SetupCopyFaultTest : public WholeBackupTest {
protected:
    std::string TitleOf(const fs::path& file) {
        const UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
        return ReadOleProps(fd.Get()).title;
    }
};

TEST_F(SetupCopyFaultTest, ACopyTheModuleNeverGotIsSentAgain) {
    const UserMemory before = Memory();
    trigger.At("Backing Up Setup 7", [&] {
        port->WithFaults([](FaultPlan& faults) {
            faults.AddIncomingFault({.prefix = ModulePrefix(ProteusCommand::kCopySetup)});
        });
    });
    ASSERT_TRUE(Run(true, kSetupsOnly)) << proteus->Backup().StopWarning();
    EXPECT_EQ(TitleOf(folder / "Setup7.sysex"), WithoutTrailingSpaces(before.setups[7].Name()));
    EXPECT_NE(ReadBytes(folder / "Setup7.sysex"), ReadBytes(folder / "Setup6.sysex"));
    EXPECT_EQ(Memory(), before);
}

TEST_F(SetupCopyFaultTest, ACopyTheModuleRefusesOnEveryTryStopsTheBackupThere) {
    const UserMemory before = Memory();
    trigger.At("Backing Up Setup 7", [&] {
        port->WithFaults([](FaultPlan& faults) {
            faults.FailRequests({.command = ProteusCommand::kCopySetup, .count = 3});
        });
    });
    EXPECT_FALSE(Run(true, kSetupsOnly));
    EXPECT_EQ(proteus->Backup().StoppedAt(), "Setup 7");
    EXPECT_EQ(proteus->Backup().StopReason(), "its download failed");
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(Memory(), before);
}

}  // namespace
}  // namespace tonarch
