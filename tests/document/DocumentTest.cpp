// The document's port set: the device choice and its checks, reopening what changed, and the
// forwarding of a controller keyboard to the module, against the virtual module.
#include <gtest/gtest.h>

#include <mutex>

#include "catalogue/parameters/ParameterNumbers.h"
#include "document/Document.h"
#include "emulator/attachments/PairAttachment.h"
#include "emulator/attachments/VirtualModulePort.h"
#include "emulator/model/ModuleProfile.h"
#include "midi/VirtualMidiBackend.h"
#include "platform/UserMessages.h"
#include "platform/time/ManualClock.h"
#include "services/GlobalConfigurations.h"
#include "support/ScopedEnvironment.h"
#include "support/ScopedSettingsFile.h"

namespace tonarch {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(DeviceSettings, ChecksInTheDialogsOrder) {
    struct Case {
        DeviceSettings settings;
        std::optional<int> problem;
    };
    DeviceSettings good;
    good.inputPort = 0;
    good.outputPort = 0;
    auto with = [good](auto change) {
        DeviceSettings settings = good;
        change(settings);
        return settings;
    };
    const Case cases[] = {
        {good, std::nullopt},
        // No input: 220 first, even though the controller and B ports also conflict.
        {with([](DeviceSettings& s) {
             s.inputPort = -1;
             s.controllerPort = 0;
             s.bPort = 0;
         }),
         220},
        {with([](DeviceSettings& s) {
             s.controllerPort = 0;
             s.bPort = 0;
         }),
         223},
        {with([](DeviceSettings& s) { s.bPort = 0; }), 221},
        {with([](DeviceSettings& s) { s.deviceId = 127; }), kDeviceIdOutOfRange},
        {with([](DeviceSettings& s) { s.deviceId = 126; }), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckDeviceSettings(c.settings), c.problem);
    }
}

// With no device, or a current device that is not there, the module's lists select nothing and
// read back as no device, so the dialog asks for both ports instead of storing device 0.
TEST(DeviceSettings, DeviceListsSelectAndReadBackOnlyListedDevices) {
    struct Case {
        const char* what;
        int device;
        std::size_t count;
        bool withNone;
        std::optional<int> index;
        int readBack;
    };
    const Case cases[] = {
        {"listed", 2, 3, false, 2, 2},
        {"none configured", -1, 3, false, std::nullopt, -1},
        {"gone since", 5, 3, false, std::nullopt, -1},
        {"empty list", 0, 0, false, std::nullopt, -1},
        {"listed after None", 2, 3, true, 3, 2},
        {"None", -1, 3, true, 0, -1},
        {"gone since, with None", 5, 3, true, 0, -1},
        {"empty list with None", -1, 0, true, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<int> index = DeviceListIndex(c.device, c.count, c.withNone);
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(DeviceAtListIndex(index.value_or(-1), c.count, c.withNone), c.readBack);
    }
}

TEST(DeviceSettings, NumbersAreReadInBaseZero) {
    const std::vector<std::pair<const char*, std::optional<std::uint32_t>>> cases = {
        {"16", 16},
        {"0x20", 32},
        {"017", 15},
        {" 500 ", 500},
        {"", std::nullopt},
        {"word", std::nullopt},
        {"12ms", std::nullopt},
        {"-1", std::nullopt},
        {"0x1FFFFFFFF", std::nullopt},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(ParseDialogNumber(text), value) << text;
    }
}

// Answers the dialog with a prepared choice, as a user would.
class ScriptedDialog : public DeviceDialog {
public:
    bool Run(DeviceSettings& settings, const std::vector<std::string>&,
             const std::vector<std::string>&) override {
        ++shown;
        offered = settings;
        if (!answer) {
            return false;
        }
        settings = *answer;
        return true;
    }
    std::optional<DeviceSettings> answer;
    DeviceSettings offered;
    int shown = 0;
};

class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        environment.Set("TONARCH_DATA_DIR", (data.Path() / "data").string());
        backend = std::make_shared<VirtualMidiBackend>(clock);
        modulePair = backend->AddPair("Module");
        bPair = backend->AddPair("B Side");
        controllerPair = backend->AddPair("Controller");
        devices.AddBackend(backend);
        bPair->SetReceiver([this](const Bytes& message) {
            std::lock_guard<std::mutex> guard(bMutex);
            onB.push_back(message);
        });
        port = std::make_unique<emulator::VirtualModulePort>(clock);
        port->AddModule(emulator::ArpModuleProfile(), 0x10);
        attachment = std::make_unique<emulator::PairAttachment>(
            *port, modulePair, emulator::AttachMode::kDeviceThread, clock);
        SetUserMessages(&messages);
        auto& options = GetConfigurations();
        options.SetNumber(ConfigOption::InputPort, 0);
        options.SetNumber(ConfigOption::OutputPort, 0);
        options.SetNumber(ConfigOption::DeviceId, 0x10);
        options.SetNumber(ConfigOption::BPort, 1);
        options.SetNumber(ConfigOption::ControllerPort, 2);
        document = std::make_unique<Document>(devices, clock, &dialog);
    }
    void TearDown() override {
        document.reset();
        attachment.reset();
        SetUserMessages(nullptr);
    }

