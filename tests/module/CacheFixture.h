#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "EmulatorProteusFixture.h"
#include "protocol/ProteusProtocol.h"
#include "protocol/ProteusRequestDecoders.h"
#include "resources/GlobalResources.h"
#include "services/StringTable.h"
#include "support/ScopedEnvironment.h"
#include "support/ScratchFolder.h"
#include "xml/XMLChildElements.h"
#include "xml/XMLDocument.h"

namespace tonarch {

inline std::vector<std::string> ChildNames(const XMLNode& node) {
    std::vector<XMLElement> children;
    node.GetChildElements(children);
    std::vector<std::string> names;
    for (const XMLElement& child : children) {
        names.push_back(child.GetNodeName());
    }
    return names;
}

inline std::vector<XMLElement> Children(const XMLNode& node) {
    std::vector<XMLElement> children;
    node.GetChildElements(children);
    return children;
}

// Text nodes made of blanks only, anywhere below node.
inline int BlankTextNodes(const XMLNode& node) {
    int count = 0;
    for (XMLNode child = node.GetFirstChild(); !child.IsEmpty(); child = child.GetNextSibling()) {
        if (child.GetNodeType() == kXMLTextNode &&
            child.GetNodeText().find_first_not_of(" \t\r\n") == std::string::npos) {
            ++count;
        }
        count += BlankTextNodes(child);
    }
    return count;
}

inline XMLDocument LoadDocument(const std::filesystem::path& path) {
    XMLDocument document;
    EXPECT_TRUE(document.Create());
    EXPECT_TRUE(document.Load(path)) << document.DescribeError("load");
    return document;
}

// A module with the arpeggiator and two small ROMs, so that a connection asks few names.
inline emulator::ModuleProfile SmallProfile() {
    emulator::ModuleProfile profile = emulator::ArpModuleProfile();
    profile.roms = {{3, "CORE", 20, 30, 5, 2, 3}, {9, "BEAT", 10, 12, 4, 1, 2}};
    return profile;
}

// A module object that runs the configuration cache steps of the connection for real. The rest of
// the loading is skipped unless a test asks for it (the user names come with it).
class CachingProteus : public Proteus {
public:
    using Proteus::Proteus;

    bool loadModuleData = false;
    // Runs just before the module's data would be loaded, after the configuration cache.
    std::function<void()> beforeModuleData;

protected:
    bool RequestSelectorRanges() override { return true; }
    bool LoadModuleData() override {
        if (beforeModuleData) {
            beforeModuleData();
        }
        return !loadModuleData || Proteus::LoadModuleData();
    }
};

// The virtual module on the port, the cache files in a data folder of the test's own.
class CacheTest : public EmulatorProteusTest {
protected:
    void SetUp() override {
        EmulatorProteusTest::SetUp();
        environment.Set("TONARCH_DATA_DIR", DataFolder().string());
        environment.Set("TONARCH_INSTALL_DATA", InstalledFolder().string());
    }
    void TearDown() override {
        cached.reset();
        EmulatorProteusTest::TearDown();
    }

    std::filesystem::path DataFolder() const { return scratch.Path() / "data"; }
    std::filesystem::path InstalledFolder() const { return scratch.Path() / "installed"; }
    std::filesystem::path CacheFile() const { return DataFolder() / "Default.xml"; }
    std::filesystem::path UserCacheFile() const { return DataFolder() / "UserDefault.xml"; }

    // A new module object connects; the previous one (if any) is closed first.
    void ConnectCaching(bool withModuleData = false) {
        Disconnect();
        port->Traffic().Clear();
        cached = std::make_unique<CachingProteus>(devices, clock);
        if (resources) {
            cached->SetNamesDocument(resources.get());
        }
        cached->loadModuleData = withModuleData;
        cached->beforeModuleData = beforeModuleData;
        ASSERT_TRUE(cached->OpenPort(TestPortSettings(kDevice)));
        SettleCaching();
    }
    // Another module takes the place of the one on the port (the module object disconnects).
    void ReplaceModule(const emulator::ModuleProfile& profile) {
        Disconnect();
        attachment.reset();
        port = std::make_unique<emulator::VirtualModulePort>(clock);
        attachment = std::make_unique<emulator::PairAttachment>(
            *port, pair, emulator::AttachMode::kDeviceThread, clock);
        AddModule(profile);
    }
    void Disconnect() {
        if (cached) {
            cached->ClosePort();
            cached.reset();
        }
    }
    void SettleCaching() {
        for (int round = 0; round < 3; ++round) {
            pair->Flush();
            cached->Window().DispatchPending();
        }
    }

    // Name requests (and arp dump requests, which name the arps of a ROM) for one ROM.
    std::size_t NameRequestsFor(std::int32_t romId) {
        std::size_t count = 0;
        for (const auto& bytes : port->Traffic().Received()) {
            if (const auto request = DecodeNameRequest(bytes)) {
                count += request->simmId == romId;
            } else if (const auto arp = DecodeArpDumpRequest(bytes)) {
                count += arp->simmId == romId;
            }
        }
        return count;
    }
    std::size_t NameRequests() {
        return Sent(ProteusCommand::kNameRequest) + Sent(ProteusCommand::kArpDumpRequest);
    }
    std::vector<int> RangesAsked() {
        std::vector<int> numbers;
        for (const auto& bytes : port->Traffic().Received()) {
            if (const auto number = DecodeMinMaxRequest(bytes)) {
                numbers.push_back(*number);
            }
        }
        return numbers;
    }

    // The texts of the boxes shown so far, in order.
    std::vector<std::string> ShownTexts() {
        std::vector<std::string> texts;
        for (const auto& box : messages.Shown()) {
            texts.push_back(box.text);
        }
        return texts;
    }

    static std::string ReadFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void WriteFile(const std::filesystem::path& path, const std::string& text) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    ScratchFolder scratch;
    ScopedEnvironment environment;
    std::function<void()> beforeModuleData;
    // The resource documents the next module object is given; none unless a test makes them.
    std::unique_ptr<GlobalResources> resources;
    std::unique_ptr<CachingProteus> cached;
};

}  // namespace tonarch
