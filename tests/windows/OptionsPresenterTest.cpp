// "Options" without pixels: the records carry the values in and out, OK refuses a background
// picture that is not there, the tools ask what they should and only when they can, Cancel keeps
// what the tools did and drops the rest, and the Setup menu's command writes the options back.
#include <gtest/gtest.h>

#include <fstream>

#include "controls/FakeListener.h"
#include "controls/kinds/ButtonCtrls.h"
#include "module/EmulatorProteusFixture.h"
#include "resources/GlobalResources.h"
#include "services/GlobalConfigurations.h"
#include "support/ScratchFolder.h"
#include "windows/filedialogs/FileChooser.h"
#include "windows/mainpanel/MenuCommands.h"
#include "windows/options/DocumentTextEditor.h"
#include "windows/options/OptionsCommand.h"
#include "windows/options/OptionsPresenter.h"

namespace tonarch {
namespace {

// The text every scripted mappings editor returns. It is checked later through GetMappingsXML to
// see whether it was stored.
constexpr const char* kEditedMappings = "<Mappings><DEVICE ID=\"Studio\"/></Mappings>";

// Edits as a user would: the new text replaces the old, or the user cancels.
class ScriptedDocumentEditor : public DocumentTextEditor {
public:
    // Records each text it is shown. When accept is true it replaces the text with result;
    // otherwise it leaves the text alone and returns false, as a cancelled edit would.
    explicit ScriptedDocumentEditor(std::string result, bool accept = true)
        : result_(std::move(result)), accept_(accept) {}
    bool Edit(std::string& text) override {
        shown.push_back(text);
        if (accept_) {
            text = result_;
        }
        return accept_;
    }
    std::vector<std::string> shown;

private:
    std::string result_;
    bool accept_;
};

// Records the initial colour of each call and returns answer. An empty answer means the user
// cancelled.
class ScriptedColourPicker : public ColourPicker {
public:
    std::optional<std::uint32_t> Pick(std::uint32_t initial) override {
        initials.push_back(initial);
        return answer;
    }
    std::optional<std::uint32_t> answer;
    std::vector<std::uint32_t> initials;
};

// Records every request and returns answer. An empty answer means no file was chosen.
class ScriptedFiles : public FileChooser {
public:
    std::optional<ChosenFile> Choose(const FileRequest& request) override {
        requests.push_back(request);
        return answer;
    }
    std::optional<ChosenFile> answer;
    std::vector<FileRequest> requests;
};

// Colour i is 0x00102030 + i, so colour 0 is 0x102030, colour 5 is 0x102035 and colour 8 is
// 0x102038, matching the cases. skipLcd and tradNames keep their defaults, which the cases read as
// 0.
OptionsValues SomeValues() {
    OptionsValues values;
    values.screenReader = true;
    values.cacheUserData = true;
    for (std::size_t i = 0; i < values.colours.size(); ++i) {
        values.colours[i] = 0x00102030u + static_cast<std::uint32_t>(i);
    }
    values.backgroundBitmap = "/pictures/wood.bmp";
    return values;
}

// A control's change: the record's value moves on and the dialog is asked to edit it.
bool Change(OptionsPresenter& dialog, std::int32_t number, std::int32_t value) {
    // The record takes the new value first, and the dialog then handles it as a control's edit.
    // The result is whatever ParameterEdit returns.
    Parameter& record = dialog.Record(number);
    record.ChangeValue(value);
    return dialog.ParameterEdit(record);
}

// Buttons are pressed by setting their record to 1.
bool Press(OptionsPresenter& dialog, std::int32_t number) {
    return Change(dialog, number, 1);
}

// True when the owner received an edit of SETUP_RELOAD_NOTIFIER among all the edits sent to it.
bool ReloadWasSent(const FakeListener& owner) {
    const auto numbers = owner.EditedNumbers();
    return std::find(numbers.begin(), numbers.end(), SETUP_RELOAD_NOTIFIER) != numbers.end();
}

class OptionsPresenterTest : public ::testing::Test {
protected:
    // The scripted messages are installed for each test and removed afterwards, so no box from one
    // test reaches another's script.
    void SetUp() override { SetUserMessages(&messages); }
    void TearDown() override { SetUserMessages(nullptr); }

