/*
 * Tests GlobalConfigurations over a settings store file in a scratch folder. It covers the
 * defaults and the option table, and how typed reads convert a stored value of any kind. It also
 * covers which writes delete a value instead of storing it, how configuration and module keys
 * separate values, and what happens when a key cannot be made. The Stored and Store helpers read
 * and plant raw values under the current configuration key, so tests see exactly what was written
 * or can set up values of any kind. A second store on the same file shows that reads are not
 * cached. The last test uses the process-wide GetConfigurations and GetSettingsStore instead of
 * the fixture.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/settings/SettingsStore.h"
#include "services/GlobalConfigurations.h"
#include "support/ScopedEnvironment.h"
#include "support/ScratchFolder.h"
#include "support/SettingValuePrinter.h"

namespace tonarch {
namespace {

// The key of the configuration with an empty name. A named configuration uses a sibling key ending
// in its name, for example ...\Studio.
constexpr const char* kSettingsKey = "Software\\Quillmarsh\\Tonarch\\Settings";

class GlobalConfigurationsTest : public ::testing::Test {
protected:
    ScratchFolder folder;
    SettingsStore store{folder.Path() / "settings.conf"};
    GlobalConfigurations configs{store};

    // Reads under whatever key is current, so it follows SetConfigurationName. It gives nullopt
    // when the value is absent.
    std::optional<SettingValue> Stored(std::string_view name) {
        return store.Read(configs.ConfigurationKey(), name);
    }
    // An ASSERT inside a void helper ends only the helper, not the test, but the failure is still
    // recorded.
    void Store(std::string_view name, const SettingValue& value) {
        ASSERT_TRUE(store.Write(configs.ConfigurationKey(), name, value));
    }
};

// Each option's default is read through the getter matching its kind; the spot checks after the
// loop pin a few concrete values.
TEST_F(GlobalConfigurationsTest, FreshStoreReadsEveryDefault) {
    for (const OptionRecord& option : ConfigurationOptions()) {
        SCOPED_TRACE(std::string(option.key));
        switch (option.kind) {
            case OptionKind::Text:
                EXPECT_EQ(configs.GetText(option.id), option.defaultText);
                break;
            case OptionKind::Number:
                EXPECT_EQ(configs.GetNumber(option.id), option.defaultNumber);
                break;
            case OptionKind::Boolean:
                EXPECT_EQ(configs.GetBool(option.id), option.defaultBool);
                break;
        }
    }
    EXPECT_TRUE(configs.GetBool(ConfigOption::LoggerOnTop));
    EXPECT_EQ(configs.GetNumber(ConfigOption::EnableTooltips), 2u);
    EXPECT_EQ(configs.GetNumber(ConfigOption::LongTimeout), 1000u);
    // The four port numbers default to 0xFFFFFFFF, which the description file prints as -1.
    for (const auto port : {ConfigOption::InputPort, ConfigOption::OutputPort, ConfigOption::BPort,
                            ConfigOption::ControllerPort}) {
        EXPECT_EQ(configs.GetNumber(port), 0xFFFFFFFFu);
    }
    EXPECT_EQ(configs.GetText(ConfigOption::ConfigFile), "Default.xml");
    // Getters that fall back to defaults must not create the store file.
    EXPECT_FALSE(std::filesystem::exists(store.Path()));  // reading writes nothing
}

TEST(ConfigurationOptionsTable, HoldsTheFortyNineOptionsAndOursWithTheirKindsAndMarks) {
    const auto options = ConfigurationOptions();
    // RequestRetries at index 49 is the first entry after the leading 49, and FillLibrary sits
    // among the entries that follow.
    ASSERT_EQ(options.size(), 59u);
    EXPECT_EQ(options[49].key, "RequestRetries");
    EXPECT_EQ(options[54].key, "FillLibrary");
    EXPECT_EQ(options.back().key, "ControllerPortName");
    std::vector<std::string> texts;
    std::vector<std::string> hex;
    std::vector<std::string> trueByDefault;
    for (const OptionRecord& option : options) {
        // Every id must lead back to its own record, so no two records share an id.
        EXPECT_EQ(FindOption(option.id), &option);
        if (option.kind == OptionKind::Text) {
            texts.emplace_back(option.key);
        }
        if (option.showHex) {
            hex.emplace_back(option.key);
        }
        if (option.kind == OptionKind::Boolean && option.defaultBool) {
            trueByDefault.emplace_back(option.key);
        }
    }
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "ConfigFile", "PresetFile", "SysexFile", "SetupFile", "TuningFile",
                         "ScalaFile", "MidiFile", "ConfigBackground", "InputPortName",
                         "OutputPortName", "BPortName", "ControllerPortName"}));
    EXPECT_EQ(hex,
              (std::vector<std::string>{
                  "Simulate", "ROMHash", "Capabilities", "ConfigDescription",
                  "ConfigBackgroundColour", "ConfigForegroundColour", "ConfigGroupColour",
                  "ConfigHighlightColour", "ConfigShadowColour", "ConfigDisabledColour",
                  "ConfigForegroundOnColour", "ConfigBackgroundOnColour", "ConfigFocusColour"}));
    EXPECT_EQ(trueByDefault, (std::vector<std::string>{"LoggerOnTop", "FillLibrary"}));
    // An id one past the table's size and -1 cast to ConfigOption both find no record.
    EXPECT_EQ(FindOption(static_cast<ConfigOption>(options.size())), nullptr);
    EXPECT_EQ(FindOption(static_cast<ConfigOption>(-1)), nullptr);
}

// One row of the typed-read table: a label for the trace, the option, the raw value to plant and
// the expected result.
struct TypedReadCase {
    const char* what;
    ConfigOption id;
    std::optional<SettingValue> stored;                       // nullopt: the value is missing
    std::variant<std::uint32_t, bool, std::string> expected;  // the read follows its type
};

TEST_F(GlobalConfigurationsTest, TypedReadsFollowTheKindOfTheStoredValue) {
    ScopedEnvironment environment;
    // Expandable-text cases below expand this variable in both the %NAME% and ${NAME} forms.
    environment.Set("TONARCH_TEST_OPTION", std::string("0x10"));
    using V = SettingValue;
    // Number reads parse text like C numeric literals: "0x20" gives 32, "017" (octal) gives 15,
    // and "08" gives 0 because 8 is no octal digit. Leading spaces and a plus sign are skipped,
    // and a trailing "ms" is ignored. "-1" wraps to 0xFFFFFFFF, and anything past 32 bits
    // saturates to 0xFFFFFFFF. A multi-text uses its first string, and expandable text is expanded
    // first ("%TONARCH_TEST_OPTION%" gives "0x10", then 16).
    const TypedReadCase cases[] = {
        {"number missing", ConfigOption::RepeatSpeed, std::nullopt, 60u},
        {"number stored", ConfigOption::RepeatSpeed, V::Number(5), 5u},
        {"hex text", ConfigOption::RepeatSpeed, V::Text("0x20"), 32u},
        {"upper-case hex text", ConfigOption::RepeatSpeed, V::Text("0XfF"), 255u},
        {"octal text", ConfigOption::RepeatSpeed, V::Text("017"), 15u},
        {"word", ConfigOption::RepeatSpeed, V::Text("word"), 0u},
        {"empty text", ConfigOption::RepeatSpeed, V::Text(""), 0u},
        {"minus one", ConfigOption::RepeatSpeed, V::Text("-1"), 0xFFFFFFFFu},
        {"space, plus and trailing junk", ConfigOption::RepeatSpeed, V::Text(" \t+42ms"), 42u},
        {"0x without digits", ConfigOption::RepeatSpeed, V::Text("0xg"), 0u},
        {"8 is no octal digit", ConfigOption::RepeatSpeed, V::Text("08"), 0u},
        {"largest", ConfigOption::RepeatSpeed, V::Text("4294967295"), 0xFFFFFFFFu},
        {"past 32 bits", ConfigOption::RepeatSpeed, V::Text("4294967296"), 0xFFFFFFFFu},
        {"far past 32 bits", ConfigOption::RepeatSpeed, V::Text("-99999999999999999999"),
         0xFFFFFFFFu},
        {"expandable text", ConfigOption::RepeatSpeed, V::ExpandableText("%TONARCH_TEST_OPTION%"),
         16u},
        {"multi-text", ConfigOption::RepeatSpeed, V::MultiText({"12", "13"}), 12u},
        {"bool missing", ConfigOption::LoggerOnTop, std::nullopt, true},
        {"bool zero", ConfigOption::LoggerOnTop, V::Number(0), false},
        {"bool two", ConfigOption::Diatonic, V::Number(2), true},
        {"bool word", ConfigOption::LoggerOnTop, V::Text("yes"), false},
        {"bool text one", ConfigOption::Diatonic, V::Text("1"), true},
        {"text missing", ConfigOption::ConfigFile, std::nullopt, std::string("Default.xml")},
        {"text stored empty", ConfigOption::ConfigFile, V::Text(""), std::string()},
        {"text cut at zero", ConfigOption::PresetFile, V::Text(std::string("a\0b", 3)),
         std::string("a")},
        {"expandable text", ConfigOption::PresetFile,
         V::ExpandableText("${TONARCH_TEST_OPTION}/x.xml"), std::string("0x10/x.xml")},
        {"multi-text", ConfigOption::PresetFile, V::MultiText({"one", "two"}),
         std::string("one;two")},
        {"multi-text ends at an empty string", ConfigOption::PresetFile,
         V::MultiText({"one", "", "three"}), std::string("one")},
        {"number as text", ConfigOption::PresetFile, V::Number(0xFFFFFFFF),
         std::string("4294967295")},
    };
    // Each case deletes the value first, so a missing case really reads the default and no earlier
    // case leaks into the next.
    for (const TypedReadCase& test : cases) {
        SCOPED_TRACE(test.what);
        const std::string key(FindOption(test.id)->key);
        store.DeleteValue(configs.ConfigurationKey(), key);
        if (test.stored) {
            Store(key, *test.stored);
        }
        // The alternative held by expected picks which getter is checked.
        if (const auto* number = std::get_if<std::uint32_t>(&test.expected)) {
            EXPECT_EQ(configs.GetNumber(test.id), *number);
        } else if (const auto* flag = std::get_if<bool>(&test.expected)) {
            EXPECT_EQ(configs.GetBool(test.id), *flag);
        } else {
            EXPECT_EQ(configs.GetText(test.id), std::get<std::string>(test.expected));
        }
    }
}

// Setting a number or boolean to its default deletes the stored value instead of writing it; reads
// then fall back to the table's default.
TEST_F(GlobalConfigurationsTest, NumbersAndBooleansEqualToTheirDefaultAreDeleted) {
    configs.SetNumber(ConfigOption::LongTimeout, 2000);
    EXPECT_EQ(Stored("LongTimeout"), SettingValue::Number(2000));
    EXPECT_EQ(configs.GetNumber(ConfigOption::LongTimeout), 2000u);
    configs.SetNumber(ConfigOption::LongTimeout, 1000);
    EXPECT_EQ(Stored("LongTimeout"), std::nullopt);
    EXPECT_EQ(configs.GetNumber(ConfigOption::LongTimeout), 1000u);

    configs.SetBool(ConfigOption::LoggerOnTop, false);
    EXPECT_EQ(Stored("LoggerOnTop"), SettingValue::Number(0));
    EXPECT_FALSE(configs.GetBool(ConfigOption::LoggerOnTop));
    configs.SetBool(ConfigOption::LoggerOnTop, true);
    EXPECT_EQ(Stored("LoggerOnTop"), std::nullopt);
    configs.SetBool(ConfigOption::Diatonic, true);
    EXPECT_EQ(Stored("Diatonic"), SettingValue::Number(1));

    // A value of another kind that holds the default is replaced by nothing as well.
    Store("RepeatSpeed", SettingValue::Text("60"));
    configs.SetNumber(ConfigOption::RepeatSpeed, 60);
    EXPECT_EQ(Stored("RepeatSpeed"), std::nullopt);
}

// Texts are stored even when equal to the default or empty. An empty stored text reads as empty,
// not as the default.
TEST_F(GlobalConfigurationsTest, TextsAreAlwaysWritten) {
    configs.SetText(ConfigOption::ConfigFile, "Default.xml");
    EXPECT_EQ(Stored("ConfigFile"), SettingValue::Text("Default.xml"));
    configs.SetText(ConfigOption::PresetFile, "");
    EXPECT_EQ(Stored("PresetFile"), SettingValue::Text(""));
    configs.SetText(ConfigOption::ConfigFile, "");
    EXPECT_EQ(configs.GetText(ConfigOption::ConfigFile), "");  // stored empty, not the default
}

TEST_F(GlobalConfigurationsTest, IdOutsideTheTableReadsEmptyAndIsNeverWritten) {
    // An id one past the table and -1 stand for ids with no record. Setters ignore them and
    // getters return 0, false and an empty text.
    for (const auto id : {static_cast<ConfigOption>(ConfigurationOptions().size()),
                          static_cast<ConfigOption>(-1)}) {
        configs.SetNumber(id, 7);
        configs.SetBool(id, true);
        configs.SetText(id, "x");
        EXPECT_EQ(configs.GetNumber(id), 0u);
        EXPECT_FALSE(configs.GetBool(id));
        EXPECT_EQ(configs.GetText(id), "");
    }
    // No value names under the key proves that none of the setters wrote anything.
    EXPECT_TRUE(store.ValueNames(configs.ConfigurationKey()).empty());
}

// Values of each configuration stay apart: DeviceId 3 under the unnamed key and 5 under Studio.
// Studio starts from the default 0.
TEST_F(GlobalConfigurationsTest, EachConfigurationKeepsItsOwnOptions) {
    EXPECT_EQ(configs.ConfigurationName(), "");
    EXPECT_EQ(configs.ConfigurationKey(), kSettingsKey);
    configs.SetNumber(ConfigOption::DeviceId, 3);

    configs.SetConfigurationName("Studio");
    EXPECT_EQ(configs.ConfigurationName(), "Studio");
    // Naming a configuration creates its key at once, before anything is written to it.
    EXPECT_TRUE(store.KeyExists("Software\\Quillmarsh\\Tonarch\\Studio"));
    EXPECT_EQ(configs.GetNumber(ConfigOption::DeviceId), 0u);
    configs.SetNumber(ConfigOption::DeviceId, 5);
    EXPECT_EQ(store.Read("Software\\Quillmarsh\\Tonarch\\Studio", "DeviceId"),
              SettingValue::Number(5));
    EXPECT_EQ(store.Read(kSettingsKey, "DeviceId"), SettingValue::Number(3));
}

// A module with a configuration of its own keeps what describes it there; the ports, the
// windows' places and every other option stay the configuration's.
TEST_F(GlobalConfigurationsTest, AModuleConfigurationKeepsOnlyWhatDescribesTheModule) {
    const std::string virtualKey = "Software\\Quillmarsh\\Tonarch\\Virtual Module";
    configs.SetConfigurationName("Studio");
    const std::string studioKey = configs.ConfigurationKey();
    configs.SetNumber(ConfigOption::ROMHash, 7);
    // With no module configuration named, the module's data belongs to the current configuration
    // and uses its key.
    EXPECT_TRUE(configs.ModuleDataIsOwn());
    EXPECT_EQ(configs.ModuleConfigurationName(), "Studio");
    EXPECT_EQ(configs.ModuleConfigurationKey(), studioKey);

    // Once a module configuration is named, the module values ROMHash and Capabilities read and
    // write under its key. InputPort and named texts such as MainFrame stay with Studio.
    configs.SetModuleConfigurationName(kVirtualModuleConfigurationName);
    EXPECT_FALSE(configs.ModuleDataIsOwn());
    EXPECT_EQ(configs.ModuleConfigurationName(), "Virtual Module");
    EXPECT_EQ(configs.ModuleConfigurationKey(), virtualKey);
    EXPECT_EQ(configs.ConfigurationName(), "Studio");
    EXPECT_EQ(configs.GetNumber(ConfigOption::ROMHash), 0u);
    configs.SetNumber(ConfigOption::ROMHash, 12);
    configs.SetNumber(ConfigOption::Capabilities, 0x83);
    configs.SetNumber(ConfigOption::InputPort, 0);
    configs.SetNamedText("MainFrame", "1 2 3 4");
    // SetOwnNumber writes to the current configuration's key even while module data lives
    // elsewhere, so Studio gets 0x81 while the module key keeps 0x83.
    configs.SetOwnNumber(ConfigOption::Capabilities, 0x81);
    EXPECT_EQ(store.Read(virtualKey, "ROMHash"), SettingValue::Number(12));
    EXPECT_EQ(store.Read(virtualKey, "Capabilities"), SettingValue::Number(0x83));
    EXPECT_EQ(store.Read(virtualKey, "InputPort"), std::nullopt);
    EXPECT_EQ(store.Read(virtualKey, "MainFrame"), std::nullopt);
    EXPECT_EQ(store.Read(studioKey, "ROMHash"), SettingValue::Number(7));
    EXPECT_EQ(store.Read(studioKey, "Capabilities"), SettingValue::Number(0x81));
    EXPECT_EQ(store.Read(studioKey, "InputPort"), SettingValue::Number(0));
    // GetNumberIn reads a given configuration's key directly, whichever configuration is current.
    EXPECT_EQ(configs.GetNumberIn("Studio", ConfigOption::ROMHash), 7u);
    // GetText on a number option returns the decimal form of the module's value.
    EXPECT_EQ(configs.GetText(ConfigOption::ROMHash), "12");

    // An empty module name gives the module's data back to Studio, whose ROMHash 7 is seen again.
    configs.SetModuleConfigurationName("");
    EXPECT_TRUE(configs.ModuleDataIsOwn());
    EXPECT_EQ(configs.GetNumber(ConfigOption::ROMHash), 7u);
    EXPECT_EQ(configs.GetNumberIn("Virtual Module", ConfigOption::ROMHash), 12u);
}

TEST_F(GlobalConfigurationsTest, ConfigurationWhoseKeyCannotBeMadeReadsDefaultsAndWritesNothing) {
    // The empty reporter keeps the expected key error out of the output.
    store.SetErrorReporter({});
    // The tab makes the key impossible to create. Writes then do nothing, reads give defaults, and
    // the store file never appears.
    configs.SetConfigurationName("bad\tname");
    configs.SetNumber(ConfigOption::DeviceId, 5);
    configs.SetText(ConfigOption::PresetFile, "x.xml");
    EXPECT_EQ(configs.GetNumber(ConfigOption::DeviceId), 0u);
    EXPECT_EQ(configs.GetText(ConfigOption::PresetFile), "");
    EXPECT_FALSE(std::filesystem::exists(store.Path()));
}

TEST_F(GlobalConfigurationsTest, ValueChangedByAnotherProcessIsSeenAtTheNextRead) {
    EXPECT_EQ(configs.GetNumber(ConfigOption::WriteDelay), 500u);
    // A second store on the same file stands for another process. Each read goes back to the file,
    // so its write and delete are seen at once.
    SettingsStore otherProcess(store.Path());
    ASSERT_TRUE(otherProcess.Write(kSettingsKey, "WriteDelay", SettingValue::Number(750)));
    EXPECT_EQ(configs.GetNumber(ConfigOption::WriteDelay), 750u);
    ASSERT_TRUE(otherProcess.DeleteValue(kSettingsKey, "WriteDelay"));
    EXPECT_EQ(configs.GetNumber(ConfigOption::WriteDelay), 500u);
}

// GetNamedText reads any value name with a fallback. A stored number comes back as its decimal
// text, as RepeatSpeed 90 shows.
TEST_F(GlobalConfigurationsTest, NamedTextsReadAnyValueOfTheConfiguration) {
    EXPECT_EQ(configs.GetNamedText("MainFrame", "0 0 0 0"), "0 0 0 0");
    configs.SetNamedText("MainFrame", "10 20 630 470");
    EXPECT_EQ(Stored("MainFrame"), SettingValue::Text("10 20 630 470"));
    EXPECT_EQ(configs.GetNamedText("MainFrame", ""), "10 20 630 470");
    configs.SetNumber(ConfigOption::RepeatSpeed, 90);
    EXPECT_EQ(configs.GetNamedText("RepeatSpeed", ""), "90");
}

TEST(GetConfigurations, WorksOnTheStoreOfTheProcess) {
    GlobalConfigurations& configs = GetConfigurations();
    // Each call returns the same object.
    EXPECT_EQ(&configs, &GetConfigurations());
    const std::string key = configs.ConfigurationKey();
    // The object writes through GetSettingsStore. Setting ChordNote3 back to 0 deletes the value,
    // so the shared store is left without it.
    configs.SetNumber(ConfigOption::ChordNote3, 12);
    EXPECT_EQ(GetSettingsStore().Read(key, "ChordNote3"), SettingValue::Number(12));
    configs.SetNumber(ConfigOption::ChordNote3, 0);
    EXPECT_EQ(GetSettingsStore().Read(key, "ChordNote3"), std::nullopt);
}

}  // namespace
}  // namespace tonarch
