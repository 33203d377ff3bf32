// The built-in virtual module keeps its data under a configuration of its own: a user who tried
// it first and then connects a module of theirs is greeted as a first-time user, and each module
// has a cache of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "document/Document.h"
#include "emulator/attachments/PairAttachment.h"
#include "emulator/attachments/VirtualModulePort.h"
#include "emulator/model/ModuleProfile.h"
#include "midi/VirtualMidiBackend.h"
#include "module/link/ModuleTexts.h"
#include "module/names/ModuleConfiguration.h"
#include "platform/UserMessages.h"
#include "platform/time/ManualClock.h"
#include "services/GlobalConfigurations.h"
#include "services/StringTable.h"
#include "support/ScopedEnvironment.h"
#include "support/ScopedSettingsFile.h"

namespace tonarch {
namespace {

constexpr int kVirtualDevice = 0;
constexpr int kStudioDevice = 1;
constexpr const char* kVirtualCache = "Virtual Module.xml";
constexpr const char* kOwnCache = "Default.xml";

std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Answers the device dialog with the studio module's ports.
class StudioPortsDialog : public DeviceDialog {
public:
    bool Run(DeviceSettings& settings, const std::vector<std::string>&,
             const std::vector<std::string>&) override {
        settings.inputPort = kStudioDevice;
        settings.outputPort = kStudioDevice;
        return true;
    }
};

// Device 0 is the built-in virtual module (a small one, for speed), device 1 a module of the
// user's with other ROMs. Each start of the editor is a document of its own over the same
// settings and data folder.
class VirtualModuleConfigurationTest : public ::testing::Test {
protected:
    void SetUp() override {
        environment.Set("TONARCH_DATA_DIR", Data().string());
        GetConfigurations().SetConfigurationName(kDefaultConfigurationName);
        GetConfigurations().SetText(ConfigOption::ConfigFile, kOwnCache);
        backend = std::make_shared<VirtualMidiBackend>(clock);
        const auto builtInPair = backend->AddPair(kBuiltInVirtualModuleName);
        const auto studioPair = backend->AddPair("Studio Module");
        devices.AddBackend(backend);
        builtIn = std::make_unique<emulator::VirtualModulePort>(clock);
        builtIn->AddModule(emulator::TinyArpProfile(), 0x10);
        studio = std::make_unique<emulator::VirtualModulePort>(clock);
        studio->AddModule(emulator::SmallRackProfile(), 0x10);
        attachments.push_back(std::make_unique<emulator::PairAttachment>(
            *builtIn, builtInPair, emulator::AttachMode::kDeviceThread, clock));
        attachments.push_back(std::make_unique<emulator::PairAttachment>(
            *studio, studioPair, emulator::AttachMode::kDeviceThread, clock));
        pairs = {builtInPair, studioPair};
        SetUserMessages(&messages);
        GetConfigurations().SetNumber(ConfigOption::DeviceId, 0x10);
        UsePorts(-1);
    }
    void TearDown() override {
        document.reset();
        attachments.clear();
        SetUserMessages(nullptr);
    }

    std::filesystem::path Data() const { return data.Path() / "data"; }

    static void UsePorts(int device) {
        GetConfigurations().SetNumber(ConfigOption::InputPort, static_cast<std::uint32_t>(device));
        GetConfigurations().SetNumber(ConfigOption::OutputPort, static_cast<std::uint32_t>(device));
    }

    void Settle() {
        for (int round = 0; round < 4; ++round) {
            for (const auto& pair : pairs) {
                pair->Flush();
            }
            document->Module().Window().DispatchPending();
        }
    }

    // A start of the editor: the document opens the configured ports, or the built-in module's.
    void Start() {
        document.reset();
        document = std::make_unique<Document>(devices, clock, &dialog);
        document->SetFallbackPorts(kVirtualDevice, kVirtualDevice);
        ASSERT_TRUE(document->NewDocument());
        Settle();
        ASSERT_TRUE(document->Module().IsInitialised());
    }

    // The texts of the boxes shown since the last call.
    std::vector<std::string> TakeShown() {
        std::vector<std::string> texts;
        const auto shown = messages.Shown();
        for (std::size_t i = seen; i < shown.size(); ++i) {
            texts.push_back(shown[i].text);
        }
        seen = shown.size();
        return texts;
    }