    FakeListener owner;
    ScriptedUserMessages messages;
    // Built on the global configurations and settings store. The mapping and names tools store
    // their results here.
    GlobalResources resources{GetConfigurations(), GetSettingsStore()};
};

TEST_F(OptionsPresenterTest, EachRecordCarriesItsValueInAndOut) {
    OptionsPresenter dialog(&owner, SomeValues(), {});
    EXPECT_EQ(dialog.Title(), "Tonarch Options");
    EXPECT_EQ(dialog.TooltipId(), 0);
    struct Case {
        std::int32_t record;
        std::int32_t before;
        std::int32_t after;
        std::function<std::int64_t(const OptionsValues&)> read;
    };
    const Case cases[] = {
        {OptionsPresenter::kScreenReader, 1, 0,
         [](const OptionsValues& v) { return v.screenReader; }},
        {OptionsPresenter::kSkipLcd, 0, 1, [](const OptionsValues& v) { return v.skipLcd; }},
        {OptionsPresenter::kCacheUserData, 1, 0,
         [](const OptionsValues& v) { return v.cacheUserData; }},
        {OptionsPresenter::kTradNames, 0, 1, [](const OptionsValues& v) { return v.tradNames; }},
        {OptionsPresenter::kFirstColour, 0x102030, 0x0000FF,
         [](const OptionsValues& v) { return v.colours[0]; }},
        {OptionsPresenter::kFirstColour + 5, 0x102035, 0xFFEEDD,
         [](const OptionsValues& v) { return v.colours[5]; }},
        {OptionsPresenter::kFirstColour + 8, 0x102038, 0x000000,
         [](const OptionsValues& v) { return v.colours[8]; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        // Before the change, the record and Values() agree. After the change, Values() follows the
        // record, so the record is the only path a value takes into the options.
        EXPECT_EQ(dialog.Record(c.record).value, c.before);
        EXPECT_EQ(c.read(dialog.Values()), c.before);
        EXPECT_TRUE(Change(dialog, c.record, c.after));
        EXPECT_EQ(c.read(dialog.Values()), c.after);
    }
    EXPECT_EQ(dialog.Record(OptionsPresenter::kBitmap).text, "/pictures/wood.bmp");
    Parameter& field = dialog.Record(OptionsPresenter::kBitmap);
    field.ChangeText("/pictures/stone.png");
    EXPECT_TRUE(dialog.ParameterEdit(field));
    EXPECT_EQ(dialog.Values().backgroundBitmap, "/pictures/stone.png");
    // Nothing of the dialog's own reaches the window that opened it.
    EXPECT_TRUE(owner.edits.empty());
    // The dialog answers a request for its own record itself, and the owner sees no request.
    EXPECT_TRUE(dialog.ParameterRequest(dialog.Record(OptionsPresenter::kSkipLcd)));
    EXPECT_TRUE(owner.requests.empty());
}

TEST_F(OptionsPresenterTest, OkRefusesABackgroundPictureThatIsNotThereAndTakesAnEmptyOne) {
    ScratchFolder folder;
    const std::filesystem::path picture = folder.Path() / "wood.bmp";
    // A real file containing "BM" makes the accepted path exist. The missing name and the folder
    // itself must each be refused with one box.
    std::ofstream(picture) << "BM";
    OptionsPresenter dialog(&owner, SomeValues(), {});

    // Each refusal needs its answer queued before the box appears. Only two are queued, and
    // Unexpected confirms that no other box was shown.
    messages.Answer(kButtonOk);
    EXPECT_FALSE(dialog.Ok((folder.Path() / "missing.bmp").string()));
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].caption, "Tonarch Options");
    EXPECT_EQ(messages.Shown()[0].text, "Background bitmap file does not exist");
    // A folder is no picture either.
    messages.Answer(kButtonOk);
    EXPECT_FALSE(dialog.Ok(folder.Path().string()));

    EXPECT_TRUE(dialog.Ok(picture.string()));
    EXPECT_EQ(dialog.Values().backgroundBitmap, picture.string());
    // Empty: the built-in picture.
    EXPECT_TRUE(dialog.Ok(""));
    EXPECT_EQ(dialog.Values().backgroundBitmap, "");
    EXPECT_EQ(messages.Shown().size(), 2u);
    EXPECT_FALSE(messages.Unexpected());
}

TEST_F(OptionsPresenterTest, WithoutAModuleNothingRebuildsTheCacheAndTheMappingsAskNothing) {
    ScriptedDocumentEditor mappings(kEditedMappings);
    // No module is given, so Recreate is disabled. The mappings editor is plugged in, so its
    // button is enabled, while Browse has no file chooser and stays disabled.
    OptionsPresenter dialog(&owner, SomeValues(), {.resources = &resources, .mappings = &mappings});
    EXPECT_FALSE(dialog.IsItemEnabled(OptionsPresenter::kRecreate));
    EXPECT_TRUE(dialog.IsItemEnabled(OptionsPresenter::kEditMappings));
    // No names editor is plugged in: its button is disabled and does nothing.
    EXPECT_FALSE(dialog.IsItemEnabled(OptionsPresenter::kEditNames));
    EXPECT_FALSE(dialog.IsItemEnabled(OptionsPresenter::kBrowse));

    // Pressing a disabled button still returns true, but shows no box and sends nothing to the
    // owner.
    EXPECT_TRUE(Press(dialog, OptionsPresenter::kRecreate));
    EXPECT_TRUE(Press(dialog, OptionsPresenter::kEditNames));
    EXPECT_TRUE(messages.Shown().empty());
    EXPECT_TRUE(owner.edits.empty());

    // With no module to rebuild, the edited mappings are stored at once and nothing is asked. The
    // owner then gets only the reload notifier.
    EXPECT_TRUE(Press(dialog, OptionsPresenter::kEditMappings));
    ASSERT_EQ(mappings.shown.size(), 1u);
    EXPECT_EQ(resources.GetMappingsXML(), kEditedMappings);
    EXPECT_TRUE(messages.Shown().empty());
    // Every window reads again what it shows.
    EXPECT_EQ(owner.EditedNumbers(), (std::vector<std::int32_t>{SETUP_RELOAD_NOTIFIER}));
}

TEST_F(OptionsPresenterTest,
       NoEditorPluggedInDisablesBothEditButtonsAndACancelledEditChangesNothing) {
    // Given only resources, so neither document editor is plugged in.
    OptionsPresenter bare(&owner, SomeValues(), {.resources = &resources});
    EXPECT_FALSE(bare.IsItemEnabled(OptionsPresenter::kEditMappings));
    EXPECT_FALSE(bare.IsItemEnabled(OptionsPresenter::kEditNames));

    const std::string before = resources.GetNamesXML();
    // This names editor cancels. It is shown the current names text, nothing is stored and no
    // reload is sent.
    ScriptedDocumentEditor names("<Proteus></Proteus>", false);
    OptionsPresenter dialog(&owner, SomeValues(), {.resources = &resources, .names = &names});
    EXPECT_TRUE(dialog.IsItemEnabled(OptionsPresenter::kEditNames));
    EXPECT_TRUE(Press(dialog, OptionsPresenter::kEditNames));
    EXPECT_EQ(names.shown, (std::vector<std::string>{before}));
    EXPECT_EQ(resources.GetNamesXML(), before);
    EXPECT_FALSE(ReloadWasSent(owner));
}

TEST_F(OptionsPresenterTest, ASwatchKeepsTheColourAsBlueGreenRed) {
    ScriptedColourPicker picker;
    // The picker is installed globally, so it must be cleared at the end, after the swatch is
    // unregistered.
    SetColourPicker(&picker);
    OptionsPresenter dialog(&owner, SomeValues(), {});
    ColourSwatchCtrl highlight(dialog);
    // The swatch is bound to colour record 3 and registered with the dialog. Its first pick starts
    // from SomeValues' 0x00102033, and the picked value is stored unchanged in both the options
    // and the swatch.
    highlight.BindOne(nullptr, 0, dialog.Record(OptionsPresenter::kFirstColour + 3));
    dialog.RegisterControl(highlight);

    picker.answer = 0x00336699;  // red 0x99, green 0x66, blue 0x33
    highlight.Click();
    EXPECT_EQ(picker.initials, (std::vector<std::uint32_t>{0x00102033}));
    EXPECT_EQ(dialog.Values().colours[3], 0x00336699u);
    EXPECT_EQ(highlight.Colour(), 0x00336699u);
    // Cancelled, it stays.
    picker.answer.reset();
    highlight.Click();
    EXPECT_EQ(dialog.Values().colours[3], 0x00336699u);
    dialog.UnregisterControl(highlight);
    SetColourPicker(nullptr);
}

TEST_F(OptionsPresenterTest, BrowsingOffersBitmapsAndPicturesAndPutsTheChoiceInTheField) {
    ScriptedFiles files;
    OptionsPresenter dialog(&owner, SomeValues(), {.files = &files});
    // With no answer set, browsing sends one open request and leaves the field on the current
    // picture.
    EXPECT_TRUE(Press(dialog, OptionsPresenter::kBrowse));
    ASSERT_EQ(files.requests.size(), 1u);
    const FileRequest& request = files.requests[0];
    EXPECT_FALSE(request.save);
    EXPECT_EQ(request.filters,
              (std::vector<FileTypeFilter>{"Bitmap Files (*.bmp)", "Pictures (*.png *.jpg *.jpeg)",
                                           "All Files (*.*)"}));
    EXPECT_EQ(request.defaultExtension, "bmp");
    EXPECT_EQ(request.initialPath, "/pictures/wood.bmp");
    EXPECT_EQ(dialog.Record(OptionsPresenter::kBitmap).text, "/pictures/wood.bmp");

    // The chosen path replaces both the field text and the stored background bitmap.
    files.answer = ChosenFile{"/pictures/marble.jpg", 2};
    EXPECT_TRUE(Press(dialog, OptionsPresenter::kBrowse));
    EXPECT_EQ(dialog.Record(OptionsPresenter::kBitmap).text, "/pictures/marble.jpg");
    EXPECT_EQ(dialog.Values().backgroundBitmap, "/pictures/marble.jpg");
}

// Setup > Options: the dialog starts from the options; OK writes every value back and applies
// the style, Cancel keeps the mappings the tools stored but drops the switches and colours.
TEST_F(OptionsPresenterTest, TheMenuCommandWritesBackOnOkAndKeepsOnlyTheMappingsOnCancel) {
    const MenuCommand* command = FindMenuCommand(menu_command::kOptions);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->menu, MainMenu::kSetup);
    // Available on a default MenuState, that is, with no module connected.
    EXPECT_TRUE(IsAvailable(*command, MenuState{}));

