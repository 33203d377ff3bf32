// SysEx files: reading with the questions about damage, the size limit, writing, and the title
// and comment kept with a file.
#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "module/files/SysExFile.h"
#include "platform/UserMessages.h"
#include "support/ScratchFolder.h"

namespace tonarch {
namespace {

using Bytes = std::vector<std::uint8_t>;

class SysExFileTest : public ::testing::Test {
protected:
    // Message boxes go to the scripted object while the test runs and are cleared at teardown so
    // none outlive it.
    void SetUp() override { SetUserMessages(&messages); }
    void TearDown() override { SetUserMessages(nullptr); }

    // Writes the bytes as a file in the scratch folder and returns its path; a file of the same
    // name is replaced.
    std::filesystem::path Write(const Bytes& bytes, const char* name = "dump.syx") {
        const auto path = folder.Path() / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    // Copies each block's bytes so a read can be compared with plain byte vectors.
    static std::vector<Bytes> Blocks(const DumpList& dump) {
        std::vector<Bytes> blocks;
        for (const auto& block : dump) {
            blocks.emplace_back(block->Bytes().begin(), block->Bytes().end());
        }
        return blocks;
    }
    std::vector<std::string> Shown() {
        std::vector<std::string> texts;
        for (const auto& box : messages.Shown()) {
            texts.push_back(box.text);
        }
        return texts;
    }

    ScratchFolder folder;
    ScriptedUserMessages messages;
};

// Two small complete SysEx messages, used as the blocks of the files below.
const Bytes kFirst = {0xF0, 0x18, 0x0F, 0x10, 0x55, 0x7B, 0xF7};
const Bytes kSecond = {0xF0, 0x7E, 0x10, 0x06, 0x01, 0xF7};

TEST_F(SysExFileTest, DamageIsAskedAboutOncePerFileAndNoKeepsWhatCameBefore) {
    struct Case {
        const char* name;
        Bytes file;
        std::vector<int> answers;
        bool result;
        std::vector<Bytes> blocks;
        std::vector<std::string> asked;
    };
    // kFirst, a stray 0xF7, kSecond and another stray 0xF7.
    Bytes strayEnd = kFirst;
    strayEnd.push_back(0xF7);
    strayEnd.insert(strayEnd.end(), kSecond.begin(), kSecond.end());
    strayEnd.push_back(0xF7);  // a second stray end: no second question
    // kFirst, then kSecond without its closing 0xF7.
    Bytes cutShort = kFirst;
    cutShort.insert(cutShort.end(), kSecond.begin(), kSecond.end() - 1);
    // A start with one data byte and no end, then kFirst starting a new message.
    Bytes restarted = {0xF0, 0x01};
    restarted.insert(restarted.end(), kFirst.begin(), kFirst.end());
    const std::string q253 = "File contains an incomplete SysEx. Try sending anyway?";
    const std::string q254 = "File contains an end block with no start. Try sending anyway?";
    const std::string q255 = "File contains a start block with no end. Try sending anyway?";
    Bytes two = kFirst;
    two.insert(two.end(), kSecond.begin(), kSecond.end());
    // Yes reads past the damage, No stops and returns false with the blocks read before it; a
    // cut-short last message is dropped either way, and the restarted file keeps nothing on No
    // because its damage comes first.
    for (const Case& c : std::vector<Case>{
             {"two messages", two, {}, true, {kFirst, kSecond}, {}},
             {"empty", {}, {}, true, {}, {}},
             {"stray end, yes", strayEnd, {kButtonYes}, true, {kFirst, kSecond}, {q254}},
             {"stray end, no", strayEnd, {kButtonNo}, false, {kFirst}, {q254}},
             {"cut short, yes", cutShort, {kButtonYes}, true, {kFirst}, {q253}},
             {"cut short, no", cutShort, {kButtonNo}, false, {kFirst}, {q253}},
             {"restarted, yes", restarted, {kButtonYes}, true, {kFirst}, {q255}},
             {"restarted, no", restarted, {kButtonNo}, false, {}, {q255}},
         }) {
        ScriptedUserMessages script;
        // Each case gets its own script with its answers queued; the fixture's messages object is
        // put back afterwards.
        SetUserMessages(&script);
        for (const int answer : c.answers) {
            script.Answer(answer);
        }
        DumpList dump;
        OleProps info;
        EXPECT_EQ(ReadSysExFile(Write(c.file), dump, info), c.result) << c.name;
        EXPECT_EQ(Blocks(dump), c.blocks) << c.name;
        std::vector<std::string> asked;
        for (const auto& box : script.Shown()) {
            asked.push_back(box.text);
        }
        EXPECT_EQ(asked, c.asked) << c.name;
        SetUserMessages(&messages);
    }
}

TEST_F(SysExFileTest, LargestFileIsReadAndOneByteMoreIsRefused) {
    // A file of exactly the limit: one message of zeros between 0xF0 and 0xF7.
    Bytes exact(kLargestSysExFile, 0x00);
    exact.front() = 0xF0;
    exact.back() = 0xF7;
    DumpList dump;
    OleProps info;
    ASSERT_TRUE(ReadSysExFile(Write(exact), dump, info));
    EXPECT_EQ(dump.size(), 1u);
    // Inserting after 0xF0 keeps one well-formed message, one byte longer.
    exact.insert(exact.begin() + 1, 0x00);
    dump.clear();
    EXPECT_FALSE(ReadSysExFile(Write(exact), dump, info));
    // Too large a file is refused with a message, not a question.
    EXPECT_EQ(Shown(), std::vector<std::string>{
                           "Failed to upload sysex dump file with File is too large to be a SysEx "
                           "dump"});
}

TEST_F(SysExFileTest, AStandardMidiFileGivesTheSysExASequencerSends) {
    // One track: kFirst split into an 0xF0 packet and an 0xF7 continuation, a note between.
    const Bytes header = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96};
    // Wraps events in an MTrk chunk ending with the end-of-track meta event 00 FF 2F 00; its
    // single length byte keeps events below 252 bytes.
    auto track = [&](const Bytes& events) {
        Bytes file = header;
        file.insert(file.end(),
                    {'M', 'T', 'r', 'k', 0, 0, 0, static_cast<std::uint8_t>(events.size() + 4)});
        file.insert(file.end(), events.begin(), events.end());
        file.insert(file.end(), {0x00, 0xFF, 0x2F, 0x00});
        return file;
    };
    // 0xF0 of length 3 carries 18 0F 10, a note-on follows 0x10 ticks later, then 0xF7 of length 3
    // carries 55 7B F7 and finishes kFirst; the last 0xF7 event of length 6 holds the whole of
    // kSecond.
    const Bytes split =
        track({0x00, 0xF0, 0x03, 0x18, 0x0F, 0x10, 0x10, 0x90, 60,   100,  0x10, 0xF7, 0x03,
               0x55, 0x7B, 0xF7, 0x00, 0xF7, 0x06, 0xF0, 0x7E, 0x10, 0x06, 0x01, 0xF7});
    // An 0xF0 packet with no 0xF7 is followed by a new 0xF0 event, so a start has no end.
    const Bytes open = track({0x00, 0xF0, 0x02, 0x18, 0x0F, 0x00, 0xF0, 0x03, 0x01, 0x02, 0xF7});
    struct Case {
        const char* name;
        Bytes file;
        bool result;
        std::vector<Bytes> blocks;
        std::vector<std::string> shown;
    };
    // The broken file keeps 12 of the 14 header bytes and is refused before any question is asked.
    const std::vector<Case> cases = {
        {"a split message and an escaped one", split, true, {kFirst, kSecond}, {}},
        {"a message cut by the next is damage, asked about (No)",
         open,
         false,
         {},
         {"File contains a start block with no end. Try sending anyway?"}},
        {"a broken file is refused with why",
         Bytes(header.begin(), header.end() - 2),
         false,
         {},
         {"Failed to read sysex dump file with File is not a valid MIDI file"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedUserMessages script;
        // Every case answers No; only the open case asks.
        script.Answer(kButtonNo);
        SetUserMessages(&script);
        DumpList dump;
        OleProps info;
        EXPECT_EQ(ReadSysExFile(Write(c.file, "bank.mid"), dump, info), c.result);
        EXPECT_EQ(Blocks(dump), c.blocks);
        std::vector<std::string> shown;
        for (const auto& box : script.Shown()) {
            shown.push_back(box.text);
        }
        EXPECT_EQ(shown, c.shown);
        SetUserMessages(&messages);
    }
}

TEST_F(SysExFileTest, AMidiFileMayBeLargerThanItsSysExWhichMustFitTheLimit) {
    // A SysEx message of exactly the limit, and one byte more, each in one 0xF0 event.
    auto midi = [](std::size_t sysExLength) {
        Bytes file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k'};
        // The event length counts the bytes after 0xF0, closing 0xF7 included, so a message of
        // sysExLength bytes has sysExLength - 1 of them.
        const std::size_t data = sysExLength - 1;
        // The length goes in as a three-byte variable-length number, high seven bits first with
        // the continuation bit set on all but the last.
        Bytes events = {0x00, 0xF0, static_cast<std::uint8_t>(0x80 | (data >> 14)),
                        static_cast<std::uint8_t>(0x80 | ((data >> 7) & 0x7F)),
                        static_cast<std::uint8_t>(data & 0x7F)};
        events.insert(events.end(), data - 1, 0x00);
        events.push_back(0xF7);
        events.insert(events.end(), {0x00, 0xFF, 0x2F, 0x00});
        // Track length as four big-endian bytes.
        for (int shift = 24; shift >= 0; shift -= 8) {
            file.push_back(static_cast<std::uint8_t>(events.size() >> shift));
        }
        file.insert(file.end(), events.begin(), events.end());
        return file;
    };
    DumpList dump;
    OleProps info;
    const Bytes fits = midi(kLargestSysExFile);
    // The file itself is over the limit; only its SysEx must fit.
    ASSERT_GT(fits.size(), kLargestSysExFile);
    EXPECT_TRUE(ReadSysExFile(Write(fits, "fits.mid"), dump, info));
    ASSERT_EQ(dump.size(), 1u);
    EXPECT_EQ(dump.front()->Length(), kLargestSysExFile);
    dump.clear();
    EXPECT_FALSE(ReadSysExFile(Write(midi(kLargestSysExFile + 1), "over.mid"), dump, info));
    EXPECT_EQ(Shown(), std::vector<std::string>{
                           "Failed to upload sysex dump file with File is too large to be a SysEx "
                           "dump"});
}

TEST_F(SysExFileTest, MissingFileIsReportedWithTheSystemsText) {
    DumpList dump;
    OleProps info;
    EXPECT_FALSE(ReadSysExFile(folder.Path() / "absent.syx", dump, info));
    // The system's text for a missing file follows the fixed prefix.
    EXPECT_EQ(Shown(), std::vector<std::string>{
                           "Failed to open sysex dump file with No such file or directory"});
}

TEST_F(SysExFileTest, WrittenFileReadsBackWithItsTitleAndComment) {
    const auto path = folder.Path() / "saved.syx";
    const DumpList dump = {MakeByteBlock(kFirst), MakeByteBlock(kSecond)};
    // A title with a non-ASCII character, and a comment.
    ASSERT_TRUE(WriteSysExFile(path, dump, {"Warm Pad Ü", "from the rack"}));
    DumpList read;
    OleProps info;
    ASSERT_TRUE(ReadSysExFile(path, read, info));
    EXPECT_EQ(Blocks(read), (std::vector<Bytes>{kFirst, kSecond}));
    char probe[16];
    // Probes for the creator attribute the write sets; where the file system keeps no user
    // attributes no title comes back and the rest is skipped.
    if (::getxattr(path.c_str(), "user.xdg.creator", probe, sizeof probe) < 0) {
        EXPECT_TRUE(info.title.empty());
        GTEST_SKIP() << "the file system keeps no user attributes";
    }
    EXPECT_EQ(info.title, "Warm Pad Ü");
    EXPECT_EQ(info.comment, "from the rack");
    // The first 7 bytes of the creator attribute.
    EXPECT_EQ(std::string(probe, 7), "Tonarch");
}

TEST_F(SysExFileTest, FailedWriteLeavesWhatWasThereAndNoTemporaryFile) {
    // A folder where the file should go: the file cannot replace it.
    const auto path = folder.Path() / "taken.syx";
    // A directory at the target path makes the write fail.
    std::filesystem::create_directory(path);
    EXPECT_FALSE(WriteSysExFile(path, {MakeByteBlock(kFirst)}, {}));
    EXPECT_TRUE(std::filesystem::is_directory(path));
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        ++entries;
    }
    // Only the directory remains in the folder, so the failed write left no temporary file.
    EXPECT_EQ(entries, 1u);
    ASSERT_EQ(messages.Shown().size(), 1u);
    // rfind at position 0 tests the prefix; the rest is the system's text.
    EXPECT_EQ(messages.Shown()[0].text.rfind("Failed to open sysex dump file with ", 0), 0u);
}

}  // namespace
}  // namespace tonarch