    void Settle() {
        for (int round = 0; round < 4; ++round) {
            for (auto* pair : {modulePair.get(), bPair.get(), controllerPair.get()}) {
                pair->Flush();
            }
            document->Module().Window().DispatchPending();
            document->Alternate().Window().DispatchPending();
        }
    }

    void OpenAndConnect() {
        ASSERT_TRUE(document->NewDocument());
        Settle();
        ASSERT_TRUE(document->Module().IsInitialised());
        ASSERT_TRUE(document->Alternate().IsConnected());
    }

    // Short messages the module received, in order.
    std::vector<Bytes> ModuleShortMessages() {
        modulePair->Flush();
        std::vector<Bytes> shorts;
        for (const auto& message : port->Traffic().Received()) {
            if (!message.empty() && message.front() != 0xF0) {
                shorts.push_back(message);
            }
        }
        return shorts;
    }

    std::vector<Bytes> BSideMessages() {
        bPair->Flush();
        std::lock_guard<std::mutex> guard(bMutex);
        return onB;
    }

    ScopedSettingsFile settings;
    ScratchFolder data;
    ScopedEnvironment environment;
    ManualClock clock;
    MidiDevices devices;
    std::shared_ptr<VirtualMidiBackend> backend;
    std::shared_ptr<VirtualMidiPair> modulePair;
    std::shared_ptr<VirtualMidiPair> bPair;
    std::shared_ptr<VirtualMidiPair> controllerPair;
    std::mutex bMutex;
    std::vector<Bytes> onB;
    std::unique_ptr<emulator::VirtualModulePort> port;
    std::unique_ptr<emulator::PairAttachment> attachment;
    ScriptedUserMessages messages;
    ScriptedDialog dialog;
    std::unique_ptr<Document> document;
};

TEST_F(DocumentTest, ControllerNotesReachTheModuleOnItsBasicChannel) {
    OpenAndConnect();
    port->Traffic().Clear();
    controllerPair->Deliver({0x99, 60, 100});  // note-on, channel 10
    controllerPair->Deliver({0x45});           // running status: ignored
    Settle();
    const auto basic = static_cast<std::uint8_t>(
        document->Module().FindParameter(MULTIMODE_BASIC_CHANNEL).value & 0x0F);
    EXPECT_EQ(ModuleShortMessages(),
              (std::vector<Bytes>{{static_cast<std::uint8_t>(0x90 | basic), 60, 100}}));
}

TEST_F(DocumentTest, SystemMessagesArePassedOrDroppedAndChannelsAboveFifteenUseTheBPort) {
    OpenAndConnect();
    Parameter& channel = document->Module().FindParameter(MULTIMODE_BASIC_CHANNEL);
    channel.value = 20;
    ASSERT_TRUE(document->Module().ParameterEdit(channel));
    Settle();
    port->Traffic().Clear();
    for (const Bytes& message : std::vector<Bytes>{
             {0x92, 61, 90}, {0xF8}, {0xFE}, {0xF3, 0x02}, {0xF1, 0x10}, {0xF9}, {0xFD}}) {
        controllerPair->Deliver(message);
    }
    Settle();
    // Everything kept goes out on the B side, where channel 20 lives.
    EXPECT_EQ(BSideMessages(), (std::vector<Bytes>{{0x94, 61, 90}, {0xF8}, {0xFE}, {0xF3, 0x02}}));
    EXPECT_TRUE(ModuleShortMessages().empty());
}