    GlobalConfigurations& options = GetConfigurations();
    // Writing SomeValues and reading it back gives the stored baseline, and confirms Write and
    // Read agree.
    SomeValues().Write(options);
    const OptionsValues stored = OptionsValues::Read(options);
    EXPECT_EQ(stored, SomeValues());
    ScriptedDocumentEditor mappings(kEditedMappings);
    int reloads = 0;
    // Each run checks that the dialog starts from the stored options, then changes one switch and
    // one colour and edits the mappings.
    const auto edit = [](OptionsPresenter& dialog) {
        EXPECT_TRUE(dialog.Values() == SomeValues());
        Change(dialog, OptionsPresenter::kSkipLcd, 1);
        Change(dialog, OptionsPresenter::kFirstColour + 1, 0x00ABCDEF);
        Press(dialog, OptionsPresenter::kEditMappings);
    };
    // The cancel run returns false, so the command returns false, the options stay as stored and
    // the style is not reloaded. The mappings the editor stored remain.
    OptionsCommandHooks cancel{.run =
                                   [&](OptionsPresenter& dialog) {
                                       edit(dialog);
                                       return false;
                                   },
                               .reloadStyle = [&] { ++reloads; }};
    EXPECT_FALSE(RunOptionsCommand(owner, options, {.resources = &resources, .mappings = &mappings},
                                   cancel));
    EXPECT_EQ(OptionsValues::Read(options), stored);
    EXPECT_EQ(resources.GetMappingsXML(), kEditedMappings);
    EXPECT_EQ(reloads, 0);

