// The envelope graph without pixels: its layout and scale, what it draws, the corners under the
// mouse, the drag and its undo group, the zoom and the keys.
#include <gtest/gtest.h>

#include <array>

#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/FakeListener.h"
#include "controls/graphs/EnvGraphCtrl.h"

namespace tonarch {
namespace {

// The volume envelope's records in the graph's order: the rates of attack 1, attack 2, decay 1,
// decay 2, release 1 and release 2, then their levels.
constexpr std::array<ParameterDefinition, EnvGraphCtrl::kRecords> kVolumeEnvelope{{
    {"LAYER_VENV_ATK1_RATE", LAYER_VENV_ATK1_RATE},
    {"LAYER_VENV_ATK2_RATE", LAYER_VENV_ATK2_RATE},
    {"LAYER_VENV_DCY1_RATE", LAYER_VENV_DCY1_RATE},
    {"LAYER_VENV_DCY2_RATE", LAYER_VENV_DCY2_RATE},
    {"LAYER_VENV_RLS1_RATE", LAYER_VENV_RLS1_RATE},
    {"LAYER_VENV_RLS2_RATE", LAYER_VENV_RLS2_RATE},
    {"LAYER_VENV_ATK1_LVL", LAYER_VENV_ATK1_LVL},
    {"LAYER_VENV_ATK2_LVL", LAYER_VENV_ATK2_LVL},
    {"LAYER_VENV_DCY1_LVL", LAYER_VENV_DCY1_LVL},
    {"LAYER_VENV_DCY2_LVL", LAYER_VENV_DCY2_LVL},
    {"LAYER_VENV_RLS1_LVL", LAYER_VENV_RLS1_LVL},
    {"LAYER_VENV_RLS2_LVL", LAYER_VENV_RLS2_LVL},
}};

// At this size one pixel is one step of either axis: the graph is {3, 18, 775, 128}, time 0 lies
// at x 8 and level 0 at y 123.
constexpr int kWidth = 778;
constexpr int kHeight = 131;
constexpr int kOriginX = 8;
constexpr int kOriginY = 123;

using Values = std::array<std::int32_t, EnvGraphCtrl::kRecords>;
// Rates 10..60 and levels from 100 down to 0. Summing the rates puts the corners at times 10, 30,
// 60, 100, 150 and 210, which is x 18 to x 218.
constexpr Values kShape{10, 20, 30, 40, 50, 60, 100, 80, 60, 40, 20, 0};

// A font whose letter size a test may change.
class LetterMeasure : public TextMeasure {
public:
    // Every character is width pixels wide, so a layout depends only on the letter size.
    int TextWidth(std::string_view text) const override {
        return static_cast<int>(text.size()) * width;
    }
    int LineHeight() const override { return height; }
    int width = 7;
    int height = 13;
};

// Twelve records in the graph's order, holding kShape; rates take 0..127 and levels 0..100. Place
// binds them and lays the graph out with measure.
class EnvGraphCtrlTest : public ::testing::Test {
protected:
    EnvGraphCtrlTest() {
        for (std::size_t i = 0; i < kVolumeEnvelope.size(); ++i) {
            // The first kStages records are rates; the rest are levels.
            const bool rate = i < EnvGraphCtrl::kStages;
            records[i] = Record(kVolumeEnvelope[i].name, kVolumeEnvelope[i].number, kShape[i], 0,
                                rate ? 127 : 100);
        }
    }