    ScopedSettingsFile settings;
    ScratchFolder data;
    ScopedEnvironment environment;
    ManualClock clock;
    MidiDevices devices;
    std::shared_ptr<VirtualMidiBackend> backend;
    std::vector<std::shared_ptr<VirtualMidiPair>> pairs;
    std::unique_ptr<emulator::VirtualModulePort> builtIn;
    std::unique_ptr<emulator::VirtualModulePort> studio;
    std::vector<std::unique_ptr<emulator::PairAttachment>> attachments;
    ScriptedUserMessages messages;
    std::size_t seen = 0;
    StudioPortsDialog dialog;
    std::unique_ptr<Document> document;
};

TEST_F(VirtualModuleConfigurationTest, AModuleAfterTheVirtualOneIsGreetedAndCachedAsItsOwn) {
    // A first start with no port configured: the built-in module, read without a notice.
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_TRUE(VirtualModuleInUse());
    EXPECT_EQ(GetConfigurations().ModuleConfigurationName(), kVirtualModuleConfigurationName);
    EXPECT_TRUE(TakeShown().empty());
    EXPECT_TRUE(std::filesystem::exists(Data() / kVirtualCache));
    EXPECT_FALSE(std::filesystem::exists(Data() / kOwnCache));
    const std::string virtualCache = FileBytes(Data() / kVirtualCache);
    const std::uint32_t virtualHash = GetConfigurations().GetNumber(ConfigOption::ROMHash);
    EXPECT_NE(virtualHash, 0u);
    // What the module told of itself stays with it.
    EXPECT_EQ(GetConfigurations().GetNumberIn(kDefaultConfigurationName, ConfigOption::ROMHash),
              0u);
    EXPECT_EQ(
        GetConfigurations().GetNumberIn(kDefaultConfigurationName, ConfigOption::Capabilities), 0u);

    // The user chose the module's ports (Configure MIDI stores them) and starts again.
    UsePorts(kStudioDevice);
    messages.Answer(kButtonOk);
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_FALSE(VirtualModuleInUse());
    EXPECT_EQ(TakeShown(), std::vector<std::string>{StringText(kTextFirstRun)});
    ASSERT_TRUE(std::filesystem::exists(Data() / kOwnCache));
    EXPECT_NE(FileBytes(Data() / kOwnCache), virtualCache);
    // The virtual module's cache and ROM hash were neither used nor rewritten.
    EXPECT_EQ(FileBytes(Data() / kVirtualCache), virtualCache);
    EXPECT_EQ(
        GetConfigurations().GetNumberIn(kVirtualModuleConfigurationName, ConfigOption::ROMHash),
        virtualHash);
    EXPECT_NE(GetConfigurations().GetNumber(ConfigOption::ROMHash), virtualHash);
    // The module's ROMs, not the virtual module's second one.
    constexpr const char* kSecondVirtualRom = "<SIMM SIMM_ID=\"9\">";
    EXPECT_NE(virtualCache.find(kSecondVirtualRom), std::string::npos);
    EXPECT_EQ(FileBytes(Data() / kOwnCache).find(kSecondVirtualRom), std::string::npos);

    // A third start on the module asks nothing: its cache is its own.
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_TRUE(TakeShown().empty());
    EXPECT_FALSE(messages.Unexpected());
    document.reset();
    EXPECT_TRUE(GetConfigurations().ModuleDataIsOwn());
}

// Configure MIDI from the virtual module to the module, in the same run: the same greeting.
TEST_F(VirtualModuleConfigurationTest, ChoosingTheModuleWhileRunningGreetsItToo) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(TakeShown().empty());
    document->ConfigureMidiCommand();
    Settle();
    ASSERT_TRUE(document->Module().IsInitialised());
    EXPECT_FALSE(VirtualModuleInUse());
    EXPECT_EQ(TakeShown(), std::vector<std::string>{StringText(kTextFirstRun)});
    EXPECT_TRUE(std::filesystem::exists(Data() / kOwnCache));
}

// The cache an older version left under the configuration: the virtual module's names (and the
// ROM hash it recorded with them) are no cache of the module, which is greeted as new; another
// module's cache is the usual question about changed ROMs.
TEST_F(VirtualModuleConfigurationTest, AnOlderVersionsVirtualCacheCountsAsNone) {
    struct Case {
        const char* what;
        bool alterOneName;
        int expectedText;
    };
    const Case cases[] = {
        {"the virtual module's names", false, kTextFirstRun},
        {"another module's names", true, kTextRomsChanged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UsePorts(-1);
        ASSERT_NO_FATAL_FAILURE(Start());
        std::string cache = FileBytes(Data() / kVirtualCache);
        if (c.alterOneName) {
            const std::size_t preset = cache.find("<PRESET SIMM_ID=\"0\">");
            ASSERT_NE(preset, std::string::npos);
            cache.insert(cache.find('>', preset) + 1, "X");
        }
        std::ofstream(Data() / kOwnCache, std::ios::binary) << cache;
        GetConfigurations().SetOwnNumber(ConfigOption::ROMHash,
                                         GetConfigurations().GetNumber(ConfigOption::ROMHash));
        TakeShown();

        // The question about changed ROMs, when asked, is answered No.
        UsePorts(kStudioDevice);
        ASSERT_NO_FATAL_FAILURE(Start());
        const std::vector<std::string> shown = TakeShown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown.front(), StringText(c.expectedText));
        const bool rebuilt = c.expectedText == kTextFirstRun;
        EXPECT_EQ(FileBytes(Data() / kOwnCache) != cache, rebuilt);
        document.reset();
        std::filesystem::remove(Data() / kOwnCache);
    }
}

}  // namespace
}  // namespace tonarch
