// Reading and editing parameters against the virtual module.
#include "EmulatorProteusFixture.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "catalogue/parameters/RomIdCompanion.h"
#include "emulator/FaultPlan.h"
#include "module/transfers/ModuleCommands.h"
#include "protocol/ProteusProtocol.h"
#include "protocol/ReplyPrefixes.h"

namespace tonarch {
namespace {

// Counts the pending log lines that hold both "WARNING" and the needle. Each matching line adds
// the bool result as 1 and every other line adds 0. The lines build up over a test, so callers
// compare a count taken before a step with one taken after it.
std::size_t WarningsAbout(const std::string& needle) {
    std::size_t count = 0;
    for (const auto& line : GetLogHub().PendingLines()) {
        count +=
            line.find("WARNING") != std::string::npos && line.find(needle) != std::string::npos;
    }
    return count;
}

// Listens to the module object; can refuse guarded edits.
class EditListener : public ProteusEvents {
public:
    bool OnParameterEditing(const Parameter&) override { return allowEdits; }
    void OnParameterChanged(const Parameter& parameter) override {
        changed.push_back(parameter.number);
    }
    void OnModuleDataChanged() override { ++dataChanged; }
    void OnShortMessageSent(std::uint32_t message) override { shortMessages.push_back(message); }
    bool allowEdits = true;
    std::vector<std::int32_t> changed;
    int dataChanged = 0;
    std::vector<std::uint32_t> shortMessages;
};

// Fixture for a connected arp module profile. The listener is added only after the setup edit has
// been flushed and the traffic cleared, so neither the listener nor the traffic holds anything a
// test did not do itself.
class ParameterAccessTest : public EmulatorProteusTest {
protected:
    void SetUp() override {
        EmulatorProteusTest::SetUp();
        AddModule(emulator::ArpModuleProfile());
        Connect();
        ASSERT_TRUE(proteus->IsUsable());
        // The capability probe dumped a preset, after which the first edit tells the module
        // again what edits address: made here, so that each test sees only its own edits.
        Parameter layer = proteus->FindParameter(LAYER_SELECT);
        layer.value = 0;
        proteus->LowLevelParameterEdit(layer);
        // Flushing before the listener is added and the traffic is cleared keeps the layer-select
        // edit out of both.
        pair->Flush();
        proteus->AddListener(&listener);
        port->Traffic().Clear();
    }
    // The listener is a member of the fixture, so it is removed before the base teardown. The
    // check covers a run where proteus was never set.
    void TearDown() override {
        if (proteus) {
            proteus->RemoveListener(&listener);
        }
        EmulatorProteusTest::TearDown();
    }

    // Flushes the pair first so that messages still in transit are counted.
    std::vector<Bytes> Received() {
        pair->Flush();
        return port->Traffic().Received();
    }

    // Expected bytes of one edit addressed to kDevice; the optional from the builder is
    // dereferenced directly.
    static Bytes Edit(int number, int value) { return *BuildParameterEdit(kDevice, number, value); }

    // Reads the value straight from the model of module 0, after a flush, so the result shows what
    // actually reached the module.
    std::optional<int> ModuleValue(int number) {
        pair->Flush();
        return port->WithModule(
            0, [number](emulator::VirtualModule& module) { return module.Model().Read(number); });
    }

