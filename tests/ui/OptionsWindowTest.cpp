// "Tonarch Options" offscreen against the virtual module: Setup > Options recolours the open
// main panel and preset editor once OK is pressed; the window shows every item with the tools
// enabled as the dialog says, and OK stays open while the picture's field names no file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QTimer>

#include "controls/ControlTexts.h"
#include "controls/kinds/ButtonCtrls.h"
#include "controls/kinds/PopupSwitchCtrl.h"
#include "module/EmulatorProteusFixture.h"
#include "resources/GlobalResources.h"
#include "services/GlobalConfigurations.h"
#include "support/ScopedEnvironment.h"
#include "support/ScratchFolder.h"
#include "ui/mainpanel/MainMenus.h"
#include "ui/mainpanel/MainPanel.h"
#include "ui/mainpanel/PanelPopups.h"
#include "ui/options/OptionsWindow.h"
#include "ui/preseteditor/PresetEditorWindow.h"
#include "ui/style/Style.h"
#include "ui/widgets/ControlHost.h"
#include "ui/widgets/ControlWidgets.h"
#include "windows/mainpanel/MainPanelPresenter.h"
#include "windows/mainpanel/PanelControls.h"
#include "windows/options/OptionsPresenter.h"
#include "windows/preseteditor/EditPopup.h"

namespace tonarch {
namespace {

// Answers every colour request with colour and ignores the colour passed in, so clicking a swatch
// finishes at once with a known value instead of waiting for a user; the answer is never empty.
class PickedColour : public ColourPicker {
public:
    std::optional<std::uint32_t> Pick(std::uint32_t) override { return colour; }
    std::uint32_t colour = 0;
};

// Returns the first widget of host whose model has its own Parameter with this number. Widgets
// whose model has no own Parameter are skipped, and the result is null when no widget matches.
ControlWidget* WidgetOfRecord(ControlHost& host, std::int32_t number) {
    for (ControlWidget* widget : host.Widgets()) {
        const Parameter* own = widget->Model().Own();
        if (own != nullptr && own->number == number) {
            return widget;
        }
    }
    return nullptr;
}

// Builds the main window as the program does, with the panel as its central widget and the Setup
// menu bar, then opens the preset editor through the panel's switch so that both windows are on
// screen when a test starts.
class OptionsWindowTest : public EmulatorProteusTest {
protected:
    void SetUp() override {
        EmulatorProteusTest::SetUp();
        // Set before the resources are built and initialised, so anything they find through this
        // variable lies inside the test's own scratch folder.
        environment.Set("TONARCH_DATA_DIR", (data.Path() / "data").string());
        resources = std::make_unique<GlobalResources>(GetConfigurations(), GetSettingsStore());
        resources->Init();
        // A global hook. TearDown clears it before the resources it points at are destroyed.
        SetControlResources(resources.get());
        ConnectArpModuleWithoutCache();
        // A failed ASSERT only returns from the helper that raised it, so this check stops SetUp
        // before any window is built over a module that did not connect.
        ASSERT_FALSE(HasFatalFailure());
        // Loads the style from this test's settings before any widget draws.
        Style::Current().ReloadStyle();
        window = std::make_unique<QMainWindow>();
        popups = std::make_unique<QtPanelPopups>(window.get(), *proteus);
        view = std::make_unique<MainPanelPresenter>(*proteus, nullptr, *popups);
        // The presenter needs the popups when it is built and the popups need the presenter as
        // their owner, so the owner can only be set once both exist.
        popups->SetOwner(view.get());
        // Created with the window as parent and then handed to setCentralWidget, so the window
        // deletes it and the raw pointer is never freed by the test.
        panel = new MainPanel(*view, *proteus, window.get());
        window->setCentralWidget(panel);
        // The window is announced before the module, then Settle lets the resulting traffic with
        // the module finish.
        view->OnWindowCreated();
        view->OnModuleConnected();
        Settle();
        MainMenuHooks hooks;
        // Only the Options command does anything; every other menu command is ignored in these
        // tests.
        hooks.run = [this](int id) {
            if (id == menu_command::kOptions) {
                RunOptions(*view, proteus.get(), nullptr, window.get());
            }
        };
        menus = new MainMenus(*window, std::move(hooks));
        window->adjustSize();
        window->show();
        view->PopupSwitch(panel_item::kEditPreset).Click();
        Settle();
        // The editor is found by its popup name. The casts give null, and the assertions fail, if
        // the popup or its window is of another kind.
        auto* made = dynamic_cast<QtPanelPopup*>(view->FindPanelPopup(EditPopup::kName));
        ASSERT_NE(made, nullptr);
        editor = dynamic_cast<PresetEditorWindow*>(made->Window());
        ASSERT_NE(editor, nullptr);
        editor->adjustSize();
        QApplication::processEvents();
    }
    void TearDown() override {
        // Cleared first: each test's picker is a local object that is already gone by the time
        // TearDown runs.
        SetColourPicker(nullptr);
        // The window goes first and takes the panel and editor widgets with it, before the
        // presenter and popups whose controls they draw.
        window.reset();
        view.reset();
        popups.reset();
        SetControlResources(nullptr);
        resources.reset();
        EmulatorProteusTest::TearDown();
        // The next test draws in the colours of its own settings.
        Style::Current().ReloadStyle();
    }