TEST_F(DocumentTest, NothingIsForwardedWhileTheModuleIsNotConnected) {
    OpenAndConnect();
    modulePair->UnplugOutput();
    Settle();
    ASSERT_FALSE(document->Module().IsUsable());
    port->Traffic().Clear();
    controllerPair->Deliver({0x90, 60, 100});
    Settle();
    EXPECT_TRUE(ModuleShortMessages().empty());
    EXPECT_TRUE(BSideMessages().empty());
}

TEST_F(DocumentTest, ChangingOnlyTheBPortReopensOnlyTheAlternatePort) {
    OpenAndConnect();
    DeviceSettings chosen = DeviceSettings::FromOptions(GetConfigurations());
    chosen.bPort = -1;
    dialog.answer = chosen;
    const auto capabilities = GetConfigurations().GetNumber(ConfigOption::Capabilities);
    port->Traffic().Clear();
    document->ConfigureMidiCommand();
    Settle();
    EXPECT_TRUE(document->Module().IsInitialised());
    EXPECT_TRUE(port->Traffic().Received().empty());  // the module was not connected again
    EXPECT_FALSE(bPair->OutputOpen());
    EXPECT_TRUE(controllerPair->InputOpen());
    EXPECT_EQ(GetConfigurations().GetNumber(ConfigOption::Capabilities), capabilities);
}

TEST_F(DocumentTest, ChangingTheModulesPortsOrIdForgetsItsCapabilities) {
    OpenAndConnect();
    ASSERT_NE(GetConfigurations().GetNumber(ConfigOption::Capabilities), 0u);
    DeviceSettings chosen = DeviceSettings::FromOptions(GetConfigurations());
    chosen.deviceId = 0x11;
    dialog.answer = chosen;
    document->ConfigureMidiCommand();
    EXPECT_EQ(GetConfigurations().GetNumber(ConfigOption::Capabilities), 0u);
    EXPECT_EQ(GetConfigurations().GetNumber(ConfigOption::DeviceId), 0x11u);
}

// A first start with no ports stored runs on the built-in module; the dialog then offers it as
// the module's ports rather than an empty choice, and a cancel stores nothing.
TEST_F(DocumentTest, TheDialogOffersTheBuiltInModuleWhileNoPortsAreStored) {
    auto& options = GetConfigurations();
    options.SetNumber(ConfigOption::InputPort, static_cast<std::uint32_t>(-1));
    options.SetNumber(ConfigOption::OutputPort, static_cast<std::uint32_t>(-1));
    document->SetFallbackPorts(0, 0);
    OpenAndConnect();
    document->ConfigureMidiCommand();
    EXPECT_EQ(dialog.shown, 1);
    EXPECT_EQ(dialog.offered.inputPort, 0);
    EXPECT_EQ(dialog.offered.outputPort, 0);
    EXPECT_EQ(DeviceSettings::FromOptions(options).inputPort, -1);
}

TEST_F(DocumentTest, ANewTimeoutReachesThePortsAlreadyOpen) {
    OpenAndConnect();
    DeviceSettings chosen = DeviceSettings::FromOptions(GetConfigurations());
    chosen.longTimeout = 2500;
    dialog.answer = chosen;
    document->ConfigureMidiCommand();
    Settle();
    EXPECT_TRUE(document->Module().IsInitialised());  // not reopened for a time-out
    EXPECT_EQ(document->Module().ConnectTimeout(), 2500u);
    EXPECT_EQ(document->Alternate().ConnectTimeout(), 2500u);
}

// The views update their channel choice when the alternate port connects; by then its connect
// timer has stopped, so it cannot report a port that did connect.
TEST_F(DocumentTest, TheAlternatePortStopsItsConnectTimerBeforeTheViewsUpdate) {
    std::vector<bool> timerRunning;
    document->SetChannelChoiceHook([this, &timerRunning] {
        timerRunning.push_back(document->Alternate().ConnectTimerRunning());
    });
    OpenAndConnect();
    EXPECT_EQ(timerRunning, std::vector<bool>{false});
}

// A device id no module answers to, from a hand-edited settings file: the default is used and
// stored; the port opens all the same.
TEST_F(DocumentTest, AStoredDeviceIdOutsideTheModulesRangeIsReplacedNotWrapped) {
    for (const std::uint32_t stored : {127u, 200u}) {
        SCOPED_TRACE(stored);
        GetConfigurations().SetNumber(ConfigOption::DeviceId, stored);
        ASSERT_TRUE(document->NewDocument());
        EXPECT_TRUE(document->Module().IsInputOpen());
        EXPECT_EQ(document->Module().DeviceId(), 0u);
        EXPECT_EQ(GetConfigurations().GetNumber(ConfigOption::DeviceId), 0u);
    }
}

