// The envelope graph against the virtual module: a drag reaches the module as one undo step of
// the root's history, and one Undo takes it back.
#include <gtest/gtest.h>

#include <array>

#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/ConnectedRootFixture.h"
#include "controls/FakeListener.h"
#include "controls/graphs/EnvGraphCtrl.h"

namespace tonarch {
namespace {

// The filter envelope in the graph's order: six rates, then six levels.
constexpr std::array<std::int32_t, EnvGraphCtrl::kRecords> kFilterEnvelope{
    LAYER_FENV_ATK1_RATE, LAYER_FENV_ATK2_RATE, LAYER_FENV_DCY1_RATE, LAYER_FENV_DCY2_RATE,
    LAYER_FENV_RLS1_RATE, LAYER_FENV_RLS2_RATE, LAYER_FENV_ATK1_LVL,  LAYER_FENV_ATK2_LVL,
    LAYER_FENV_DCY1_LVL,  LAYER_FENV_DCY2_LVL,  LAYER_FENV_RLS1_LVL,  LAYER_FENV_RLS2_LVL};

// Fixture that writes a distinct filter envelope into the virtual module, reads it back into
// twelve records and binds an envelope graph to them, so that each test starts with the graph
// showing the module's values and an empty history.
class EnvGraphModuleTest : public ConnectedRootTest {
protected:
    void SetUp() override {
        ConnectedRootTest::SetUp();
        // A failed ASSERT inside the base SetUp only leaves that function, so this check stops
        // here before port, proteus or root are used.
        ASSERT_FALSE(HasFatalFailure());
        // A shape of its own, so that every corner lies apart.
        const std::array<std::int32_t, EnvGraphCtrl::kRecords> shape{5,  10, 15, 20,  25,  30,
                                                                     90, 60, 30, -30, -60, 0};
        // The shape goes straight into the module's model before any record is requested, so the
        // requests below read these values and not defaults.
        port->WithModule(0, [&](emulator::VirtualModule& module) {
            for (std::size_t i = 0; i < shape.size(); ++i) {
                module.Model().Write(kFilterEnvelope[i], shape[i]);
            }
            return true;
        });
        std::vector<Parameter*> bound;
        for (std::size_t i = 0; i < records.size(); ++i) {
            // Each record is filled from the module and checked one by one; a failed request ends
            // SetUp before the graph is built.
            records[i] = proteus->FindParameter(kFilterEnvelope[i]);
            ASSERT_TRUE(proteus->ParameterRequestWithMinMax(records[i]));
            // The graph keeps these pointers into records, which is a fixed std::array, so the
            // addresses stay valid for the fixture's whole life.
            bound.push_back(&records[i]);
        }
        graph = std::make_unique<EnvGraphCtrl>(*root);
        graph->Bind(nullptr, 0, bound);
        // One pixel a step of time and of level (-100 to 100).
        graph->SetGeometry(778, 231, measure);
        // Both tests expect the records and the graph's corners to follow an Undo, which they
        // check only with the graph registered here.
        root->RegisterControl(*graph);
    }
    void TearDown() override {
        // The graph was built on *root and points into records, so it goes first, while the base
        // fixture's objects still exist.
        graph.reset();
        ConnectedRootTest::TearDown();
    }