    // Ok("") accepts the empty picture, so the written bitmap is empty. The changed switch and
    // colour are written, untouched values keep theirs, and the style reloads once.
    OptionsCommandHooks ok{.run =
                               [&](OptionsPresenter& dialog) {
                                   edit(dialog);
                                   return dialog.Ok("");
                               },
                           .reloadStyle = [&] { ++reloads; }};
    EXPECT_TRUE(
        RunOptionsCommand(owner, options, {.resources = &resources, .mappings = &mappings}, ok));
    const OptionsValues written = OptionsValues::Read(options);
    EXPECT_TRUE(written.skipLcd);
    EXPECT_TRUE(written.screenReader);
    EXPECT_EQ(written.colours[1], 0x00ABCDEFu);
    EXPECT_EQ(written.colours[0], 0x00102030u);
    EXPECT_EQ(written.backgroundBitmap, "");
    EXPECT_EQ(reloads, 1);
}

// Against the virtual module: while it is connected and identified, the cache is rebuilt on
// request, and new mappings offer to rebuild it.
class OptionsPresenterModuleTest : public EmulatorProteusTest {
protected:
    void SetUp() override {
        EmulatorProteusTest::SetUp();
        // A small arp profile is enough for a connected, identified module whose cache can be
        // built.
        AddModule(emulator::TinyArpProfile());
        Connect();
        ASSERT_TRUE(proteus->IsInitialised());
    }