    // The graph over the first count records, laid out on width × height.
    void Place(std::size_t count = EnvGraphCtrl::kRecords, int width = kWidth,
               int height = kHeight) {
        std::vector<Parameter*> bound;
        for (std::size_t i = 0; i < count; ++i) {
            bound.push_back(&records[i]);
        }
        graph.Bind(&dependencies, 0, bound);
        graph.SetGeometry(width, height, measure);
    }
    void SetValues(const Values& values) {
        for (std::size_t i = 0; i < values.size(); ++i) {
            records[i].value = values[i];
        }
    }
    Values Current() const {
        Values values{};
        for (std::size_t i = 0; i < values.size(); ++i) {
            values[i] = records[i].value;
        }
        return values;
    }
    // The centre of a corner as drawn.
    EnvPoint CornerAt(int stage) const {
        // line[0] is the origin, so a stage's corner sits one index further on.
        return graph.GetPicture(false).line.at(static_cast<std::size_t>(stage) + 1);
    }
    void Press(EnvPoint at) { graph.MousePress(static_cast<int>(at.x), static_cast<int>(at.y)); }
    void Move(EnvPoint at) { graph.MouseMove(static_cast<int>(at.x), static_cast<int>(at.y)); }
    void Release(EnvPoint at) {
        graph.MouseRelease(static_cast<int>(at.x), static_cast<int>(at.y));
    }
    // What a drag of stage sends: the group around five times its rate and then its level.
    static std::vector<FakeListener::Edit> GroupOf(int stage, std::int32_t rate,
                                                   std::int32_t level) {
        const auto index = static_cast<std::size_t>(stage);
        std::vector<FakeListener::Edit> edits{{START_UNDO, 0, "Envelope Change"}};
        for (int repeat = 0; repeat < 5; ++repeat) {
            edits.push_back({kVolumeEnvelope[index].number, rate, {}});
            edits.push_back({kVolumeEnvelope[index + EnvGraphCtrl::kStages].number, level, {}});
        }
        edits.push_back({END_UNDO, 0, "Envelope Change"});
        return edits;
    }