    std::vector<std::optional<int>> StoredEnvelope() {
        std::vector<std::optional<int>> values;
        for (const std::int32_t number : kFilterEnvelope) {
            values.push_back(Stored(number));
        }
        return values;
    }
    // The numbers and values the root's history holds, oldest first.
    std::vector<std::pair<std::int32_t, std::int32_t>> History() const {
        std::vector<std::pair<std::int32_t, std::int32_t>> entries;
        for (const Parameter& entry : root->History().UndoEntries()) {
            // Each entry is traded: the edit's value is its previous one.
            entries.emplace_back(entry.number, entry.previousValue);
        }
        return entries;
    }
    // Expected history of a drag on one corner: START_UNDO, then five pairs of that stage's rate
    // and level, then END_UNDO. Group(3, 20, -30) gives the entries (DCY2_RATE, 20) and (DCY2_LVL,
    // -30) five times, because the level sits kStages places after its rate.
    static std::vector<std::pair<std::int32_t, std::int32_t>> Group(int stage, std::int32_t rate,
                                                                    std::int32_t level) {
        const auto index = static_cast<std::size_t>(stage);
        std::vector<std::pair<std::int32_t, std::int32_t>> entries{{START_UNDO, 0}};
        for (int repeat = 0; repeat < 5; ++repeat) {
            entries.emplace_back(kFilterEnvelope[index], rate);
            entries.emplace_back(kFilterEnvelope[index + EnvGraphCtrl::kStages], level);
        }
        entries.emplace_back(END_UNDO, 0);
        return entries;
    }
    EnvPoint CornerAt(int stage) const {
        // The picture's line is one point ahead of the stage index, so stage 0 is its second
        // point; at() throws if the stage is out of range.
        return graph->GetPicture(false).line.at(static_cast<std::size_t>(stage) + 1);
    }

    std::array<Parameter, EnvGraphCtrl::kRecords> records;
    FixedMeasure measure;
    std::unique_ptr<EnvGraphCtrl> graph;
};

TEST_F(EnvGraphModuleTest, AReleaseInPlaceIsTenEditsBetweenTheMarkers) {
    const std::vector<std::optional<int>> before = StoredEnvelope();
    // Index 9 is DCY2_LVL, which SetUp wrote as -30.
    ASSERT_EQ(before[9], -30);
    const EnvPoint corner = CornerAt(3);
    graph->MousePress(static_cast<int>(corner.x), static_cast<int>(corner.y));
    ASSERT_TRUE(graph->IsDragging());
    graph->MouseRelease(static_cast<int>(corner.x), static_cast<int>(corner.y));

    // Nothing moved, so the group holds the values already stored, 20 and -30, and the module is
    // left as it was.
    EXPECT_EQ(History(), Group(3, 20, -30));
    EXPECT_EQ(root->History().UndoDescription(), "Envelope Change");
    EXPECT_EQ(StoredEnvelope(), before);
    root->History().Undo();
    EXPECT_FALSE(root->History().CanUndo());
    EXPECT_EQ(StoredEnvelope(), before);
}

TEST_F(EnvGraphModuleTest, ADragReachesTheModuleAndOneUndoTakesItBack) {
    const std::vector<std::optional<int>> before = StoredEnvelope();
    const EnvPoint corner = CornerAt(2);
    const int x = static_cast<int>(corner.x);
    const int y = static_cast<int>(corner.y);
    graph->MousePress(x, y);
    ASSERT_TRUE(graph->IsDragging());
    for (int step = 1; step <= 20; ++step) {
        // Twenty moves of (2, 3) pixels each, ending at the same offset as the release.
        graph->MouseMove(x + 2 * step, y + 3 * step);
    }
    graph->MouseRelease(x + 40, y + 60);
    // Forty steps of time later, sixty levels lower.
    EXPECT_EQ(records[2].value, 55);
    EXPECT_EQ(records[8].value, -30);
    EXPECT_EQ(Stored(LAYER_FENV_DCY1_RATE), 55);
    EXPECT_EQ(Stored(LAYER_FENV_DCY1_LVL), -30);
    EXPECT_EQ(History(), Group(2, 55, -30));

    root->History().Undo();
    EXPECT_EQ(StoredEnvelope(), before);
    // The graph follows the module.
    EXPECT_EQ(records[2].value, 15);
    EXPECT_EQ(records[8].value, 30);
    // After the Undo, the corner is drawn at exactly the pixel where the drag began.
    EXPECT_EQ(CornerAt(2), corner);
    EXPECT_FALSE(root->History().CanUndo());
}

}  // namespace
}  // namespace tonarch
