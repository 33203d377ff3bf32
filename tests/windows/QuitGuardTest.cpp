// The question before the editor ends, on the virtual module under a bare root: the preset
// editor with its tuning editor and the setup editor each holding changes, Yes through the
// window's own Apply or Store, No dropping them, Cancel stopping the quit; several windows asked
// in turn; nothing asked when nothing is unapplied.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>

#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/ModuleRoot.h"
#include "controls/kinds/ButtonCtrls.h"
#include "controls/kinds/TrackerCtrl.h"
#include "emulator/model/TuningTable.h"
#include "module/EmulatorProteusFixture.h"
#include "services/GlobalConfigurations.h"
#include "support/ScratchFolder.h"
#include "windows/filedialogs/FileChooser.h"
#include "windows/mainpanel/QuitGuard.h"
#include "windows/mainpanel/WindowlessPopup.h"
#include "windows/preseteditor/EditPopup.h"
#include "windows/setupeditor/SetupInfoPopup.h"
#include "windows/tuningeditor/TuningEditPopup.h"

namespace tonarch {
namespace {

// The user tuning the preset is set to play, the user preset slot saves go to, the setup slot
// stores go to, the setup row whose volume is edited, and the tuning column whose coarse value is
// edited.
constexpr std::int32_t kQuitUserTuning = 12;
constexpr std::int32_t kQuitSavePreset = 9;
constexpr std::int32_t kQuitStoreSetup = 5;
constexpr std::size_t kQuitSetupRow = 2;
constexpr int kQuitTuningColumn = 3;

// Listener for every window opened here; returning true lets each window close whenever it is
// asked to.
struct QuitHolder : PopupListener {
    bool OnPopupClosing() override { return true; }
};

// File chooser that answers with path, or with no file when path is empty, as a cancelled choice
// would.
class QuitFile : public FileChooser {
public:
    std::optional<ChosenFile> Choose(const FileRequest&) override {
        return path.empty() ? std::nullopt : std::optional<ChosenFile>(ChosenFile{path, 1});
    }
    std::filesystem::path path;
};

// Selects which of the three windows a helper changes, checks or asks about.
enum class QuitWindow { kPreset, kTuning, kSetup };

class QuitGuardTest : public EmulatorProteusTest {
protected:
    // Builds the three windows the quit asks about. Only the tuning name gets a real
    // TuningEditPopup from the factory; the preset editor's other owned names get bare Popups. The
    // tuning editor is opened after the preset editor that owns it, and the setup editor is opened
    // last. Baselines are read only once everything has settled.
    void SetUp() override {
        EmulatorProteusTest::SetUp();
        ConnectArpModuleWithoutCache();
        ASSERT_FALSE(HasFatalFailure());
        // The tuning editor's Apply writes a tuning dump, so the module must support tuning dumps
        // or the tuning cases cannot be kept.
        ASSERT_TRUE(proteus->HasCapability(Proteus::kCapabilityTuningDumps));
        ASSERT_TRUE(proteus->Setup().ValidateSetupBuffer());
        root = std::make_unique<ModuleRoot>(*proteus);
        // The preset plays the first user tuning, which the tuning editor then edits.
        Parameter tune = proteus->FindParameter(PRESET_KBD_TUNE);
        tune.ChangeValue(kQuitUserTuning);
        // Set through the client before the preset editor exists, so the editor and its tuning
        // popup start on the user tuning, as the check after Settle confirms.
        ASSERT_TRUE(proteus->ParameterEdit(tune));

        preset = std::make_unique<EditPopup>(*root, *proteus);
        preset->Initialise();
        preset->InitialiseWindow([this](const std::string& name) -> std::unique_ptr<PanelPopup> {
            if (name == TuningEditPopup::kName) {
                return std::make_unique<WindowlessPopup>(
                    std::make_unique<TuningEditPopup>(*preset, *proteus));
            }
            return std::make_unique<WindowlessPopup>(
                std::make_unique<Popup>(name, false, preset.get()));
        });
        // saveInto is read at call time, so a test that resets it makes the save choice come back
        // empty and the save is cancelled; storeInto works the same way for the setup.
        preset->SetChooseSavePreset([this](std::int32_t) { return saveInto; });
        preset->Refresh();
        preset->Open(&holder, "");
        tuning =
            dynamic_cast<TuningEditPopup*>(&preset->OwnedPopup(TuningEditPopup::kName)->Logic());
        ASSERT_NE(tuning, nullptr);
        tuning->Open(&holder, "");

        setup = std::make_unique<SetupInfoPopup>(*root, *proteus);
        setup->Initialise();
        setup->SetFileChooser(&files);
        setup->SetChooseSetup([this](bool) { return storeInto; });
        setup->Refresh();
        setup->Open(&holder, "");
        Settle();
        ASSERT_EQ(tuning->Editor().SelectedTuning(), kQuitUserTuning);

        // Kept and StillHeard compare against these baselines, taken after every window has
        // settled on the module's state.
        savedPreset = SavedFrequency();
        storedSetup = StoredVolume();
        storedTuning = ModuleTuning();
    }
    // Releases the setup and preset editors before the root they were built from. tuning is a raw
    // pointer reached through the preset editor and is not reset here.
    void TearDown() override {
        setup.reset();
        preset.reset();
        root.reset();
        EmulatorProteusTest::TearDown();
    }

