// The MIDI import dialog offscreen, through its own widgets: what stops OK, in the order it is
// checked, and a prepared phrase whose selected rows the arp editor writes into the module.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/ModuleRoot.h"
#include "controls/kinds/ButtonCtrls.h"
#include "module/EmulatorProteusFixture.h"
#include "platform/text/Format.h"
#include "services/GlobalConfigurations.h"
#include "support/ScratchFolder.h"
#include "ui/arpeditor/ArpEditorWindow.h"
#include "ui/importmidi/ImportMidiFileWindow.h"
#include "ui/widgets/ListViewWidget.h"

namespace tonarch {
namespace {

// The user arp pattern number the second test selects in the editor and then reads back from the
// virtual module's model.
constexpr int kImportArp = 5;

// A file of count quavers at 96 ticks a quarter note, rising a semitone each from key, a little
// late so that the preparation has something to move.
std::filesystem::path WriteQuavers(const std::filesystem::path& path, int count, int key) {
    MidiFile file;
    MidiTrack track;
    for (int n = 0; n < count; ++n) {
        // Note n starts at tick 10 + 48n, so eight notes start at 10, 58, … 346. Each key rises by
        // one from the given key. The fourth value, 80 + n, reappears as 82, 85 and 87 in the
        // steps the second test expects.
        track.notes.push_back({10 + 48 * n, 0, key + n, 80 + n, 40});
    }
    file.tracks.push_back(std::move(track));
    std::string error;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros only compile in functions that
    // return void.
    EXPECT_TRUE(file.Write(path, error)) << error;
    return path;
}

class ImportMidiWindowTest : public EmulatorProteusTest {
protected:
    void SetUp() override {
        EmulatorProteusTest::SetUp();
        // A fatal failure in a helper only returns from that helper, so SetUp checks for one
        // before building the dialog on a module that did not connect.
        ConnectArpModuleWithoutCache();
        ASSERT_FALSE(HasFatalFailure());
        // Clearing the stored MIDI file path leaves the path field empty, which the "empty path"
        // case needs. The second test also checks that loading a file leaves this setting empty.
        GetConfigurations().SetText(ConfigOption::MidiFile, "");
        dialog = std::make_unique<ImportMidiFilePresenter>(&root, KeyOffsetRange{});
        window = std::make_unique<ImportMidiFileWindow>(*dialog, nullptr);
        window->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        // The window holds a reference to the presenter, so it must go first.
        window.reset();
        dialog.reset();
        EmulatorProteusTest::TearDown();
    }

    // The path is cleared and typed key by key so that it goes through the field's own editing
    // before Load reads it.
    void Load(const std::filesystem::path& path) {
        window->PathField()->clear();
        QTest::keyClicks(window->PathField(), QString::fromStdString(path.string()));
        window->LoadButton()->click();
    }
    void Quantise(const char* name) {
        // Picks the quantum by its row in the list, as a user click would.
        window->Quanta()->setCurrentRow(MidiImport::QuantumIndexOf(name));
    }
    void SetCentre(const char* note) {
        window->CentreNote()->clear();
        QTest::keyClicks(window->CentreNote(), QString::fromUtf8(note));
    }

