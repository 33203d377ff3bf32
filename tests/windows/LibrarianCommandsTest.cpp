// The librarian's commands against the virtual module, with a scripted file chooser and
// scripted dialogs: loading and saving SysEx files and preset documents, export, copies, the
// layer question of a section upload, backup and restore, and an instrument definition.
#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <functional>

#include "catalogue/SimmData.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/kinds/ButtonCtrls.h"
#include "controls/kinds/SelectCtrl.h"
#include "emulator/FaultPlan.h"
#include "module/EmulatorProteusFixture.h"
#include "module/files/SongStart.h"
#include "module/files/SysExFile.h"
#include "music/MidiFileEvents.h"
#include "music/MidiTrackBuilder.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/Folders.h"
#include "platform/text/Format.h"
#include "protocol/PresetDumpCodec.h"
#include "services/GlobalConfigurations.h"
#include "support/ScopedEnvironment.h"
#include "support/ScratchFolder.h"
#include "windows/backupmodule/BackupModulePresenter.h"
#include "windows/bankmap/BankMapPresenter.h"
#include "windows/chooselayer/ChooseLayerPresenter.h"
#include "windows/copypreset/CopyPresetPresenter.h"
#include "windows/dumppreset/DumpPresetPresenter.h"
#include "windows/exportdata/ExportDataPresenter.h"
#include "windows/filedialogs/FileDlg.h"
#include "windows/instrumentdefinition/InstrumentDefinitionPresenter.h"
#include "windows/jobprogress/JobProgressPresenter.h"
#include "windows/librarian/LibrarianCommands.h"
#include "windows/librarian/LibrarianDialogs.h"
#include "windows/mainpanel/MainPanelPresenter.h"
#include "windows/restorebackup/RestoreBackupPresenter.h"
#include "windows/sequencernames/SequencerNamesPresenter.h"

namespace tonarch {
namespace {

namespace fs = std::filesystem;

// Drives LibrarianCommands against an emulated module, with every file choice, dialog outcome and
// message-box answer scripted before each call. ScriptedChooser hands out queued files and records
// each request. ScriptedDialogs runs a lambda for each dialog, and the lambda's return stands for
// OK. The panel's popups are plain logic that is never shown. Each test queues its answers, calls
// one command, then checks the SysEx traffic the module received or sent, the files written and
// the message boxes shown. SetUp clears the port's traffic as its last step, so a test starts with
// only its own traffic.
constexpr std::int32_t kRom = 3;
// Index in the export dialog's item list that ChooseItem takes for a single layer's filter
// section.
constexpr std::size_t kExportLayerFilterItem = 8;
// Index in the copy dialog's item list that ChooseItem takes for a layer copy rather than a whole
// preset.
constexpr std::size_t kCopyLayerItem = 5;

// The panel's popups as plain logic: the commands never open them.
class PlainPopup : public PanelPopup {
public:
    // The owner pointer is taken by reference, so the factory's own field is passed on. SetUp
    // fills that field only after the panel exists, which is after some popups may already have
    // been made. Initialise runs here, so the logic is ready before the panel ever asks for it.
    PlainPopup(const std::string& name, MainPanelPresenter*& owner)
        : logic_(std::make_unique<Popup>(name, true, owner)) {
        logic_->Initialise();
    }
    PopupBase& Logic() override { return *logic_; }
    // Always reports hidden, so no code path waits for a visible popup.
    bool IsShown() const override { return false; }
    // Does nothing, because there is no window to focus.
    void TakeFocus() override {}

private:
    std::unique_ptr<PopupBase> logic_;
};

class PlainPopups : public PanelPopupFactory {
public:
    // Selection and editor popups come out the same. The int argument is ignored.
    std::unique_ptr<PanelPopup> MakeSelectionPopup(const std::string& name, int) override {
        return std::make_unique<PlainPopup>(name, owner);
    }
    std::unique_ptr<PanelPopup> MakeEditorPopup(const std::string& name) override {
        return std::make_unique<PlainPopup>(name, owner);
    }
    // Null until SetUp points it at the panel. Every popup made from here on gets the panel as its
    // owner.
    MainPanelPresenter* owner = nullptr;
};

// The file dialogs: each answer in turn, every request kept.
class ScriptedChooser : public FileChooser {
public:
    // Every request is recorded before the queue is checked, so tests can inspect titles, filters
    // and extensions even when a call fails. An empty queue fails the test and answers as Cancel
    // would.
    std::optional<ChosenFile> Choose(const FileRequest& request) override {
        requests.push_back(request);
        if (answers.empty()) {
            ADD_FAILURE() << "no file chosen for " << request.title;
            return std::nullopt;
        }
        auto answer = answers.front();
        answers.pop_front();
        // The panel script runs only when the request carries an instrument-definition panel. It
        // runs before the file is returned, so its choices are in place when the command reads the
        // panel.
        if (answer.panelScript && request.panel != nullptr) {
            answer.panelScript(*request.panel);
        }
        return answer.file;
    }
    struct Answer {
        // nullopt stands for the user pressing Cancel in the file dialog.
        std::optional<ChosenFile> file;
        std::function<void(InstrumentDefinitionPresenter&)> panelScript;
    };
    // Queues one answer. Answers are consumed first in, first out, one per Choose call.
    void Next(std::optional<ChosenFile> file,
              std::function<void(InstrumentDefinitionPresenter&)> panelScript = {}) {
        answers.push_back({std::move(file), std::move(panelScript)});
    }
    std::deque<Answer> answers;
    std::vector<FileRequest> requests;
};

// The dialogs: each runs its script, OK unless the script says otherwise; none: Cancel.
class ScriptedDialogs : public LibrarianDialogs {
public:
    // Each dialog kind has its own script slot. An empty slot means the dialog is cancelled
    // without any script being run.
    bool RunCopyPreset(CopyPresetPresenter& dialog) override { return Run(copy, dialog); }
    bool RunExportData(ExportDataPresenter& dialog) override { return Run(exportData, dialog); }
    bool RunDumpPreset(DumpPresetPresenter& dialog) override { return Run(dump, dialog); }
    bool RunChooseLayer(ChooseLayerPresenter& dialog) override { return Run(chooseLayer, dialog); }
    bool RunBackup(BackupModulePresenter& dialog) override { return Run(backup, dialog); }
    bool RunRestore(RestoreBackupPresenter& dialog) override { return Run(restore, dialog); }
    bool RunSequencerNames(SequencerNamesPresenter& dialog) override {
        return Run(sequencerNames, dialog);
    }
    bool RunBankMap(BankMapPresenter& dialog) override { return Run(bankMap, dialog); }
    // No window: the job's progress is watched, and Cancel pressed once cancelAfter objects
    // are done.
    std::unique_ptr<Shown> ShowJobProgress(JobProgressPresenter& job) override {
        // Counts each progress display. No window is made: nullptr goes back to the command.
        ++jobsShown;
        // The changed hook fires as the job progresses. Once Done() reaches cancelAfter it calls
        // Cancel, and it calls Cancel again on each later change. With cancelAfter at -1 it never
        // cancels. With 5, it cancels when five objects are done, so a backup stops at "Setup 5".
        job.SetHooks({.changed =
                          [this, &job] {
                              if (cancelAfter >= 0 && job.Done() >= cancelAfter) {
                                  job.Cancel();
                              }
                          },
                      .waiting = nullptr});
        return nullptr;
    }