    // Asks the windows the root gives, in their order, and settles afterwards so that whatever the
    // answers sent has reached the module before the checks run.
    bool Quit() {
        const bool quits = MayQuit(WindowsAskedAtQuit(*root));
        Settle();
        return quits;
    }

    // Gives the UnappliedChanges side of each window; kSetup breaks out to the final return so
    // every path returns a window.
    UnappliedChanges& Of(QuitWindow window) {
        switch (window) {
            case QuitWindow::kPreset:
                return *preset;
            case QuitWindow::kTuning:
                return *tuning;
            case QuitWindow::kSetup:
                break;
        }
        return *setup;
    }

    // A change the module hears at once and does not keep: the edit buffer's filter, a key of
    // the user tuning, a channel's volume in the current setup.
    void Change(QuitWindow window) {
        switch (window) {
            case QuitWindow::kPreset: {
                TrackerCtrl& frequency = *preset->Made(edit_item::kFrequency).tracker;
                // With the edit buffer at 100 and the saved preset at 90, Other skips both and
                // picks 120, so the edit differs from both what plays and what is saved.
                edited = Other({EditBufferFrequency(), savedPreset}, {90, 100, 120});
                ASSERT_TRUE(frequency.Commit(edited));
                break;
            }
            case QuitWindow::kTuning: {
                TrackerCtrl& coarse = tuning->Coarse(kQuitTuningColumn);
                // The coarse value flips between 64 and 65, so the key always changes; edited is
                // not set for the tuning, because Kept and StillHeard use other tests for it.
                ASSERT_TRUE(coarse.Commit(coarse.Value() == 64 ? 65 : 64));
                break;
            }
            case QuitWindow::kSetup:
                edited =
                    Other({setup->Row(kQuitSetupRow).volume->Value(), storedSetup}, {33, 34, 35});
                ASSERT_TRUE(setup->Row(kQuitSetupRow).volume->Commit(edited));
                break;
        }
        Settle();
        // Every change must count as unapplied, or the quit would ask nothing about it.
        ASSERT_TRUE(Of(window).HasUnapplied());
    }

    // The first candidate that is none of the values the module has.
    static int Other(std::initializer_list<int> taken, std::initializer_list<int> candidates) {
        for (const int candidate : candidates) {
            if (std::find(taken.begin(), taken.end(), candidate) == taken.end()) {
                return candidate;
            }
        }
        // Not reached by the callers here, since two taken values can rule out at most two of the
        // three candidates.
        return *candidates.begin();
    }

