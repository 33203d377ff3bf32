// scene save and load against the built-in virtual module, which keeps its memory from one run
// to the next: what a load compares, what it sends (and only that), what it refuses to read.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "CliMemoryFixture.h"
#include "scenes/ModuleChanges.h"

namespace tonarch {
namespace {

using ::testing::HasSubstr;

// Helpers over the memory fixture: reading and writing scene and dump files, picking from
// `received` the messages that change the module, and lining up a load's report against its dry
// run.
class CliSceneTest : public CliModuleMemoryTest {
protected:
    std::string Path(const char* name) { return (folder.Path() / name).string(); }

    static std::string ReadText(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // trunc drops any earlier content, since the bad-file cases rewrite one file over and over.
    static void WriteText(const std::string& path, const std::string& text) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }

    // The messages of the last run that change what a scene holds.
    std::vector<Bytes> ChangesReceived() const {
        std::vector<Bytes> changes;
        for (const Bytes& message : received) {
            // Messages `ChangesTheModule` rejects are left out, so a run that only reads yields an
            // empty list.
            if (ChangesTheModule(message)) {
                changes.push_back(message);
            }
        }
        return changes;
    }
    static std::size_t CountCommand(const std::vector<Bytes>& messages, std::uint8_t command) {
        std::size_t count = 0;
        for (const Bytes& message : messages) {
            // Byte 5 holds the command in these messages, as 0x1C does in F0 18 0F 00 55 1C below.
            // Messages of 5 bytes or fewer are never counted.
            if (message.size() > 5 && message[5] == command) {
                ++count;
            }
        }
        return count;
    }

    // The lines of a load's report that name a send, with "would send"/"sends" taken off.
    static std::vector<std::string> Sends(const std::string& out, const std::string& verb) {
        std::vector<std::string> sends;
        for (const std::string& line : Lines(out)) {
            // rfind at 0 is a prefix test. With verb "sends", the line "sends the edit buffer"
            // gives "the edit buffer", so a load's lines can be compared with its dry run's "would
            // send" lines.
            if (line.rfind(verb + " ", 0) == 0) {
                sends.push_back(line.substr(verb.size() + 1));
            }
        }
        return sends;
    }