    FakeListener owner;
    std::array<Parameter, EnvGraphCtrl::kRecords> records;
    DependencySet dependencies;
    LetterMeasure measure;
    EnvGraphCtrl graph{owner};
};

// Worked from the first case: the title line ends at letter height + 3 (bottom 16). Each zoom box
// is letter width + 4 wide, with 4 pixels between boxes, and "+" ends at width − 1 (777). The
// graph runs from 2 below the title to 3 inside the other edges, giving {3, 18, 775, 128}.
TEST_F(EnvGraphCtrlTest, TheTitleLineCarriesTheBoxesAndTheGraphFillsTheRest) {
    struct Case {
        int width;
        int height;
        int letterWidth;
        int letterHeight;
        EnvGraphLayout expected;
    };
    for (const Case& c : {
             Case{kWidth,
                  kHeight,
                  7,
                  13,
                  {.title = {1, 1, 747, 16},
                  .plus = {766, 1, 777, 16},
                  .minus = {751, 1, 762, 16},
                  .graph = {3, 18, 775, 128}}},
             Case{240,
                  100,
                  9,
                  16,
                  {.title = {1, 1, 205, 19},
                  .plus = {226, 1, 239, 19},
                  .minus = {209, 1, 222, 19},
                  .graph = {3, 21, 237, 97}}},
             // Nothing turns inside out on a control too small for its parts.
             Case{10,
                  8,
                  7,
                  13,
                  {.title = {1, 1, 1, 7},
                  .plus = {1, 1, 9, 7},
                  .minus = {1, 1, 1, 7},
                  .graph = {3, 9, 7, 9}}},
         }) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        EXPECT_EQ(LayOutEnvGraph(c.width, c.height, c.letterWidth, c.letterHeight), c.expected);
    }
}

// Pixels per step come from the inset span. At zoom 1, 762 time steps fill 762 pixels; at zoom 2
// only 381 do, so time 381 reaches x 770. On the 391-wide graph, 381 pixels carry 762 steps, so
// time 382 maps to 5 + 191 = 196. An empty or reversed level range counts as one value, so minimum
// + 1 sits at the top, y 23.
TEST_F(EnvGraphCtrlTest, TheScaleRunsFiveInsideTheGraphBothWays) {
    struct Case {
        ControlRect graph;
        int zoom;
        std::int32_t minimum;
        std::int32_t maximum;
        EnvPoint value;
        EnvPoint pixel;
    };
    for (const Case& c : {
             Case{{3, 18, 775, 128}, 1, 0, 100, {0, 0}, {8, 123}},
             Case{{3, 18, 775, 128}, 1, 0, 100, {762, 100}, {770, 23}},
             Case{{3, 18, 775, 128}, 2, 0, 100, {381, 50}, {770, 73}},
             // The filter envelope's levels: level 0 in the middle.
             Case{{3, 18, 775, 128}, 1, -100, 100, {381, 0}, {389, 73}},
             Case{{3, 18, 775, 128}, 1, -100, 100, {0, -100}, {8, 123}},
             // Half size: every second step has a pixel of its own.
             Case{{0, 0, 391, 60}, 1, 0, 100, {382, 50}, {196, 30}},
             // A range of one value (or none) counts as one.
             Case{{3, 18, 775, 128}, 1, 7, 7, {0, 8}, {8, 23}},
             Case{{3, 18, 775, 128}, 1, 9, 2, {0, 10}, {8, 23}},
         }) {
        SCOPED_TRACE(testing::Message()
                     << "zoom " << c.zoom << " value " << c.value.x << "," << c.value.y);
        const EnvGraphMapping mapping(c.graph, c.zoom, c.minimum, c.maximum);
        ASSERT_TRUE(mapping.Valid());
        EXPECT_EQ(mapping.ToPixel(c.value.x, c.value.y), c.pixel);
        // Each pixel must map back to exactly the value it came from.
        EXPECT_EQ(mapping.FromPixel(c.pixel.x, c.pixel.y), c.value);
    }
}

// The line starts at the origin and passes each corner at the summed rates, x 18 to x 218, with
// level 100 at y 23 down to level 0 at y 123. The first corner's square spans 4 pixels either side
// of (18, 23).
TEST_F(EnvGraphCtrlTest, TheGraphShowsTheEnvelopeFromTheOriginThroughEveryCorner) {
    Place();
    const EnvGraphCtrl::Picture picture = graph.GetPicture(true);
    ASSERT_TRUE(picture.shown);
    EXPECT_EQ(picture.graph, (ControlRect{3, 18, 775, 128}));
    EXPECT_EQ(picture.line,
              (std::vector<EnvPoint>{
                  {8, 123}, {18, 23}, {38, 43}, {68, 63}, {108, 83}, {158, 103}, {218, 123}}));
    EXPECT_EQ(picture.corners.front(), (ControlRect{14, 19, 22, 27}));
    EXPECT_EQ(picture.levelAxisFrom, (EnvPoint{8, 123}));
    EXPECT_EQ(picture.levelAxisTo, (EnvPoint{8, 23}));
    EXPECT_EQ(picture.timeAxisFrom, (EnvPoint{8, 123}));
    EXPECT_EQ(picture.timeAxisTo, (EnvPoint{770, 123}));
    // The focused stage stands out only while the control has the focus.
    EXPECT_EQ(picture.highlighted, 0);
    EXPECT_EQ(graph.GetPicture(false).highlighted, -1);
    // The stage name, then its rate and its level.
    EXPECT_EQ(graph.StageText(), "Atk 1 (10,100)");
}

// With any of the twelve records missing, the graph draws nothing, has no stage text, takes no
// corner and sends no edit. A release on the "+" box, which spans x 766..777 of the title line,
// still zooms.
TEST_F(EnvGraphCtrlTest, FewerThanTwelveRecordsDrawNothingAndEditNothing) {
    for (const std::size_t count : {std::size_t{0}, std::size_t{6}, std::size_t{11}}) {
        SCOPED_TRACE(count);
        FakeListener listener;
        EnvGraphCtrl partial(listener);
        std::vector<Parameter*> bound;
        for (std::size_t i = 0; i < count; ++i) {
            bound.push_back(&records[i]);
        }
        partial.Bind(nullptr, 0, bound);
        partial.SetGeometry(kWidth, kHeight, measure);
        EXPECT_FALSE(partial.GetPicture(true).shown);
        EXPECT_TRUE(partial.GetPicture(true).line.empty());
        EXPECT_EQ(partial.StageText(), "");
        // Where the first corner would be.
        partial.MousePress(18, 23);
        EXPECT_FALSE(partial.IsDragging());
        partial.KeyPress(ControlKeyCode::kPageDown, {});
        partial.KeyPress(ControlKeyCode::kHome, {});
        EXPECT_TRUE(listener.edits.empty());
        // The title line still works.
        partial.MouseRelease(770, 8);
        EXPECT_EQ(partial.Zoom(), 2);
    }
    // None of the partial graphs touched the records.
    EXPECT_EQ(Current(), kShape);
}

// Each of these sizes leaves the mapping invalid: there is no picture, a press anywhere in a grid
// over the top-left area starts no drag, and no edit is sent.
TEST_F(EnvGraphCtrlTest, AGraphTooSmallToMapDrawsNoneAndTakesNoCorner) {
    struct Case {
        int width;
        int height;
    };
    // Ten pixels of margin and the title line leave no room for the scale.
    for (const Case& c : {Case{kWidth, 30}, Case{15, kHeight}, Case{0, 0}, Case{-20, -4}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        EnvGraphCtrl small(owner);
        std::vector<Parameter*> bound;
        for (Parameter& record : records) {
            bound.push_back(&record);
        }
        small.Bind(nullptr, 0, bound);
        small.SetGeometry(c.width, c.height, measure);
        EXPECT_FALSE(small.Mapping().Valid());
        EXPECT_FALSE(small.GetPicture(true).shown);
        for (int x = -2; x < 20; x += 3) {
            for (int y = -2; y < 32; y += 3) {
                small.MousePress(x, y);
            }
        }
        EXPECT_FALSE(small.IsDragging());
        // The stage's values need no scale.
        EXPECT_EQ(small.StageText(), "Atk 1 (10,100)");
    }
    EXPECT_TRUE(owner.edits.empty());
}

// With all six rates at 127 the times add up to 762, so the last corner lands at x 770 and its
// square still ends within the frame. Zoom 2 gives two pixels per step: three stages of 127 reach
// x 770, the rest lie past the right edge, and the time axis runs to 8 + 2 × 762.
TEST_F(EnvGraphCtrlTest, SixLongestStagesJustFitAtZoomOneAndHalfOfTheTimeAtZoomTwo) {
    Place();
    SetValues({127, 127, 127, 127, 127, 127, 100, 80, 60, 40, 20, 0});
    const ControlRect inner = graph.GetLayout().graph;
    EXPECT_FALSE(graph.CanZoomOut());
    EnvGraphCtrl::Picture picture = graph.GetPicture(false);
    // The last corner's square ends inside the graph's frame.
    EXPECT_EQ(picture.line.back(), (EnvPoint{inner.right - 5, kOriginY}));
    EXPECT_LE(picture.corners.back().right, inner.right);

    graph.MouseRelease(770, 8);  // "+"
    EXPECT_EQ(graph.Zoom(), 2);
    EXPECT_TRUE(graph.CanZoomOut());
    picture = graph.GetPicture(false);
    // Three stages fill the width; the rest lies beyond the right edge and is clipped.
    EXPECT_EQ(picture.line[3].x, inner.right - 5);
    EXPECT_GE(picture.line[4].x, inner.right);
    EXPECT_EQ(picture.timeAxisTo.x, kOriginX + 2 * 762);

    graph.MouseRelease(756, 8);  // "-"
    EXPECT_EQ(graph.Zoom(), 1);
    graph.MouseRelease(756, 8);  // "-" stops at 1
    EXPECT_EQ(graph.Zoom(), 1);
    EXPECT_FALSE(graph.CanZoomOut());
    EXPECT_TRUE(owner.edits.empty());
}

// Zooming in stops at 762, the count of time steps at zoom 1, where one step spans the whole graph
// (TimeSpan 1). Neither the key nor the "+" box goes further. The first corner, at time 10, then
// lies at x 8 + 10 × 762, far outside the graph, yet the picture is still shown.
TEST_F(EnvGraphCtrlTest, TheZoomStopsWhereOneStepOfTimeFillsTheGraph) {
    Place();
    for (int press = 0; press < 800; ++press) {
        graph.KeyPress(ControlKeyCode::kKeypadPlus, {});
    }
    EXPECT_EQ(graph.Zoom(), 762);
    EXPECT_FALSE(graph.CanZoomIn());
    graph.MouseRelease(770, 8);
    EXPECT_EQ(graph.Zoom(), 762);
    ASSERT_TRUE(graph.Mapping().Valid());
    EXPECT_EQ(graph.Mapping().TimeSpan(), 1);
    // The first corner, at time 10, lies far right; the graph still draws.
    EXPECT_TRUE(graph.GetPicture(false).shown);
    EXPECT_EQ(graph.GetPicture(false).line[1].x, kOriginX + 10 * 762);
}

// A dragged corner is measured from the previous corner: the rate is its x less that corner's x,
// and the level is 123 less its y, clamped to 0..127 and 0..100. Stage 2 follows the corner at x
// 38, so x 68 gives rate 30, and y −40 gives level 100 after clamping. An off-centre grab is kept:
// (80, 55) less (2, 3) puts the corner at (78, 52), giving rate 40 and level 71.
TEST_F(EnvGraphCtrlTest, DraggedCornersStopAtTheRangesAndSendOneGroup) {
    struct Case {
        const char* what;
        int stage;
        EnvPoint grab;  // from the corner's centre
        EnvPoint to;    // pointer at release
        std::int32_t rate;
        std::int32_t level;
    };
    // The first stage is measured from the origin: (12, 74) less (−1, 1) is (13, 73), giving rate
    // 5 and level 50. The last stage follows x 158: (297, 62) gives rate 139, clamped to 127, and
    // level 61.
    for (const Case& c : {
             Case{"past the top", 2, {0, 0}, {68, -40}, 30, 100},
             Case{"left of the previous corner", 2, {0, 0}, {20, 63}, 0, 60},
             Case{"far right and below", 2, {0, 0}, {600, 300}, 127, 0},
             Case{"taken off centre", 2, {2, 3}, {80, 55}, 40, 71},
             Case{"first stage from the origin", 0, {-1, 1}, {kOriginX + 4, kOriginY - 49}, 5, 50},
             Case{"last stage", 5, {3, -2}, {300, 60}, 127, 61},
         }) {
        SCOPED_TRACE(c.what);
        FakeListener listener;
        EnvGraphCtrl control(listener);
        std::vector<Parameter*> bound;
        for (Parameter& record : records) {
            bound.push_back(&record);
        }
        SetValues(kShape);
        control.Bind(nullptr, 0, bound);
        control.SetGeometry(kWidth, kHeight, measure);
        const EnvPoint corner = control.GetPicture(false).line.at(std::size_t(c.stage) + 1);
        control.MousePress(static_cast<int>(corner.x + c.grab.x),
                           static_cast<int>(corner.y + c.grab.y));
        ASSERT_TRUE(control.IsDragging());
        EXPECT_EQ(control.DragStage(), c.stage);
        control.MouseMove(static_cast<int>(c.to.x), static_cast<int>(c.to.y));
        // The drag shows its values and sends nothing yet.
        EXPECT_EQ(control.DragValues()[std::size_t(c.stage)], c.rate);
        // The level records sit kStages places after the rates.
        EXPECT_EQ(control.DragValues()[std::size_t(c.stage) + 6], c.level);
        EXPECT_EQ(control.StageText(), EnvGraphCtrl::StageName(c.stage) + " (" +
                                           std::to_string(c.rate) + "," + std::to_string(c.level) +
                                           ")");
        // Until the release, the records and the listener are untouched.
        EXPECT_EQ(Current(), kShape);
        EXPECT_TRUE(listener.edits.empty());

        control.MouseRelease(static_cast<int>(c.to.x), static_cast<int>(c.to.y));
        EXPECT_FALSE(control.IsDragging());
        EXPECT_EQ(listener.edits, GroupOf(c.stage, c.rate, c.level));
        EXPECT_EQ(records[std::size_t(c.stage)].value, c.rate);
        EXPECT_EQ(records[std::size_t(c.stage) + 6].value, c.level);
        // The keys go on with the stage that was dragged.
        EXPECT_EQ(control.FocusedStage(), c.stage);
    }
}

// The test presses a corner's centre, moves away and back, then releases there. Even at sizes
// where one pixel holds several steps, the group sent carries the records' own values and the
// records end unchanged, so the conversion to pixels and back must land on the same values.
TEST_F(EnvGraphCtrlTest, AReleaseInPlaceSendsTheGroupWithTheSameValuesAtAnyScale) {
    struct Case {
        int width;
        int height;
    };
    // At these sizes a pixel holds several steps of time or level.
    for (const Case& c : {Case{kWidth, kHeight}, Case{300, 90}, Case{181, 57}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        for (int stage = 0; stage < EnvGraphCtrl::kStages; ++stage) {
            SCOPED_TRACE(stage);
            FakeListener listener;
            EnvGraphCtrl control(listener);
            std::vector<Parameter*> bound;
            for (Parameter& record : records) {
                bound.push_back(&record);
            }
            SetValues({13, 27, 44, 61, 9, 101, 97, 63, 35, 18, 77, 3});
            control.Bind(nullptr, 0, bound);
            control.SetGeometry(c.width, c.height, measure);
            const EnvPoint corner = control.GetPicture(false).line.at(std::size_t(stage) + 1);
            const int x = static_cast<int>(corner.x);
            const int y = static_cast<int>(corner.y);
            control.MousePress(x, y);
            if (!control.IsDragging() || control.DragStage() != stage) {
                continue;  // covered by a later corner at this scale
            }
            // Away and back again.
            control.MouseMove(x + 9, y - 7);
            control.MouseMove(x, y);
            control.MouseRelease(x, y);
            const auto index = static_cast<std::size_t>(stage);
            EXPECT_EQ(listener.edits,
                      GroupOf(stage, records[index].value, records[index + 6].value));
            EXPECT_EQ(Current(), (Values{13, 27, 44, 61, 9, 101, 97, 63, 35, 18, 77, 3}));
        }
    }
}

// Presses hit corners from the last stage down, so among corners stacked on the origin, stage 5
// wins. The second corner's square starts at x 34 and y 39. A press at x 42, four right of its
// centre, already misses, as does one at y 38. CaptureLost ends each drag without an edit.
TEST_F(EnvGraphCtrlTest, CornersAreTakenFromTheLastStageDown) {
    Place();
    // Every corner on the origin: the last stage is the one on top.
    SetValues({});
    Press({kOriginX + 3, kOriginY - 3});
    ASSERT_TRUE(graph.IsDragging());
    EXPECT_EQ(graph.DragStage(), 5);
    graph.CaptureLost();

    struct Case {
        EnvPoint at;
        bool drags;
    };
    SetValues(kShape);
    for (const Case& c : {
             Case{{38 + 3, 43 + 3}, true},  // inside the second corner's square
             Case{{38 + 4, 43}, false},     // just right of it
             Case{{38, 43 - 5}, false},     // just above it
             Case{{50, 90}, false},         // in the graph, on no corner
             Case{{kOriginX, 5}, false},    // in the title line
         }) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
        Press(c.at);
        EXPECT_EQ(graph.IsDragging(), c.drags);
        graph.CaptureLost();
    }
    EXPECT_TRUE(owner.edits.empty());
}

// After zooming to 2, a corner dragged onto a zoom box and released there ends the drag instead of
// zooming. The box lies above the graph, so the level clamps to 100. Only the next release on the
// box changes the zoom.
TEST_F(EnvGraphCtrlTest, AReleaseOverTheZoomBoxesEndsTheDragAsAnywhereElse) {
    Place();
    const EnvGraphLayout layout = graph.GetLayout();
    struct Case {
        const char* box;
        ControlRect rect;
    };
    for (const Case& c : {Case{"+", layout.plus}, Case{"-", layout.minus}}) {
        SCOPED_TRACE(c.box);
        SetValues(kShape);
        owner.edits.clear();
        graph.KeyPress(ControlKeyCode::kKeypadPlus, {});  // zoom 2: "-" can act
        const int zoom = graph.Zoom();
        Press(CornerAt(4));
        ASSERT_TRUE(graph.IsDragging());
        const int x = (c.rect.left + c.rect.right) / 2;
        const int y = (c.rect.top + c.rect.bottom) / 2;
        graph.MouseMove(x, y);
        graph.MouseRelease(x, y);
        EXPECT_FALSE(graph.IsDragging());
        EXPECT_EQ(graph.Zoom(), zoom);
        // The corner stays where the pointer left it: the highest level.
        EXPECT_EQ(owner.edits, GroupOf(4, records[4].value, 100));
        // The next release over the box zooms.
        graph.MouseRelease(x, y);
        EXPECT_NE(graph.Zoom(), zoom);
    }
}

// Escape acts on release. Its press returns false and leaves the drag going. Its release cancels
// the drag and returns true, or returns false when no drag is under way. F5 on release lays the
// control out again with the current measure.
TEST_F(EnvGraphCtrlTest, EscapeReleasedCancelsADragAndF5LaysOutAgain) {
    Place();
    Press(CornerAt(1));
    Move({200, 30});
    EXPECT_FALSE(graph.KeyPress(ControlKeyCode::kEscape, {}));
    EXPECT_TRUE(graph.IsDragging());
    EXPECT_TRUE(graph.KeyRelease(ControlKeyCode::kEscape));
    EXPECT_FALSE(graph.IsDragging());
    // The records are drawn again, unchanged; the button coming up does nothing more.
    EXPECT_EQ(graph.GetPicture(false).line[2], (EnvPoint{38, 43}));
    Release({200, 30});
    EXPECT_TRUE(owner.edits.empty());
    EXPECT_EQ(Current(), kShape);
    EXPECT_FALSE(graph.KeyRelease(ControlKeyCode::kEscape));

    // The new letter height has no effect until the next layout; after F5 it moves the graph's top
    // to 20 + 3 + 2 = 25.
    measure.height = 20;
    EXPECT_EQ(graph.GetLayout().graph.top, 18);
    EXPECT_TRUE(graph.KeyRelease(ControlKeyCode::kF5));
    EXPECT_EQ(graph.GetLayout().graph.top, 25);
}

// From stage 2 (rate 30, level 60): PageUp and PageDown move the level by 10, with or without
// Ctrl; Up and Down move it by 1, or 10 with Shift. Left and Right move the rate by 1, or 10 with
// Shift; Home and End set it to 0 and 127. Ctrl+Left goes to the previous stage and Ctrl with
// Right, Up or Down to the next, stopping at 0 and 5. A key that changes nothing still reports
// that it was handled.
TEST_F(EnvGraphCtrlTest, TheKeysChangeTheFocusedStageAndMoveBetweenStages) {
    Place();
    struct Case {
        int focus;
        ControlKeyCode key;
        KeyModifiers modifiers;
        int record;  // the record changed, -1 for none
        std::int32_t value;
        int focusAfter;
        int zoomAfter;
    };
    using K = ControlKeyCode;
    // Stage 2 (decay 1) has rate 30 and level 60 (record 8).
    for (const Case& c : {
             Case{2, K::kPageUp, {}, 8, 70, 2, 1},
             Case{2, K::kPageDown, {}, 8, 50, 2, 1},
             Case{0, K::kPageUp, {}, -1, 0, 0, 1},  // already 100
             Case{2, K::kPageUp, {.ctrl = true}, 8, 70, 2, 1},
             Case{2, K::kEnd, {}, 2, 127, 2, 1},
             Case{2, K::kHome, {}, 2, 0, 2, 1},
             Case{2, K::kLeft, {}, 2, 29, 2, 1},
             Case{2, K::kLeft, {.shift = true}, 2, 20, 2, 1},
             Case{2, K::kRight, {}, 2, 31, 2, 1},
             Case{2, K::kRight, {.shift = true}, 2, 40, 2, 1},
             Case{2, K::kUp, {}, 8, 61, 2, 1},
             Case{2, K::kUp, {.shift = true}, 8, 70, 2, 1},
             Case{2, K::kDown, {}, 8, 59, 2, 1},
             Case{2, K::kDown, {.shift = true}, 8, 50, 2, 1},
             Case{5, K::kDown, {}, -1, 0, 5, 1},  // level 0 goes no lower
             Case{2, K::kLeft, {.ctrl = true}, -1, 0, 1, 1},
             Case{0, K::kLeft, {.ctrl = true}, -1, 0, 0, 1},
             Case{2, K::kRight, {.ctrl = true}, -1, 0, 3, 1},
             Case{2, K::kUp, {.ctrl = true}, -1, 0, 3, 1},
             Case{2, K::kDown, {.ctrl = true}, -1, 0, 3, 1},
             Case{5, K::kDown, {.ctrl = true}, -1, 0, 5, 1},
             Case{5, K::kRight, {.ctrl = true, .shift = true}, -1, 0, 5, 1},
             Case{2, K::kKeypadPlus, {}, -1, 0, 2, 2},
             Case{2, K::kKeypadMinus, {}, -1, 0, 2, 1},
         }) {
        SCOPED_TRACE(testing::Message()
                     << "key " << static_cast<int>(c.key) << " from stage " << c.focus);
        SetValues(kShape);
        owner.edits.clear();
        // From the wanted stage and zoom 1.
        while (graph.FocusedStage() > c.focus) {
            graph.KeyPress(K::kLeft, {.ctrl = true});
        }
        while (graph.FocusedStage() < c.focus) {
            graph.KeyPress(K::kRight, {.ctrl = true});
        }
        while (graph.Zoom() > 1) {
            graph.KeyPress(K::kKeypadMinus, {});
        }
        EXPECT_TRUE(graph.KeyPress(c.key, c.modifiers));
        EXPECT_EQ(graph.FocusedStage(), c.focusAfter);
        EXPECT_EQ(graph.Zoom(), c.zoomAfter);
        Values expected = kShape;
        if (c.record >= 0) {
            expected[static_cast<std::size_t>(c.record)] = c.value;
            ASSERT_EQ(owner.edits.size(), 1u);
            EXPECT_EQ(owner.edits[0].number, kVolumeEnvelope[std::size_t(c.record)].number);
            EXPECT_EQ(owner.edits[0].value, c.value);
        } else {
            EXPECT_TRUE(owner.edits.empty());
        }
        EXPECT_EQ(Current(), expected);
    }
}

// Alt combinations and Space are not handled, and while the owner is disabled no key, press or
// zoom box acts. A drag under way when the owner becomes disabled ends on release with no edits.
TEST_F(EnvGraphCtrlTest, NothingActsWithAltOrWhileDisabledAndARefusedEditIsTakenBack) {
    Place();
    EXPECT_FALSE(graph.KeyPress(ControlKeyCode::kUp, {.alt = true}));
    EXPECT_FALSE(graph.KeyPress(ControlKeyCode::kSpace, {}));

    owner.enabled = false;
    EXPECT_FALSE(graph.KeyPress(ControlKeyCode::kUp, {}));
    Press(CornerAt(0));
    EXPECT_FALSE(graph.IsDragging());
    graph.MouseRelease(770, 8);
    EXPECT_EQ(graph.Zoom(), 1);
    EXPECT_TRUE(owner.edits.empty());

    // A drag under way when the module goes away ends without an edit.
    owner.enabled = true;
    Press(CornerAt(3));
    ASSERT_TRUE(graph.IsDragging());
    owner.enabled = false;
    Release({300, 30});
    EXPECT_FALSE(graph.IsDragging());
    EXPECT_TRUE(owner.edits.empty());
    EXPECT_EQ(Current(), kShape);

    owner.enabled = true;
    while (graph.FocusedStage() > 0) {
        graph.KeyPress(ControlKeyCode::kLeft, {.ctrl = true});
    }
    // Refuses stage 0's level and stage 1's rate.
    owner.refuse = {LAYER_VENV_ATK1_LVL, LAYER_VENV_ATK2_RATE};
    EXPECT_TRUE(graph.KeyPress(ControlKeyCode::kPageDown, {}));
    // PageDown on stage 0 is refused, so its level stays at 100.
    EXPECT_EQ(records[6].value, 100);
    // In a drag the refused rate stays as it was and the level goes through.
    Press(CornerAt(1));
    // Stage 1 follows the corner at x 18 (time 10), so x 68 gives rate 50 and y 57 gives level 66.
    // The rate is refused and stays 20, so only the level's five edits sit between the markers.
    Release({kOriginX + 10 + 50, kOriginY - 66});
    EXPECT_EQ(records[1].value, 20);
    EXPECT_EQ(records[7].value, 66);
    EXPECT_EQ(owner.EditedNumbers(),
              (std::vector<std::int32_t>{START_UNDO, LAYER_VENV_ATK2_LVL, LAYER_VENV_ATK2_LVL,
                                         LAYER_VENV_ATK2_LVL, LAYER_VENV_ATK2_LVL,
                                         LAYER_VENV_ATK2_LVL, END_UNDO}));
}

// A change to one of the graph's own records is copied into it, with the old value kept as
// previousValue, and triggers a redraw without asking the module, even though DCY1_LVL is also in
// the dependency set. kEveryParameterChanged reads all twelve records again, and a number outside
// both sets leaves the graph alone.
TEST_F(EnvGraphCtrlTest, ItsOwnRecordsFollowTheModuleAndTheNotifierReadsThemAgain) {
    dependencies = {LAYER_VENV_ATK1_RATE, LAYER_VENV_DCY1_LVL, LAYER_SELECT};
    Place();
    int redraws = 0;
    graph.SetRedrawHook([&] { ++redraws; });

    Parameter changed = records[8];
    changed.value = 12;
    graph.OnParameterChanged(changed);
    EXPECT_EQ(records[8].value, 12);
    EXPECT_EQ(records[8].previousValue, 60);
    EXPECT_GT(redraws, 0);
    // Its own record asks nothing of the module.
    EXPECT_TRUE(owner.requests.empty());

    for (std::size_t i = 0; i < records.size(); ++i) {
        // Gives record i the module value i, so Current() shows that every record was read again.
        owner.moduleValues[records[i].number] = static_cast<std::int32_t>(i);
    }
    graph.OnParameterChanged(SystemParameter(kEveryParameterChanged));
    EXPECT_EQ(owner.requests.size(), 12u);
    EXPECT_EQ(Current(), (Values{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));

    // Another parameter leaves it alone.
    owner.requests.clear();
    graph.OnParameterChanged(Record("LAYER_FILT_FREQ", LAYER_FILT_FREQ, 3, 0, 255));
    EXPECT_TRUE(owner.requests.empty());
}

}  // namespace
}  // namespace tonarch
