// Live edits against the virtual module at wire speed: what leaves, when, and what the module
// ends up holding.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "CapturedLog.h"
#include "EmulatorProteusFixture.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "emulator/VirtualModule.h"

namespace tonarch {
namespace {

bool IsEdit(const Bytes& bytes) {
    return bytes.size() == 12 && bytes[1] == 0x18 && bytes[5] == 0x01 && bytes[6] == 0x02;
}
int EditNumber(const Bytes& bytes) {
    return bytes[7] | (bytes[8] << 7);
}
int EditValue(const Bytes& bytes) {
    return bytes[9] | (bytes[10] << 7);
}

// Each edit as it leaves: its parameter and value, when, and what the drag had asked for last.
class SentEdits : public ProteusEvents {
public:
    struct Sent {
        int number = 0;
        int value = 0;
        std::uint32_t atMs = 0;
        int latestAsked = 0;
    };
    SentEdits(Clock& clock, const int& latest) : clock_(clock), latest_(latest) {}

    void OnParameterChanged(const Parameter& parameter) override { changed.push_back(parameter); }
    void OnSysExSent(const std::uint8_t* bytes, std::size_t count) override {
        const Bytes message(bytes, bytes + count);
        if (IsEdit(message)) {
            sent.push_back({EditNumber(message), EditValue(message), clock_.NowMs(), latest_});
        }
    }

    std::vector<Sent> sent;
    std::vector<Parameter> changed;

private:
    Clock& clock_;
    const int& latest_;
};

class EditPacingTest : public EmulatorProteusTest {
protected:
    void SetUp() override {
        EmulatorProteusTest::SetUp();
        AddModule(emulator::ArpModuleProfile());
        port->SetTiming({true, 0});
    }
    void TearDown() override {
        if (proteus) {
            proteus->RemoveListener(&edits);
        }
        EmulatorProteusTest::TearDown();
    }

    void ConnectAndListen() {
        proteus = std::make_unique<ConnectingProteus>(devices, clock);
        Proteus::PortSettings paced = TestPortSettings(kDevice);
        paced.paceEdits = true;
        ASSERT_TRUE(proteus->OpenPort(paced));
        Settle();
        ASSERT_TRUE(proteus->IsInitialised());
        proteus->AddListener(&edits);
    }

    // What a dragged control does on one mouse move.
    void Move(std::int32_t number, int value) {
        Parameter record = proteus->FindParameter(number);
        record.previousValue = record.value;
        record.value = value;
        if (number == LAYER_FILT_FREQ) {
            latest = value;
        }
        ASSERT_TRUE(proteus->ParameterEdit(record));
    }

    // Time passes a millisecond at a time, each wake-up handled as the user-interface thread
    // would handle it.
    void Pass(std::uint32_t ms) {
        for (std::uint32_t i = 0; i < ms; ++i) {
            clock.Advance(1);
            proteus->Window().DispatchPending();
        }
        pair->Flush();
    }

    std::optional<int> ModuleValue(std::int32_t number) {
        return port->WithModule(
            0, [number](emulator::VirtualModule& module) { return module.Model().Read(number); });
    }

    // The module's received messages from index first on.
    std::vector<Bytes> ReceivedFrom(std::size_t first) {
        const auto all = port->Traffic().Received();
        return {all.begin() + static_cast<std::ptrdiff_t>(first), all.end()};
    }

