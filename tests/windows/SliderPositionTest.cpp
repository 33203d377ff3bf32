// Every slider of the preset, arp, setup and master editors shows its thumb where its value is,
// inside its range: when the editor opens, after a change of what it shows (a layer, an arp
// step, a page of channels), and after the user moves a slider by a step or a page.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PanelEditors.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/kinds/ListCtrl.h"
#include "controls/kinds/TrackerCtrl.h"
#include "module/EmulatorProteusFixture.h"

namespace tonarch {
namespace {

// Every letter as wide as the next, as the view's font would measure.
class EvenMeasure : public TextMeasure {
public:
    int TextWidth(std::string_view text) const override {
        return 7 * static_cast<int>(text.size());
    }
    int LineHeight() const override { return 14; }
};

std::vector<TrackerCtrl*> Trackers(const ControlListener& owner) {
    std::vector<TrackerCtrl*> trackers;
    for (const auto& [key, control] : owner.Controls()) {
        if (auto* tracker = dynamic_cast<TrackerCtrl*>(control);
            tracker != nullptr && tracker->Own() != nullptr) {
            trackers.push_back(tracker);
        }
    }
    return trackers;
}

class SliderPositionTest : public PanelEditorTest {
protected:
    void SetUp() override {
        PanelEditorTest::SetUp();
        ConnectModule();
        BuildPanel();
    }

    PopupBase& Editor(const std::string& name) { return view->FindPanelPopup(name)->Logic(); }

    // Lays every slider out as its window would, once: from then on only the editor moves them.
    void LayOut(const ControlListener& owner) {
        for (TrackerCtrl* tracker : Trackers(owner)) {
            tracker->SetGeometry(160, 40, measure);
        }
    }

    // The thumb of every slider sits where its value is, and the value lies inside the range.
    void ExpectThumbsAgree(const ControlListener& owner, const std::string& when) {
        for (TrackerCtrl* tracker : Trackers(owner)) {
            const Parameter& record = *tracker->Own();
            SCOPED_TRACE(when + ": " + tracker->Caption() + " = " + std::to_string(record.value));
            EXPECT_LE(record.minimum, record.value);
            EXPECT_LE(record.value, record.maximum);
            EXPECT_EQ(tracker->GetLayout().thumb.left, tracker->ValueToPixel(record.value));
        }
    }

    // A page up and a step down on every slider that may be used, as from the keyboard.
    void MoveEverySlider(ControlListener& owner, const std::string& name) {
        for (TrackerCtrl* tracker : Trackers(owner)) {
            if (!tracker->CanEdit()) {
                continue;
            }
            for (const ControlKeyCode key : {ControlKeyCode::kPageUp, ControlKeyCode::kLeft}) {
                tracker->KeyPress(key, {});
                Settle();
                ExpectThumbsAgree(owner, name + " after a key on " + tracker->Caption());
            }
        }
    }

    PanelEditorHolder holder;
    EvenMeasure measure;
};

TEST_F(SliderPositionTest, EverySliderShowsItsValueAfterTheEditorChangesWhatItShows) {
    const struct {
        const char* editor;
        const char* change;
        // Changes what the editor shows, the n-th time.
        std::function<void(PopupBase&, int)> apply;
    } cases[] = {
        {EditPopup::kName, "another layer",
         [](PopupBase& editor, int n) {
             auto& presets = dynamic_cast<EditPopup&>(editor);
             ASSERT_TRUE(presets.Control(edit_item::kLayer)->Commit(n % 4));
         }},
        {ArpEditPopup::kName, "another step",
         [](PopupBase& editor, int n) {
             for (const auto& [key, control] : editor.Controls()) {
                 if (auto* steps = dynamic_cast<ListCtrl*>(control)) {
                     steps->Click(1 + 5 * n, {});
                 }
             }
         }},
        {SetupInfoPopup::kName, "the next page",
         [](PopupBase& editor, int) {
             auto& setup = dynamic_cast<SetupInfoPopup&>(editor);
             setup.Button(SetupInfoPopup::kNextItem).Click();
         }},
        {MasterPopup::kName, "a refresh", [](PopupBase& editor, int) { editor.Refresh(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.editor);
        PopupBase& editor = Editor(c.editor);
        editor.Open(&holder, "");
        Settle();
        LayOut(editor);
        ExpectThumbsAgree(editor, "opened");
        for (int n = 1; n <= 3; ++n) {
            c.apply(editor, n);
            ASSERT_FALSE(HasFatalFailure());
            Settle();
            ExpectThumbsAgree(editor, std::string(c.change) + " " + std::to_string(n));
        }
        MoveEverySlider(editor, c.editor);
        ExpectThumbsAgree(editor, "moved");
    }
}

}  // namespace
}  // namespace tonarch