    // The top-level routing the dialog asks through.
    class Root : public BasicDialog {
    public:
        Root() : BasicDialog("Root", true, nullptr) {}
    } root;
    ScratchFolder folder;
    std::unique_ptr<ImportMidiFilePresenter> dialog;
    std::unique_ptr<ImportMidiFileWindow> window;
};

// The cases share one window and presenter, and each case's check depends on what is loaded at
// that point. "Bad centre" loads an unprepared file yet still gets its own message, so the centre
// note is checked before preparation.
TEST_F(ImportMidiWindowTest, EachMessageStopsOkInTurn) {
    // Until a file is read only the path can be used.
    EXPECT_TRUE(window->PathField()->isEnabled());
    // Before a file is read, the time signature and resolution show 4/4 and 480.
    EXPECT_FALSE(window->Tracks()->isEnabled());
    EXPECT_FALSE(window->PrepareButton()->isEnabled());
    EXPECT_EQ(window->TimeSignature()->text(), "4/4");
    EXPECT_EQ(window->TicksPerBeat()->text(), "480");

    const auto eight = WriteQuavers(folder.Path() / "eight.mid", 8, 60);
    // Thirty-three notes quantised to quavers give the 33 rows of the too-many-rows case.
    const auto many = WriteQuavers(folder.Path() / "many.mid", 33, 40);
    // A file with one track and no notes, which loads but gives nothing to import.
    MidiFile silent;
    silent.tracks.emplace_back();
    std::string error;
    ASSERT_TRUE(silent.Write(folder.Path() / "silent.mid", error)) << error;
    // Never written, so loading it fails.
    const auto missing = folder.Path() / "missing.mid";

    struct Case {
        const char* name;
        std::function<void()> act;
        std::string message;
        bool warning;
    };
    const std::vector<Case> cases = {
        {"an empty path", [&] { window->LoadButton()->click(); }, std::string(kImportNoPath),
         false},
        {"a file that cannot be read",
         [&] {
             // Eight is loaded first so that there is something to see survive the failed load.
             Load(eight);
             EXPECT_TRUE(window->Notes()->Usable());
             EXPECT_TRUE(window->Tracks()->isEnabled());
             Load(missing);
             // Only the track list is emptied: the notes and the controls stay.
             EXPECT_EQ(window->Tracks()->count(), 0);
             // One row per note while the track is still unprepared.
             EXPECT_EQ(dialog->NoteList().RowCount(), 8u);
             EXPECT_TRUE(window->PrepareButton()->isEnabled());
         },
         "", true},
        {"no notes",
         [&] {
             Load(folder.Path() / "silent.mid");
             // accept is called directly; it runs the same checks as the OK button.
             window->accept();
         },
         std::string(kImportNoNotes), false},
        {"a centre note that is no note",
         [&] {
             Load(eight);
             // "H3" is no note name, so the centre note field cannot be read.
             SetCentre("H3");
             window->accept();
         },
         std::string(kImportBadCentre), false},
        {"33 rows",
         [&] {
             Load(many);
             Quantise("Quaver");
             // Prepared, so only the row count can stop OK.
             window->PrepareButton()->click();
             window->accept();
         },
         std::string(kImportTooManyRows), false},
        {"a track not prepared",
         [&] {
             // Loading again leaves the track unprepared even after the previous case prepared
             // one.
             Load(eight);
             window->accept();
         },
         std::string(kImportNotPrepared), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = messages.Shown().size();
        // The answer is queued before acting, because the box is shown and answered during the
        // action.
        messages.Answer(kButtonOk);
        c.act();
        // Exactly one box per case; a second message would mean a later check also fired.
        ASSERT_EQ(messages.Shown().size(), before + 1);
        const ScriptedUserMessages::ShownBox shown = messages.Shown().back();
        // Only the unreadable-file case has no fixed text. Its box starts with the path and then
        // gives the reader's error, so rfind(…, 0) == 0 checks the prefix.
        if (!c.message.empty()) {
            EXPECT_EQ(shown.text, c.message);
        } else {
            EXPECT_EQ(shown.text.rfind("Failed to load Midi File " + missing.string() + ": ", 0),
                      0u)
                << shown.text;
        }
        // Only the failed load is shown with the exclamation icon; the OK checks are not.
        EXPECT_EQ((shown.type & kMessageBoxIconExclamation) != 0, c.warning);
        // A refused OK leaves no result and keeps the dialog open.
        EXPECT_TRUE(dialog->Result().empty());
        EXPECT_TRUE(window->isVisible());
    }
}

TEST_F(ImportMidiWindowTest, TheSelectedRowsOfAPreparedTrackBecomeThePatternsSteps) {
    // The arp editor on a user pattern, its import running this dialog.
    BasicDialogWindow::InstallAcceleratorFilter();
    ModuleRoot panel(*proteus);
    ArpEditorWindow arp(panel, *proteus, nullptr, nullptr);
    // The pattern is selected through its parameter, and the editor must accept the change before
    // the import can target it.
    Parameter select = proteus->FindParameter(ARP_PATTERN_SELECT);
    select.ChangeValue(kImportArp);
    ASSERT_TRUE(arp.Editor().ParameterEdit(select));

    const auto eight = WriteQuavers(folder.Path() / "eight.mid", 8, 60);
    // The import runs this lambda in place of a modal dialog. It returns nullopt if OK was refused
    // (window still visible), else the steps the presenter built.
    arp.Editor().SetRunImport([&]() -> std::optional<std::vector<ImportedStep>> {
        Load(eight);
        EXPECT_EQ(GetConfigurations().GetText(ConfigOption::MidiFile), "");
        EXPECT_EQ(window->Tracks()->count(), 1);
        // The file's own 96 ticks per quarter replaces the 480 shown before any file.
        EXPECT_EQ(window->TicksPerBeat()->text(), "96");
        EXPECT_EQ(window->CentreNote()->text(), "C3");
        Quantise("Quaver");
        window->PrepareButton()->click();
        ListCtrl& notes = dialog->NoteList();
        for (const int row : {2, 5, 7}) {
            // Each click holds Ctrl, so rows 2, 5 and 7 are added to the selection rather than
            // replacing it.
            notes.Click(row, {.ctrl = true});
        }
        window->accept();
        if (window->isVisible()) {
            return std::nullopt;
        }
        return dialog->Result();
    });
    // Clicking the import button's model runs the lambda above.
    static_cast<ButtonCtrl&>(arp.ButtonOf(IMPORT_MIDI_FILE_BUTTON)->Model()).Click();
    // Lets the editor's writes reach the virtual module before it is read.
    Settle();

    const auto stored = *port->WithModule(
        0, [](emulator::VirtualModule& module) { return module.Model().ArpAt(0, kImportArp); });
    // Rows 2, 5 and 7: D3, F3 and G3 over C3, quavers (code 7), then End.
    const std::vector<emulator::ArpStep> steps = {{2, 82, 7, 0}, {5, 85, 7, 0}, {7, 87, 7, 0}};
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(stored.steps[i], steps[i]) << i;
    }
    // The step after the three imported ones is End, held by the model as this key offset.
    EXPECT_EQ(stored.steps[3].keyOffset, -52);
    EXPECT_EQ(stored.loopPoint, 2);
    // The whole import is one undo step under the editor's import label.
    EXPECT_EQ(arp.Editor().Editor().History().UndoDescription(), ArpEditor::kImportLabel);
}

}  // namespace
}  // namespace tonarch