    // Whether the window's changes reached the module's memory: the user preset saved, the
    // tuning written back whole, the setup stored.
    bool Kept(QuitWindow window) {
        switch (window) {
            case QuitWindow::kPreset:
                // The saved slot must both differ from its baseline and equal the edit, so a save
                // that wrote something else does not count.
                return SavedFrequency() != savedPreset && SavedFrequency() == edited;
            case QuitWindow::kTuning:
                // Any tuning dump the module received counts; the answer test clears the traffic
                // before quitting, so only dumps sent during the quit are seen.
                return TuningUploads() > 0;
            case QuitWindow::kSetup:
                break;
        }
        return StoredVolume() != storedSetup && StoredVolume() == edited;
    }
    // Whether what the module plays still has the change.
    bool StillHeard(QuitWindow window) {
        switch (window) {
            case QuitWindow::kPreset:
                return EditBufferFrequency() == edited;
            case QuitWindow::kTuning:
                return ModuleTuning() != storedTuning;
            case QuitWindow::kSetup:
                break;
        }
        // Element 1 of the row is the same value StoredVolume reads as the channel's volume, here
        // taken from the setup the module plays rather than the stored one.
        return port->WithModule(0, [](emulator::VirtualModule& module) {
            return module.Model().CurrentSetup().channels.at(kQuitSetupRow)[1];
        }) == edited;
    }

    int EditBufferFrequency() {
        return port->WithModule(0, [](emulator::VirtualModule& module) {
            return module.Model().EditBuffer().Get(LAYER_FILT_FREQ);
        });
    }
    int SavedFrequency() {
        return port->WithModule(0, [](emulator::VirtualModule& module) {
            return module.Model().PresetAt(0, kQuitSavePreset)->Get(LAYER_FILT_FREQ);
        });
    }
    int StoredVolume() {
        return port->WithModule(0, [](emulator::VirtualModule& module) {
            return module.Model().StoredSetup(kQuitStoreSetup)->channels.at(kQuitSetupRow)[1];
        });
    }
    emulator::TuningTable ModuleTuning() {
        return port->WithModule(
            0, [](emulator::VirtualModule& module) { return module.Model().TuningAt(0); });
    }
    int TuningUploads() {
        int uploads = 0;
        // A received message counts as an upload when ParseTuningDump accepts it.
        for (const SysExBytes& bytes : port->Traffic().Received()) {
            uploads += emulator::ParseTuningDump(bytes).has_value() ? 1 : 0;
        }
        return uploads;
    }
    // Texts of every message box shown so far, in order; this list is not cleared between two
    // quits in one test.
    std::vector<std::string> Asked() {
        std::vector<std::string> texts;
        for (const auto& box : messages.Shown()) {
            texts.push_back(box.text);
        }
        return texts;
    }

