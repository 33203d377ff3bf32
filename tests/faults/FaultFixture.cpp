/*
 * Gives the fault tests their shared fixture: a folder read into and written back from a map of
 * relative path to contents, a scrambled user memory, the table of operations a fault is put on,
 * and the setup of each FaultRun. SetUp adds a virtual module for the profile, turns on its tuning
 * checksum check, restores the data folder the first connection of that profile left in this
 * process (or answers that connection's notice), connects the caching module object and keeps the
 * folder for the next run. Each Operation pairs an optional prepare step with a run, a result text
 * to compare between the fault-free and faulted runs, a failure text and flags. MemoryOf snapshots
 * a module's user objects and buffers into a ModuleMemory.
 */
#include "FaultFixture.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>

#include "catalogue/parameters/ParameterNumbers.h"
#include "editors/MidiImport.h"
#include "emulator/model/TuningTable.h"
#include "platform/settings/SettingsStore.h"
#include "platform/text/Format.h"
#include "services/Logger.h"
#include "services/TraceKey.h"
#include "support/DumpHex.h"

namespace tonarch::faults {
namespace {

namespace fs = std::filesystem;

// MemoryOf reads stored setups 0 to 63, and Scramble overwrites setups 1 to 63 with a copy of
// setup 0.
constexpr int kSetups = 64;
constexpr int kTunings = 12;
constexpr std::uint8_t kMovedDevice = 5;
constexpr std::uint8_t kHandshaken = PresetDumpSubCode::kHandshakenData;
constexpr std::uint8_t kOpenLoop = PresetDumpSubCode::kUnacknowledgedData;
constexpr std::int32_t kRom = 3;
// EditTuning selects tuning 12 + 2 = 14 through the tuning editor, while the model calls here use
// tuning indices 0 to kTunings - 1.
constexpr int kFirstUserTuning = 12;

// The configuration and user caches of the first connection in this process: later runs start
// from them, as a user's second connection does, so that only the cache build itself asks the
// module for every name. They are kept by profile, as each profile's module has other names.
std::optional<FolderFiles>& CachedDataFolder(const std::string& profile) {
    // operator[] creates an empty optional the first time a profile is asked for; map nodes never
    // move, so the returned reference stays valid while other profiles are added.
    static std::map<std::string, std::optional<FolderFiles>> files;
    return files[profile];
}

}  // namespace

// A missing folder gives an empty map; the error_code overload keeps that check from throwing.
// Keys are paths relative to the folder, so WriteFolder can rebuild the same tree under another
// root.
FolderFiles ReadFolder(const fs::path& folder, bool markerAsItIs) {
    FolderFiles files;
    std::error_code error;
    if (!fs::exists(folder, error)) {
        return files;
    }
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::string contents{std::istreambuf_iterator<char>(in),
                                 std::istreambuf_iterator<char>()};
            // The marker of a backup says when it was made: that it is there is what counts.
            if (!markerAsItIs && entry.path().filename() == "TonarchBackup.txt") {
                // With markerAsItIs true, as in KeepStart and the Restore preparation, the real
                // contents are kept so that WriteFolder puts the marker back byte for byte.
                contents = "(the marker)";
            }
            files[fs::relative(entry.path(), folder).string()] = std::move(contents);
        }
    }
    return files;
}

// Creates each file's parent folders and overwrites files of the same name but removes nothing, so
// a caller that wants exactly these files empties the folder first, as BackToStart does with
// remove_all.
void WriteFolder(const fs::path& folder, const FolderFiles& files) {
    for (const auto& [name, contents] : files) {
        const fs::path path = folder / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << contents;
    }
}