    std::function<bool(CopyPresetPresenter&)> copy;
    std::function<bool(ExportDataPresenter&)> exportData;
    std::function<bool(DumpPresetPresenter&)> dump;
    std::function<bool(ChooseLayerPresenter&)> chooseLayer;
    std::function<bool(BackupModulePresenter&)> backup;
    std::function<bool(RestoreBackupPresenter&)> restore;
    std::function<bool(SequencerNamesPresenter&)> sequencerNames;
    std::function<bool(BankMapPresenter&)> bankMap;
    // Counts every run, including runs with an empty script. Tests reset it to check that a dialog
    // opened exactly once, or never.
    int runs = 0;
    int jobsShown = 0;
    // A negative value leaves every job to finish.
    int cancelAfter = -1;

private:
    // Counts the run, then returns false for an empty script without calling it, which is the
    // Cancel path. Otherwise the script's own result decides between OK and Cancel.
    template <typename Dialog>
    bool Run(const std::function<bool(Dialog&)>& script, Dialog& dialog) {
        ++runs;
        return script && script(dialog);
    }
};

// Copies a block's bytes out, so comparisons do not depend on the block staying alive.
SysExBytes BlockBytes(const TPtr<_ByteBlock>& block) {
    return SysExBytes(block->Bytes().begin(), block->Bytes().end());
}

// One message per block, in the dump's order.
std::vector<SysExBytes> Messages(const DumpList& dump) {
    std::vector<SysExBytes> found;
    for (const auto& block : dump) {
        found.push_back(BlockBytes(block));
    }
    return found;
}

// A read failure fails the test but still returns whatever the dump holds, so the caller's
// comparison shows the difference. The file's properties are read and then dropped.
std::vector<SysExBytes> FileMessages(const fs::path& path) {
    DumpList dump;
    OleProps info;
    EXPECT_TRUE(ReadSysExFile(path, dump, info)) << path;
    return Messages(dump);
}

// The data of a dump's blocks, without the headers that name where it came from.
SysExBytes DumpData(const std::vector<SysExBytes>& messages) {
    // Message 0 is skipped as the header. Any later message that does not parse as a preset data
    // block adds nothing. Two dumps of the same sound therefore compare equal even if they were
    // sent to different places.
    SysExBytes data;
    for (std::size_t i = 1; i < messages.size(); ++i) {
        if (const auto block = ParsePresetDataBlock(messages[i])) {
            data.insert(data.end(), block->data.begin(), block->data.end());
        }
    }
    return data;
}

class LibrarianCommandsTest : public EmulatorProteusTest {
protected:
    // Order matters. The module must be connected and initialised before the user SIMM rows are
    // shrunk. The panel needs the popup factory, and the factory's owner can only be set once the
    // panel exists. The commands are built last, over a panel that has seen its window and its
    // module.
    void SetUp() override {
        EmulatorProteusTest::SetUp();
        AddModule(emulator::ArpModuleProfile());
        Connect();
        ASSERT_TRUE(proteus->IsInitialised());
        SimmTable& simms = proteus->Simms();
        for (std::size_t i = 0; i < simms.count; ++i) {
            // Rows with id 0 are the user objects. Only their counts change, so ROM data is
            // untouched. With 8 presets and 2 arps, a full backup has 64 + 8 + 2 + 12 + 1 = 87
            // objects.
            if (simms.rows[i].id == 0) {
                // Fewer user objects keep a backup short; its loops are the same.
                simms.rows[i].presets = 8;
                simms.rows[i].arps = 2;
            }
        }
        panel = std::make_unique<MainPanelPresenter>(*proteus, nullptr, popups);
        popups.owner = panel.get();
        panel->OnWindowCreated();
        panel->OnModuleConnected();
        Settle();
        // The commands keep the panel, the dialogs and the chooser, so all three must outlive
        // them. TearDown resets the commands first for this reason.
        commands = std::make_unique<LibrarianCommands>(*panel, dialogs, chooser);
        commands->SetDataFolder(scratch.Path() / "data");
        fs::create_directories(scratch.Path() / "data");
        // Drops the traffic of connecting and settling, so ByModule in a test sees only that
        // test's commands.
        port->Traffic().Clear();
    }
    void TearDown() override {
        // Commands go before the panel they were built over, and both go before the base fixture
        // tears the module down.
        commands.reset();
        panel.reset();
        EmulatorProteusTest::TearDown();
    }