    int latest = -1;
    SentEdits edits{clock, latest};
};

TEST_F(EditPacingTest, BurstSendsTheFirstEditThenTheLatestAtEveryFreeSlot) {
    ConnectAndListen();
    // Ten moves at one instant: the first leaves, the others replace one another.
    for (int value = 1; value <= 10; ++value) {
        Move(LAYER_FILT_FREQ, value);
    }
    ASSERT_EQ(edits.sent.size(), 1u);
    EXPECT_EQ(edits.sent[0].value, 1);
    EXPECT_EQ(proteus->Pacing().WaitingCount(), 1u);
    // The records and the listeners heard of every move at once.
    EXPECT_EQ(proteus->FindParameter(LAYER_FILT_FREQ).value, 10);
    EXPECT_EQ(edits.changed.size(), 10u);
    Pass(10);
    ASSERT_EQ(edits.sent.size(), 2u);
    EXPECT_EQ(edits.sent[1].value, 10);
    EXPECT_EQ(ModuleValue(LAYER_FILT_FREQ), 10);

    // A steady drag, a move every millisecond: a twelve-byte edit takes 3.84 ms on the wire, so
    // one leaves every fourth millisecond, always carrying the latest value.
    edits.sent.clear();
    for (int value = 11; value <= 90; ++value) {
        Move(LAYER_FILT_FREQ, value);
        Pass(1);
    }
    Pass(20);
    ASSERT_GE(edits.sent.size(), 19u);
    EXPECT_LE(edits.sent.size(), 21u);
    for (std::size_t i = 0; i < edits.sent.size(); ++i) {
        EXPECT_EQ(edits.sent[i].value, edits.sent[i].latestAsked) << "edit " << i;
        if (i > 0) {
            EXPECT_GE(edits.sent[i].atMs - edits.sent[i - 1].atMs, 4u) << "edit " << i;
        }
    }
    EXPECT_EQ(edits.sent.back().value, 90);
    EXPECT_EQ(ModuleValue(LAYER_FILT_FREQ), 90);
    EXPECT_EQ(proteus->Pacing().WaitingCount(), 0u);
}

TEST_F(EditPacingTest, TwoParametersAndARequestKeepTheirOrder) {
    ConnectAndListen();
    const std::size_t before = port->Traffic().Received().size();
    Move(LAYER_FILT_FREQ, 1);  // the wire is free: leaves at once
    Move(LAYER_FILT_Q, 1);     // waits
    Move(LAYER_FILT_FREQ, 2);  // waits behind the other parameter
    Move(LAYER_FILT_FREQ, 3);  // replaces the last one waiting
    EXPECT_EQ(proteus->Pacing().WaitingCount(), 2u);
    std::int32_t value = 0;
    ASSERT_TRUE(proteus->LowLevelParameterRequest(LAYER_FILT_Q, value));
    EXPECT_EQ(value, 1);  // the edit reached the module before the request

    const std::vector<Bytes> received = ReceivedFrom(before);
    // After the channel and edit buffer chosen again at the first edit of the connection.
    const std::vector<Bytes> expected = {
        *BuildParameterEdit(kDevice, LAYER_FILT_FREQ, 1),
        *BuildParameterEdit(kDevice, LAYER_FILT_Q, 1),
        *BuildParameterEdit(kDevice, LAYER_FILT_FREQ, 3),
        *BuildParameterRequest(kDevice, LAYER_FILT_Q),
    };
    ASSERT_GE(received.size(), expected.size());
    EXPECT_EQ(std::vector<Bytes>(received.end() - 4, received.end()), expected);
    EXPECT_EQ(proteus->Pacing().WaitingCount(), 0u);
}

TEST_F(EditPacingTest, AUnitThatDropsFastEditsEndsWithTheFinalValueOnlyWithAGap) {
    struct Case {
        std::uint32_t gapMs;
        bool endsWithFinal;
    };
    for (const Case& row : {Case{0, false}, Case{20, true}}) {
        SCOPED_TRACE(row.gapMs);
        if (proteus) {
            proteus->RemoveListener(&edits);
            proteus->ClosePort();
            proteus.reset();
        }
        GetConfigurations().SetNumber(ConfigOption::EditGap, row.gapMs);
        port->WithModule(0, [](emulator::VirtualModule& module) {
            module.Behaviours().dropFastEdits = true;
            module.Model().Write(LAYER_FILT_FREQ, 255);
        });
        ConnectAndListen();
        EXPECT_EQ(proteus->Pacing().MinimumGapMs(), row.gapMs);
        Pass(100);  // the connection's own edits are long gone
        // A drag over 0..127 and back to 64, a move every millisecond.
        for (int value = 0; value <= 127; ++value) {
            Move(LAYER_FILT_FREQ, value);
            Pass(1);
        }
        for (int value = 127; value >= 64; --value) {
            Move(LAYER_FILT_FREQ, value);
            Pass(1);
        }
        Pass(100);
        EXPECT_EQ(edits.sent.back().value, 64);
        EXPECT_EQ(ModuleValue(LAYER_FILT_FREQ) == 64, row.endsWithFinal);
    }
}

TEST_F(EditPacingTest, ADisconnectDropsWhatWaitsAndSaysSo) {
    ConnectAndListen();
    Move(LAYER_FILT_FREQ, 1);
    Move(LAYER_FILT_FREQ, 2);
    ASSERT_EQ(proteus->Pacing().WaitingCount(), 1u);
    CapturedLog log;
    pair->UnplugOutput();
    pair->Flush();
    proteus->Window().DispatchPending();
    EXPECT_FALSE(proteus->IsUsable());
    EXPECT_EQ(proteus->Pacing().WaitingCount(), 0u);
    EXPECT_EQ(log.Count("Dropped 1 edits waiting to be sent"), 1);
    Pass(20);
    ASSERT_EQ(edits.sent.size(), 1u);
    EXPECT_EQ(ModuleValue(LAYER_FILT_FREQ), 1);
}

TEST_F(EditPacingTest, ClosingThePortSendsWhatWaitsFirst) {
    ConnectAndListen();
    Move(LAYER_FILT_FREQ, 1);
    Move(LAYER_FILT_FREQ, 2);
    ASSERT_EQ(proteus->Pacing().WaitingCount(), 1u);
    proteus->ClosePort();
    pair->Flush();
    ASSERT_EQ(edits.sent.size(), 2u);
    EXPECT_EQ(ModuleValue(LAYER_FILT_FREQ), 2);
}

}  // namespace
}  // namespace tonarch