namespace {

// "(none)" keeps a cache that was never written apart from one written empty when two runs'
// results are compared.
std::string FileOrNothing(const fs::path& path) {
    std::error_code error;
    if (!fs::exists(path, error)) {
        return "(none)";
    }
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Empty when the backup did not stop anywhere; otherwise the stop warning the user would be shown.
std::string BackupFailure(FaultRun& run) {
    return run.Module().Backup().StoppedAt().empty() ? std::string()
                                                     : run.Module().Backup().StopWarning();
}

// Backup and Restore make the same call on the same "backup" folder and differ only in the second
// argument: true here, false for the restore.
bool Backup(FaultRun& run) {
    return run.Module().Backup().BackupModule(run.Folder() / "backup", true, BackupKinds{});
}

bool Restore(FaultRun& run) {
    return run.Module().Backup().BackupModule(run.Folder() / "backup", false, BackupKinds{});
}

}  // namespace

// The user memory moved away from what the backup holds, so that a restore writes every object.
void Scramble(FaultRun& run) {
    // The lambda returns 0 because WithModule passes on the lambda's result.
    run.WithModule([](emulator::VirtualModule& module) {
        emulator::ModuleModel& model = module.Model();
        for (int b = 1; b < kSetups; ++b) {
            model.CopySetup({0, b});
        }
        const int romPresets = model.Profile().roms.front().presets;
        for (int i = 0; i < model.Profile().UserPresets(); ++i) {
            // The modulo wraps: with 4 ROM presets, user preset 3 gets ROM preset (1 + 3) % 4 = 0.
            model.StorePreset(i, *model.PresetAt(kRom, (1 + i) % romPresets));
        }
        for (int k = 0; k < model.Profile().UserArps(); ++k) {
            model.StoreArp(k, *model.ArpAt(kRom, k));
        }
        for (int k = 0; k < kTunings; ++k) {
            model.StoreTuning(k, emulator::EqualTemperament("Scrambled"));
        }
        BankMap banks = model.Banks();
        banks.first.fill(7);
        model.SetBanks(banks);
        return 0;
    });
}

namespace {

// Tells no user itself: the connection or the command that ran it does.
std::string ToldByTheCaller(FaultRun&) {
    return "told by the caller";
}

std::string NoResult(FaultRun&) {
    return {};
}

std::string OutputDump(FaultRun& run) {
    // The downloaded dump as hex text, so the fault-free and faulted runs can be compared as
    // strings.
    return Hex(run.output);
}

// A user tuning with an edit the editor has sent as a single-note change and not yet applied.
void EditTuning(FaultRun& run) {
    // The host is made before the editor, which is built on it; ResetEditors drops them in the
    // opposite order.
    run.tuningHost = std::make_unique<ProteusTuningHost>(run.Module());
    run.tuningEditor = std::make_unique<TuningEditor>(*run.tuningHost);
    ASSERT_TRUE(run.tuningEditor->SelectTuning(kFirstUserTuning + 2));
    // Coarse parameter 1 of tuning 14 is set to 64 and sent through the editor, leaving an edit
    // that Apply has yet to act on.
    Parameter edit = *run.tuningEditor->Record(TuningEditor::CoarseParameter(1));
    edit.ChangeValue(64);
    ASSERT_TRUE(run.tuningEditor->ParameterEdit(edit));
}

constexpr int kUserArp = 1;

std::string PatternText(const ArpPattern& pattern) {
    std::string text = Format("\"%s\" loop %d:", pattern.name, pattern.loopPoint);
    // Every step is written, empty ones too, so a change anywhere in the pattern changes the text.
    for (const ArpStep& step : pattern.steps) {
        text += Format(" %d/%d/%d/%d", step.keyOffset, step.velocity, step.duration, step.repeat);
    }
    return text;
}

// The arp editor on the user arp, which holds a ROM pattern; read is whether the editor reads it
// now (the import starts from an editor that has) or leaves that to the operation.
void OpenArpEditor(FaultRun& run, bool read) {
    run.WithModule([](emulator::VirtualModule& module) {
        emulator::ModuleModel& model = module.Model();
        // User arp 1 gets ROM arp 1 before each run, so every run starts from the same pattern.
        return model.StoreArp(kUserArp, *model.ArpAt(kRom, 1));
    });
    run.arpHost = std::make_unique<ProteusArpHost>(run.Module());
    run.arpEditor = std::make_unique<ArpEditor>(*run.arpHost);
    Parameter select = run.Module().FindParameter(ARP_PATTERN_SELECT);
    select.ChangeValue(kUserArp);
    // With read true the selection goes through the editor, which reads the pattern; with false it
    // goes straight to the module and the editor stays unread, as the next check requires.
    ASSERT_TRUE(read ? run.arpEditor->ParameterEdit(select) : run.Module().ParameterEdit(select));
    ASSERT_EQ(run.arpEditor->IsRead(), read);
}

fs::path ImportFile(FaultRun& run) {
    return run.Folder() / "import.mid";
}

// A MIDI file of 27 distinct notes and a rest for the import: most of the pattern is written,
// so that a fault in the middle of the import falls among the notes.
void WriteImportFile(FaultRun& run) {
    ArpPattern pattern;
    pattern.name = "Imported    ";
    for (int i = 0; i < 28; ++i) {
        // Step i gets key offset i - 6, velocity 10 + 4i and duration 1 + i % 7, except step 5, a
        // rest: step 0 is -6/10/1 and step 27 is 21/118/7, 27 distinct notes in all.
        pattern.steps[static_cast<std::size_t>(i)] = {i == 5 ? kArpRest : i - 6, 10 + 4 * i,
                                                      1 + i % 7, 0};
    }
    std::string error;
    ASSERT_TRUE(ArpPatternMidiFile(pattern).Write(ImportFile(run), error)) << error;
}

// The import as the editor's dialog runs it: the file loaded, its track prepared, every row
// taken, then written into the pattern step by step.
bool ImportArp(FaultRun& run) {
    MidiImport import;
    std::string message;
    // Any step that fails makes the whole import count as failed, before the editor writes
    // anything.
    if (!import.Load(ImportFile(run).string(), message) || !import.ChooseTrack(0)) {
        return false;
    }
    import.Prepare();
    std::vector<ImportedStep> steps;
    // The editor's key offset range limits the steps the import builds.
    if (!import.BuildResult({}, run.arpEditor->StepKeyOffsetRange(), steps, message)) {
        return false;
    }
    return run.arpEditor->Import(steps);
}

std::vector<Operation> MakeOperations() {
    std::vector<Operation> operations;
    // An operation given no result gets NoResult, so every entry's result can be called.
    const auto add = [&operations](Operation operation) {
        if (!operation.result) {
            operation.result = NoResult;
        }
        operations.push_back(std::move(operation));
    };
    add({.name = "PresetDownloadHandshaken",
         .run =
             [](FaultRun& run) {
                 return run.Module().Dumps().DownloadPreset(kHandshaken, kRom, 2, -1, false,
                                                            run.output);
             },
         .result = OutputDump,
         .presetDumps = true});
    add({.name = "PresetDownloadOpenLoop",
         .run =
             [](FaultRun& run) {
                 return run.Module().Dumps().DownloadPreset(kOpenLoop, kRom, 2, -1, false,
                                                            run.output);
             },
         .result = OutputDump});
    add({.name = "PresetUploadHandshaken",
         .prepare =
             [](FaultRun& run) {
                 // run.input is filled with a handshaken download of ROM preset 5, which the run
                 // then uploads.
                 ASSERT_TRUE(run.Module().Dumps().DownloadPreset(kHandshaken, kRom, 5, -1, false,
                                                                 run.input));
             },
         .run =
             [](FaultRun& run) {
                 return run.Module().Dumps().UploadPreset(true, 1, -1, run.input, false);
             },
         .uploadsPresets = true,
         .presetDumps = true,
         .readsBack = true});
    // A section is one message that the module takes without a handshake.
    add({.name = "PresetSectionUpload",
         .prepare =
             [](FaultRun& run) {
                 ASSERT_TRUE(run.Module().Dumps().DownloadPreset(
                     PresetDumpSubCode::kFirstPresetSection, kRom, 5, -1, false, run.input));
             },
         .run =
             [](FaultRun& run) {
                 return run.Module().Dumps().UploadPreset(true, 1, -1, run.input, true);
             }});
    add({.name = "SetupDownload",
         .run = [](FaultRun& run) { return run.Module().OtherDumps().DownloadSetup(run.output); },
         .result = OutputDump});
    add({.name = "SetupUpload",
         .prepare =
             [](FaultRun& run) {
                 ASSERT_TRUE(run.Module().OtherDumps().DownloadSetup(run.input));
                 // The setup is downloaded first, so run.input keeps it as it was while the
                 // module's current setup is replaced by stored setup 9.
                 run.WithModule([](emulator::VirtualModule& module) {
                     module.Model().CurrentSetup() = *module.Model().StoredSetup(9);
                     return 0;
                 });
             },
         .run =
             [](FaultRun& run) { return run.Module().OtherDumps().UploadSetup(run.input, true); },
         .callerConfirms = true});
    add({.name = "ArpDownload",
         .run =
             [](FaultRun& run) {
                 return run.Module().OtherDumps().DownloadArp(kRom, 1, run.output);
             },
         .result = OutputDump});
    add({.name = "ArpUpload",
         .prepare =
             [](FaultRun& run) {
                 ASSERT_TRUE(run.Module().OtherDumps().DownloadArp(kRom, 2, run.input));
             },
         .run = [](FaultRun& run) { return run.Module().OtherDumps().UploadArp(1, run.input); },
         .readsBack = true});
    add({.name = "TuningDownload",
         .run =
             [](FaultRun& run) { return run.Module().OtherDumps().DownloadTuning(3, run.output); },
         .result = OutputDump});
    add({.name = "TuningUpload",
         .prepare =
             [](FaultRun& run) {
                 run.WithModule([](emulator::VirtualModule& module) {
                     // Tuning 5 is changed before the download, so run.input holds a tuning named
                     // "Other" for the upload into tuning 4.
                     module.Model().StoreTuning(5, emulator::EqualTemperament("Other"));
                     return 0;
                 });
                 ASSERT_TRUE(run.Module().OtherDumps().DownloadTuning(5, run.input));
             },
         .run = [](FaultRun& run) { return run.Module().OtherDumps().UploadTuning(4, run.input); },
         .readsBack = true});
    add({.name = "BankMapDownload",
         .run = [](FaultRun& run) { return run.Module().OtherDumps().DownloadBankMap(run.output); },
         .result = OutputDump,
         // It logs why; the command that asked for the bank map tells the user.
         .failure = ToldByTheCaller});
    add({.name = "BankMapUpload",
         .prepare =
             [](FaultRun& run) {
                 ASSERT_TRUE(run.Module().OtherDumps().DownloadBankMap(run.input));
                 // The bank map is downloaded before it is changed to all 3s, so the upload writes
                 // the downloaded map back over them.
                 run.WithModule([](emulator::VirtualModule& module) {
                     BankMap banks = module.Model().Banks();
                     banks.first.fill(3);
                     module.Model().SetBanks(banks);
                     return 0;
                 });
             },
         .run = [](FaultRun& run) { return run.Module().OtherDumps().UploadBankMap(run.input); },
         .readsBack = true});
    add({.name = "Backup",
         .run = Backup,
         .failure = BackupFailure,
         .presetDumps = true,
         .readsBack = true,
         .recovers = true,
         .leavesModuleAsItWas = true});
    // Stored setups saved while the unit answered at other device ids: the backup moves the
    // module with each and must leave it where it was, finding it again on the way.
    add({.name = "BackupOfMovedSetups",
         .prepare =
             [](FaultRun& run) {
                 run.WithModule([](emulator::VirtualModule& module) {
                     // Stored setup 1 is saved at device id 5 and setup 63 at device id 0.
                     module.Model().SetStoredSetupDeviceId(1, kMovedDevice);
                     module.Model().SetStoredSetupDeviceId(kSetups - 1, 0);
                     return 0;
                 });
             },
         .run = Backup,
         .failure = BackupFailure,
         .presetDumps = true,
         .readsBack = true,
         .recovers = true,
         .leavesModuleAsItWas = true});
    add({.name = "Restore",
         .prepare =
             [](FaultRun& run) {
                 // The same module makes the same backup: made once, then copied.
                 static std::optional<FolderFiles> backup;
                 if (backup) {
                     WriteFolder(run.Folder() / "backup", *backup);
                 } else {
                     ASSERT_TRUE(Backup(run)) << run.Module().Backup().StopWarning();
                     backup = ReadFolder(run.Folder() / "backup", true);
                 }
                 // Scrambling after the backup means the restore has every object to write.
                 Scramble(run);
             },
         .run = Restore,
         .failure = BackupFailure,
         .uploadsPresets = true,
         .presetDumps = true,
         .readsBack = true,
         .recovers = true});
    add({.name = "ConfigurationCacheBuild",
         .prepare = [](FaultRun& run) { std::filesystem::remove(run.CachePath()); },
         .run = [](FaultRun& run) { return run.Module().Caches().BuildConfigurationCache(); },
         .result = [](FaultRun& run) { return FileOrNothing(run.CachePath()); },
         .failure = ToldByTheCaller,
         .keepsWhatCame = true,
         .recovers = true});
    add({.name = "TuningApply",
         .prepare = EditTuning,
         .run = [](FaultRun& run) { return run.tuningEditor->Apply(); },
         .result =
             [](FaultRun& run) {
                 // The result is the number of undo entries the apply left.
                 return Format("%d", run.tuningEditor->History().UndoEntries().size());
             },
         .readsBack = true});
    add({.name = "ArpRead",
         .prepare = [](FaultRun& run) { OpenArpEditor(run, false); },
         .run = [](FaultRun& run) { return run.arpEditor->ReadPattern(); },
         .result = [](FaultRun& run) { return PatternText(run.arpEditor->Pattern()); }});
    add({.name = "ArpImport",
         .prepare =
             [](FaultRun& run) {
                 WriteImportFile(run);
                 OpenArpEditor(run, true);
             },
         .run = ImportArp,
         .result = [](FaultRun& run) { return PatternText(run.arpEditor->Pattern()); },
         .arpStepByStep = true});
    add({.name = "KeymapCollection",
         .run =
             [](FaultRun& run) {
                 return run.Module().KeymapCollection().CollectKeymapData(
                     true, true, run.Module().KeymapCollection().InstrumentNamesToSkip(),
                     run.keymaps);
             },
         .result =
             [](FaultRun& run) {
                 std::string keys;
                 // The result lists the keys of the collected keymaps, each followed by a space.
                 for (const auto& entry : run.keymaps) {
                     keys += Format("%d ", entry.first);
                 }
                 return keys;
             },
         .failure = ToldByTheCaller,
         .keepsWhatCame = true,
         .recovers = true});
    return operations;
}

}  // namespace

// Splits both texts into pieces, a new one starting at each '<' or newline after the first
// character, so every piece keeps its leading delimiter: "<a>\n<c>" gives "<a>", "\n" and "<c>".
// The text is part of meant when every piece of it occurs in meant at least as many times; an
// empty text always is.
bool IsPartOf(const std::string& text, const std::string& meant) {
    const auto pieces = [](const std::string& whole) {
        std::multiset<std::string> found;
        std::size_t start = 0;
        while (start < whole.size()) {
            const std::size_t next = whole.find_first_of("<\n", start + 1);
            found.insert(whole.substr(start, next - start));
            start = next == std::string::npos ? whole.size() : next;
        }
        return found;
    };
    const std::multiset<std::string> got = pieces(text);
    const std::multiset<std::string> all = pieces(meant);
    // std::includes needs sorted ranges, which the multisets give.
    return std::includes(all.begin(), all.end(), got.begin(), got.end());
}

std::string Hex(const DumpList& dump) {
    return DumpHex(dump);
}

const std::vector<Operation>& Operations() {
    // Built once on first use; FindOperation returns pointers into this vector, which live until
    // the program ends, and null for a name it does not hold.
    static const std::vector<Operation> operations = MakeOperations();
    return operations;
}

const Operation* FindOperation(const std::string& name) {
    for (const Operation& operation : Operations()) {
        if (name == operation.name) {
            return &operation;
        }
    }
    return nullptr;
}

void FaultRun::SetUp() {
    CacheTest::SetUp();
    // Every message logged at the test program's level costs more than the operations under
    // test; nothing here reads the log.
    GetSettingsStore().Write(kTraceKey, "Tonarch", SettingValue::Number(0));
    GetLogger().OverrideLevel(std::nullopt);
    fs::create_directories(DataFolder());
    fs::create_directories(Folder());
    // The keymaps file is copied in before connecting, so the connection finds it in the data
    // folder.
    fs::copy_file(TONARCH_VIRTUAL_KEYMAPS, DataFolder() / "Keymaps.xml");
    AddModule(Profile());
    WithModule([](emulator::VirtualModule& module) {
        // A tuning dump the module takes only when its checksum matches.
        module.Behaviours().checkTuningChecksums = true;
        return 0;
    });
    resources = std::make_unique<GlobalResources>(GetConfigurations(), GetSettingsStore());
    resources->Init();
    // A profile's first run has no kept folder: it answers the first connection's notice in
    // advance and builds the caches.
    std::optional<FolderFiles>& cachedData = CachedDataFolder(Profile().key);
    if (cachedData) {
        WriteFolder(DataFolder(), *cachedData);
    } else {
        messages.Answer(kButtonOk);  // the first connection's notice
    }
    ConnectCaching();
    ASSERT_TRUE(cached->IsUsable());
    ExpectTheModulesUserArps();
    if (!cachedData) {
        // Read after the connection is usable, so every later run of this profile starts from
        // finished caches.
        cachedData = ReadFolder(DataFolder());
    }
}

void FaultRun::TearDown() {
    // Editors go first, since they work through the module object the base tear-down removes.
    ResetEditors();
    CacheTest::TearDown();
}

void FaultRun::ResetEditors() {
    arpEditor.reset();
    arpHost.reset();
    tuningEditor.reset();
    tuningHost.reset();
}

void FaultRun::Reconnect() {
    // Editors hold hosts built on the old module object, so they are dropped before it is closed
    // and replaced.
    ResetEditors();
    cached->ClosePort();
    cached.reset();
    cached = std::make_unique<CachingProteus>(devices, clock);
    // The new object gets the names document before its port opens, then settles and checks the
    // user arps again.
    cached->SetNamesDocument(resources.get());
    ASSERT_TRUE(cached->OpenPort(TestPortSettings(kDevice)));
    SettleCaching();
    ExpectTheModulesUserArps();
}

// The module object counts the user arps the module holds (this one has fewer than the
// arpeggiator members' 100): every run works on the bank as it is.
void FaultRun::ExpectTheModulesUserArps() {
    const SimmTable& simms = cached->Simms();
    const int arps = WithModule(
        [](emulator::VirtualModule& module) { return module.Model().Profile().UserArps(); });
    // Only rows with id 0 are checked, each against the profile's count of user arps.
    for (std::size_t i = 0; i < simms.count; ++i) {
        if (simms.rows[i].id == 0) {
            EXPECT_EQ(simms.rows[i].arps, arps);
        }
    }
}

void FaultRun::SettleAll() {
    SettleCaching();
}

ModuleMemory MemoryOf(const emulator::ModuleModel& model) {
    ModuleMemory memory;
    for (int b = 0; b < kSetups; ++b) {
        // Presets and arps are read from bank 0, the user bank in these calls; tunings 0 to
        // kTunings - 1; then the bank map, current setup and edit buffer, so an equality check
        // covers all of them.
        memory.setups.push_back(*model.StoredSetup(b));
    }
    for (int i = 0; i < model.Profile().UserPresets(); ++i) {
        memory.presets.push_back(*model.PresetAt(0, i));
    }
    for (int k = 0; k < model.Profile().UserArps(); ++k) {
        memory.arps.push_back(*model.ArpAt(0, k));
    }
    for (int k = 0; k < kTunings; ++k) {
        memory.tunings.push_back(model.TuningAt(k));
    }
    memory.banks = model.Banks();
    memory.current = model.CurrentSetup();
    memory.edit = model.EditBuffer();
    return memory;
}

ModuleMemory FaultRun::Memory() {
    // Settling first lets traffic still under way reach the module before its memory is read.
    SettleCaching();
    return WithModule([](emulator::VirtualModule& module) { return MemoryOf(module.Model()); });
}

FolderFiles FaultRun::Files() const {
    // Reads the scratch folder with the backup marker replaced, so backups made at different times
    // compare equal.
    return ReadFolder(scratch.Path());
}

std::string FaultRun::LastShown() const {
    const auto shown = messages.Shown();
    // Empty when no message has been shown.
    return shown.empty() ? std::string() : shown.back().text;
}

}  // namespace tonarch::faults
