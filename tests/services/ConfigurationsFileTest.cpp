/*
 * Tests how GlobalConfigurations writes a text file describing every option and how it renders the
 * current values. Each test gets a scratch folder, a settings store file inside it and a
 * GlobalConfigurations bound to that store. The description-file tests check the exact bytes: CRLF
 * line ends, no byte order mark, and one block per table entry in table order. They also check
 * that writing into a missing folder fails. UpdateDescriptionFile is checked to write only when
 * the version recorded in the ConfigDescription option is not the current one, and to record the
 * version only after a successful write. The last test checks the LF-ended text of DescribeValues.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/settings/SettingsStore.h"
#include "services/ConfigurationOptions.h"
#include "services/GlobalConfigurations.h"
#include "services/ProgramVersion.h"
#include "support/ScopedEnvironment.h"
#include "support/ScratchFolder.h"
#include "support/SettingValuePrinter.h"

namespace tonarch {
namespace {

// Reads the bytes unconverted, so every CR, LF and any leading byte order mark can be compared
// exactly.
std::string ReadFileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each search restarts one past the last match, so overlapping matches count: "aaa" with "aa"
// gives 2. No match gives 0.
std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos + 1)) {
        ++count;
    }
    return count;
}

// Members are built in declaration order, which the initialisers rely on: the store's path needs
// the folder, and configs needs the store.
class ConfigurationsFileTest : public ::testing::Test {
protected:
    ScratchFolder folder;
    SettingsStore store{folder.Path() / "settings.conf"};
    GlobalConfigurations configs{store};
};

TEST_F(ConfigurationsFileTest, DescriptionFileHoldsEveryOptionWithCrLfAndNoByteOrderMark) {
    const auto file = folder.Path() / "Configurations.txt";
    ASSERT_TRUE(GlobalConfigurations::WriteDescriptionFile(file));
    const std::string bytes = ReadFileBytes(file);

    // InputPort is the first option. Its default, 0xFFFFFFFF as a number, is printed signed as -1
    // in this file.
    const std::string start =
        "Configurations File\r\n===================\r\n\r\nTonarch Version 1.42\r\n\r\n"
        "Configuration: InputPort\r\nDefault: -1\r\n"
        "Description:The location of incoming data from the Proteus\r\n\r\n";
    EXPECT_EQ(bytes.substr(0, start.size()), start);
    // Blocks are found anywhere rather than at fixed places, since only their exact text matters
    // here. Booleans print as False(0) or True(1), and a text with no default leaves "Default: "
    // empty. A number shown as hex elsewhere is decimal here: ConfigBackgroundColour prints
    // 6840665, which DescribeValues shows as 0x686159.
    for (const char* block : {
             // a boolean
             "Configuration: SkipScreenDump\r\nDefault: False(0)\r\nDescription:Whether to skip "
             "screen dumping functions (allows the software to support modules without a "
             "screen)\r\n\r\n",
             "Configuration: LoggerOnTop\r\nDefault: True(1)\r\nDescription:If you set this "
             "option, the logger remains the topmost window\r\n\r\n",
             // a text with and one without a default
             "Configuration: ConfigFile\r\nDefault: Default.xml\r\nDescription:The name of the "
             "initialisation file containing the ROM configurations\r\n\r\n",
             "Configuration: PresetFile\r\nDefault: \r\nDescription:The location where the last "
             "preset was saved/loaded\r\n\r\n",
             // a number shown in hexadecimal among the values: decimal here
             "Configuration: ConfigBackgroundColour\r\nDefault: 6840665\r\nDescription:The "
             "background colour\r\n\r\n",
             "Configuration: StartupDelay\r\nDefault: 500\r\nDescription:The amount of time to "
             "delay before issuing first sysex)\r\n\r\n",
         }) {
        EXPECT_NE(bytes.find(block), std::string::npos) << block;
    }
    // Our own options follow those of the original table.
    const std::string end =
        "Configuration: RequestRetries\r\nDefault: 2\r\n"
        "Description:How many more times a request that reads from the module is sent when no "
        "reply comes in time (at most 10). Edits, copies and uploads are never sent twice\r\n\r\n";
    EXPECT_NE(bytes.find(end), std::string::npos);
    EXPECT_NE(bytes.find("Configuration: EditGap\r\nDefault: 0\r\n"
                         "Description:The least time in milliseconds between two edits sent while "
                         "a control is dragged, for units that drop edits coming too fast (0: as "
                         "fast as the MIDI cable carries them)\r\n\r\n"),
              std::string::npos);
    // Using rfind on both sides compares the last occurrences, so the check fails if FillLibrary's
    // block comes before KeepSequencerNames.
    const std::size_t fill = bytes.rfind("Configuration: FillLibrary\r\nDefault: True(1)\r\n");
    ASSERT_NE(fill, std::string::npos);
    EXPECT_GT(fill, bytes.rfind("KeepSequencerNames"));  // the last option
    // One block per table entry. This holds only while no description itself contains
    // "Configuration: ".
    EXPECT_EQ(Count(bytes, "Configuration: "), ConfigurationOptions().size());
    // A bare LF would count in the first total but not the second, so equality means every line
    // ends in CRLF.
    EXPECT_EQ(Count(bytes, "\n"), Count(bytes, "\r\n"));
}

TEST_F(ConfigurationsFileTest, DescriptionFileThatCannotBeWrittenIsAFailure) {
    // The parent folder does not exist, so the write fails, and no partial file may be left
    // behind.
    const auto file = folder.Path() / "missing" / "Configurations.txt";
    EXPECT_FALSE(GlobalConfigurations::WriteDescriptionFile(file));
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(ConfigurationsFileTest, DescriptionFileIsWrittenOncePerVersion) {
    const auto data = folder.Path() / "data";
    EXPECT_TRUE(configs.UpdateDescriptionFile(data));
    EXPECT_TRUE(std::filesystem::exists(data / "Configurations.txt"));
    // A successful write records the current version number in the ConfigDescription option.
    EXPECT_EQ(configs.GetNumber(ConfigOption::ConfigDescription), 0x1002Au);

    // The version is already recorded, so this call reports success without writing, even though
    // the file was deleted.
    std::filesystem::remove(data / "Configurations.txt");
    EXPECT_TRUE(configs.UpdateDescriptionFile(data));
    EXPECT_FALSE(std::filesystem::exists(data / "Configurations.txt"));

    // Recording any other version makes the next update write the file again.
    configs.SetNumber(ConfigOption::ConfigDescription, kVersionNumber - 1);
    EXPECT_TRUE(configs.UpdateDescriptionFile(data));
    EXPECT_TRUE(std::filesystem::exists(data / "Configurations.txt"));
}

TEST_F(ConfigurationsFileTest, DescriptionFileGoesToTheDataFolder) {
    ScopedEnvironment environment;
    environment.Set("TONARCH_DATA_DIR", (folder.Path() / "Tonarch").string());
    // With no folder given, the file goes to the folder named by TONARCH_DATA_DIR.
    EXPECT_TRUE(configs.UpdateDescriptionFile());
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "Tonarch" / "Configurations.txt"));
}

TEST_F(ConfigurationsFileTest, VersionIsRecordedOnlyWhenTheFileWasWritten) {
    const auto blocked = folder.Path() / "blocked";
    // A plain file where the data folder should be makes the write fail.
    std::ofstream(blocked) << "a file where the folder should be";
    EXPECT_FALSE(configs.UpdateDescriptionFile(blocked));
    // On failure ConfigDescription stays absent, so the version is not marked as written.
    EXPECT_EQ(store.Read(configs.ConfigurationKey(), "ConfigDescription"), std::nullopt);
}

// Numbers flagged showHex print as lower-case 0x values, other numbers as decimal (InputPort as
// -1). Booleans print True or False, and texts print as stored.
TEST_F(ConfigurationsFileTest, DescribeValuesShowsEachCurrentValueByKind) {
    configs.SetNumber(ConfigOption::ROMHash, 0xBEEF);
    configs.SetNumber(ConfigOption::LongTimeout, 2000);
    configs.SetBool(ConfigOption::Diatonic, true);
    configs.SetText(ConfigOption::SysexFile, "/home/me/dump.syx");
    const std::string text = configs.DescribeValues();

    // An rfind starting at position 0 only finds a match at the start, so this is a prefix check.
    EXPECT_EQ(text.rfind("Configurations\n==============\n\nConfiguration: InputPort - -1\n", 0),
              0u);
    for (const char* line : {
             "Configuration: ROMHash - 0xbeef\n",
             "Configuration: ConfigBackgroundColour - 0x686159\n",
             "Configuration: Simulate - 0x0\n",
             "Configuration: LongTimeout - 2000\n",
             "Configuration: EnableTooltips - 2\n",
             "Configuration: Diatonic - True\n",
             "Configuration: SkipScreenDump - False\n",
             "Configuration: LoggerOnTop - True\n",
             "Configuration: ConfigFile - Default.xml\n",
             "Configuration: PresetFile - \n",
             "Configuration: SysexFile - /home/me/dump.syx\n",
         }) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
    EXPECT_EQ(Count(text, "Configuration: "), ConfigurationOptions().size());
    EXPECT_NE(text.find("\nConfiguration: RequestRetries - 2\n"), std::string::npos);
    EXPECT_NE(text.find("\nConfiguration: EditGap - 0\n"), std::string::npos);
    const std::size_t fill = text.rfind("\nConfiguration: FillLibrary - True\n");
    ASSERT_NE(fill, std::string::npos);
    EXPECT_GT(fill, text.rfind("KeepSequencerNames"));  // the last option
}

}  // namespace
}  // namespace tonarch
