// The preset editor's window offscreen against the virtual module, opened by the main panel's
// switch: a frequency drag and Ctrl+Z, muting a layer (and a mute the module refuses), Apply
// into a user preset, a preset change over a muted layer, the window's size and its texts'
// contrast.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/ControlTexts.h"
#include "controls/kinds/ButtonCtrls.h"
#include "controls/kinds/PopupSwitchCtrl.h"
#include "controls/kinds/SelectCtrl.h"
#include "controls/kinds/TrackerCtrl.h"
#include "emulator/FaultPlan.h"
#include "emulator/model/GeneratedContent.h"
#include "module/transfers/DumpTransfers.h"
#include "protocol/PresetDumpCodec.h"
#include "protocol/ProteusRequests.h"
#include "resources/GlobalResources.h"
#include "services/GlobalConfigurations.h"
#include "support/ScopedEnvironment.h"
#include "support/ScratchFolder.h"
#include "ui/PanelWindowFixture.h"
#include "ui/Readability.h"
#include "ui/dialogs/NameSelectionPopup.h"
#include "ui/mainpanel/MainPanel.h"
#include "ui/mainpanel/PanelPopups.h"
#include "ui/preseteditor/PresetEditorWindow.h"
#include "ui/widgets/ControlWidgets.h"
#include "windows/mainpanel/MainPanelPresenter.h"

namespace tonarch {
namespace {

// The ROM id used both to select presets and to generate the expected preset contents, so the two
// sides agree.
constexpr std::int32_t kEditorCoreRom = 3;

// A name as the editor keeps it: without the blanks that pad it on the module.
std::string TrimmedName(std::string name) {
    // Only trailing blanks are dropped: "Pad  " becomes "Pad", a name of blanks alone becomes "",
    // and inner blanks stay.
    while (!name.empty() && name.back() == ' ') {
        name.pop_back();
    }
    return name;
}

// The first preset of the core ROM from first on whose third layer plays an instrument.
std::int32_t PresetWithThreeLayers(int first = 0) {
    // The tests rely on GeneratedPreset giving the same content the virtual module serves for this
    // profile.
    const emulator::ModuleProfile profile = emulator::ArpModuleProfile();
    // Has no upper bound: the loop ends only when a preset with an instrument on layer index 2 is
    // found.
    for (int number = first;; ++number) {
        if (emulator::GeneratedPreset(profile, kEditorCoreRom, number).Get(LAYER_INSTRUMENT, 2) !=
            0) {
            return number;
        }
    }
}

class PresetEditorWindowTest : public PanelWindowTest {
protected:
    void SetUp() override {
        // PanelWindowTest has no SetUp of its own, so this is the base fixture's SetUp.
        EmulatorProteusTest::SetUp();
        environment.Set("TONARCH_DATA_DIR", (data.Path() / "data").string());
        resources = std::make_unique<GlobalResources>(GetConfigurations(), GetSettingsStore());
        resources->Init();
        SetControlResources(resources.get());
        ConnectArpModuleWithoutCache();
        ASSERT_FALSE(HasFatalFailure());
        MountPanel();
        StartPanel();
        // Opened as the user opens it.
        editorWindow = OpenFromPanel<PresetEditorWindow>(panel_item::kEditPreset, EditPopup::kName);
        ASSERT_NE(editorWindow, nullptr);
        editorWindow->adjustSize();
        QApplication::processEvents();
        // Each call records the proposed preset number and returns destination. Destination is
        // empty unless a test sets it first.
        Editor().SetChooseSavePreset([this](std::int32_t proposed) {
            proposals.push_back(proposed);
            return destination;
        });
    }
    void TearDown() override {
        // Unmounts the panel before the control resources its widgets use are cleared.
        UnmountPanel();
        SetControlResources(nullptr);
        resources.reset();
        EmulatorProteusTest::TearDown();
    }

    EditPopup& Editor() const { return editorWindow->Editor(); }
    QWidget& Widget(int item) const { return *editorWindow->WidgetOf(item); }
    ControlWidget& Control(int item) const {
        return *dynamic_cast<ControlWidget*>(editorWindow->WidgetOf(item));
    }

