// The user cache against the virtual module: the user bank's names kept between connections, and
// never replaced by names that are not whole.
#include "CacheFixture.h"

namespace tonarch {
namespace {

constexpr std::size_t kCachedUserPresets = 512;

class UserCacheTest : public CacheTest {
protected:
    void SetUp() override {
        CacheTest::SetUp();
        AddModule(SmallProfile());
        GetConfigurations().SetBool(ConfigOption::CacheUserBanks, true);
    }

    // A connection that loads the user names too; the first one builds the configuration cache.
    void ConnectWithUserNames() {
        if (!std::filesystem::exists(CacheFile())) {
            messages.Answer(kButtonOk);
        }
        ConnectCaching(true);
    }

    // Every name of the user bank, kind by kind.
    std::vector<std::string> UserNames() {
        std::vector<std::string> names;
        const _SimmData& user = *cached->SimmMapping().at(0);
        for (int kind = kObjectPreset; kind <= kObjectRiff; ++kind) {
            for (std::int32_t index = 0; index < user.Names(kind)->Count(); ++index) {
                names.push_back(user.Names(kind)->Name(index));
            }
        }
        return names;
    }

    std::size_t PresetsInUserCache() {
        const XMLDocument document = LoadDocument(UserCacheFile());
        const XMLElement simm = FindChildElement(document.GetDocumentElement(), "SIMM");
        return Children(FindChildElement(simm, "PRESETS")).size();
    }
};

TEST_F(UserCacheTest, FirstReadOfTheUserBankIsWrittenInTheFileLayout) {
    ConnectWithUserNames();
    ASSERT_TRUE(cached->IsInitialised());
    EXPECT_GE(NameRequestsFor(0), kCachedUserPresets);
    const XMLDocument document = LoadDocument(UserCacheFile());
    const XMLElement root = document.GetDocumentElement();
    EXPECT_EQ(root.GetNodeName(), "ProteusConfig");
    EXPECT_EQ(ChildNames(root), std::vector<std::string>{"SIMM"});
    const XMLElement simm = Children(root)[0];
    EXPECT_EQ(simm.GetAttribute("SIMM_ID"), "0");
    EXPECT_EQ(ChildNames(simm), (std::vector<std::string>{"PRESETS", "INSTRUMENTS", "ARPS",
                                                          "SETUPS", "DEMOS", "RIFFS"}));
    EXPECT_EQ(Children(FindChildElement(simm, "PRESETS")).size(), kCachedUserPresets);
    EXPECT_EQ(Children(FindChildElement(simm, "SETUPS")).size(), 64u);
    EXPECT_EQ(BlankTextNodes(document.AsNode()), 0);
}

TEST_F(UserCacheTest, UserNamesComeBackFromTheCacheOnlyWithTheOption) {
    for (const bool cacheUserBanks : {true, false}) {
        SCOPED_TRACE(cacheUserBanks);
        std::filesystem::remove(UserCacheFile());
        GetConfigurations().SetBool(ConfigOption::CacheUserBanks, cacheUserBanks);
        ConnectWithUserNames();
        ASSERT_TRUE(cached->IsInitialised());
        std::vector<std::string> names = UserNames();
        ASSERT_FALSE(names.front().empty());
        // Whatever the option, names read from the module are kept in the file.
        EXPECT_EQ(PresetsInUserCache(), kCachedUserPresets);
        cached->SetUserObjectName(kObjectPreset, 3, "Renamed");
        Disconnect();

        ConnectWithUserNames();
        ASSERT_TRUE(cached->IsInitialised());
        if (cacheUserBanks) {
            // The disconnection kept the renamed preset, and the next connection reads it back.
            EXPECT_EQ(NameRequestsFor(0), 0u);
            names[3] = "Renamed";
        } else {
            EXPECT_GE(NameRequestsFor(0), kCachedUserPresets);
        }
        EXPECT_EQ(UserNames(), names);
    }
}

TEST_F(UserCacheTest, AnyFileButThisUserBanksNamesIsAskedOfTheModule) {
    struct Case {
        const char* name;
        std::string content;
    };
    const Case cases[] = {
        {"no SIMM", "<?xml version='1.0' ?><ProteusConfig></ProteusConfig>"},
        {"a ROM's names",
         "<?xml version='1.0' ?><ProteusConfig><SIMM SIMM_ID=\"3\"><PRESETS>"
         "<PRESET SIMM_ID=\"0\">Not mine</PRESET></PRESETS></SIMM></ProteusConfig>"},
        {"fewer names than the bank",
         "<?xml version='1.0' ?><ProteusConfig><SIMM SIMM_ID=\"0\"><PRESETS>"
         "<PRESET SIMM_ID=\"0\">Only one</PRESET></PRESETS></SIMM></ProteusConfig>"},
        {"another document",
         "<?xml version='1.0' ?><ProteusSettings><SIMM SIMM_ID=\"0\"/>"
         "</ProteusSettings>"},
        {"not XML", "User names"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Disconnect();  // which writes the names it has
        WriteFile(UserCacheFile(), c.content);
        const std::size_t boxes = messages.Shown().size();
        ConnectWithUserNames();
        ASSERT_TRUE(cached->IsInitialised());
        EXPECT_GE(NameRequestsFor(0), kCachedUserPresets);
        EXPECT_NE(cached->LookupObjectName(kObjectPreset, 0, 0), "Only one");
        // Read whole from the module, the names replace the file.
        EXPECT_EQ(PresetsInUserCache(), kCachedUserPresets);
        EXPECT_LE(messages.Shown().size(), boxes + 1);  // the first connection's 293 at most
    }
    EXPECT_FALSE(messages.Unexpected());
}

TEST_F(UserCacheTest, ConnectionThatFailsBeforeTheUserNamesLeavesTheFileAlone) {
    ConnectWithUserNames();
    Disconnect();
    const std::string whole = ReadFile(UserCacheFile());
    ASSERT_FALSE(whole.empty());

    // The configuration cache has to be built again, and the module refuses every name from the
    // fourth on, also when the names are asked for once more.
    std::filesystem::remove(CacheFile());
    port->WithFaults([](emulator::FaultPlan& faults) {
        faults.FailRequests(
            {.command = ProteusCommand::kNameRequest, .subCode = 1, .skip = 3, .count = 1000});
    });
    ConnectWithUserNames();
    EXPECT_FALSE(cached->IsUsable());
    EXPECT_EQ(ReadFile(UserCacheFile()), whole);
}

TEST_F(UserCacheTest, DisconnectionDuringTheUserNamesWritesNoFile) {
    ConnectWithUserNames();
    Disconnect();
    std::filesystem::remove(UserCacheFile());

    // The module goes away after the reply to the layer selection's read-back and twenty names.
    beforeModuleData = [this] {
        port->WithFaults([](emulator::FaultPlan& faults) { faults.DisconnectAfter(21); });
    };
    ConnectWithUserNames();
    EXPECT_FALSE(cached->IsUsable());
    EXPECT_FALSE(cached->IsInitialised());
    EXPECT_GE(NameRequestsFor(0), 20u);
    EXPECT_LT(NameRequestsFor(0), kCachedUserPresets);
    EXPECT_FALSE(std::filesystem::exists(UserCacheFile()));
}

TEST_F(UserCacheTest, StandInNamesWithoutAModuleAreNeverCached) {
    ConnectWithUserNames();
    Disconnect();
    const std::string whole = ReadFile(UserCacheFile());

    GetConfigurations().SetBool(ConfigOption::TestUI, true);
    ConnectWithUserNames();
    ASSERT_TRUE(cached->IsInitialised());
    EXPECT_EQ(cached->LookupObjectName(kObjectArp, 0, 0), "empty");
    Disconnect();
    EXPECT_EQ(ReadFile(UserCacheFile()), whole);
}

}  // namespace
}  // namespace tonarch
