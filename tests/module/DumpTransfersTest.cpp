// Preset dumps over a fake link: the transfers' own handshakes, retries and failures, with no
// module object around them.
#include <gtest/gtest.h>

#include "FakeModuleLink.h"
#include "platform/UserMessages.h"
#include "protocol/PresetDumpCodec.h"

namespace tonarch {
namespace dump_transfers_test {

// The handshaken kind has its blocks acknowledged, and the other is sent with no acknowledgement.
constexpr int kHandshakenDump = PresetDumpSubCode::kHandshakenData;
constexpr int kOpenLoopDump = PresetDumpSubCode::kUnacknowledgedData;
// Every download of a ROM preset below reads from this ROM id; the only other source used is the
// user bank.
constexpr std::int32_t kCoreRom = 3;

// Copies the message at index into a vector so gtest can compare and print it.
std::vector<std::uint8_t> BytesOf(const DumpList& dump, std::size_t index) {
    const auto bytes = dump[index]->Bytes();
    return {bytes.begin(), bytes.end()};
}

// The data bytes of a dump's blocks, without the header and the blocks' framing.
std::vector<std::uint8_t> DataOfDump(const DumpList& dump) {
    std::vector<std::uint8_t> data;
    // Starts at 1 because entry 0 is the header; a block that fails to parse records a failure and
    // adds no bytes.
    for (std::size_t i = 1; i < dump.size(); ++i) {
        const auto block = ParsePresetDataBlock(dump[i]->Bytes());
        EXPECT_TRUE(block.has_value()) << "block " << i;
        if (block) {
            data.insert(data.end(), block->data.begin(), block->data.end());
        }
    }
    return data;
}

// True for the header of either dump kind; used both to check a download's first entry and to
// choose the message the link loses.
bool IsHeaderOfDump(std::span<const std::uint8_t> message) {
    const auto sub = PresetDumpSubCodeOf(message);
    return sub && (*sub == PresetDumpSubCode::kHandshakenHeader ||
                   *sub == PresetDumpSubCode::kUnacknowledgedHeader);
}

class DumpTransfersTest : public ::testing::Test {
protected:
    // Sends user messages to boxes for the test's lifetime, and the destructor takes it away again
    // before boxes is destroyed.
    DumpTransfersTest() { SetUserMessages(&boxes); }
    ~DumpTransfersTest() override { SetUserMessages(nullptr); }

    std::size_t SentHandshakes(Handshake code) const {
        std::size_t count = 0;
        for (const auto& message : parts.link.sent) {
            const auto handshake = DecodeHandshake(message);
            count += handshake && handshake->code == code ? 1u : 0u;
        }
        return count;
    }
    // Counts only exact matches of the handshaken request for preset 2 of the core ROM, which is
    // the one each test using this count asks for.
    std::size_t SentDumpRequests() const {
        std::size_t count = 0;
        for (const auto& message : parts.link.sent) {
            count += message == BuildPresetDumpRequest(FakeModuleLink::kDeviceId,
                                                       {kHandshakenDump, 2, -1, kCoreRom})
                         ? 1u
                         : 0u;
        }
        return count;
    }