    // Every event names the left button. buttons gives the state after the event, which is why the
    // release passes NoButton.
    static void Mouse(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(at), widget.mapToGlobal(QPointF(at)), Qt::LeftButton,
                          buttons, Qt::NoModifier);
        QApplication::sendEvent(&widget, &event);
    }
    static void Click(QWidget& widget) {
        const QPoint middle = widget.rect().center();
        Mouse(widget, QEvent::MouseButtonPress, middle, Qt::LeftButton);
        Mouse(widget, QEvent::MouseButtonRelease, middle, Qt::NoButton);
    }
    // The press and release are both sent to the frequency slider's widget, so Ctrl+Z and Ctrl+Y
    // are handled from inside the editor window.
    void Key(int key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(&Widget(edit_item::kFrequency), &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers);
        QApplication::sendEvent(&Widget(edit_item::kFrequency), &release);
    }

    void SelectPreset(std::int32_t number) {
        // Works on a copy of the parameter, which only takes effect once the presenter accepts the
        // edit.
        Parameter preset = proteus->FindParameter(MULTIMODE_PRESET);
        preset.ChangeValue(number, kEditorCoreRom);
        ASSERT_TRUE(view->ParameterEdit(preset));
        Settle();
    }
    // Reads the virtual module's edit buffer rather than the editor's controls, so each check sees
    // what actually reached the module.
    int EditBuffer(int number, int layer = 0) {
        return port->WithModule(0, [number, layer](emulator::VirtualModule& module) {
            return module.Model().EditBuffer().Get(number, layer);
        });
    }
    std::vector<SysExBytes> Received() { return port->Traffic().Received(); }
    // Returns the index of the first message at or after from that equals bytes, or -1. Callers
    // pass the last index found plus one in order to check the order of messages.
    static int Find(const std::vector<SysExBytes>& messages, const SysExBytes& bytes, int from) {
        for (int i = from; i < static_cast<int>(messages.size()); ++i) {
            if (messages[static_cast<std::size_t>(i)] == bytes) {
                return i;
            }
        }
        return -1;
    }
    static SysExBytes Edit(int number, int value) {
        return *BuildParameterEdit(kDevice, number, value);
    }

