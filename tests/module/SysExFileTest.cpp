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
    void SetUp() override { SetUserMessages(&messages); }
    void TearDown() override { SetUserMessages(nullptr); }

    std::filesystem::path Write(const Bytes& bytes, const char* name = "dump.syx") {
        const auto path = folder.Path() / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }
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
    Bytes strayEnd = kFirst;
    strayEnd.push_back(0xF7);
    strayEnd.insert(strayEnd.end(), kSecond.begin(), kSecond.end());
    strayEnd.push_back(0xF7);  // a second stray end: no second question
    Bytes cutShort = kFirst;
    cutShort.insert(cutShort.end(), kSecond.begin(), kSecond.end() - 1);
    Bytes restarted = {0xF0, 0x01};
    restarted.insert(restarted.end(), kFirst.begin(), kFirst.end());
    const std::string q253 = "File contains an incomplete SysEx. Try sending anyway?";
    const std::string q254 = "File contains an end block with no start. Try sending anyway?";
    const std::string q255 = "File contains a start block with no end. Try sending anyway?";
    Bytes two = kFirst;
    two.insert(two.end(), kSecond.begin(), kSecond.end());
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
    Bytes exact(kLargestSysExFile, 0x00);
    exact.front() = 0xF0;
    exact.back() = 0xF7;
    DumpList dump;
    OleProps info;
    ASSERT_TRUE(ReadSysExFile(Write(exact), dump, info));
    EXPECT_EQ(dump.size(), 1u);
    exact.insert(exact.begin() + 1, 0x00);
    dump.clear();
    EXPECT_FALSE(ReadSysExFile(Write(exact), dump, info));
    EXPECT_EQ(Shown(), std::vector<std::string>{
                           "Failed to upload sysex dump file with File is too large to be a SysEx "
                           "dump"});
}

TEST_F(SysExFileTest, MissingFileIsReportedWithTheSystemsText) {
    DumpList dump;
    OleProps info;
    EXPECT_FALSE(ReadSysExFile(folder.Path() / "absent.syx", dump, info));
    EXPECT_EQ(Shown(), std::vector<std::string>{
                           "Failed to open sysex dump file with No such file or directory"});
}

TEST_F(SysExFileTest, WrittenFileReadsBackWithItsTitleAndComment) {
    const auto path = folder.Path() / "saved.syx";
    const DumpList dump = {MakeByteBlock(kFirst), MakeByteBlock(kSecond)};
    ASSERT_TRUE(WriteSysExFile(path, dump, {"Warm Pad Ü", "from the rack"}));
    DumpList read;
    OleProps info;
    ASSERT_TRUE(ReadSysExFile(path, read, info));
    EXPECT_EQ(Blocks(read), (std::vector<Bytes>{kFirst, kSecond}));
    char probe[16];
    if (::getxattr(path.c_str(), "user.xdg.creator", probe, sizeof probe) < 0) {
        EXPECT_TRUE(info.title.empty());
        GTEST_SKIP() << "the file system keeps no user attributes";
    }
    EXPECT_EQ(info.title, "Warm Pad Ü");
    EXPECT_EQ(info.comment, "from the rack");
    EXPECT_EQ(std::string(probe, 7), "Tonarch");
}

TEST_F(SysExFileTest, FailedWriteLeavesWhatWasThereAndNoTemporaryFile) {
    // A folder where the file should go: the file cannot replace it.
    const auto path = folder.Path() / "taken.syx";
    std::filesystem::create_directory(path);
    EXPECT_FALSE(WriteSysExFile(path, {MakeByteBlock(kFirst)}, {}));
    EXPECT_TRUE(std::filesystem::is_directory(path));
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        ++entries;
    }
    EXPECT_EQ(entries, 1u);
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text.rfind("Failed to open sysex dump file with ", 0), 0u);
}

}  // namespace
}  // namespace tonarch
