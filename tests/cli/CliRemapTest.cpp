// tonarch-cli remap: files rewritten for another model's ROM ids into new files, the originals
// kept unless --in-place, an existing new file kept unless --overwrite, what changed printed per
// file, and files it cannot rewrite refused while the others are still written.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "CliFixture.h"
#include "library/LibraryFixture.h"
#include "library/sounds/PresetDumpValues.h"
#include "library/sounds/RomNeeds.h"

namespace tonarch {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

using Bytes = std::vector<std::uint8_t>;

// Inputs are written into the fixture folder and whole files are compared byte for byte, so any
// change to an original shows.
class CliRemapTest : public CliTest {
protected:
    // Returns the full path so it can be passed to the CLI and matched in its messages.
    std::string Write(const std::string& name, const Bytes& bytes) {
        const std::filesystem::path path = folder.Path() / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }
    static Bytes Read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // After --rom 3=9 the ROMs this preset needs are 4 and 9, so it uses id 3, which is remapped,
    // and id 4, which is not.
    const Bytes preset = FileBytesOf(PresetDumpOf(NamedPreset("Pad:Glass", {3, 4, 0, 0}), 7));
    // One track: bank select 3, bank select LSB 1, program change 5, end of track.
    const Bytes midi = {'M',  'T',  'h',  'd',  0,    0,    0,    6,    0,    0,    0,    1,
                        0,    0x60, 'M',  'T',  'r',  'k',  0,    0,    0,    14,   0x00, 0xB0,
                        0x00, 0x03, 0x00, 0x20, 0x01, 0x00, 0xC0, 0x05, 0x00, 0xFF, 0x2F, 0x00};
};

// --out puts the new files into a folder whose name has a space. The report gives, for each file,
// the old and new path, the count of changed ids, and each change by name and id.
TEST_F(CliRemapTest, NewFilesGoIntoTheFolderAndTheOriginalsStay) {
    const std::string syx = Write("glass.syx", preset);
    const std::string mid = Write("song.mid", midi);
    const std::filesystem::path out = folder.Path() / "For Halo";
    const CliResult result = Run({"remap", "--rom", "3=9", syx, mid, "--out", out.string()});
    ASSERT_EQ(result.status, kCliOk) << result.err;
    EXPECT_EQ(Read(syx), preset);
    EXPECT_EQ(Read(mid), midi);
    EXPECT_THAT(result.out, HasSubstr(syx + " -> " + (out / "glass.syx").string() +
                                      ": preset \"Pad:Glass\", 1 ROM id changed\n"
                                      "  preset \"Pad:Glass\", layer 1 instrument: Audity (id 3) "
                                      "-> World Exp. (id 9)\n"));
    EXPECT_THAT(result.out, HasSubstr("  track 1, tick 0, channel 1, bank select: Audity (id 3) "
                                      "-> World Exp. (id 9)\n"));

    const auto values = ReadPresetValuesFromBytes(Read(out / "glass.syx"));
    ASSERT_TRUE(values);
    // Only id 3 became 9; id 4 is untouched.
    EXPECT_EQ(RomsNeeded(*values), (std::vector<std::int32_t>{4, 9}));
    Bytes expected = midi;
    // Index 25 is the value byte of the bank select B0 00 03; 3 becomes 9 and every other byte,
    // the track length included, stays.
    expected[25] = 9;
    EXPECT_EQ(Read(out / "song.mid"), expected);
}

// Without --out the new file is named with -remapped beside the original. Mapping 9=3 and 2=4 back
// in place must restore the original bytes exactly.
TEST_F(CliRemapTest, BesideTheOriginalByDefaultAndBackAgainInPlace) {
    const std::string syx = Write("glass.syx", preset);
    ASSERT_EQ(Run({"remap", "--rom", "3=9", "--rom", "4=2", syx}).status, kCliOk);
    const std::filesystem::path remapped = folder.Path() / "glass-remapped.syx";
    ASSERT_TRUE(std::filesystem::exists(remapped));
    EXPECT_NE(Read(remapped), preset);

    const CliResult back =
        Run({"remap", "--rom", "9=3", "--rom=2=4", "--in-place", remapped.string()});
    ASSERT_EQ(back.status, kCliOk) << back.err;
    EXPECT_THAT(back.out, HasSubstr(remapped.string() + " (in place): "));
    EXPECT_EQ(Read(remapped), preset);

    // An id the file does not use changes nothing: the command still succeeds, says so, and leaves
    // the file as it was.
    const CliResult nothing = Run({"remap", "--rom", "5=6", "--in-place", syx});
    EXPECT_EQ(nothing.status, kCliOk);
    EXPECT_THAT(nothing.out, HasSubstr("no ROM id to change"));
    EXPECT_EQ(Read(syx), preset);
}

// The overall status is failure, yet the rewritable file is still written and neither refused file
// appears in the folder.
TEST_F(CliRemapTest, AFileThatCannotBeRewrittenIsNamedAndTheOthersAreStillWritten) {
    const std::string text = Write("notes.txt", {'h', 'i'});
    // The dump with its last 4 bytes cut off must be reported as damaged.
    const std::string cut = Write("cut.syx", Bytes(preset.begin(), preset.end() - 4));
    const std::string syx = Write("glass.syx", preset);
    const std::string out = (folder.Path() / "out").string();
    const CliResult result = Run({"remap", "--rom", "3=9", text, cut, syx, "--out", out});
    EXPECT_EQ(result.status, kCliFailed);
    EXPECT_THAT(result.err, HasSubstr(text + " is not rewritten: the file is neither"));
    EXPECT_THAT(result.err, HasSubstr(cut + " is not rewritten: the file is damaged"));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "out" / "notes.txt"));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "out" / "cut.syx"));
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "out" / "glass.syx"));
}