TEST_F(DocumentTest, StoredConflictAskedAgainAndLeftClosedWhenCancelled) {
    GetConfigurations().SetNumber(ConfigOption::ControllerPort, 0);  // the module's input
    ASSERT_TRUE(document->NewDocument());
    Settle();
    EXPECT_EQ(dialog.shown, 1);
    const auto shown = messages.Shown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0].text, "The controller port and input port must be different");
    EXPECT_TRUE(document->Module().IsInitialised());
    EXPECT_FALSE(document->Alternate().IsInputOpen());
    EXPECT_TRUE(bPair->OutputOpen());
}

// The ports as a settings file stores them by name, numbered as they were when chosen.
class NamedPortsTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        auto& options = GetConfigurations();
        options.SetText(ConfigOption::InputPortName, "Module");
        options.SetText(ConfigOption::OutputPortName, "Module");
        options.SetText(ConfigOption::BPortName, "B Side");
        options.SetText(ConfigOption::ControllerPortName, "Controller");
        document->SetMissingPortsHook([this] { ++missingTold; });
        // The notice of a first connection's cache build is no message about the ports.
        document->Module().Caches().SetAnnounceCacheBuild(false);
    }

    // The texts of the message boxes shown so far.
    std::vector<std::string> Boxes() const {
        std::vector<std::string> texts;
        for (const auto& box : messages.Shown()) {
            texts.push_back(box.text);
        }
        return texts;
    }

    // One look of the watch, as its timer brings it.
    void Watch() {
        clock.Advance(Document::kPortWatchMs);
        document->PortWatchWindow().DispatchPending();
        Settle();
    }

    int missingTold = 0;
};

// Another device that appeared first moves every port to another number: each is found under
// its name, and the stored numbers do not make the controller look like the module's input.
TEST_F(NamedPortsTest, PortsAreFoundByNameAfterTheDevicesAreNumberedAgain) {
    backend->PlacePair(modulePair, 2);  // now: B Side 0, Controller 1, Module 2
    OpenAndConnect();
    EXPECT_EQ(document->ModuleDevices(), (std::pair{2, 2}));
    EXPECT_EQ(document->ModulePortNames(),
              (std::pair{std::string("Module"), std::string("Module")}));
    EXPECT_TRUE(bPair->OutputOpen());
    EXPECT_TRUE(controllerPair->InputOpen());
    EXPECT_EQ(dialog.shown, 0);
    EXPECT_EQ(Boxes(), std::vector<std::string>{});
    EXPECT_FALSE(document->Missing().Any());

    // The dialog offers the ports where they are now; OK stores their numbers now, and the same
    // ports are no change that would reopen them.
    dialog.answer = std::nullopt;
    document->ConfigureMidiCommand();
    EXPECT_EQ(dialog.offered.inputPort, 2);
    EXPECT_EQ(dialog.offered.bPort, 0);
    dialog.answer = dialog.offered;
    const auto capabilities = GetConfigurations().GetNumber(ConfigOption::Capabilities);
    document->ConfigureMidiCommand();
    Settle();
    EXPECT_TRUE(document->Module().IsInitialised());
    EXPECT_EQ(GetConfigurations().GetNumber(ConfigOption::Capabilities), capabilities);
    EXPECT_EQ(GetConfigurations().GetNumber(ConfigOption::InputPort), 2u);
    EXPECT_EQ(GetConfigurations().GetNumber(ConfigOption::ControllerPort), 1u);
}

// Settings written before names were kept open the numbers as they stand; a confirmed dialog
// then adds the names.
TEST_F(DocumentTest, ASettingsFileWithNumbersOnlyKeepsWorking) {
    OpenAndConnect();
    EXPECT_EQ(document->ModuleDevices(), (std::pair{0, 0}));
    dialog.answer = DeviceSettings::FromOptions(GetConfigurations());
    document->ConfigureMidiCommand();
    Settle();
    EXPECT_TRUE(document->Module().IsInitialised());
    auto& options = GetConfigurations();
    EXPECT_EQ(options.GetText(ConfigOption::InputPortName), "Module");
    EXPECT_EQ(options.GetText(ConfigOption::OutputPortName), "Module");
    EXPECT_EQ(options.GetText(ConfigOption::BPortName), "B Side");
    EXPECT_EQ(options.GetText(ConfigOption::ControllerPortName), "Controller");
}