    std::unique_ptr<ModuleRoot> root;
    std::unique_ptr<EditPopup> preset;
    TuningEditPopup* tuning = nullptr;
    std::unique_ptr<SetupInfoPopup> setup;
    QuitHolder holder;
    QuitFile files;
    // Slots returned by the choose callbacks; resetting one to nullopt makes that choice come back
    // empty.
    std::optional<std::int32_t> saveInto = kQuitSavePreset;
    std::optional<std::int32_t> storeInto = kQuitStoreSetup;
    int savedPreset = 0;
    int storedSetup = 0;
    emulator::TuningTable storedTuning;
    // The value last committed by Change for the preset or setup; Kept and StillHeard compare the
    // module against it.
    int edited = 0;
};

const char* const kQuitPresetQuestion =
    "The Preset Editor window holds changes that are not applied. Apply them before quitting?";
const char* const kQuitTuningQuestion =
    "The Tuning Editor window holds changes that are not applied. Apply them before quitting?";
const char* const kQuitSetupQuestion =
    "The Setup Information window holds changes that are not stored. Store them before "
    "quitting?";

TEST_F(QuitGuardTest, TheTuningEditorIsAskedBeforeThePresetEditorThenTheSetupEditor) {
    const std::vector<UnappliedChanges*> windows = WindowsAskedAtQuit(*root);
    // The tuning editor comes before the preset editor that owns it, and the setup editor comes
    // last.
    EXPECT_EQ(windows, (std::vector<UnappliedChanges*>{tuning, preset.get(), setup.get()}));
    EXPECT_EQ(QuitQuestion(*preset), kQuitPresetQuestion);
    EXPECT_EQ(QuitQuestion(*tuning), kQuitTuningQuestion);
    EXPECT_EQ(QuitQuestion(*setup), kQuitSetupQuestion);
}

TEST_F(QuitGuardTest, NothingUnappliedAsksNothing) {
    // Steps of a history that change nothing the module keeps: a layer chosen, a page turned.
    ASSERT_TRUE(preset->Control(edit_item::kLayer)->Commit(1));
    setup->Button(SetupInfoPopup::kNextItem).Click();
    tuning->Button(NEXT_PARAMETER_BUTTON).Click();
    Settle();
    // Both histories have steps, yet Quit asks nothing, so the question depends on changes that
    // are unapplied and not on whether Undo is possible.
    ASSERT_TRUE(preset->History().CanUndo());
    ASSERT_TRUE(setup->History().CanUndo());
    EXPECT_TRUE(Quit());
    EXPECT_TRUE(messages.Shown().empty());
}

struct QuitAnswerCase {
    const char* name;
    QuitWindow window;
    int answer;
    bool quits;
    // The window's own Apply or Store ran and the module keeps the changes.
    bool kept;
    // The window still holds them.
    bool held;
    // What the module plays still has them (No takes back only the tuning's single-note
    // changes, as the tuning editor's own question does).
    bool heard;
};

// Runs the fixture once for each QuitAnswerCase, named by its name field.
class QuitGuardAnswerTest : public QuitGuardTest,
                            public ::testing::WithParamInterface<QuitAnswerCase> {};

TEST_P(QuitGuardAnswerTest, EachAnswerDoesWhatTheWindowsOwnButtonsDo) {
    const QuitAnswerCase& c = GetParam();
    Change(c.window);
    ASSERT_FALSE(HasFatalFailure());
    // Cleared so that TuningUploads counts only dumps sent while the quit runs.
    port->Traffic().Clear();
    messages.Answer(c.answer);
    // For the preset, Yes saves into a user preset that is asked about again before it is
    // overwritten, so a second Yes is queued for that question.
    if (c.window == QuitWindow::kPreset && c.answer == kButtonYes) {
        messages.Answer(kButtonYes);  // overwrite the user preset
    }
    EXPECT_EQ(Quit(), c.quits);
    const std::vector<std::string> asked = Asked();
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front(), QuitQuestion(Of(c.window)));
    EXPECT_FALSE(messages.Unexpected());
    // No queued answer is left over, so each answer met exactly the question it was queued for.
    EXPECT_EQ(messages.UnusedAnswers(), 0u);
    EXPECT_EQ(Kept(c.window), c.kept);
    EXPECT_EQ(Of(c.window).HasUnapplied(), c.held);
    EXPECT_EQ(StillHeard(c.window), c.heard);
    // Asked again, a window that kept or dropped its changes asks nothing.
    if (c.quits) {
        // This Cancel must stay unused (UnusedAnswers of 1), which shows that the second quit
        // asked no question at all.
        messages.Answer(kButtonCancel);
        EXPECT_TRUE(Quit());
        EXPECT_EQ(messages.UnusedAnswers(), 1u);
    }
}

// Yes keeps the change and clears it; No clears it without keeping it; Cancel keeps it in the
// window and stops the quit. Only TuningNo leaves the module no longer playing the change.
INSTANTIATE_TEST_SUITE_P(
    PerWindow, QuitGuardAnswerTest,
    ::testing::Values(
        QuitAnswerCase{"PresetYes", QuitWindow::kPreset, kButtonYes, true, true, false, true},
        QuitAnswerCase{"PresetNo", QuitWindow::kPreset, kButtonNo, true, false, false, true},
        QuitAnswerCase{"PresetCancel", QuitWindow::kPreset, kButtonCancel, false, false, true,
                       true},
        QuitAnswerCase{"TuningYes", QuitWindow::kTuning, kButtonYes, true, true, false, true},
        QuitAnswerCase{"TuningNo", QuitWindow::kTuning, kButtonNo, true, false, false, false},
        QuitAnswerCase{"TuningCancel", QuitWindow::kTuning, kButtonCancel, false, false, true,
                       true},
        QuitAnswerCase{"SetupYes", QuitWindow::kSetup, kButtonYes, true, true, false, true},
        QuitAnswerCase{"SetupNo", QuitWindow::kSetup, kButtonNo, true, false, false, true},
        QuitAnswerCase{"SetupCancel", QuitWindow::kSetup, kButtonCancel, false, false, true, true}),
    [](const ::testing::TestParamInfo<QuitAnswerCase>& row) { return row.param.name; });

TEST_F(QuitGuardTest, SeveralWindowsAreAskedInTurnAndACancelStopsAtItsWindow) {
    // Changed in the order setup, tuning, preset, yet the questions still come in the root's
    // order, with the tuning first.
    Change(QuitWindow::kSetup);
    Change(QuitWindow::kTuning);
    Change(QuitWindow::kPreset);
    ASSERT_FALSE(HasFatalFailure());
    // No for the tuning, Cancel for the preset: the setup editor is never asked.
    messages.Answer(kButtonNo);
    messages.Answer(kButtonCancel);
    EXPECT_FALSE(Quit());
    EXPECT_EQ(Asked(), (std::vector<std::string>{kQuitTuningQuestion, kQuitPresetQuestion}));
    EXPECT_FALSE(tuning->HasUnapplied());
    EXPECT_TRUE(preset->HasUnapplied());
    EXPECT_TRUE(setup->HasUnapplied());

    // Again: Yes for the preset (and its overwrite question), No for the setup.
    messages.Answer(kButtonYes);
    messages.Answer(kButtonYes);
    messages.Answer(kButtonNo);
    EXPECT_TRUE(Quit());
    const std::vector<std::string> asked = Asked();
    // Asked keeps the first round's two texts, so the five are: tuning, preset, preset again, its
    // overwrite question, and setup. The tuning is not asked again because No dropped its changes.
    ASSERT_EQ(asked.size(), 5u);
    EXPECT_EQ(asked[2], kQuitPresetQuestion);
    EXPECT_EQ(asked[4], kQuitSetupQuestion);
    EXPECT_TRUE(Kept(QuitWindow::kPreset));
    EXPECT_FALSE(Kept(QuitWindow::kSetup));
    EXPECT_FALSE(messages.Unexpected());
}

TEST_F(QuitGuardTest, AYesWhoseSaveIsCancelledStopsTheQuitWithTheChangesKept) {
    Change(QuitWindow::kPreset);
    Change(QuitWindow::kSetup);
    ASSERT_FALSE(HasFatalFailure());
    // With no slot chosen, the save behind Yes is cancelled, the quit stops at the preset, and the
    // setup editor is never asked.
    saveInto.reset();
    messages.Answer(kButtonYes);
    EXPECT_FALSE(Quit());
    EXPECT_EQ(Asked(), std::vector<std::string>{kQuitPresetQuestion});
    EXPECT_TRUE(preset->HasUnapplied());
    EXPECT_FALSE(Kept(QuitWindow::kPreset));
}

TEST_F(QuitGuardTest, ASetupStoredOrSavedToAFileIsNotAskedAboutUntilItChangesAgain) {
    ScratchFolder folder;
    Change(QuitWindow::kSetup);
    ASSERT_FALSE(HasFatalFailure());
    // Storing clears the unapplied state but not the history, so Undo stays possible while Quit
    // asks nothing.
    setup->Button(SetupInfoPopup::kStoreItem).Click();
    Settle();
    ASSERT_TRUE(Kept(QuitWindow::kSetup));
    EXPECT_FALSE(setup->HasUnapplied());
    // Undo still has the edit to take back.
    EXPECT_TRUE(setup->History().CanUndo());
    EXPECT_TRUE(Quit());
    EXPECT_TRUE(messages.Shown().empty());

    // A new edit makes the setup unapplied again; saving it to the chosen file clears that state
    // just as a store does.
    ASSERT_TRUE(setup->Row(kQuitSetupRow + 1).volume->Commit(21));
    EXPECT_TRUE(setup->HasUnapplied());
    files.path = folder.Path() / "gig.syx";
    setup->Button(SetupInfoPopup::kSaveItem).Click();
    Settle();
    ASSERT_TRUE(std::filesystem::exists(files.path));
    EXPECT_FALSE(setup->HasUnapplied());

    // An edit taken back after the store is a change the module does not keep.
    setup->Button(SetupInfoPopup::kUndoItem).Click();
    Settle();
    EXPECT_TRUE(setup->HasUnapplied());
}

}  // namespace
}  // namespace tonarch