    // received set to true picks what the module received, and false what it sent. A message is
    // kept only if it is longer than five bytes, holds 0x18 at byte 1, and has the command at byte
    // 5. Settle runs first, so answers still on their way are counted.
    std::vector<SysExBytes> ByModule(std::uint8_t command, bool received) {
        Settle();
        std::vector<SysExBytes> found;
        for (const auto& bytes : received ? port->Traffic().Received() : port->Traffic().Sent()) {
            if (bytes.size() > 5 && bytes[1] == 0x18 && bytes[5] == command) {
                found.push_back(bytes);
            }
        }
        return found;
    }

    // A stored preset of the ROM, as a SysEx file at path.
    std::vector<SysExBytes> WritePresetFile(const fs::path& path, std::int32_t preset) {
        DumpList dump;
        EXPECT_TRUE(proteus->Dumps().DownloadPreset(0x02, kRom, preset, -1, false, dump));
        fs::create_directories(path.parent_path());
        EXPECT_TRUE(WriteSysExFile(path, dump, OleProps{"Stored", "From the ROM"}));
        port->Traffic().Clear();
        return Messages(dump);
    }

    // Reads the edit buffer back from the module as it is now. Tests compare its data to show what
    // a load or an import left there.
    std::vector<SysExBytes> EditBuffer() {
        DumpList dump;
        EXPECT_TRUE(proteus->Dumps().DownloadPreset(0x02, 0, -1, -1, false, dump));
        return Messages(dump);
    }

