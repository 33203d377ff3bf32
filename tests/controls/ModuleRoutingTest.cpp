// Routing against the virtual module: the root over the module object, top-level dialogs,
// grouped drags and their undo, the reload notifier.
#include <gtest/gtest.h>

#include "controls/ConnectedRootFixture.h"
#include "controls/FakeListener.h"
#include "controls/dialogs/BasicDialog.h"
#include "controls/kinds/TrackerCtrl.h"
#include "controls/kinds/ValueCtrls.h"

namespace tonarch {
namespace {

class ModuleRoutingTest : public ConnectedRootTest {
protected:
    // A record of the module's, as a window keeps its copy.
    Parameter Copy(std::int32_t number) {
        Parameter record = proteus->FindParameter(number);
        EXPECT_TRUE(proteus->ParameterRequestWithMinMax(record));
        return record;
    }

    FixedMeasure measure;
};

TEST_F(ModuleRoutingTest, AGroupedDragLeavesItsValueOnTheModuleAndOneUndoTakesItBack) {
    BasicDialog editor("Preset Editor", false, root.get());
    Parameter record = Copy(LAYER_FILT_FREQ);
    const std::int32_t before = record.value;
    TrackerCtrl slider(editor);
    slider.BindOne(nullptr, 0, record);
    slider.Setup(0, {.undoGrouping = true});
    slider.SetGeometry(record.maximum - record.minimum + 10, 40, measure);
    editor.RegisterControl(slider);
    // The root tells its controls of every change; the slider hears it as one of them.
    root->RegisterControl(slider);

    const ControlRect thumb = slider.GetLayout().thumb;
    const int y = (thumb.top + thumb.bottom) / 2;
    slider.MousePress(thumb.left + 4, y);
    for (int dx = 1; dx <= 30; ++dx) {
        slider.MouseMove(thumb.left + 4 - dx, y);
    }
    slider.MouseRelease(thumb.left + 4 - 30, y);
    const std::int32_t dragged = record.value;
    ASSERT_LT(record.minimum, record.maximum);
    // One value a pixel: thirty to the left.
    EXPECT_EQ(dragged, std::max(record.minimum, before - 30));
    EXPECT_EQ(Stored(LAYER_FILT_FREQ), dragged);

    const auto& entries = root->History().UndoEntries();
    ASSERT_GE(entries.size(), 3u);
    EXPECT_EQ(entries.front().number, START_UNDO);
    EXPECT_EQ(entries.front().previousText, "LAYER_FILT_FREQ");
    EXPECT_EQ(entries.back().number, END_UNDO);
    EXPECT_EQ(root->History().UndoDescription(), "LAYER_FILT_FREQ");

    root->History().Undo();
    EXPECT_EQ(Stored(LAYER_FILT_FREQ), before);
    EXPECT_EQ(proteus->FindParameter(LAYER_FILT_FREQ).value, before);
    // The slider follows the module.
    EXPECT_EQ(record.value, before);
    EXPECT_FALSE(root->History().CanUndo());
}

TEST_F(ModuleRoutingTest, ATopLevelDialogEditsTheModuleAndTheRootsControlsFollow) {
    BasicDialog panel("Main", false, root.get());
    Parameter shown = Copy(LAYER_VOLUME);
    TrackerCtrl panelSlider(panel);
    panelSlider.BindOne(nullptr, 0, shown);
    panel.RegisterControl(panelSlider);
    // The panel's dialog is one of the root's controls by way of a forwarding control.
    struct Forward : ControlBase {
        Forward(ControlListener& owner, BasicDialog& dialog) : ControlBase(owner), to(dialog) {}
        void OnParameterChanged(const Parameter& changed) override { to.DistributeChange(changed); }
        BasicDialog& to;
    } forward(*root, panel);
    root->RegisterControl(forward);

    BasicDialog options("Options", true, root.get());
    Parameter edited = Copy(LAYER_VOLUME);
    TrackerCtrl optionsSlider(options);
    optionsSlider.BindOne(nullptr, 0, edited);
    const std::int32_t target = edited.value == 0 ? -5 : 0;
    ASSERT_TRUE(optionsSlider.Commit(target));
    EXPECT_EQ(Stored(LAYER_VOLUME), target);
    EXPECT_EQ(shown.value, target);
    // Straight to the module object: the root kept no undo step.
    EXPECT_TRUE(root->History().UndoEntries().empty());
}

TEST_F(ModuleRoutingTest, TheReloadNotifierMakesDependentsReadAgain) {
    Parameter first = Copy(LAYER_CORD0_SRC);
    Parameter second = Copy(LAYER_CORD0_AMT);
    const DependencySet dependencies = proteus->LayerDependencies();
    NameCtrl control(*root);
    control.Bind(&dependencies, 0, {&first, &second});
    root->RegisterControl(control);
    port->WithModule(0, [](emulator::VirtualModule& module) {
        module.Model().Write(LAYER_CORD0_AMT, 33);
        return true;
    });
    port->Traffic().Clear();
    root->OnParameterChanged(SystemParameter(kEveryParameterChanged));
    EXPECT_EQ(second.value, 33);
    EXPECT_EQ(Sent(0x02), 2u);  // one value request for each record
}

TEST_F(ModuleRoutingTest, AButtonPressIsNoUndoStep) {
    Parameter page = SystemParameter(PAGE_SELECT);
    page.value = 1;
    EXPECT_TRUE(root->ParameterEdit(page));
    EXPECT_TRUE(root->History().UndoEntries().empty());
    Parameter pan = Copy(LAYER_PAN);
    pan.ChangeValue(pan.value == 0 ? 5 : 0);
    EXPECT_TRUE(root->ParameterEdit(pan));
    EXPECT_EQ(root->History().UndoEntries().size(), 1u);
}

TEST_F(ModuleRoutingTest, TheRootIsEnabledWhileTheModuleIsConnected) {
    EXPECT_TRUE(root->IsEnabled());
    EXPECT_EQ(root->GetProteus(), proteus.get());
    EXPECT_EQ(root->GetParameter(START_UNDO)->name, "START_UNDO");
    EXPECT_EQ(root->GetParameter(LAYER_PAN), &proteus->FindParameter(LAYER_PAN));
}

}  // namespace
}  // namespace tonarch