    // `EXPECT` rather than `ASSERT` lets a test go on after a failed run and still use its output.
    CliResult Ok(const std::vector<std::string>& args) {
        CliResult result = Run(args);
        EXPECT_EQ(result.status, kCliOk) << result.err;
        return result;
    }
};

// Command bytes for `CountCommand`: a preset dump and a setup dump.
constexpr std::uint8_t kPresetDump = 0x10;
constexpr std::uint8_t kSetupDump = 0x1C;

// The scene is saved, then the setup and edit buffer are both changed. A dry run must list exactly
// two sends, the real load must send just those and restore both, and a second load must find
// nothing to send.
TEST_F(CliSceneTest, ALoadPutsTheSetupAndEditBufferBackAndSendsOnlyWhatTheDryRunListed) {
    const std::string scene = Path("song.tonarch-scene");
    Ok({"scene", "save", scene});
    Ok({"setup", "get", Path("before.syx")});
    Ok({"preset", "get", "edit", Path("edit-before.syx")});

    // Another setup and another edit buffer.
    std::string setup = ReadText(Path("before.syx"));
    // One changed byte is enough to make the module's setup differ from the one in the scene.
    setup[20] = 'Z';
    WriteText(Path("other.syx"), setup);
    Ok({"setup", "put", Path("other.syx")});
    // randomise leaves a different edit buffer on the module.
    Ok({"randomise"});

    const CliResult dry = Ok({"scene", "load", scene, "--dry-run"});
    EXPECT_THAT(Sends(dry.out, "would send"),
                ::testing::ElementsAre(HasSubstr("the current setup \"Default Setup\""),
                                       HasSubstr("the edit buffer")));
    EXPECT_TRUE(ChangesReceived().empty()) << "a dry run sends nothing";

    const CliResult load = Ok({"scene", "load", scene});
    EXPECT_EQ(Sends(load.out, "sends"), Sends(dry.out, "would send"));
    const std::vector<Bytes> changes = ChangesReceived();
    EXPECT_GE(CountCommand(changes, kSetupDump), 1u);
    EXPECT_GE(CountCommand(changes, kPresetDump), 1u);
    // Every change sent must be a setup or preset dump; any other change message makes the sum
    // fall short of the count.
    EXPECT_EQ(CountCommand(changes, kSetupDump) + CountCommand(changes, kPresetDump),
              changes.size())
        << "nothing but the setup and the edit buffer's dump";

    Ok({"setup", "get", Path("after.syx")});
    Ok({"preset", "get", "edit", Path("edit-after.syx")});
    EXPECT_EQ(ReadText(Path("after.syx")), ReadText(Path("before.syx")));
    EXPECT_EQ(ReadText(Path("edit-after.syx")), ReadText(Path("edit-before.syx")));

    // After the load the module matches the scene, so there is nothing left to send.
    const CliResult again = Ok({"scene", "load", scene});
    EXPECT_THAT(again.out, HasSubstr("nothing to send"));
    EXPECT_TRUE(ChangesReceived().empty());
}

TEST_F(CliSceneTest, UserPresetsTheSetupPlaysAreOverwrittenOnlyWhenAsked) {
    // Channel 2 plays user preset 5.
    atEnd = [](emulator::VirtualModule& module) {
        module.Model().ShortMessage(std::vector<std::uint8_t>{0xB1, 0x00, 0x00});
        module.Model().ShortMessage(std::vector<std::uint8_t>{0xB1, 0x20, 0x00});
        module.Model().ShortMessage(std::vector<std::uint8_t>{0xC1, 0x05});
    };
    Ok({"identify"});
    // Cleared so later runs do not repeat the program change.
    atEnd = nullptr;
    const std::string scene = Path("song.tonarch-scene");
    Ok({"scene", "save", scene});
    EXPECT_THAT(ReadText(scene), HasSubstr("<Preset slot=\"5\""));
    Ok({"preset", "get", "5", Path("five-before.syx")});

    // Saving the randomised edit buffer into user preset 5 gives that slot other content than the
    // scene holds.
    Ok({"randomise"});
    Ok({"preset", "save-edit", "5"});

    // Without --with-presets the load names preset 5 as a send it makes only with the flag, and
    // leaves it changed.
    const CliResult without = Ok({"scene", "load", scene});
    EXPECT_THAT(without.out, HasSubstr("would send user preset 5"));
    EXPECT_THAT(without.out, HasSubstr("only with --with-presets"));
    Ok({"preset", "get", "5", Path("five-kept.syx")});
    EXPECT_NE(ReadText(Path("five-kept.syx")), ReadText(Path("five-before.syx")));

    const CliResult dry = Ok({"scene", "load", scene, "--with-presets", "--dry-run"});
    const CliResult with = Ok({"scene", "load", scene, "--with-presets"});
    EXPECT_THAT(Sends(with.out, "sends"), ::testing::Contains(HasSubstr("user preset 5")));
    EXPECT_EQ(Sends(with.out, "sends"), Sends(dry.out, "would send"));
    Ok({"preset", "get", "5", Path("five-after.syx")});
    EXPECT_EQ(ReadText(Path("five-after.syx")), ReadText(Path("five-before.syx")));
}

// The scene's member code and ROM list are edited so the dry run must name both the other model
// and ROM id 77. A dry run that names these still succeeds.
TEST_F(CliSceneTest, AnotherModelOrMissingRomsAreNamedBeforeAnythingIsSent) {
    const std::string scene = Path("song.tonarch-scene");
    Ok({"scene", "save", scene});
    std::string text = ReadText(scene);
    const std::size_t member = text.find("member=\"");
    ASSERT_NE(member, std::string::npos);
    text.insert(member + 8, "1");  // another member code
    const std::size_t roms = text.find("roms=\"");
    text.insert(roms + 6, "77,");
    WriteText(scene, text);
    const CliResult dry = Ok({"scene", "load", scene, "--dry-run", "--json"});
    EXPECT_THAT(dry.out, HasSubstr("is from another model"));
    EXPECT_THAT(dry.out, HasSubstr("id 77"));
}

// The saved scene holds deviceId 0, as the bad-file cases below show. Loading it into the module
// at id 5 must not move the module back.
TEST_F(CliSceneTest, TheModuleKeepsItsDeviceId) {
    const std::string scene = Path("song.tonarch-scene");
    Ok({"scene", "save", scene});
    // The same module answering at another id takes the scene and stays there.
    Ok({"set", "MASTER_MIDI_ID", "5"});
    const CliResult load = Run({"--device-id", "5", "scene", "load", scene});
    EXPECT_EQ(load.status, kCliOk) << load.err;
    const CliResult at = Run({"--device-id", "5", "get", "MASTER_MIDI_ID"});
    EXPECT_EQ(at.status, kCliOk) << at.err;
    EXPECT_THAT(at.out, HasSubstr("= 5"));
}

// Each case rewrites the saved scene in one way. The load must fail with the named problem before
// any message reaches the module, which `received`, cleared for each case, shows.
TEST_F(CliSceneTest, ADamagedOrForeignFileIsRefusedBeforeTheModuleIsAsked) {
    const std::string good = Path("good.tonarch-scene");
    Ok({"scene", "save", good});
    const std::string text = ReadText(good);
    auto replaced = [&text](const std::string& from, const std::string& to) {
        std::string changed = text;
        const std::size_t at = changed.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) {
            changed.replace(at, from.size(), to);
        }
        return changed;
    };
    // Keeps the text up to and including the first mark, leaving an unclosed element.
    auto cutAfter = [&text](const std::string& mark) {
        return text.substr(0, text.find(mark) + mark.size());
    };
    struct Case {
        const char* what;
        std::string content;
        const char* problem;
    };
    // Cases run from text that is not XML to single wrong values. One renames both the opening and
    // closing Setup tags, one changes 1C to 1D in the setup's first message, one sets the top bit
    // with 98, and one shortens 00 to 0. Another puts a seven-byte message before the edit
    // buffer's first message, another raises deviceId past 127, and another puts a 0 before the
    // fingerprint.
    const Case cases[] = {
        {"not XML", "F0 18 0F F7", "not a readable XML document"},
        {"cut short", cutAfter("<Setup"), "not a readable XML document"},
        {"another document", "<Preset/>", "it is not a scene"},
        {"a later version", replaced("version=\"1\"", "version=\"2\""), "later version"},
        {"no setup", std::regex_replace(text, std::regex("<(/?)Setup"), "<$1Unknown"),
         "holds no setup"},
        {"a setup that is not one",
         replaced("<Setup name=\"Default Setup\">\n<Message>F0 18 0F 00 55 1C",
                  "<Setup name=\"Default Setup\">\n<Message>F0 18 0F 00 55 1D"),
         "the setup:"},
        {"a byte above 7F", replaced("<Message>F0 18 0F 00 55 1C", "<Message>F0 98 0F 00 55 1C"),
         "not a SysEx message"},
        {"odd digits", replaced("<Message>F0 18 0F 00 55 1C", "<Message>F0 18 0F 0 55 1C"),
         "not a SysEx message"},
        {"an edit buffer cut short",
         replaced("<EditBuffer name=\"Gtr:Wide Guitar\">\n<Message>",
                  "<EditBuffer name=\"Gtr:Wide Guitar\">\n<Message>F0 18 0F 00 55 10 F7</Message>"
                  "<Message>"),
         "the edit buffer is not a whole preset"},
        {"a device id beyond 127", replaced("deviceId=\"0\"", "deviceId=\"200\""),
         "not numbers in their range"},
        {"an arp changed after it was written", replaced("fingerprint=\"", "fingerprint=\"0"),
         "does not match its fingerprint"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One file is rewritten for each case, so no case sees another's content.
        const std::string bad = Path("bad.tonarch-scene");
        WriteText(bad, c.content);
        received.clear();
        const CliResult load = Run({"scene", "load", bad});
        EXPECT_EQ(load.status, kCliFailed);
        EXPECT_THAT(load.err, HasSubstr(c.problem));
        EXPECT_TRUE(received.empty()) << "the module was not asked";
    }
}

// scene without save or load and a file, or with another word, is a usage error, and the load-only
// options are refused on save and on other commands.
TEST_F(CliSceneTest, TheCommandLineIsChecked) {
    struct Case {
        std::vector<std::string> args;
        const char* problem;
    };
    const Case cases[] = {
        {{"scene"}, "scene needs save FILE or load FILE"},
        {{"scene", "save"}, "scene needs save FILE or load FILE"},
        {{"scene", "keep", "F"}, "scene needs save FILE or load FILE"},
        {{"scene", "save", "F", "--dry-run"}, "--dry-run and --with-presets belong to scene load"},
        {{"setup", "get", "F", "--with-presets"},
         "--dry-run and --with-presets belong to scene load"},
    };
    for (const Case& c : cases) {
        const CliResult result = Run(c.args);
        EXPECT_EQ(result.status, kCliUsage) << c.problem;
        EXPECT_THAT(result.err, HasSubstr(c.problem));
    }
}

}  // namespace
}  // namespace tonarch