    // Declared first, so it is destroyed after every object that may still write into its folder.
    ScratchFolder scratch;
    PlainPopups popups;
    ScriptedChooser chooser;
    ScriptedDialogs dialogs;
    std::unique_ptr<MainPanelPresenter> panel;
    std::unique_ptr<LibrarianCommands> commands;
};

TEST_F(LibrarianCommandsTest, LoadingASysExFileInAFolderNamedSysExLeavesItInTheEditBuffer) {
    // The file is named song and sits inside a folder named x.sysex, so its own name carries no
    // extension.
    const fs::path file = scratch.Path() / "x.sysex" / "song";
    const std::vector<SysExBytes> stored = WritePresetFile(file, 2);
    // Muting layer 0 first makes the load start by unmuting it. That accounts for the one message
    // beyond the file's own.
    ASSERT_TRUE(proteus->Dumps().MuteLayer(0, true));
    port->Traffic().Clear();
    chooser.Next(ChosenFile{file, 1});

    ASSERT_TRUE(commands->Load());
    // The first message is the unmuting of the muted layer, then the file follows.
    const auto uploaded = ByModule(ProteusCommand::kPresetDump, true);
    ASSERT_EQ(uploaded.size(), stored.size() + 1);
    // Index 1 is the file's header, because index 0 is the unmuting message.
    const auto& header = uploaded[1];
    // The file's ROM preset goes to the edit buffer.
    EXPECT_EQ(header[7], 0x7F);
    EXPECT_EQ(header[8], 0x7F);
    EXPECT_EQ(header[33], 0x00);
    EXPECT_EQ(header[34], 0x00);
    // The module acknowledges each message of the file once, and receives a single end-of-file
    // handshake after the last.
    EXPECT_EQ(ByModule(ProteusCommand::kHandshakeAck, false).size(), stored.size());
    EXPECT_EQ(ByModule(ProteusCommand::kHandshakeEof, true).size(), 1u);
    EXPECT_FALSE(proteus->Dumps().AnyLayerMuted());
    EXPECT_EQ(commands->PresetFile(), file.string());
    EXPECT_EQ(commands->PresetFilter(), kSysExFileType);
    EXPECT_EQ(GetConfigurations().GetText(ConfigOption::PresetFile), file.string());
    // Nothing selected the stored preset again over the upload.
    EXPECT_EQ(DumpData(EditBuffer()), DumpData(stored));
    // Save writes the file again as SysEx, never as a preset document.
    messages.Answer(kButtonYes);
    ASSERT_TRUE(commands->Save());
    EXPECT_EQ(DumpData(FileMessages(file)), DumpData(stored));
}

TEST_F(LibrarianCommandsTest, AFileTypeNeverStoredFollowsTheLastPresetFile) {
    // stored 0 means no filter was ever stored, so the file name decides the filter. .sysex gives
    // the SysEx type, .SYX gives 2, .xml gives the preset document, an empty name gives 1, and a
    // stored filter is kept as it stands.
    struct Case {
        const char* file;
        std::uint32_t stored;
        int filter;
    };
    for (const Case& c : {Case{"/a/song.sysex", 0, kSysExFileType}, Case{"/a/song.SYX", 0, 2},
                          Case{"/a/song.xml", 0, kPresetFileType}, Case{"", 0, 1},
                          Case{"/a/song.sysex", kAnyFileType, kAnyFileType}}) {
        GetConfigurations().SetText(ConfigOption::PresetFile, c.file);
        GetConfigurations().SetNumber(ConfigOption::PresetFilter, c.stored);
        // A fresh object reads the configuration as it is built, so each case constructs its own
        // instead of reusing the fixture's commands.
        LibrarianCommands fresh(*panel, dialogs, chooser);
        EXPECT_EQ(fresh.PresetFile(), c.file);
        EXPECT_EQ(fresh.PresetFilter(), c.filter) << c.file;
    }
}

TEST_F(LibrarianCommandsTest, SavingToASysExFileAsksWhichPresetAndNoThenCancelWritesNothing) {
    const fs::path file = scratch.Path() / "saved.sysex";
    struct Case {
        // Yes saves without the preset dialog, and the request's byte 7 is 0x7F. No with OK in the
        // dialog saves preset 5, and byte 7 is 5. No with Cancel writes no file.
        int answer;
        bool pickInDialog;
        bool written;
    };
    for (const Case& c : {Case{kButtonYes, false, true}, Case{kButtonNo, false, false},
                          Case{kButtonNo, true, true}}) {
        SCOPED_TRACE(c.answer);
        // Removed each time, so a file written by an earlier case cannot pass a later one.
        fs::remove(file);
        chooser.Next(ChosenFile{file, kSysExFileType});
        messages.Answer(c.answer);
        dialogs.dump = [&c](DumpPresetPresenter& dialog) {
            dialog.Preset().romId = kRom;
            dialog.Preset().value = 5;
            return c.pickInDialog;
        };
        port->Traffic().Clear();
        EXPECT_EQ(commands->SaveAs(), c.written);
        EXPECT_EQ(commands->PresetFilter(), kSysExFileType);
        ASSERT_EQ(fs::exists(file), c.written);
        if (c.written) {
            // Byte for byte what the module sent.
            const auto sent = ByModule(ProteusCommand::kPresetDump, false);
            const auto written = FileMessages(file);
            // The module may send more after the preset, so the file only has to match the start
            // of what was sent.
            ASSERT_LE(written.size(), sent.size());
            EXPECT_EQ(written, std::vector<SysExBytes>(
                                   sent.begin(), sent.begin() + static_cast<long>(written.size())));
            const auto request = ByModule(ProteusCommand::kPresetDumpRequest, true).front();
            EXPECT_EQ(request[7], c.pickInDialog ? 5 : 0x7F);
        }
    }
    // Each case used exactly the one answer it queued, so no message box was skipped or added.
    EXPECT_EQ(messages.UnusedAnswers(), 0u);
}

TEST_F(LibrarianCommandsTest, APresetDocumentSavesAndLoadsBackAndABrokenOneLeavesAClosedGroup) {
    const fs::path document = scratch.Path() / "preset.xml";
    chooser.Next(ChosenFile{document, kPresetFileType});
    ASSERT_TRUE(commands->SaveAs());
    ASSERT_TRUE(fs::exists(document));
    EXPECT_EQ(commands->PresetFilter(), kPresetFileType);
    chooser.Next(ChosenFile{document, kPresetFileType});
    EXPECT_TRUE(commands->Load());

    const fs::path broken = scratch.Path() / "broken.xml";
    // Cut off after the opening tags, so parsing fails part way through the load.
    std::ofstream(broken) << "<ProteusSettings><PRESET>";
    chooser.Next(ChosenFile{broken, kPresetFileType});
    // OK for the error message the failed load shows.
    messages.Answer(kButtonOk);
    EXPECT_FALSE(commands->Load());
    int open = 0;
    // The failed load must close every undo group it opened. Starts and ends must alternate, never
    // nest, and end balanced.
    for (const Parameter& entry : panel->History().UndoEntries()) {
        if (entry.number == START_UNDO) {
            EXPECT_EQ(open, 0);
            ++open;
        } else if (entry.number == END_UNDO) {
            EXPECT_EQ(open, 1);
            --open;
        }
    }
    EXPECT_EQ(open, 0);
    // The failed load does not replace the remembered preset file, which is still the document
    // that loaded.
    EXPECT_EQ(commands->PresetFile(), document.string());
}

TEST_F(LibrarianCommandsTest, ExportWritesTheSectionTheModuleSentAndImportAsksItsLayer) {
    const fs::path file = scratch.Path() / "filter.sysex";
    // Chooses ROM preset 1, the layer-filter section and layer 1, then presses OK.
    dialogs.exportData = [](ExportDataPresenter& dialog) {
        dialog.Preset().romId = kRom;
        dialog.Preset().value = 1;
        dialog.ChooseItem(kExportLayerFilterItem);
        dialog.ChooseLayer(1);
        return true;
    };
    chooser.Next(ChosenFile{file, 1});
    ASSERT_TRUE(commands->Export());
    const auto request = ByModule(ProteusCommand::kPresetDumpRequest, true).front();
    // Byte 6 names the section asked for, and byte 9 names its layer.
    EXPECT_EQ(request[6], 0x22);
    EXPECT_EQ(request[9], 1);  // the layer
    // The section as the module sent it (a read of the edit buffer's follows it).
    const auto sent = ByModule(ProteusCommand::kPresetDump, false);
    ASSERT_FALSE(sent.empty());
    // Only the first dump the module sent goes into the file. The read of the edit buffer that
    // follows it is not written.
    EXPECT_EQ(FileMessages(file), std::vector<SysExBytes>{sent.front()});
    EXPECT_EQ(GetConfigurations().GetText(ConfigOption::SysexFile), file.string());

    // A single layer's section goes to the layer the user names; Cancel sends nothing.
    std::vector<int> asked;
    // Records Ok() before any layer is chosen, then cancels. It gives 0 at that point, and nothing
    // is uploaded.
    dialogs.chooseLayer = [&asked](ChooseLayerPresenter& dialog) {
        asked.push_back(dialog.Ok());
        return false;
    };
    chooser.Next(ChosenFile{file, 1});
    port->Traffic().Clear();
    EXPECT_FALSE(commands->Import());
    EXPECT_EQ(asked, std::vector<int>{0});
    EXPECT_TRUE(ByModule(ProteusCommand::kPresetDump, true).empty());
    // With layer 3 chosen, the one section goes up with byte 9 set to 3.
    dialogs.chooseLayer = [](ChooseLayerPresenter& dialog) {
        dialog.ChooseLayer(3);
        return true;
    };
    chooser.Next(ChosenFile{file, 1});
    EXPECT_TRUE(commands->Import());
    const auto uploaded = ByModule(ProteusCommand::kPresetDump, true);
    ASSERT_EQ(uploaded.size(), 1u);
    EXPECT_EQ(uploaded.front()[7], 0x7F);
    EXPECT_EQ(uploaded.front()[8], 0x7F);
    EXPECT_EQ(uploaded.front()[9], 3);
}

TEST_F(LibrarianCommandsTest, AWholePresetWithoutClosedLoopIsAskedForUnacknowledged) {
    const fs::path file = scratch.Path() / "open.sysex";
    // OK is pressed only if turning closed loop off switched the sub-code to 0x04. Otherwise the
    // dialog cancels and the Export assertion fails.
    dialogs.exportData = [](ExportDataPresenter& dialog) {
        dialog.Preset().romId = kRom;
        dialog.Preset().value = 2;
        dialog.ClosedLoop().value = 0;
        return dialog.SubCode() == 0x04;
    };
    chooser.Next(ChosenFile{file, 1});
    ASSERT_TRUE(commands->Export());
    const auto request = ByModule(ProteusCommand::kPresetDumpRequest, true).front();
    EXPECT_EQ(SysExBytes(request.begin(), request.begin() + 7),
              (SysExBytes{0xF0, 0x18, 0x0F, kDevice, 0x55, 0x11, 0x04}));
    // Without the closed loop the module receives no handshake acknowledgements, yet the file
    // still holds more than one message.
    EXPECT_TRUE(ByModule(ProteusCommand::kHandshakeAck, true).empty());
    EXPECT_GT(FileMessages(file).size(), 1u);
}

TEST_F(LibrarianCommandsTest, AnFxBankIsSavedButSendDataRefusesIt) {
    // FX channel 3 makes the bank's first message a parameter value that sets the basic channel.
    proteus->FindParameter(MULTIMODE_FX_CTRL_CHANNEL).value = 3;
    const fs::path file = scratch.Path() / "fx.sysex";
    // A known value, so the test can show that neither the FX bank export nor the refused send
    // stores its file here.
    GetConfigurations().SetText(ConfigOption::SysexFile, "/kept.sysex");
    chooser.Next(ChosenFile{file, 1});
    ASSERT_TRUE(commands->ExportFxBank());
    const auto saved = FileMessages(file);
    ASSERT_GT(saved.size(), 2u);
    // It starts by making the FX channel the basic channel.
    EXPECT_EQ(saved.front()[5], ProteusCommand::kParameterValue);
    EXPECT_EQ(GetConfigurations().GetText(ConfigOption::SysexFile), "/kept.sysex");

    // Send Data sends preset dumps only: nothing of the bank goes, and the user is told.
    chooser.Next(ChosenFile{file, 1});
    // OK for the message that tells the user the file was refused.
    messages.Answer(kButtonOk);
    port->Traffic().Clear();
    EXPECT_FALSE(commands->Send());
    const auto received = port->Traffic().Received();
    // No message of the saved bank reaches the module, not even the first one.
    for (const SysExBytes& message : saved) {
        EXPECT_EQ(std::find(received.begin(), received.end(), message), received.end());
    }
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_NE(messages.Shown()[0].text.find("not a previously saved"), std::string::npos);
    EXPECT_EQ(GetConfigurations().GetText(ConfigOption::SysexFile), "/kept.sysex");
}

TEST_F(LibrarianCommandsTest, ImportDataTakesAPresetASequencerRecorded) {
    const std::vector<SysExBytes> stored = WritePresetFile(scratch.Path() / "p.sysex", 2);
    // As a sequencer records it: a tempo, the messages a little apart, a note among them.
    std::vector<MidiTrackBuilder> tracks(1);
    // The tempo is at tick 0, a SysEx message follows every 20 ticks, and a note-on sits at tick
    // 5. The import has to pick the SysEx messages out from between the other events.
    tracks[0].Tempo(0, 500000);
    for (std::size_t i = 0; i < stored.size(); ++i) {
        tracks[0].SysEx(static_cast<std::int64_t>(i) * 20, stored[i]);
    }
    const std::uint8_t note[] = {0x90, 60, 100};
    tracks[0].Channel(5, note);
    std::vector<std::uint8_t> bytes;
    std::string error;
    // 96 ticks per quarter note. On failure the error text is shown.
    ASSERT_TRUE(BuildMidiFile(96, tracks, bytes, error)) << error;
    const fs::path file = scratch.Path() / "bank.mid";
    ASSERT_TRUE(ReplaceFileAtomically(
        file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error));

    chooser.Next(ChosenFile{file, 1});
    ASSERT_TRUE(commands->Import());
    const auto uploaded = ByModule(ProteusCommand::kPresetDump, true);
    // Exactly one upload for each stored message, so the note and the tempo are not sent.
    ASSERT_EQ(uploaded.size(), stored.size());
    EXPECT_EQ(DumpData(uploaded), DumpData(stored));
    EXPECT_EQ(DumpData(EditBuffer()), DumpData(stored));
    // The dialog offers MIDI files beside SysEx files.
    EXPECT_NE(chooser.requests.back().filters.front().find("*.mid"), std::string::npos);
}

TEST_F(LibrarianCommandsTest, ASongStartHoldsTheSetupTheModuleHasNow) {
    const fs::path file = scratch.Path() / "start.mid";
    // Cancel in the file dialog returns false before the setup is requested, and no file is made.
    chooser.Next(std::nullopt);
    port->Traffic().Clear();
    EXPECT_FALSE(commands->ExportSongStart());
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(ByModule(ProteusCommand::kSetupDumpRequest, true).empty());
    // The request is still recorded on Cancel, so its default extension can be checked.
    EXPECT_EQ(chooser.requests.back().defaultExtension, "mid");

    chooser.Next(ChosenFile{file, 1});
    ASSERT_TRUE(commands->ExportSongStart());
    EXPECT_EQ(ByModule(ProteusCommand::kSetupDumpRequest, true).size(), 1u);
    const auto setup = ByModule(ProteusCommand::kSetupDump, false);
    ASSERT_EQ(setup.size(), 1u);
    // The file's SysEx content is exactly the one setup dump the module sent.
    EXPECT_EQ(FileMessages(file), setup);
    std::string error;
    MidiFileEvents events;
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    ASSERT_TRUE(ReadMidiFileEvents(bytes, events, error)) << error;
    // Reading the file as MIDI also finds a program change on some channel.
    EXPECT_TRUE(std::any_of(events.events.begin(), events.events.end(), [](const auto& event) {
        return event.kind == MidiEventKind::kChannel && (event.bytes[0] & 0xF0) == 0xC0;
    }));
}

TEST_F(LibrarianCommandsTest, CopiesSendWhatTheDialogChose) {
    // A channel on ROM 2's preset 200 with 128 user presets: the copy goes to user preset 127.
    SimmTable& simms = proteus->Simms();
    // Raises the user preset count from SetUp's 8 to 128 for this copy.
    for (std::size_t i = 0; i < simms.count; ++i) {
        if (simms.rows[i].id == 0) {
            simms.rows[i].presets = 128;
        }
    }
    Parameter& channel = proteus->FindParameter(MULTIMODE_PRESET);
    channel.romId = 2;
    channel.value = 200;
    // OK with the dialog's starting choices copies the channel's preset.
    dialogs.copy = [](CopyPresetPresenter&) { return true; };
    commands->Copy();
    const auto copies = ByModule(ProteusCommand::kCopyPreset, true);
    ASSERT_FALSE(copies.empty());
    EXPECT_EQ(copies.front(), (SysExBytes{0xF0, 0x18, 0x0F, kDevice, 0x55, 0x20, 0x48, 0x01, 0x7F,
                                          0x00, 0x02, 0x00, 0xF7}));

    // A layer copy from a layer of a ROM preset into a layer of a user preset.
    dialogs.copy = [](CopyPresetPresenter& dialog) {
        dialog.Source().romId = kRom;
        dialog.Source().value = 4;
        dialog.Destination().value = 6;
        dialog.ChooseItem(kCopyLayerItem);
        dialog.ChooseSourceLayer(2);
        dialog.ChooseDestinationLayer(3);
        // OK is pressed only once the destination layer list shows, which needs the layer item to
        // be chosen.
        return dialog.DestinationLayerListShown();
    };
    port->Traffic().Clear();
    EXPECT_TRUE(commands->Copy());
    const auto layerCopies = ByModule(ProteusCommand::kCopyLayer, true);
    ASSERT_EQ(layerCopies.size(), 1u);
    EXPECT_EQ(layerCopies.front(),
              (SysExBytes{0xF0, 0x18, 0x0F, kDevice, 0x55, 0x25, 0x04, 0x00, 0x01, 0x00, 0x06, 0x00,
                          0x03, 0x00, 0x03, 0x00, 0xF7}));
    // The channel is read again, so that a copy over its preset shows.
    EXPECT_FALSE(ByModule(ProteusCommand::kParameterValue, true).empty());

    // Cancel copies nothing.
    dialogs.copy = {};
    port->Traffic().Clear();
    EXPECT_FALSE(commands->Copy());
    EXPECT_TRUE(ByModule(ProteusCommand::kCopyLayer, true).empty());
}

TEST_F(LibrarianCommandsTest, BackupThenRestoreThroughTheDialogs) {
    dialogs.backup = [](BackupModulePresenter& dialog) {
        // The spaces around the name are trimmed, so the folder is named Evening.
        dialog.SetName("  Evening  ");
        // Accept runs only when OK is enabled. A name that left OK disabled makes Backup fail its
        // assertion.
        return dialog.OkEnabled() && dialog.Accept();
    };
    ASSERT_TRUE(commands->Backup());
    const fs::path folder = scratch.Path() / "data" / "Evening";
    EXPECT_TRUE(fs::exists(folder / "TonarchBackup.txt"));
    EXPECT_TRUE(fs::exists(folder / "Preset7.sysex"));
    // 64 setups, 8 presets, 2 arps, 12 tunings and the bank map, in the progress window.
    EXPECT_EQ(dialogs.jobsShown, 1);
    ASSERT_FALSE(messages.Shown().empty());
    // rfind at position 0 checks the text's start. The time taken follows it and differs from run
    // to run.
    EXPECT_EQ(messages.Shown().back().text.rfind(
                  Format("Backed up 87 objects into %s in ", folder.string()), 0),
              0u)
        << messages.Shown().back().text;

    std::vector<std::string> offered;
    dialogs.restore = [&offered](RestoreBackupPresenter& dialog) {
        offered = dialog.Backups();
        // With setups off, the restore covers 87 - 64 = 23 objects.
        dialog.SetSwitch(0, false);  // no setups: quicker, and the rest still restores
        return true;
    };
    port->Traffic().Clear();
    ASSERT_TRUE(commands->Restore());
    EXPECT_EQ(messages.Shown().back().text.rfind(
                  Format("Restored 23 objects from %s in ", folder.string()), 0),
              0u)
        << messages.Shown().back().text;
    EXPECT_EQ(offered, std::vector<std::string>{"Evening"});
    EXPECT_TRUE(ByModule(ProteusCommand::kSetupDump, true).empty());
    EXPECT_GE(ByModule(ProteusCommand::kPresetDump, true).size(), 8u);

    // Without backups the restore stops at message 149.
    fs::remove_all(folder);
    messages.Answer(kButtonOk);
    dialogs.restore = {};
    // With no script the restore dialog would cancel. The message saying no backups were found
    // comes first and takes the queued OK.
    EXPECT_FALSE(commands->Restore());
    EXPECT_EQ(messages.Shown().back().text, "No backups were found to restore");
}

TEST_F(LibrarianCommandsTest, ABackupThatLosesThePortSaysWhereTheModulesEditPresetIsKept) {
    dialogs.backup = [this](BackupModulePresenter& dialog) {
        dialog.SetName("Evening");
        // Every switch but 1 is turned off, which keeps the backup short.
        for (const std::size_t kind : {0u, 2u, 3u, 4u}) {
            dialog.SetSwitch(kind, false);
        }
        // A few presets in: the edit buffer was taken and cannot be put back.
        port->WithFaults([](emulator::FaultPlan& faults) { faults.DisconnectAfter(40); });
        return dialog.Accept();
    };
    // One OK for each of up to four message boxes the failure may show.
    for (int box = 0; box < 4; ++box) {
        messages.Answer(kButtonOk);
    }
    EXPECT_FALSE(commands->Backup());
    std::vector<fs::path> kept;
    // Exactly one entry is kept, and its EditPreset.sysex is the path the message tells the user
    // to send back with the command-line tool.
    for (const auto& entry : fs::directory_iterator(DataFolder() / "Kept")) {
        kept.push_back(entry.path());
    }
    ASSERT_EQ(kept.size(), 1u);
    ASSERT_FALSE(messages.Shown().empty());
    const std::string shown = messages.Shown().back().text;
    EXPECT_EQ(shown.rfind("Backup of module data failed\n\n", 0), 0u) << shown;
    EXPECT_NE(shown.find("tonarch-cli preset put " + (kept[0] / "EditPreset.sysex").string() +
                         " --to edit"),
              std::string::npos)
        << shown;
}

// Cancel half way through a backup and a restore: each stops between objects, the module's
// current setup and edit preset are as before (a backup loads each stored setup into the
// current one), and the message says so; the cancelled backup leaves no folder.
TEST_F(LibrarianCommandsTest, CancelHalfWayPutsTheSetupBackAndSaysSo) {
    // The first backup has no cancel and gives the folder that the later restore uses.
    dialogs.backup = [](BackupModulePresenter& dialog) {
        dialog.SetName("Evening");
        return dialog.Accept();
    };
    ASSERT_TRUE(commands->Backup());
    const fs::path folder = scratch.Path() / "data" / "Evening";
    // Settles first, then reads module 0's current setup and edit buffer straight from the
    // emulator's model. This shows what the module holds, not what the panel believes.
    const auto moduleState = [this] {
        Settle();
        return port->WithModule(0, [](emulator::VirtualModule& module) {
            return std::pair{module.Model().CurrentSetup(), module.Model().EditBuffer()};
        });
    };
    const auto before = moduleState();
    // Removed, so the cancelled backup can be shown to leave no folder behind.
    fs::remove_all(folder);

    dialogs.cancelAfter = 5;
    EXPECT_FALSE(commands->Backup());
    // Five setups were done, so the backup stops before setup 5.
    EXPECT_EQ(proteus->Backup().StoppedAt(), "Setup 5");
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_TRUE(moduleState() == before);
    const std::string cancelled = messages.Shown().back().text;
    EXPECT_EQ(cancelled.rfind("Backup cancelled after 5 of 87 objects: nothing was written into " +
                                  folder.string(),
                              0),
              0u)
        << cancelled;
    EXPECT_NE(cancelled.find("The module's current setup and edit preset were put back."),
              std::string::npos)
        << cancelled;

    // A restore stops in its presets the same way.
    dialogs.cancelAfter = -1;
    // A full backup again, so the restore has all 87 objects to work through.
    ASSERT_TRUE(commands->Backup());
    dialogs.restore = [](RestoreBackupPresenter&) { return true; };
    // Setups come first: 64 setups plus 3 presets makes 67 objects done, so the restore stops at
    // "Preset 3".
    dialogs.cancelAfter = 64 + 3;
    EXPECT_FALSE(commands->Restore());
    EXPECT_EQ(proteus->Backup().StoppedAt(), "Preset 3");
    EXPECT_TRUE(moduleState() == before);
    EXPECT_EQ(messages.Shown().back().text.rfind("Restore cancelled after 67 of 87 objects", 0), 0u)
        << messages.Shown().back().text;
}

TEST_F(LibrarianCommandsTest, TheInstrumentDefinitionTakesThePanelsChoices) {
    const fs::path file = scratch.Path() / "module.ins";
    int repaints = 0;
    // Counts repaints. The command must repaint exactly once for the save.
    commands->SetRepaint([&repaints] { ++repaints; });
    // The panel script runs inside the file dialog. It sets a device name with brackets and turns
    // on keymaps and beats before the file is returned.
    chooser.Next(ChosenFile{file, 1}, [](InstrumentDefinitionPresenter& dialog) {
        dialog.Options().deviceName = "Rack [A]";
        dialog.SetKeymaps(true);
        dialog.SetBeats(true);
    });
    ASSERT_TRUE(commands->SaveInstrumentDefinition());
    EXPECT_EQ(repaints, 1);
    ASSERT_EQ(chooser.requests.size(), 1u);
    EXPECT_EQ(chooser.requests[0].defaultExtension, "ins");
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The name is used as it stands, brackets included, in the section headers.
    EXPECT_NE(text.find("[Rack [A]]"), std::string::npos);
    EXPECT_NE(text.find(".Note Names"), std::string::npos);
    EXPECT_NE(text.find("[Rack [A] Beats Triggers]"), std::string::npos);
}

TEST_F(LibrarianCommandsTest, SequencerNamesAreInstalledForArdourOrSavedAsTheDialogChose) {
    ScopedEnvironment environment;
    // Points the configuration folder into the scratch folder. Creating the ardour8 folder gives
    // the install a target there.
    environment.Set("XDG_CONFIG_HOME", (scratch.Path() / "config").string());
    fs::create_directories(scratch.Path() / "config/ardour8");
    // The ampersand must be escaped in the XML but kept raw in the bank file.
    proteus->SimmMapping().at(kRom)->Names(kObjectPreset)->SetName(0, "Pad:Warm & Wide");
    // OK for the message that reports where the names went.
    messages.Answer(kButtonOk);
    dialogs.sequencerNames = [](SequencerNamesPresenter& dialog) {
        EXPECT_TRUE(dialog.Install());  // a MIDNAM installed, unless the user says otherwise
        return true;
    };
    ASSERT_TRUE(commands->ExportSequencerNames());
    // The install writes where it was set up to, without asking for a file.
    EXPECT_TRUE(chooser.requests.empty());
    const fs::path patchFiles = scratch.Path() / "config/ardour8/patchfiles";
    ASSERT_TRUE(fs::exists(patchFiles));
    ASSERT_FALSE(messages.Shown().empty());
    EXPECT_NE(messages.Shown().back().text.find(patchFiles.string()), std::string::npos);
    EXPECT_NE(messages.Shown().back().text.find("E-mu Systems"), std::string::npos);
    for (const auto& entry : fs::directory_iterator(patchFiles)) {
        std::ifstream document(entry.path(), std::ios::binary);
        const std::string xml{std::istreambuf_iterator<char>(document),
                              std::istreambuf_iterator<char>()};
        EXPECT_NE(xml.find("Name=\"Pad:Warm &amp; Wide\""), std::string::npos);
    }

    // A bank file cannot be installed: it is saved where the user says.
    const fs::path bank = scratch.Path() / "rack.reabank";
    // The bank format cannot be installed, so Install is disabled and off, and keymaps are
    // disabled too.
    dialogs.sequencerNames = [](SequencerNamesPresenter& dialog) {
        dialog.SetFormat(SequencerNamesPresenter::kReabank);
        EXPECT_FALSE(dialog.InstallEnabled());
        EXPECT_FALSE(dialog.Install());
        EXPECT_FALSE(dialog.KeymapsEnabled());
        return true;
    };
    chooser.Next(ChosenFile{bank, 1});
    ASSERT_TRUE(commands->ExportSequencerNames());
    ASSERT_EQ(chooser.requests.size(), 1u);
    EXPECT_EQ(chooser.requests[0].defaultExtension, "reabank");
    std::ifstream in(bank, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Each line holds a program number and a name, with the name written as it was set.
    EXPECT_NE(text.find("\n0 Pad:Warm & Wide\n"), std::string::npos);

    // Cancel in either dialog writes nothing.
    dialogs.sequencerNames = nullptr;
    EXPECT_FALSE(commands->ExportSequencerNames());
    // With install turned off, a file is asked for, and Cancel there writes nothing.
    dialogs.sequencerNames = [](SequencerNamesPresenter& dialog) {
        dialog.SetInstall(false);
        return true;
    };
    chooser.Next(std::nullopt);
    EXPECT_FALSE(commands->ExportSequencerNames());
}

TEST_F(LibrarianCommandsTest, ABankMapChoiceIsSentAsOneMapWithOnlyItsEntryChanged) {
    // Program 20 (line 3 of page 1) selects ROM preset 7.
    dialogs.bankMap = [](BankMapPresenter& dialog) {
        dialog.Next().Click();
        return dialog.Selector(3).OnSelect(kObjectPreset, kRom, 7);
    };
    ASSERT_TRUE(commands->EditBankMap());
    const auto downloaded = ByModule(0x16, false);
    const auto uploaded = ByModule(0x16, true);
    // The map the dialog started from, then the map read back once it was sent.
    ASSERT_EQ(downloaded.size(), 2u);
    ASSERT_EQ(uploaded.size(), 1u);
    // Each entry takes two bytes. Entry 19 starts at byte 44, and entry 147 (128 + 19) starts 256
    // bytes later, at byte 300.
    ASSERT_EQ(uploaded[0].size(), 519u);
    // The map read back after sending matches what was sent.
    EXPECT_EQ(downloaded[1], uploaded[0]);
    std::vector<std::size_t> differing;
    for (std::size_t i = 0; i < uploaded[0].size(); ++i) {
        if (uploaded[0][i] != downloaded[0][i]) {
            differing.push_back(i);
        }
    }
    // Entry 19 and its ROM id, entry 147; unchanged bytes of them may stay as they were.
    for (const std::size_t at : differing) {
        // Only the bytes of those two entries may differ. The high bytes may stay the same when
        // their value does not change.
        EXPECT_TRUE(at == 44 || at == 45 || at == 300 || at == 301) << "byte " << at;
    }
    EXPECT_EQ(uploaded[0][44], 7);
    EXPECT_EQ(uploaded[0][45], 0);
    EXPECT_EQ(uploaded[0][300], kRom);
    EXPECT_EQ(uploaded[0][301], 0);

    // The module answers with the map it was sent.
    BankMapValues values{};
    // Asks the module again, which shows the change took effect there and is not just the panel's
    // copy.
    ASSERT_TRUE(proteus->OtherDumps().GetBankMap(values));
    EXPECT_EQ(values[19], 7);
    EXPECT_EQ(values[128 + 19], kRom);
}

TEST_F(LibrarianCommandsTest, TheBankMapIsSentOnlyAfterOkWithAChange) {
    struct Case {
        const char* name;
        std::function<bool(BankMapPresenter&)> script;
    };
    const Case cases[] = {
        {"OK unchanged", [](BankMapPresenter&) { return true; }},
        {"OK with the preset the entry held",
         [](BankMapPresenter& dialog) {
             // Selecting the preset the line already holds is not a change, so OK sends nothing.
             const Parameter& line = dialog.LineRecord(2);
             return dialog.Selector(2).OnSelect(kObjectPreset, line.romId, line.value);
         }},
        {"Cancel after a choice and a page turn",
         [](BankMapPresenter& dialog) {
             dialog.Selector(0).OnSelect(kObjectPreset, kRom, 9);
             dialog.Next().Click();
             return false;
         }},
    };
    for (const Case& c : cases) {
        // Cleared and reset per case, so each case's counts stand alone.
        port->Traffic().Clear();
        dialogs.runs = 0;
        dialogs.bankMap = c.script;
        commands->EditBankMap();
        EXPECT_EQ(dialogs.runs, 1) << c.name;
        // Each case downloads the map exactly once to fill the dialog, and uploads nothing.
        EXPECT_EQ(ByModule(0x16, false).size(), 1u) << c.name;
        EXPECT_TRUE(ByModule(0x16, true).empty()) << c.name;
    }
}

TEST_F(LibrarianCommandsTest, AMapTheModuleDoesNotGiveOpensNoDialog) {
    // The first ten requests with command 0x17 fail, so the map never arrives.
    port->WithFaults(
        [](emulator::FaultPlan& faults) { faults.FailRequests({.command = 0x17, .count = 10}); });
    dialogs.bankMap = [](BankMapPresenter&) { return true; };
    EXPECT_FALSE(commands->EditBankMap());
    // The dialog is never run, because there is no map to show.
    EXPECT_EQ(dialogs.runs, 0);
    EXPECT_TRUE(ByModule(0x16, true).empty());
}

}  // namespace
}  // namespace tonarch