// A module switched on or plugged in after the start: nothing is opened on whatever has its
// number meanwhile, nothing times out with a message box at every look, and it is connected to
// once it is listed.
TEST_F(NamedPortsTest, AModulePortThatAppearsLaterIsConnectedTo) {
    backend->RemovePair(modulePair);  // now: B Side 0, Controller 1
    ASSERT_TRUE(document->NewDocument());
    Settle();
    EXPECT_FALSE(modulePair->InputOpen());
    EXPECT_FALSE(document->Module().IsInputOpen());
    EXPECT_FALSE(bPair->InputOpen());  // what has the module's number now
    EXPECT_EQ(document->Missing().module, std::vector<std::string>{"Module"});
    EXPECT_FALSE(document->Missing().gone);
    EXPECT_GT(missingTold, 0);
    for (int look = 0; look < 3; ++look) {
        Watch();
    }
    EXPECT_EQ(Boxes(), std::vector<std::string>{});
    EXPECT_EQ(dialog.shown, 0);

    backend->PlacePair(modulePair, 1);
    Watch();
    EXPECT_TRUE(document->Module().IsInitialised());
    EXPECT_EQ(document->ModuleDevices(), (std::pair{1, 1}));
    EXPECT_FALSE(document->Missing().Any());
    EXPECT_EQ(Boxes(), std::vector<std::string>{});
}

// A connected module's port unplugged: the module is disconnected and waited for, without a
// message box, and connected again when it is back.
TEST_F(NamedPortsTest, APortThatGoesAwayIsConnectedAgainWhenItComesBack) {
    OpenAndConnect();
    port->Traffic().Clear();
    Watch();  // still listed: left alone
    EXPECT_TRUE(document->Module().IsInitialised());
    EXPECT_TRUE(port->Traffic().Received().empty());

    backend->RemovePair(modulePair);
    Watch();
    EXPECT_FALSE(document->Module().IsModuleConnected());
    EXPECT_FALSE(modulePair->InputOpen());
    EXPECT_EQ(document->Missing().module, std::vector<std::string>{"Module"});
    EXPECT_TRUE(document->Missing().gone);
    Watch();
    EXPECT_EQ(Boxes(), std::vector<std::string>{});

    backend->PlacePair(modulePair, 0);
    Watch();
    EXPECT_TRUE(document->Module().IsInitialised());
    EXPECT_FALSE(document->Missing().Any());
    EXPECT_EQ(Boxes(), std::vector<std::string>{});
}

// A port that is there but answers nothing is said once; the watch does not open it again.
TEST_F(NamedPortsTest, AListedPortThatDoesNotAnswerIsNotOpenedAgainAndAgain) {
    attachment.reset();
    ASSERT_TRUE(document->NewDocument());
    Settle();
    for (int look = 0; look < 4 && messages.Shown().empty(); ++look) {
        Watch();
    }
    ASSERT_EQ(Boxes().size(), 1u) << testing::PrintToString(Boxes());
    for (int look = 0; look < 3; ++look) {
        Watch();
    }
    EXPECT_EQ(Boxes().size(), 1u) << testing::PrintToString(Boxes());
    EXPECT_FALSE(document->Missing().Any());
}

// The B and controller ports are found by name too; one that is not there leaves its side
// closed and is named, the module's port working, until it is plugged in.
TEST_F(NamedPortsTest, AMissingControllerPortIsNamedAndOpenedWhenItAppears) {
    backend->RemovePair(controllerPair);
    OpenAndConnect();
    EXPECT_EQ(document->Missing().others, std::vector<std::string>{"Controller"});
    EXPECT_TRUE(document->Missing().module.empty());
    EXPECT_TRUE(bPair->OutputOpen());
    Watch();
    EXPECT_FALSE(controllerPair->InputOpen());

    backend->PlacePair(controllerPair, 0);  // the module moves to number 1
    Watch();
    EXPECT_TRUE(controllerPair->InputOpen());
    EXPECT_TRUE(bPair->OutputOpen());
    EXPECT_FALSE(document->Missing().Any());
    EXPECT_TRUE(document->Module().IsInitialised());  // the module's port left as it was
    EXPECT_EQ(Boxes(), std::vector<std::string>{});
}

}  // namespace
}  // namespace tonarch