    EditListener listener;
};

// The rom id goes out before the instrument number it qualifies. The clock does not move, which
// shows the edit waits for no reply. The listener hears only of LAYER_INSTRUMENT, not of the rom
// id.
TEST_F(ParameterAccessTest, ObjectEditSendsItsRomIdFirstAndAwaitsNothing) {
    Parameter instrument = proteus->FindParameter(LAYER_INSTRUMENT);
    instrument.romId = 2;
    instrument.value = 300;
    const auto start = clock.NowMs();
    ASSERT_TRUE(proteus->ParameterEdit(instrument));
    EXPECT_EQ(clock.NowMs(), start);
    EXPECT_EQ(Received(),
              (std::vector<Bytes>{Edit(LAYER_INST_ROM_ID, 2), Edit(LAYER_INSTRUMENT, 300)}));
    EXPECT_EQ(listener.changed, std::vector<std::int32_t>{LAYER_INSTRUMENT});
    EXPECT_EQ(proteus->FindParameter(LAYER_INSTRUMENT).value, 300);
}

// The device id is checked before the user is asked and before anything is sent: an id the
// module object refuses never reaches the module.
TEST_F(ParameterAccessTest, DeviceIdEditsOutsideTheModulesRangeSendNothing) {
    struct Case {
        std::int32_t value;
        bool taken;
    };
    // 127, 200 and -1 are refused, while 5 is taken, so 127 already lies outside the accepted
    // range.
    for (const Case c : {Case{127, false}, Case{200, false}, Case{-1, false}, Case{5, true}}) {
        SCOPED_TRACE(c.value);
        port->Traffic().Clear();
        // The question is answered yes in advance, so a refusal can only come from the range
        // check.
        messages.Answer(kButtonYes);
        // A taken id shows exactly one box, the question; a refused id shows none, because it is
        // refused before the user is asked.
        const std::size_t boxesBefore = messages.Shown().size();
        Parameter id = proteus->FindParameter(MASTER_MIDI_ID);
        id.value = c.value;
        EXPECT_EQ(proteus->ParameterEdit(id), c.taken);
        EXPECT_EQ(Received().size(), c.taken ? 1u : 0u);
        EXPECT_EQ(proteus->DeviceId(), c.taken ? c.value : kDevice);
        EXPECT_EQ(GetConfigurations().GetNumber(ConfigOption::DeviceId),
                  static_cast<std::uint32_t>(c.taken ? c.value : kDevice));
        EXPECT_EQ(messages.Shown().size() - boxesBefore, c.taken ? 1u : 0u);
        if (c.taken) {
            // Restores the fixture's id so the next case and the rest of the test still address
            // the module.
            ASSERT_TRUE(proteus->SetDeviceId(kDevice));
        }
    }
}

// A device id from a hand-edited settings file is taken as it is when a module answers to it;
// anything else is reported once and replaced by the default, never wrapped into 0..127.
TEST(StoredDeviceId, OutsideTheModulesRangeIsReplacedByTheDefault) {
    ScopedSettingsFile settings;
    auto& options = GetConfigurations();
    struct Case {
        std::uint32_t stored;
        std::uint8_t used;
    };
    // Cases 0, 16 and 126 are kept. 127, 200 and 0xFFFFFFFF become 0; for example 200 is not
    // wrapped to 72.
    for (const Case c : {Case{0, 0}, Case{16, 16}, Case{126, 126}, Case{127, 0}, Case{200, 0},
                         Case{0xFFFFFFFF, 0}}) {
        SCOPED_TRACE(c.stored);
        options.SetNumber(ConfigOption::DeviceId, c.stored);
        const std::size_t warningsBefore = WarningsAbout("stored device id");
        // The first call also writes the replacement back into the options. The second call
        // therefore sees a valid id and does not warn again, which is why the difference in
        // warnings is 1 and not 2.
        EXPECT_EQ(Proteus::StoredDeviceId(options), c.used);
        EXPECT_EQ(options.GetNumber(ConfigOption::DeviceId), c.used);
        EXPECT_EQ(Proteus::StoredDeviceId(options), c.used);
        EXPECT_EQ(WarningsAbout("stored device id") - warningsBefore, c.stored == c.used ? 0u : 1u);
    }
}

// With the listener refusing, the edit returns false and nothing is sent. Once allowed, the
// basic-channel edit is followed by a channel-select edit carrying the same value, 5.
TEST_F(ParameterAccessTest, BasicChannelEditIsOfferedToTheListenersFirst) {
    Parameter& channel = proteus->FindParameter(MULTIMODE_BASIC_CHANNEL);
    channel.value = 5;
    listener.allowEdits = false;
    EXPECT_FALSE(proteus->ParameterEdit(channel));
    EXPECT_TRUE(Received().empty());

    listener.allowEdits = true;
    ASSERT_TRUE(proteus->ParameterEdit(channel));
    EXPECT_EQ(Received(), (std::vector<Bytes>{Edit(MULTIMODE_BASIC_CHANNEL, 5),
                                              Edit(MULTIMODE_CHANNEL_SELECT, 5)}));
}

TEST_F(ParameterAccessTest,
       EditsInATransactionLeaveTheSetupToTheBufferAndSelectingASetupReloadsIt) {
    // The current basic channel is kept so the setup buffer can be asked for that channel
    // afterwards.
    const std::int32_t channel = proteus->FindParameter(MULTIMODE_BASIC_CHANNEL).value;
    {
        ProteusTransaction transaction(*proteus);
        Parameter& layer = proteus->FindParameter(LAYER_SELECT);
        layer.value = 2;
        ASSERT_TRUE(proteus->ParameterEdit(layer));
        Parameter volume = proteus->FindParameter(LAYER_VOLUME);
        volume.value = -10;
        ASSERT_TRUE(proteus->ParameterEdit(volume));
        Parameter channelVolume = proteus->FindParameter(MULTIMODE_VOLUME);
        channelVolume.value = 77;
        ASSERT_TRUE(proteus->ParameterEdit(channelVolume));
    }
    EXPECT_EQ(proteus->CurrentLayer(), 2);
    EXPECT_EQ(ModuleValue(LAYER_SELECT), 2);
    // Only the edits went out: no setup dump behind them, no change of the module's data told.
    EXPECT_EQ(Received(), (std::vector<Bytes>{Edit(LAYER_SELECT, 2), Edit(LAYER_VOLUME, -10),
                                              Edit(MULTIMODE_VOLUME, 77)}));
    EXPECT_EQ(listener.dataChanged, 0);
    // The setup buffer followed the channel's edit by itself.
    Parameter held = proteus->FindParameter(MULTIMODE_VOLUME);
    // Fills held from the setup buffer without a dump; the value 77 shows the buffer followed the
    // edit made in the transaction.
    ASSERT_TRUE(proteus->Setup().GetSetupParameter(channel, held));
    EXPECT_EQ(held.value, 77);

    // Another setup made current: the module's setup changed, the buffer is loaded again.
    port->Traffic().Clear();
    {
        ProteusTransaction transaction(*proteus);
        // Within a transaction the copy changes the current setup. When the transaction ends, this
        // brings one setup dump request and one data-change notice.
        ASSERT_TRUE(proteus->Commands().CopySetup(3, -1));
    }
    // Lets the reload that follows the transaction finish before the requests are counted.
    Settle();
    EXPECT_EQ(Sent(ProteusCommand::kSetupDumpRequest), 1u);
    EXPECT_EQ(listener.dataChanged, 1);
}

TEST_F(ParameterAccessTest, BeatPartSettingsStayOffTheWireForABeatPart) {
    Parameter& layer = proteus->FindParameter(LAYER_SELECT);
    // Layer 17 is the beat part used by this test.
    layer.value = 17;
    ASSERT_TRUE(proteus->ParameterEdit(layer));
    pair->Flush();
    port->Traffic().Clear();
    Parameter velocity = proteus->FindParameter(BEATS_VELOCITY);
    // The value 3 differs from the default 64, so reading 64 after the request shows it was filled
    // from the default and not from the module.
    velocity.defaultValue = 64;
    velocity.value = 3;
    ASSERT_TRUE(proteus->ParameterRequest(velocity));
    EXPECT_EQ(velocity.value, 64);
    velocity.value = 90;
    ASSERT_TRUE(proteus->ParameterEdit(velocity));
    EXPECT_TRUE(Received().empty());
}

TEST_F(ParameterAccessTest, RangeIsAskedOnceThenComesFromTheCache) {
    // A fresh table holds no cached range, so the first request has to ask the module for it.
    proteus->AllParameters() = ParameterTable();
    Parameter filter = proteus->FindParameter(LAYER_FILT_FREQ);
    ASSERT_TRUE(proteus->ParameterRequestWithMinMax(filter));
    EXPECT_EQ(Sent(ProteusCommand::kParameterMinMaxRequest), 1u);
    EXPECT_EQ(Sent(ProteusCommand::kParameterRequestMessage), 1u);
    const auto spec = port->WithModule(
        0, [](emulator::VirtualModule& module) { return module.Model().Spec(LAYER_FILT_FREQ); });
    ASSERT_TRUE(spec.has_value());
    EXPECT_EQ(filter.minimum, spec->minimum);
    EXPECT_EQ(filter.maximum, spec->maximum);

    port->Traffic().Clear();
    // The second request takes the range from the cache and asks only for the value.
    ASSERT_TRUE(proteus->ParameterRequestWithMinMax(filter));
    EXPECT_EQ(Sent(ProteusCommand::kParameterMinMaxRequest), 0u);
    EXPECT_EQ(Sent(ProteusCommand::kParameterRequestMessage), 1u);
}

TEST_F(ParameterAccessTest, FixedRangesAndOverridesWinOverTheModule) {
    // A fresh table, so any range that comes back is either fixed or asked of the module, never
    // cached.
    proteus->AllParameters() = ParameterTable();
    struct Case {
        std::int32_t number;
        std::int32_t minimum;
        std::int32_t maximum;
        bool asksRange;
    };
    // The first three ranges are fixed and never asked for. LAYER_TRANSPOSE and
    // PRESET_TEMPO_OFFSET are asked of the module, but the values shown here replace what it
    // answers.
    for (const Case c :
         {Case{PRESET_SELECT, -1, 511, false}, Case{LAYER_SELECT, -1, 3, false},
          Case{ARP_PATTERN_STEP_SELECT, 0, 31, false}, Case{LAYER_TRANSPOSE, -36, 36, true},
          Case{PRESET_TEMPO_OFFSET, -1, 1, true}}) {
        SCOPED_TRACE(c.number);
        port->Traffic().Clear();
        Parameter record = proteus->FindParameter(c.number);
        ASSERT_TRUE(proteus->ParameterRequestWithMinMax(record));
        EXPECT_EQ(record.minimum, c.minimum);
        EXPECT_EQ(record.maximum, c.maximum);
        EXPECT_FALSE(record.readOnly);
        EXPECT_EQ(Sent(ProteusCommand::kParameterMinMaxRequest) > 0, c.asksRange);
    }
}

TEST_F(ParameterAccessTest, LateReplyIsNeverTakenForTheNextRequest) {
    // Reply prefix followed by the parameter number in two 7-bit bytes, low byte first.
    const Bytes volumeReply = [] {
        Bytes prefix = ParameterValueReplyPrefix(kDevice);
        prefix.push_back(LAYER_VOLUME & 0x7F);
        prefix.push_back(LAYER_VOLUME >> 7);
        return prefix;
    }();
    port->WithFaults([&](emulator::FaultPlan& faults) {
        // Delays the reply that starts with volumeReply.
        faults.AddReplyFault({emulator::ReplyFault::kDelay, volumeReply, 0, 1, 1500, 9});
    });
    // Volume and pan get different values, so a late volume reply taken for pan would show up as
    // -7 instead of 21.
    ASSERT_TRUE(port->WithModule(0, [](emulator::VirtualModule& module) {
        return module.Model().Write(LAYER_VOLUME, -7) && module.Model().Write(LAYER_PAN, 21);
    }));
    // Asked once only, the read fails; its reply comes while the next request waits.
    proteus->SetRequestRetries(0);
    Parameter volume = proteus->FindParameter(LAYER_VOLUME);
    EXPECT_FALSE(proteus->ParameterRequest(volume));
    Parameter pan = proteus->FindParameter(LAYER_PAN);
    ASSERT_TRUE(proteus->ParameterRequest(pan));
    EXPECT_EQ(pan.value, 21);
    // No wait is left behind by the failed read or by the stray reply.
    EXPECT_EQ(proteus->PendingWaits(), 0u);
}

// The port that reaches the B side of a 32-channel module.
class AlternateTestPort : public MidiPort {
public:
    AlternateTestPort(MidiDevices& midiDevices, Clock& portClock)
        : MidiPort(false, midiDevices, portClock) {}
};

TEST_F(ParameterAccessTest, ProgramChangeSelectOnChannelTwentyGoesToTheAlternatePort) {
    // onB is touched only under onBMutex, both in the receiver and where the test reads it.
    auto bSide = backend->AddPair("B Side");
    std::vector<Bytes> onB;
    std::mutex onBMutex;
    bSide->SetReceiver([&](const Bytes& message) {
        std::lock_guard<std::mutex> guard(onBMutex);
        onB.push_back(message);
    });
    AlternateTestPort alternate(devices, clock);
    ASSERT_TRUE(alternate.OpenPort(-1, 1, 1000));
    bSide->Flush();
    // Handles the messages from opening the port before it is handed to proteus.
    alternate.Window().DispatchPending();
    proteus->SetAlternatePort(&alternate);

    Parameter& channel = proteus->FindParameter(MULTIMODE_BASIC_CHANNEL);
    // Channel 20 belongs to the B side. The status bytes below carry 20 - 16 = 4 as their channel.
    channel.value = 20;
    ASSERT_TRUE(proteus->ParameterEdit(channel));
    Parameter& preset = proteus->FindParameter(MULTIMODE_PRESET);
    preset.romId = 3;
    // Traced through the expected bytes: rom id 3 becomes bank MSB 3, and 130 = 1 * 128 + 2
    // becomes bank LSB 1 and program 2.
    preset.value = 130;
    ASSERT_TRUE(proteus->ParameterEdit(preset));
    bSide->Flush();
    {
        std::lock_guard<std::mutex> guard(onBMutex);
        EXPECT_EQ(onB, (std::vector<Bytes>{{0xB4, 0x00, 0x03}, {0xB4, 0x20, 0x01}, {0xC4, 0x02}}));
    }
    // Nothing of the selection went to the A side.
    for (const auto& message : Received()) {
        EXPECT_EQ(message.front(), 0xF0);
    }
    // Detached before alternate, a local, is destroyed at the end of the scope.
    proteus->SetAlternatePort(nullptr);
}

TEST_F(ParameterAccessTest, ShortMessageForTheBSideWithoutAnAlternatePortStillReachesTheListeners) {
    Parameter& channel = proteus->FindParameter(MULTIMODE_BASIC_CHANNEL);
    channel.value = 20;
    ASSERT_TRUE(proteus->ParameterEdit(channel));
    pair->Flush();
    const auto before = Received().size();
    // 0x90 is a note-on status for channel 0. Nothing goes to the A side, yet the listener sees
    // the message with its channel rewritten to 4, as 0x403C94.
    ASSERT_TRUE(proteus->SendShortMessage(0x403C90));
    EXPECT_EQ(Received().size(), before);
    ASSERT_EQ(listener.shortMessages.size(), 1u);
    EXPECT_EQ(listener.shortMessages[0], 0x403C94u);
}

}  // namespace
}  // namespace tonarch
