// keymap collect, show and clear and ins export against the built-in virtual module, and the
// command lines they refuse.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "CliFixture.h"
#include "emulator/model/GeneratedContent.h"
#include "emulator/model/ModuleProfile.h"
#include "emulator/model/NameGenerator.h"
#include "module/Proteus.h"

namespace tonarch {
namespace {

using ::testing::HasSubstr;

// Each test gets a data folder holding a copy of the keymap file found at TONARCH_VIRTUAL_KEYMAPS;
// the keymap cache the commands write lives beside that copy, in the same folder.
class CliKeymapTest : public CliTest {
protected:
    // The base SetUp runs first so that the test's folder exists. The data folder is created
    // before copy_file, because copy_file does not create parent directories.
    void SetUp() override {
        CliTest::SetUp();
        std::filesystem::create_directories(DataFolder());
        std::filesystem::copy_file(TONARCH_VIRTUAL_KEYMAPS, DataFolder() / "Keymaps.xml");
    }
    std::filesystem::path DataFolder() const { return folder.Path() / "data"; }
    // The built-in virtual module keeps a keymap cache of its own.
    std::filesystem::path KeymapCache() const {
        return DataFolder() / "Virtual Module KeymapCache.xml";
    }
    // Gives a file of the test's folder as a string, so it can be passed on a command line.
    std::string Path(const char* name) const { return (folder.Path() / name).string(); }
    // Reads in binary mode so the "\r\n" line ends of an .ins file reach the checks unchanged. A
    // file that cannot be opened gives an empty string, because the failed stream's iterator
    // already equals the end iterator.
    static std::string ReadText(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

TEST_F(CliKeymapTest, ShowTellsWhatADrumPresetsKeysPlayAndCollectFillsTheCacheOnce) {
    // A user preset of the small rack module that plays a drum kit.
    const emulator::ModuleProfile profile = emulator::SmallRackProfile();
    // Holds -1 until a drum preset is found; the loop condition stops the search at the first one.
    int drums = -1;
    for (int preset = 0; preset < profile.UserPresets() && drums < 0; ++preset) {
        const int instrument = emulator::GeneratedPreset(profile, 0, preset)
                                   .Get(emulator::ParameterNumber::kLayerInstrument, 0);
        // A preset whose layer 0 instrument lies in 1..kDrumKits counts as a drum kit; any other
        // value resets drums to -1 so the search goes on. For example, if preset 0 has instrument
        // 0 and preset 1 has instrument 2 (with kDrumKits at least 2), drums becomes 1 and the
        // loop ends.
        drums = instrument >= 1 && instrument <= emulator::kDrumKits ? preset : -1;
    }
    // If the profile has no drum preset, the test stops here rather than showing preset -1.
    ASSERT_GE(drums, 0);
    // Shows the user preset that was found. The output must name it as FormatObjectNumber writes
    // it and list a key that plays "Kick".
    const CliResult shown =
        Run({"--virtual", "small16", "keymap", "show", "user", std::to_string(drums)});
    ASSERT_EQ(shown.status, kCliOk) << shown.err;
    EXPECT_THAT(shown.out,
                HasSubstr(Format("Preset %s of ROM 0", Proteus::FormatObjectNumber(drums))));
    EXPECT_THAT(shown.out, HasSubstr("=Kick"));
    // Showing a keymap already fills the cache, before any collect is run.
    EXPECT_TRUE(std::filesystem::exists(KeymapCache()));

    const CliResult first = Run({"--virtual", "small16", "keymap", "collect"});
    ASSERT_EQ(first.status, kCliOk) << first.err;
    EXPECT_THAT(first.out, HasSubstr("Keymap cache: " + KeymapCache().string()));
    // The second collect finds everything in the cache, so it reads nothing from the module.
    const CliResult second = Run({"--virtual", "small16", "keymap", "collect"});
    ASSERT_EQ(second.status, kCliOk) << second.err;
    EXPECT_THAT(second.out, HasSubstr("Read from the module: 0 presets (0 layers, 0 riffs)"));

    // No --virtual is given: clearing only removes the cache file and prints one line that names
    // it.
    const CliResult cleared = Run({"keymap", "clear"});
    ASSERT_EQ(cleared.status, kCliOk) << cleared.err;
    EXPECT_EQ(cleared.out, "removed " + KeymapCache().string() + "\n");
    EXPECT_FALSE(std::filesystem::exists(KeymapCache()));
}

TEST_F(CliKeymapTest, ExportWritesTheModulesNamesUnderItsNameOrTheOneGiven) {
    const CliResult named = Run({"--virtual", "small16", "ins", "export", Path("rack.ins")});
    ASSERT_EQ(named.status, kCliOk) << named.err;
    const std::string text = ReadText(Path("rack.ins"));
    // Cuts out the text between "Control=" and the next '\r'. The 8 is the length of "Control=".
    // For example, "Control=Rack\r" at offset 100 gives substr(108, 112 - 108), which is "Rack".
    const std::string device =
        text.substr(text.find("Control=") + 8,
                    text.find('\r', text.find("Control=")) - text.find("Control=") - 8);
    EXPECT_FALSE(device.empty());
    EXPECT_THAT(named.out, HasSubstr("written for \"" + device + "\""));
    // The device name read from the file must head a patch list line, followed by a preset name.
    EXPECT_THAT(text, HasSubstr("\r\nPatch[384]=" + device + " Audity 0\r\n"));
    // An export without --keymaps must not create the keymap cache.
    EXPECT_FALSE(std::filesystem::exists(KeymapCache()));

    // Writes to the same file again. --device replaces the module's own name in both the section
    // header and the Control line.
    const CliResult given = Run({"--virtual", "small16", "ins", "export", Path("rack.ins"),
                                 "--device", "Studio Rack", "--all-user-presets"});
    ASSERT_EQ(given.status, kCliOk) << given.err;
    EXPECT_THAT(ReadText(Path("rack.ins")),
                HasSubstr("\r\n[Studio Rack]\r\nControl=Studio Rack\r\n"));
}

TEST_F(CliKeymapTest, SequencerNamesAreWrittenInEachFormatOrInstalledForArdour) {
    const CliResult reabank = Run({"--virtual", "small16", "sequencer-names", "reabank",
                                   Path("rack.reabank"), "--device", "Studio Rack"});
    ASSERT_EQ(reabank.status, kCliOk) << reabank.err;
    EXPECT_THAT(reabank.out, HasSubstr("written for \"Studio Rack\""));
    // A .reabank file is checked with "\n" line ends, unlike the "\r\n" of the .ins checks.
    EXPECT_THAT(ReadText(Path("rack.reabank")), HasSubstr("\nBank 3 0 Audity 0\n0 "));

    const CliResult ins = Run({"--virtual", "small16", "sequencer-names", "ins", Path("rack.ins")});
    ASSERT_EQ(ins.status, kCliOk) << ins.err;
    EXPECT_THAT(ReadText(Path("rack.ins")), HasSubstr(".Instrument Definitions"));

    // XDG_CONFIG_HOME points into the test's folder, so --install writes under it and not into the
    // user's configuration. The ardour7 folder is created before the install runs.
    environment.Set("XDG_CONFIG_HOME", (folder.Path() / "config").string());
    std::filesystem::create_directories(folder.Path() / "config/ardour7");
    const CliResult installed = Run({"--virtual", "small16", "sequencer-names", "midnam",
                                     "--install", "--device", "Studio Rack"});
    ASSERT_EQ(installed.status, kCliOk) << installed.err;
    const std::filesystem::path patchFiles = folder.Path() / "config/ardour7/patchfiles";
    EXPECT_THAT(installed.out, HasSubstr(patchFiles.string()));
    EXPECT_THAT(installed.out, HasSubstr("next start"));
    // Counts only .midnam entries, but every entry in patchfiles must name the model. Exactly one
    // .midnam file is expected.
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(patchFiles)) {
        files += entry.path().extension() == ".midnam";
        EXPECT_THAT(ReadText(entry.path().string()), HasSubstr("<Model>Studio Rack (Tonarch"));
    }
    EXPECT_EQ(files, 1u);
}

TEST_F(CliKeymapTest, WithoutTheModuleTheNamesComeFromTheCachesAndSaySo) {
    // Builds the configuration's caches first, so that the names can be found without the module.
    ASSERT_EQ(Run({"cache", "build"}).status, kCliOk);
    // No module answers at device id 5 of the built-in virtual module's port.
    const CliResult offline = Run({"--device-id", "5", "--timeout", "50", "sequencer-names",
                                   "reabank", Path("cached.reabank"), "--device", "Rack"});
    // The command still succeeds. It warns on stderr and writes the same bank line that the module
    // run in the test above wrote.
    ASSERT_EQ(offline.status, kCliOk) << offline.err;
    EXPECT_THAT(offline.err, HasSubstr("the names come from the configuration's caches"));
    EXPECT_THAT(ReadText(Path("cached.reabank")), HasSubstr("\nBank 3 0 Audity 0\n0 "));

    // Keymaps are only read from the module.
    const CliResult keymaps = Run({"--device-id", "5", "--timeout", "50", "sequencer-names",
                                   "midnam", Path("cached.midnam"), "--keymaps"});
    // Unlike names, --keymaps has no cache to fall back on, so the run must fail.
    EXPECT_EQ(keymaps.status, kCliFailed);
}

// One refused command line: a label for the trace, the arguments, the status expected, and a text
// that stderr must contain.
struct RefusalCase {
    const char* what;
    std::vector<std::string> args;
    int status;
    const char* error;
};

TEST_F(CliKeymapTest, CommandLinesAndModulesWithoutWhatTheyNeedAreRefusedInOneLine) {
    // Most cases are refused while the command line is parsed (kCliUsage). The last two need the
    // virtual module to learn what it lacks, so they fail with kCliFailed.
    const std::vector<RefusalCase> cases = {
        {"no action", {"keymap"}, kCliUsage, "keymap needs collect, show ROM PRESET or clear"},
        {"show without a preset",
         {"keymap", "show", "3"},
         kCliUsage,
         "keymap show needs ROM and PRESET"},
        {"show of no ROM",
         {"keymap", "show", "rom", "1"},
         kCliUsage,
         "keymap show needs a ROM id or user, not 'rom'"},
        {"show of no preset",
         {"keymap", "show", "3", "1:200"},
         kCliUsage,
         "keymap show needs a preset number or bank:place, not '1:200'"},
        {"export without a file", {"ins", "export"}, kCliUsage, "ins needs export FILE"},
        {"sequencer names of no format",
         {"sequencer-names", "cubase", "x"},
         kCliUsage,
         "sequencer-names needs FORMAT FILE or FORMAT --install"},
        {"a bank file installed",
         {"sequencer-names", "reabank", "--install"},
         kCliUsage,
         "--install writes a MIDNAM document"},
        {"install for another command",
         {"identify", "--install"},
         kCliUsage,
         "--install belongs to sequencer-names"},
        {"beats without keymaps",
         {"ins", "export", "x.ins", "--beats"},
         kCliUsage,
         "--beats belongs with --keymaps"},
        {"a device for keymaps",
         {"keymap", "collect", "--device", "X"},
         kCliUsage,
         "--device, --include-no-category and --keymaps belong to ins export"},
        {"beats for identify",
         {"identify", "--beats"},
         kCliUsage,
         "--beats and --all-user-presets belong to the keymap and ins commands"},
        {"beats of a module without beats",
         {"--virtual", "small16", "ins", "export", "x.ins", "--keymaps", "--beats"},
         kCliFailed,
         "--beats needs a module with beats (capability 0x0080)"},
        {"collecting beats of a module without beats",
         {"--virtual", "small16", "keymap", "collect", "--beats"},
         kCliFailed,
         "--beats needs a module with beats (capability 0x0080)"},
    };
    // Every refusal must give its status, exactly one line on stderr and nothing on stdout.
    for (const RefusalCase& test : cases) {
        SCOPED_TRACE(test.what);
        const CliResult result = Run(test.args);
        EXPECT_EQ(result.status, test.status);
        EXPECT_THAT(result.err, HasSubstr(test.error));
        EXPECT_EQ(Lines(result.err).size(), 1u) << result.err;
        EXPECT_TRUE(result.out.empty());
    }
    // A relative path: no refused export may have created x.ins in the working directory.
    EXPECT_FALSE(std::filesystem::exists("x.ins"));
    // Neither the refused runs nor the module runs may leave a keymap cache behind.
    EXPECT_FALSE(std::filesystem::exists(KeymapCache()));
}

}  // namespace
}  // namespace tonarch
