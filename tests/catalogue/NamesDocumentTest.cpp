#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "catalogue/ProteusData.h"
#include "catalogue/display/ValueNameDefaults.h"
#include "platform/settings/SettingsStore.h"
#include "resources/GlobalResources.h"
#include "services/GlobalConfigurations.h"
#include "support/ScopedEnvironment.h"
#include "support/ScratchFolder.h"

namespace tonarch {
namespace {

// A data folder of its own for each test, where the names document is read from and saved to.
class NamesDocumentTest : public ::testing::Test {
protected:
    NamesDocumentTest() : settings(scratch.Path() / "settings.conf"), configurations(settings) {
        environment.Set("TONARCH_DATA_DIR", Data().string());
        environment.Set("TONARCH_INSTALL_DATA", (scratch.Path() / "installed").string());
        configurations.SetConfigurationName("Studio");
    }

    std::filesystem::path Data() const { return scratch.Path() / "data"; }
    std::filesystem::path NamesFile() const { return Data() / "Names.xml"; }

    std::unique_ptr<GlobalResources> Start() {
        auto resources = std::make_unique<GlobalResources>(configurations, settings);
        resources->Init();
        return resources;
    }

    void WriteNames(std::string_view functions) {
        std::filesystem::create_directories(Data());
        std::ofstream(NamesFile(), std::ios::binary)
            << "<Proteus><FUNCTIONS>" << functions << "</FUNCTIONS></Proteus>";
    }

    std::string ReadNames() const {
        std::ifstream stream(NamesFile(), std::ios::binary);
        return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    }

    // The names of a table as the saved document holds them.
    std::map<int, std::string> SavedNames(std::string_view key) {
        std::map<int, std::string> names;
        Start()->GetNames(key, names);
        return names;
    }

    ScratchFolder scratch;
    ScopedEnvironment environment;
    SettingsStore settings;
    GlobalConfigurations configurations;
};

TEST_F(NamesDocumentTest, FirstStartRegistersEveryBuiltInName) {
    {
        auto resources = Start();
        const ProteusData data(resources.get());
        // Both sync tables share a key: the second finds what the first registered.
        EXPECT_EQ(data.FormatValue(70, 1), "Quantised");
        EXPECT_EQ(data.FormatValue(73, 1), "Quantised");
        resources->SaveAll();
    }
    for (const ValueNameListDefaults& defaults : AllValueNameDefaults()) {
        SCOPED_TRACE(defaults.key);
        const std::map<int, std::string> saved = SavedNames(defaults.key);
        EXPECT_EQ(saved.size(), defaults.entries.size());
        for (const ValueNameDefault& entry : defaults.entries) {
            const bool sharedSync =
                defaults.list == ValueNameList::PRESET_ARP_SYNC_SECOND && entry.value == 1;
            const auto found = saved.find(entry.value);
            ASSERT_NE(found, saved.end()) << entry.value;
            EXPECT_EQ(found->second, sharedSync ? "Quantised" : entry.text);
        }
    }

    // The next start finds every name and adds nothing.
    const std::string first = ReadNames();
    auto resources = Start();
    const ProteusData data(resources.get());
    resources->SaveAll();
    EXPECT_EQ(ReadNames(), first);
}

TEST_F(NamesDocumentTest, TheUsersNameWinsAndTheBuiltInOneIsNotAddedAgain) {
    WriteNames(
        "<FUNCTION ID='FILTER_NAME'><NAME ID='0'>My Filter</NAME>"
        "<NAME ID='3'>Not a filter</NAME></FUNCTION>"
        "<FUNCTION ID='PRESET_ARP_SYNC'><NAME ID='1'>Synced</NAME></FUNCTION>"
        "<FUNCTION ID='LAYER_CORD_SOURCE_TRAD'><NAME ID='147'>Clock Beat</NAME></FUNCTION>");
    auto resources = Start();
    ProteusData data(resources.get());
    EXPECT_EQ(data.FormatValue(37, 0), "My Filter");
    EXPECT_EQ(data.FormatValue(37, 1), "Smooth 2 LPF");
    // A name for a value the table does not have names nothing.
    EXPECT_EQ(data.FormatValue(37, 3), "");
    // Under the shared key a name renames the value in both sync tables.
    EXPECT_EQ(data.FormatValue(70, 1), "Synced");
    EXPECT_EQ(data.FormatValue(73, 1), "Synced");
    EXPECT_EQ(data.FormatValue(73, 0), "Key Sync");
    EXPECT_EQ(data.ValueNames(ValueNameList::LAYER_CORD_SOURCE_TRAD).NameOf(147), "Clock Beat");
    EXPECT_EQ(data.FormatValue(45, 147), "Clock Quarter");

    // Without the document only the built-in names remain.
    data.SetNamesDocument(nullptr);
    EXPECT_EQ(data.FormatValue(37, 0), "Classic 4 LPF");
    data.SetNamesDocument(resources.get());
    EXPECT_EQ(data.FormatValue(37, 0), "My Filter");

    resources->SaveAll();
    EXPECT_EQ(ReadNames().find("Classic 4 LPF"), std::string::npos);
    const std::map<int, std::string> saved = SavedNames("FILTER_NAME");
    EXPECT_EQ(saved.size(), 52u);  // the 51 values and the user's own extra name
    EXPECT_EQ(saved.at(0), "My Filter");
    EXPECT_EQ(saved.at(1), "Smooth 2 LPF");
}

TEST_F(NamesDocumentTest, ARebuildShowsTheNamesTheUserEdited) {
    auto resources = Start();
    ProteusData data(resources.get());
    // The user renames the value in the names editor, which replaces the whole document.
    std::string edited = resources->GetNamesXML();
    const std::size_t at = edited.find(">Classic 4 LPF<");
    ASSERT_NE(at, std::string::npos);
    edited.replace(at + 1, std::string("Classic 4 LPF").size(), "Renamed");
    ASSERT_TRUE(resources->SetNamesXML(edited));
    // The tables are built, not looked up: the edit shows once they are built again.
    EXPECT_EQ(data.FormatValue(37, 0), "Classic 4 LPF");
    data.RebuildValueNames();
    EXPECT_EQ(data.FormatValue(37, 0), "Renamed");

    // A document replaced by one without the name gives the built-in name back, and registers
    // it again.
    ASSERT_TRUE(resources->SetNamesXML(
        "<Proteus><FUNCTIONS><FUNCTION ID='BEAT_MODE'><NAME ID='1'>Running</NAME></FUNCTION>"
        "</FUNCTIONS></Proteus>"));
    data.RebuildValueNames();
    EXPECT_EQ(data.FormatValue(37, 0), "Classic 4 LPF");
    EXPECT_EQ(data.FormatValue(56, 1), "Running");
    std::map<int, std::string> names;
    ASSERT_TRUE(resources->GetNames("FILTER_NAME", names));
    EXPECT_EQ(names.at(0), "Classic 4 LPF");
}

}  // namespace
}  // namespace tonarch