    ScratchFolder data;
    ScopedEnvironment environment;
    std::unique_ptr<GlobalResources> resources;
    std::unique_ptr<QMainWindow> window;
    std::unique_ptr<QtPanelPopups> popups;
    std::unique_ptr<MainPanelPresenter> view;
    MainPanel* panel = nullptr;
    MainMenus* menus = nullptr;
    PresetEditorWindow* editor = nullptr;
};

TEST_F(OptionsWindowTest, OptionsFromTheSetupMenuRecoloursTheOpenPanelAndPresetEditor) {
    ASSERT_TRUE(editor->isVisible());
    // Snapshots taken before the change, to compare with the repainted windows at the end.
    const QImage panelBefore = panel->grab().toImage();
    const QImage editorBefore = editor->grab().toImage();
    constexpr std::uint32_t kDeepRed = 0x00000090;  // 0x00BBGGRR
    PickedColour picker;
    picker.colour = kDeepRed;
    SetColourPicker(&picker);

    bool shown = false;
    // Triggering the menu item opens a modal dialog with its own event loop. A zero timer fires
    // inside that loop and lets the test act on the open dialog. When the dialog is missing, it is
    // rejected so that the modal loop ends and the trigger returns.
    QTimer::singleShot(0, window.get(), [&] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* options = dynamic_cast<OptionsWindow*>(modal);
        ControlWidget* swatch =
            options != nullptr ? WidgetOfRecord(options->Host(), OptionsPresenter::kFirstColour)
                               : nullptr;
        if (swatch == nullptr) {
            ADD_FAILURE() << "no Options window with its background swatch";
            if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                dialog->reject();
            }
            return;
        }
        shown = true;
        EXPECT_EQ(options->windowTitle(), QStringLiteral("Tonarch Options"));
        // The click asks the picker, which answers kDeepRed, for the swatch of the first colour.
        static_cast<ButtonCtrl&>(swatch->Model()).Click();
        // Nothing changes before OK.
        EXPECT_NE(Style::Current().Colours().background, kDeepRed);
        options->accept();
    });
    // Goes through the menu's own action, so the hooks wired in SetUp are what open the dialog.
    QAction* item = menus->CommandAction(menu_command::kOptions);
    ASSERT_NE(item, nullptr);
    // Returns only after the lambda has accepted or rejected the dialog.
    item->trigger();
    // Still false when the timer found no usable Options window.
    ASSERT_TRUE(shown);

    // The picked value is saved to the configuration and also applied to the current style.
    EXPECT_EQ(GetConfigurations().GetNumber(ConfigOption::ConfigBackgroundColour), kDeepRed);
    EXPECT_EQ(Style::Current().Colours().background, kDeepRed);
    // Lets the repaints queued by the style change run before the windows are grabbed again.
    QApplication::processEvents();
    EXPECT_NE(panel->grab().toImage(), panelBefore);
    EXPECT_NE(editor->grab().toImage(), editorBefore);
}

TEST_F(OptionsWindowTest, TheWindowShowsEveryItemAndOkStaysOpenWhileThePictureIsMissing) {
    // Built directly, without the menu, from the values the configuration holds now; the window is
    // not modal here.
    OptionsPresenter dialog(view.get(), OptionsValues::Read(GetConfigurations()),
                            {.module = proteus.get(), .resources = resources.get()});
    OptionsWindow options(dialog, window.get());
    for (const OptionsPresenter::Item& item : OptionsPresenter::kItems) {
        SCOPED_TRACE(item.caption);
        ControlWidget* widget = WidgetOfRecord(options.Host(), item.record);
        ASSERT_NE(widget, nullptr);
        // Each widget's enabled state must match what the presenter reports for its record.
        EXPECT_EQ(widget->isEnabled(), dialog.IsItemEnabled(item.record));
    }
    // Connected: the cache can be rebuilt; no editors are plugged in, nor a file chooser.
    EXPECT_TRUE(WidgetOfRecord(options.Host(), OptionsPresenter::kRecreate)->isEnabled());
    EXPECT_FALSE(WidgetOfRecord(options.Host(), OptionsPresenter::kEditMappings)->isEnabled());
    EXPECT_FALSE(WidgetOfRecord(options.Host(), OptionsPresenter::kEditNames)->isEnabled());

    options.show();
    // A path inside the scratch folder that names no file.
    options.BitmapField().setText(QString::fromStdString((data.Path() / "none.bmp").string()));
    // Queues the answer for the coming message box, so the refused OK does not wait for a user.
    messages.Answer(kButtonOk);
    options.accept();
    // OK was refused, so the window stays open.
    EXPECT_TRUE(options.isVisible());
    ASSERT_FALSE(messages.Shown().empty());
    EXPECT_EQ(messages.Shown().back().text, "Background bitmap file does not exist");
    options.BitmapField().clear();
    // With the field empty the check passes, the dialog closes as accepted, and the presenter
    // keeps no picture.
    options.accept();
    EXPECT_EQ(options.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Values().backgroundBitmap, "");
}

}  // namespace
}  // namespace tonarch