// Three ways a new file's path could land on an original or collide with another new file. Each
// must be refused with both originals left byte for byte.
TEST_F(CliRemapTest, AnOriginalIsNeverWrittenOverWithoutInPlace) {
    const std::string syx = Write("glass.syx", preset);
    std::filesystem::create_directory(folder.Path() / "other");
    const std::string twin = (folder.Path() / "other" / "glass.syx").string();
    std::filesystem::copy_file(syx, twin);
    struct Case {
        const char* what;
        std::vector<std::string> args;
        const char* says;
    };
    const Case cases[] = {
        {"the folder of the original",
         {"remap", "--rom", "3=9", syx, "--out", folder.Path().string()},
         "would be written over"},
        {"the folder of another original",
         {"remap", "--rom", "3=9", syx, twin, "--out", (folder.Path() / "other").string()},
         "would be written over"},
        {"two files of one name into one folder",
         {"remap", "--rom", "3=9", syx, twin, "--out", (folder.Path() / "out").string()},
         "the new file of another file given"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CliResult result = Run(c.args);
        EXPECT_EQ(result.status, kCliFailed);
        EXPECT_THAT(result.err, HasSubstr(c.says));
        EXPECT_EQ(Read(syx), preset);
        EXPECT_EQ(Read(twin), preset);
    }
    EXPECT_THAT(Read(folder.Path() / "out" / "glass.syx"), Not(preset));
}

// For both targets, an existing file there is kept and named with the --overwrite hint. The same
// command with --overwrite then replaces it while the original stays.
TEST_F(CliRemapTest, AnExistingNewFileIsKeptUnlessOverwrite) {
    const std::string syx = Write("glass.syx", preset);
    const Bytes kept = {0xF0, 0x7E, 0x00, 0xF7};
    const std::filesystem::path beside = folder.Path() / "glass-remapped.syx";
    const std::filesystem::path out = folder.Path() / "out";
    std::filesystem::create_directory(out);
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::filesystem::path target;
    };
    const Case cases[] = {
        {"beside the original", {"remap", "--rom", "3=9", syx}, beside},
        {"in the folder --out names",
         {"remap", "--rom", "3=9", syx, "--out", out.string()},
         out / "glass.syx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // `Write` joins its name onto the fixture folder, so the target is passed relative to it.
        Write(std::filesystem::relative(c.target, folder.Path()).string(), kept);
        const CliResult refused = Run(c.args);
        EXPECT_EQ(refused.status, kCliFailed);
        EXPECT_THAT(refused.err, HasSubstr(syx + " is not rewritten: " + c.target.string() +
                                           " exists (--overwrite replaces it)"));
        EXPECT_EQ(Read(c.target), kept);

        std::vector<std::string> again = c.args;
        again.push_back("--overwrite");
        const CliResult replaced = Run(again);
        ASSERT_EQ(replaced.status, kCliOk) << replaced.err;
        EXPECT_NE(Read(c.target), kept);
        // Differing from both the kept bytes and the original shows the target now holds a
        // rewritten preset.
        EXPECT_NE(Read(c.target), preset);
        EXPECT_EQ(Read(syx), preset);
    }
}

}  // namespace
}  // namespace tonarch