    ScratchFolder data;
    ScopedEnvironment environment;
    std::unique_ptr<GlobalResources> resources;
    PresetEditorWindow* editorWindow = nullptr;
    // What the save chooser returns; empty unless a test sets it.
    std::optional<std::int32_t> destination;
    std::vector<std::int32_t> proposals;
};

TEST_F(PresetEditorWindowTest, TheWholeEditorFitsASmallScreenAndEveryWidgetIsNamedByItsItem) {
    EXPECT_TRUE(editorWindow->isVisible());
    const QSize size = editorWindow->size();
    // Checks that the window fits a 1366 by 768 screen.
    EXPECT_LE(size.width(), 1366);
    // Room for the window's title bar on a 768-pixel screen.
    EXPECT_LE(size.height(), 768 - 40);
    for (const auto& [row, control] : Editor().ControlsInOrder()) {
        SCOPED_TRACE(row->item);
        QWidget* widget = editorWindow->WidgetOf(row->item);
        ASSERT_NE(widget, nullptr);
        // Each widget is named by its item number, for example item 12 gives "12".
        EXPECT_EQ(widget->objectName(), QString::number(row->item));
        if (widget->isVisible()) {
            // The widget's rectangle in the editor window's coordinates, which must lie fully
            // inside the window.
            const QRect inWindow(widget->mapTo(editorWindow, QPoint(0, 0)), widget->size());
            EXPECT_TRUE(editorWindow->rect().contains(inWindow));
            EXPECT_GE(widget->width(), widget->minimumSizeHint().width());
            EXPECT_GE(widget->height(), widget->minimumHeight());
        }
    }
}

// Labels, values and the captions of switches that cannot be used now (Redo and Edit Tuning
// as the editor opens) read on the picture behind them.
TEST_F(PresetEditorWindowTest, EveryTextReadsOnThePictureBehindIt) {
    // Makes sure Redo cannot be used, so the check below also covers a disabled text.
    ASSERT_FALSE(Widget(edit_item::kRedo).isEnabled() && Control(edit_item::kRedo).Usable());
    for (const ReadabilityFault& fault : ReadabilityFaults(*editorWindow)) {
        ADD_FAILURE() << fault.widget << " reads at " << fault.contrast << ":1, under "
                      << fault.needed << ":1";
    }
}

TEST_F(PresetEditorWindowTest, AFrequencyDragReachesTheModuleAndCtrlZTakesItBack) {
    auto& slider = dynamic_cast<TrackerWidget&>(Widget(edit_item::kFrequency));
    const std::int32_t before = EditBuffer(LAYER_FILT_FREQ);
    ASSERT_EQ(slider.Tracker().Value(), before);
    const TrackerCtrl::Layout& layout = slider.Tracker().GetLayout();
    // The centre of the thumb, where the press grabs it.
    const QPoint grab((layout.thumb.left + layout.thumb.right) / 2,
                      (layout.thumb.top + layout.thumb.bottom) / 2);
    // Drags away from the nearer end, so the 40-pixel move is not stopped by a limit. With a
    // maximum of 255 and a value of 200, 200 > 127 gives -1 and the drag goes left.
    const int direction = before > slider.Tracker().Maximum() / 2 ? -1 : 1;
    Mouse(slider, QEvent::MouseButtonPress, grab, Qt::LeftButton);
    // Moves in ten 4-pixel steps while the button is held, then releases at 40 pixels.
    for (int dx = 4; dx <= 40; dx += 4) {
        Mouse(slider, QEvent::MouseMove, grab + QPoint(direction * dx, 0), Qt::LeftButton);
    }
    Mouse(slider, QEvent::MouseButtonRelease, grab + QPoint(direction * 40, 0), Qt::NoButton);
    Settle();
    const std::int32_t dragged = slider.Tracker().Value();
    EXPECT_NE(dragged, before);
    // The new value has reached the module, and Apply becomes usable once there is an unsaved
    // edit.
    EXPECT_EQ(EditBuffer(LAYER_FILT_FREQ), dragged);
    EXPECT_TRUE(Control(edit_item::kApply).Usable());

    Key(Qt::Key_Z, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(EditBuffer(LAYER_FILT_FREQ), before);
    EXPECT_EQ(slider.Tracker().Value(), before);
    // Once the edit is undone nothing is left unsaved, so Apply is no longer usable.
    EXPECT_FALSE(Control(edit_item::kApply).Usable());
    Key(Qt::Key_Y, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(EditBuffer(LAYER_FILT_FREQ), dragged);
    // Nothing of it reached the main panel's history.
    EXPECT_TRUE(view->History().UndoEntries().empty());
}

TEST_F(PresetEditorWindowTest, MutingALayerSendsItsSectionWithoutInstrument) {
    SelectPreset(PresetWithThreeLayers());
    const int instrument = EditBuffer(LAYER_INSTRUMENT, 1);
    ASSERT_NE(instrument, 0);
    // Cleared so the search below sees only the messages sent because of the click.
    port->Traffic().Clear();
    // The mute button of layer index 1, which the chosen preset is known to give an instrument.
    Click(Widget(edit_item::kFirstMute + 1));
    Settle();
    const auto received = Received();
    const SysExBytes request{0xF0, 0x18, 0x0F, kDevice, 0x55, 0x11, 0x21,
                             0x7F, 0x7F, 0x01, 0x00,    0x00, 0x00, 0xF7};
    const int asked = Find(received, request, 0);
    ASSERT_GE(asked, 0);
    // The first message after the request that is longer than 14 bytes and has these bytes at
    // indices 5 and 6.
    const auto upload =
        std::find_if(received.begin() + asked, received.end(), [](const SysExBytes& bytes) {
            return bytes.size() > 14 && bytes[5] == 0x10 && bytes[6] == 0x21;
        });
    ASSERT_NE(upload, received.end());
    EXPECT_EQ((*upload)[13], 0);
    EXPECT_EQ((*upload)[14], 0);
    EXPECT_EQ(EditBuffer(LAYER_INSTRUMENT, 1), 0);

    // With the layer control at 1, the selector shows the instrument that layer had before the
    // mute but cannot be used. At -1 it can be used again.
    ASSERT_TRUE(Editor().Control(edit_item::kLayer)->Commit(1));
    Settle();
    auto& selector = Control(edit_item::kInstrument);
    EXPECT_FALSE(selector.Usable());
    EXPECT_EQ(selector.Model().Own()->value, instrument);
    ASSERT_TRUE(Editor().Control(edit_item::kLayer)->Commit(-1));
    Settle();
    EXPECT_TRUE(selector.Usable());
}

TEST_F(PresetEditorWindowTest, AMuteTheModuleRefusesLeavesTheButtonOn) {
    SelectPreset(PresetWithThreeLayers());
    port->WithFaults([](emulator::FaultPlan& faults) {
        // The module fails the next three preset dump requests, so the mute cannot read the layer
        // back.
        faults.FailRequests({.command = ProteusCommand::kPresetDumpRequest, .count = 3});
    });
    Click(Widget(edit_item::kFirstMute + 1));
    Settle();
    // The button keeps the state it had before the press, and the module's layer still has its
    // instrument.
    EXPECT_TRUE(Editor().Made(edit_item::kFirstMute + 1).toggle->IsOn());
    EXPECT_NE(EditBuffer(LAYER_INSTRUMENT, 1), 0);
    port->WithFaults([](emulator::FaultPlan& faults) { faults.Clear(); });
    // The next press mutes: the button did not get out of step with the module.
    Click(Widget(edit_item::kFirstMute + 1));
    Settle();
    EXPECT_FALSE(Editor().Made(edit_item::kFirstMute + 1).toggle->IsOn());
    EXPECT_EQ(EditBuffer(LAYER_INSTRUMENT, 1), 0);
}

TEST_F(PresetEditorWindowTest, ApplySavesIntoAUserPresetAndSelectsIt) {
    // The save chooser hooked in SetUp will answer user preset 9.
    destination = 9;
    const std::int32_t channel = proteus->FindParameter(MULTIMODE_BASIC_CHANNEL).value;
    auto& slider = *Editor().Made(edit_item::kFrequency).tracker;
    // Always moves the value: a slider at 120 goes to 80, one at 60 goes to 140.
    ASSERT_TRUE(slider.Commit(slider.Value() > 100 ? 80 : 140));
    const std::int32_t edited = slider.Value();
    Editor().OwnRecordOf(EDIT_TOOLTIP).text = "Bright keys\nfor the bridge";
    port->Traffic().Clear();
    // Answers the prompt to overwrite the preset, the only message the save shows.
    messages.Answer(kButtonYes);  // overwrite
    Click(Widget(edit_item::kApply));
    Settle();
    EXPECT_EQ(messages.Shown().size(), 1u);

    // In this order, whatever else comes between (the reselection after a whole-preset dump).
    const auto received = Received();
    int at = -1;
    for (int i = 0; i < static_cast<int>(received.size()); ++i) {
        const auto header = ParsePresetDumpHeader(received[static_cast<std::size_t>(i)]);
        // The save begins with the first message that parses as a preset dump header for preset 9.
        if (header.has_value() && header->preset == 9) {
            at = i;
            break;
        }
    }
    ASSERT_GE(at, 0) << "no save into user preset 9";
    // Only the low four bits of the channel go into the MIDI status byte, so a channel of 18 gives
    // 2.
    const std::uint8_t status = static_cast<std::uint8_t>(channel & 0x0F);
    // After the dump, in this order: a message whose bytes are checked as they stand, bank select
    // MSB and LSB (controllers 0 and 32) set to 0, a program change to 9, then parameter edits
    // that restore the basic and selected channel.
    for (const SysExBytes& expected : {
             SysExBytes{0xF0, 0x18, 0x0F, kDevice, 0x55, 0x0C, 0x01, 0x09, 0x00, 0x00, 0x00, 0xF7},
             SysExBytes{static_cast<std::uint8_t>(0xB0 | status), 0x00, 0x00},
             SysExBytes{static_cast<std::uint8_t>(0xB0 | status), 0x20, 0x00},
             SysExBytes{static_cast<std::uint8_t>(0xC0 | status), 0x09},
             Edit(MULTIMODE_BASIC_CHANNEL, channel),
             Edit(MULTIMODE_CHANNEL_SELECT, channel),
         }) {
        // Each message is searched for only after the one before it, so a message sent out of
        // order is not found.
        const int next = Find(received, expected, at + 1);
        ASSERT_GT(next, at) << "missing in order: " << expected.size() << " bytes from "
                            << static_cast<int>(expected[0]);
        at = next;
    }
    // Once the preset is saved there is nothing left to apply or undo.
    EXPECT_FALSE(Control(edit_item::kApply).Usable());
    EXPECT_FALSE(Control(edit_item::kUndo).Usable());
    // The saved preset plays on the channel, with the edit in it.
    EXPECT_EQ(proteus->FindParameter(MULTIMODE_PRESET).value, 9);
    EXPECT_EQ(proteus->FindParameter(MULTIMODE_PRESET).romId, 0);
    EXPECT_EQ(EditBuffer(LAYER_FILT_FREQ), edited);
    // The tooltip is stored with \r\n line breaks, while Tooltips.xml holds the text with plain
    // \n.
    EXPECT_EQ(resources->GetObjectTooltip(0, kObjectPreset, 9), "Bright keys\r\nfor the bridge");
    // The preset selection lists the user preset under the name it was saved with.
    const std::optional<std::string> saved = port->WithModule(
        0,
        [](emulator::VirtualModule& module) { return module.Model().NameOf(kObjectPreset, 0, 9); });
    ASSERT_TRUE(saved.has_value());
    auto* selection = dynamic_cast<QtPanelPopup*>(view->FindPanelPopup("PresetSelection"));
    ASSERT_NE(selection, nullptr);
    ItemListModel& list =
        dynamic_cast<NameSelectionPopup*>(selection->Window())->Selection().List();
    // Fills the list before reading it, so the name comes from what the module now holds.
    list.Fill();
    EXPECT_EQ(list.Texts(ItemListModel::KeyOf(0, 9)).full, TrimmedName(*saved));
    resources->SaveAll();
    bool written = false;
    // Tooltips.xml is searched for anywhere under the scratch folder; written keeps the result for
    // the last file of that name found.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data.Path())) {
        if (entry.path().filename() == "Tooltips.xml") {
            std::ifstream file(entry.path(), std::ios::binary);
            const std::string text{std::istreambuf_iterator<char>(file), {}};
            written = text.find("Bright keys\nfor the bridge") != std::string::npos;
        }
    }
    EXPECT_TRUE(written);
}

TEST_F(PresetEditorWindowTest, APresetChangeOverAMutedLayerLeavesTheNewPresetAsItIs) {
    const std::int32_t first = PresetWithThreeLayers();
    SelectPreset(first);
    // Mutes layer index 2 of the first preset.
    Click(Widget(edit_item::kFirstMute + 2));
    Settle();
    ASSERT_TRUE(proteus->Dumps().AnyLayerMuted());
    ASSERT_EQ(EditBuffer(LAYER_INSTRUMENT, 2), 0);

    const std::int32_t second = PresetWithThreeLayers(first + 1);
    SelectPreset(second);
    const emulator::PresetData expected =
        emulator::GeneratedPreset(emulator::ArpModuleProfile(), kEditorCoreRom, second);
    // Each of the four layers of the new preset must keep its generated instrument, untouched by
    // the mute on the previous preset.
    for (int layer = 0; layer < 4; ++layer) {
        EXPECT_EQ(EditBuffer(LAYER_INSTRUMENT, layer), expected.Get(LAYER_INSTRUMENT, layer))
            << layer;
    }
    EXPECT_FALSE(proteus->Dumps().AnyLayerMuted());
    // The mute is gone, so the third layer's button shows the layer playing again.
    EXPECT_TRUE(Editor().Made(edit_item::kFirstMute + 2).toggle->IsOn());
    // No message box appeared that the test had not prepared an answer for.
    EXPECT_FALSE(messages.Unexpected());
}

}  // namespace
}  // namespace tonarch
