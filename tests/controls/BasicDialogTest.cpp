// Routing through dialogs: forwarding to the parent and every broken link's log text.
#include <gtest/gtest.h>

#include <functional>

#include "controls/FakeListener.h"
#include "controls/dialogs/BasicDialog.h"
#include "controls/kinds/ButtonCtrls.h"
#include "module/CapturedLog.h"

namespace tonarch {
namespace {

TEST(BasicDialogTest, EachBrokenLinkLogsItsText) {
    struct Case {
        // topLevel sets both the constructor flag and whether the dialog gets the FakeListener
        // parent below; every other case has no parent at all.
        bool topLevel;
        // Makes the single call under test; the lambdas that take the record capture it by
        // reference, so every case reads the same LAYER_PAN record.
        std::function<void(BasicDialog&)> call;
        const char* text;
    };
    Parameter record = Record("LAYER_PAN", LAYER_PAN, 0, -64, 63);
    const std::vector<Case> cases{
        {true, [&](BasicDialog& d) { EXPECT_FALSE(d.ParameterRequest(record)); },
         "Top level Basic Dialog has no Proteus and cannot request parameter values"},
        {false, [&](BasicDialog& d) { EXPECT_FALSE(d.ParameterRequest(record)); },
         "Basic Dialog has no listener and so cannot request parameter values"},
        {true, [&](BasicDialog& d) { EXPECT_FALSE(d.ParameterRequestWithMinMax(record)); },
         "Top level Basic Dialog has no Proteus and cannot request parameter min/max values"},
        {false, [&](BasicDialog& d) { EXPECT_FALSE(d.ParameterRequestWithMinMax(record)); },
         "Basic Dialog has no listener and so cannot request parameter min/max values"},
        {true, [&](BasicDialog& d) { EXPECT_FALSE(d.ParameterEdit(record)); },
         "Top level Basic Dialog but has no Proteus and cannot edit parameters"},
        {false, [&](BasicDialog& d) { EXPECT_FALSE(d.ParameterEdit(record)); },
         "Basic Dialog has no listener and so cannot edit parameters"},
        {false, [](BasicDialog& d) { EXPECT_EQ(d.GetObjectName(1, 0, 0), ""); },
         "Basic Dialog has no listener and so cannot retrieve object names"},
        {false, [](BasicDialog& d) { EXPECT_EQ(d.GetParameter(LAYER_PAN), nullptr); },
         "Basic Dialog has no listener and so no access to parameters"},
        {false, [](BasicDialog& d) { EXPECT_EQ(d.GetProteus(), nullptr); },
         "Basic Dialog has no listener and so no access to Proteus"},
        {false, [](BasicDialog& d) { EXPECT_EQ(d.GetAltPort(), nullptr); },
         "Basic Dialog has no listener and so no access to the Alt Port"},
        {false, [](BasicDialog& d) { d.AddPopup("Popup", nullptr); },
         "Basic Dialog has no listener and so is not allowed to add popups"},
        {false, [](BasicDialog& d) { EXPECT_EQ(d.FindPopup("Popup"), nullptr); },
         "Basic Dialog has no listener and so has no access to the popup list"},
        {false, [](BasicDialog& d) { d.RemovePopup("Popup"); },
         "Basic Dialog has no listener and so is not allowed to remove popups"},
    };
    // Each case builds a fresh dialog, so no case inherits state or log lines from the one before
    // it.
    for (const Case& c : cases) {
        // Every case runs the same assertions, so the case's own log text is attached to any
        // failure to show which one broke.
        SCOPED_TRACE(c.text);
        // A top-level dialog whose parent has no module object.
        FakeListener parent;
        BasicDialog dialog("Dialog", c.topLevel, c.topLevel ? &parent : nullptr);
        CapturedLog log;
        // The call must fail, or return the empty value, because the dialog has no route to a
        // module.
        c.call(dialog);
        // Exactly one matching line is expected: a text that is missing or logged twice fails the
        // case.
        EXPECT_EQ(log.Count(c.text), 1u);
    }
    // Enabled without a parent, and nothing logged.
    BasicDialog orphan("Dialog", false, nullptr);
    CapturedLog log;
    // IsEnabled needs no route to a listener: it answers true and, unlike every call above, logs
    // nothing.
    EXPECT_TRUE(orphan.IsEnabled());
    EXPECT_TRUE(log.Lines().empty());
}

// With no listener the switch has nowhere to send its edit, so the record keeps 0 and the switch
// stays off after the click.
TEST(BasicDialogTest, AnOrphanControlKeepsItsValue) {
    BasicDialog orphan("Dialog", false, nullptr);
    Parameter record = Record("LAYER_SOLO", LAYER_SOLO, 0, 0, 1);
    SwitchCtrl toggle(orphan);
    toggle.BindOne(nullptr, 0, record);
    toggle.Click();
    EXPECT_EQ(record.value, 0);
    EXPECT_FALSE(toggle.IsOn());
}

// Builds root, then popup, then inner: a request or an edit from inner climbs two levels to the
// FakeListener, while a record registered on inner itself is found before the chain is walked.
TEST(BasicDialogTest, RequestsClimbToTheParentAndOwnRecordsComeFirst) {
    FakeListener root;
    root.moduleValues[LAYER_PAN] = 12;
    BasicDialog popup("Popup", false, &root);
    BasicDialog inner("Inner", false, &popup);
    Parameter record = Record("LAYER_PAN", LAYER_PAN, 0, -64, 63);
    EXPECT_TRUE(inner.ParameterRequest(record));
    // 12 comes from root.moduleValues, two levels up.
    EXPECT_EQ(record.value, 12);
    EXPECT_TRUE(inner.ParameterEdit(record));
    EXPECT_EQ(root.edits.size(), 1u);
    Parameter own = SystemParameter(PAGE_SELECT);
    inner.RegisterParameter(own);
    EXPECT_EQ(inner.GetParameter(PAGE_SELECT), &own);
    // START_UNDO is not registered on inner, so the lookup falls through to the root's own record.
    EXPECT_EQ(inner.GetParameter(START_UNDO), &root.startUndo);
    // Being enabled follows the root: switching it off there disables the nested dialog as well.
    root.enabled = false;
    EXPECT_FALSE(inner.IsEnabled());
}

// Counting counts Reload calls instead of reloading. A modal dialog drops ordinary changes before
// they reach its controls; once it is no longer modal, the same change turns the switch on, and
// the kEveryParameterChanged notifier calls Reload exactly once.
TEST(BasicDialogTest, ModalDialogsIgnoreChangesAndTheReloadNotifierReloads) {
    struct Counting : BasicDialog {
        Counting() : BasicDialog("Popup", false, nullptr) {}
        void Reload() override { ++reloads; }
        int reloads = 0;
    } popup;
    Parameter record = Record("LAYER_SOLO", LAYER_SOLO, 0, 0, 1);
    SwitchCtrl toggle(popup);
    toggle.BindOne(nullptr, 0, record);
    // Registered so that DistributeChange can reach the switch.
    popup.RegisterControl(toggle);

    // A copy with value 1, so the switch only turns on if the change is actually distributed.
    Parameter changed = record;
    changed.value = 1;
    popup.SetModal(true);
    popup.DistributeChange(changed);
    EXPECT_FALSE(toggle.IsOn());
    popup.SetModal(false);
    popup.DistributeChange(changed);
    EXPECT_TRUE(toggle.IsOn());
    popup.DistributeChange(SystemParameter(kEveryParameterChanged));
    EXPECT_EQ(popup.reloads, 1);
}

}  // namespace
}  // namespace tonarch