    // Requests for the names of the module's objects, which only a cache build sends now.
    std::size_t NameRequests() { return Sent(0x0C); }

    FakeListener owner;
    GlobalResources resources{GetConfigurations(), GetSettingsStore()};
};

TEST_F(OptionsPresenterModuleTest, RecreateAsksFirstAndMappingsOfferToRebuild) {
    ScriptedDocumentEditor mappings(kEditedMappings);
    // With a connected module, Recreate is enabled.
    OptionsPresenter dialog(
        &owner, SomeValues(),
        {.module = proteus.get(), .resources = &resources, .mappings = &mappings});
    EXPECT_TRUE(dialog.IsItemEnabled(OptionsPresenter::kRecreate));

    // Baselines for message boxes and name requests. Answering No to the overwrite question sends
    // no name request.
    const std::size_t earlier = messages.Shown().size();
    const std::size_t before = NameRequests();
    messages.Answer(kButtonNo);
    EXPECT_TRUE(Press(dialog, OptionsPresenter::kRecreate));
    ASSERT_EQ(messages.Shown().size(), earlier + 1);
    EXPECT_EQ(messages.Shown()[earlier].text,
              "Are you sure you want to overwrite your initialisation file?");
    EXPECT_EQ(NameRequests(), before);

    // Answering Yes rebuilds the cache, which sends name requests.
    messages.Answer(kButtonYes);
    EXPECT_TRUE(Press(dialog, OptionsPresenter::kRecreate));
    EXPECT_GT(NameRequests(), before);

    // With a module, stored mappings bring a second question. Answering No sends no new name
    // request, yet the reload is still sent.
    messages.Answer(kButtonNo);
    const std::size_t rebuilt = NameRequests();
    EXPECT_TRUE(Press(dialog, OptionsPresenter::kEditMappings));
    ASSERT_EQ(messages.Shown().size(), earlier + 3);
    EXPECT_EQ(messages.Shown()[earlier + 2].text,
              "Would you like to recreate the intiialisation file with the new mappings?");
    EXPECT_EQ(NameRequests(), rebuilt);
    EXPECT_TRUE(ReloadWasSent(owner));
    EXPECT_FALSE(messages.Unexpected());

    // Closing the port disables Recreate again.
    proteus->ClosePort();
    EXPECT_FALSE(dialog.IsItemEnabled(OptionsPresenter::kRecreate));
}

}  // namespace
}  // namespace tonarch