    ScriptedUserMessages boxes;
    LinkedParts parts;
};

TEST_F(DumpTransfersTest, AHandshakenDownloadAcknowledgesEveryBlockAndAnUploadStoresThePreset) {
    DumpList dump;
    ASSERT_TRUE(parts.dumps.DownloadPreset(kHandshakenDump, kCoreRom, 2, -1, false, dump));
    ASSERT_GE(dump.size(), 2u);
    EXPECT_TRUE(IsHeaderOfDump(BytesOf(dump, 0)));
    // The header and each data block are acknowledged, and the edit buffer is settled after.
    EXPECT_EQ(SentHandshakes(Handshake::kAck), dump.size());
    // The link's whole-dump note fires once for the one download.
    EXPECT_EQ(parts.link.wholePresetDumps, 1);

    // Uploads to user preset 1 and reads it back, comparing only the data bytes of the blocks.
    ASSERT_TRUE(parts.dumps.UploadPreset(true, 1, -1, dump, true));
    DumpList stored;
    ASSERT_TRUE(parts.dumps.DownloadPreset(kHandshakenDump, kUserBank, 1, -1, false, stored));
    EXPECT_EQ(DataOfDump(stored), DataOfDump(dump));
    // No message was shown to the user at any point.
    EXPECT_TRUE(boxes.Shown().empty());
}

// Several blocks of an unacknowledged dump come in one input buffer: the wait takes the first,
// the transfer keeps the others.
TEST_F(DumpTransfersTest, BlocksThatArriveTogetherAreAllKept) {
    DumpList apart;
    ASSERT_TRUE(parts.dumps.DownloadPreset(kOpenLoopDump, kCoreRom, 2, -1, false, apart));
    // With together on, one pump hands every queued reply to the engine at once.
    parts.link.together = true;
    DumpList together;
    ASSERT_TRUE(parts.dumps.DownloadPreset(kOpenLoopDump, kCoreRom, 2, -1, false, together));
    ASSERT_EQ(together.size(), apart.size());
    for (std::size_t i = 0; i < apart.size(); ++i) {
        EXPECT_EQ(BytesOf(together, i), BytesOf(apart, i)) << "block " << i;
    }
}

TEST_F(DumpTransfersTest, ALostHeaderIsAskedForAgainAfterACancel) {
    parts.link.engine.SetRetries(2);
    int headersLost = 0;
    // headersLost is 0 only at the first header, so only that one is lost and every later header
    // gets through.
    parts.link.loses = [&headersLost](std::span<const std::uint8_t> message) {
        return IsHeaderOfDump(message) && headersLost++ == 0;
    };
    DumpList dump;
    ASSERT_TRUE(parts.dumps.DownloadPreset(kHandshakenDump, kCoreRom, 2, -1, false, dump));
    // The first request lost its header and the second succeeded, which gives two requests and one
    // retry.
    EXPECT_EQ(SentDumpRequests(), 2u);
    EXPECT_GE(SentHandshakes(Handshake::kCancel), 1u);
    EXPECT_EQ(parts.link.engine.RetryCount(), 1u);
}

TEST_F(DumpTransfersTest, AModuleThatNeverAnswersEndsTheDownloadAfterEveryTryAndTellsTheUser) {
    // silent keeps every reply out of the queue, so each wait runs out.
    parts.link.silent = true;
    parts.link.engine.SetRetries(2);
    DumpList dump;
    EXPECT_FALSE(parts.dumps.DownloadPreset(kHandshakenDump, kCoreRom, 2, -1, false, dump));
    EXPECT_TRUE(dump.empty());
    // One request per try, as many as ReadTries reports, and a single message to the user for the
    // whole failure.
    EXPECT_EQ(SentDumpRequests(), static_cast<std::size_t>(parts.link.ReadTries()));
    EXPECT_EQ(boxes.Shown().size(), 1u);
}

TEST_F(DumpTransfersTest, NoDumpIsAskedForWithoutAUsableModuleOrWithoutPresetDumps) {
    struct Case {
        const char* name;
        bool usable;
        std::uint32_t capabilities;
    };
    const std::uint32_t all = parts.link.capabilities;
    // Each case sets both fields, so the second case does not inherit the first case's unusable
    // link.
    for (const Case& c : {Case{"not usable", false, all},
                          Case{"no preset dumps", true, all & ~kCapabilityPresetDumps}}) {
        SCOPED_TRACE(c.name);
        parts.link.usable = c.usable;
        parts.link.capabilities = c.capabilities;
        DumpList dump;
        EXPECT_FALSE(parts.dumps.DownloadPreset(kHandshakenDump, kCoreRom, 2, -1, false, dump));
        EXPECT_EQ(SentDumpRequests(), 0u);
        EXPECT_EQ(parts.link.wholePresetDumps, 0);
    }
}

TEST_F(DumpTransfersTest, AFailedSendOfTheRequestIsShown) {
    // The request is still recorded in sent, but the send reports failure.
    parts.link.failSends = true;
    DumpList dump;
    EXPECT_FALSE(parts.dumps.DownloadPreset(kHandshakenDump, kCoreRom, 2, -1, false, dump));
    EXPECT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(parts.link.wholePresetDumps, 0);
}

// The module refuses a block of an upload once (NAK): the block goes again and the upload ends
// well; a CANCEL on every try ends it as failed and leaves the user preset as it was.
TEST_F(DumpTransfersTest, AnUploadSendsARefusedBlockAgainAndStopsAtACancel) {
    DumpList dump;
    ASSERT_TRUE(parts.dumps.DownloadPreset(kHandshakenDump, kCoreRom, 2, -1, false, dump));
    // Block 1 is refused once, and the upload's next send of it is accepted.
    parts.link.faults.AddHandshakeFault({.code = Handshake::kNak, .block = 1, .count = 1});
    ASSERT_TRUE(parts.dumps.UploadPreset(true, 1, -1, dump, true));
    DumpList stored;
    ASSERT_TRUE(parts.dumps.DownloadPreset(kHandshakenDump, kUserBank, 1, -1, false, stored));
    EXPECT_EQ(DataOfDump(stored), DataOfDump(dump));

    // Read before the cancelled upload, so the check after it can show user preset 2 unchanged.
    const auto before = parts.Model().PresetAt(kUserBank, 2);
    parts.link.faults.AddHandshakeFault({.code = Handshake::kCancel, .block = 1, .count = 3});
    EXPECT_FALSE(parts.dumps.UploadPreset(true, 2, -1, dump, true));
    EXPECT_EQ(parts.Model().PresetAt(kUserBank, 2), before);
}

}  // namespace dump_transfers_test
}  // namespace tonarch
