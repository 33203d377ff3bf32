// The single-message dumps over a fake link: what the part refuses before sending, and how an
// upload the module answers with nothing is confirmed.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "FakeModuleLink.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "platform/UserMessages.h"
#include "protocol/ProteusProtocol.h"

namespace tonarch {
namespace other_dumps_on_link_test {

class OtherDumpsOnLinkTest : public ::testing::Test {
protected:
    OtherDumpsOnLinkTest() { SetUserMessages(&boxes); }
    ~OtherDumpsOnLinkTest() override { SetUserMessages(nullptr); }

    // One dump of each kind, as the module sends it.
    struct Dumps {
        DumpList setup, arp, tuning, bankMap;
    };
    Dumps DownloadEach() {
        Dumps dumps;
        EXPECT_TRUE(parts.otherDumps.DownloadSetup(dumps.setup));
        EXPECT_TRUE(parts.otherDumps.DownloadArp(0, 1, dumps.arp));
        EXPECT_TRUE(parts.otherDumps.DownloadTuning(2, dumps.tuning));
        EXPECT_TRUE(parts.otherDumps.DownloadBankMap(dumps.bankMap));
        return dumps;
    }

    struct Upload {
        const char* what;
        std::uint32_t capability;
        // The command of the dump message, for a module message the module can refuse with an
        // error reply (a tuning dump is a universal message: the module takes it or ignores it).
        std::optional<std::uint8_t> refusedCommand;
        std::function<bool(OtherDumps&, const Dumps&)> send;
        // Whether the upload itself asks whether the module took it; a setup upload leaves that
        // to its caller (the backup, the setup buffer), which asks after what follows it.
        bool confirmed;
    };
    static std::vector<Upload> Uploads() {
        return {
            {"setup", kCapabilitySetupDumps, ProteusCommand::kSetupDump,
             [](OtherDumps& part, const Dumps& d) { return part.UploadSetup(d.setup, true); },
             false},
            {"arp", kCapabilityArps, ProteusCommand::kArpDump,
             [](OtherDumps& part, const Dumps& d) { return part.UploadArp(1, d.arp); }, true},
            {"tuning", kCapabilityTuningDumps, std::nullopt,
             [](OtherDumps& part, const Dumps& d) { return part.UploadTuning(3, d.tuning); }, true},
            {"bank map", kCapabilityBankMapDumps, ProteusCommand::kBankMap,
             [](OtherDumps& part, const Dumps& d) { return part.UploadBankMap(d.bankMap); }, true},
        };
    }

    ScriptedUserMessages boxes;
    LinkedParts parts;
};

TEST_F(OtherDumpsOnLinkTest, AModuleWithoutTheKindIsSentNothing) {
    const Dumps dumps = DownloadEach();
    const std::uint32_t all = parts.link.capabilities;
    for (const Upload& upload : Uploads()) {
        SCOPED_TRACE(upload.what);
        parts.link.capabilities = all & ~upload.capability;
        parts.link.sent.clear();
        EXPECT_FALSE(upload.send(parts.otherDumps, dumps));
        EXPECT_TRUE(parts.link.sent.empty());
    }
}

// The module answers an upload with nothing; the read after it tells whether it took it.
TEST_F(OtherDumpsOnLinkTest, AnUploadFailsShownWhenTheModuleRefusesItOrNoLongerAnswers) {
    const Dumps dumps = DownloadEach();
    for (const Upload& upload : Uploads()) {
        SCOPED_TRACE(upload.what);
        EXPECT_TRUE(upload.send(parts.otherDumps, dumps));
        std::size_t shown = boxes.Shown().size();

        if (upload.refusedCommand) {
            parts.link.faults.FailRequests({.command = *upload.refusedCommand});
            if (upload.confirmed) {
                EXPECT_FALSE(upload.send(parts.otherDumps, dumps));
                // The confirmation took the error reply: nothing is left for a later operation.
                EXPECT_TRUE(parts.link.TakeUnclaimedErrors().empty());
                EXPECT_EQ(boxes.Shown().size(), ++shown);
            } else {
                EXPECT_TRUE(upload.send(parts.otherDumps, dumps));
                // The error reply comes with the next read and waits for the caller.
                std::int32_t channel = 0;
                ASSERT_TRUE(parts.link.LowLevelParameterRequest(MULTIMODE_BASIC_CHANNEL, channel));
                EXPECT_EQ(parts.link.TakeUnclaimedErrors().size(), 1u);
            }
        }

        if (upload.confirmed) {
            parts.link.silent = true;
            EXPECT_FALSE(upload.send(parts.otherDumps, dumps));
            EXPECT_EQ(boxes.Shown().size(), ++shown);
            parts.link.silent = false;
        }
    }
}

// A copy the module refused long ago left an error reply nobody asked for: an upload after it
// is not failed by it.
TEST_F(OtherDumpsOnLinkTest, AnErrorReplyFromBeforeAnUploadDoesNotFailIt) {
    const Dumps dumps = DownloadEach();
    DumpList section;
    ASSERT_TRUE(parts.dumps.DownloadShortPreset(0x21, 3, 1, 0, section));
    std::vector<Upload> uploads = Uploads();
    uploads.push_back({"preset section", kCapabilitySectionDumps, ProteusCommand::kPresetDump,
                       [&parts = parts, &section](OtherDumps&, const Dumps&) {
                           return parts.dumps.UploadPreset(true, 1, 0, section, true);
                       },
                       true});
    for (const Upload& upload : uploads) {
        if (!upload.confirmed) {
            continue;
        }
        SCOPED_TRACE(upload.what);
        parts.link.faults.FailRequests({.command = ProteusCommand::kCopyArp});
        ASSERT_TRUE(parts.link.SendToModule(*BuildArpCopy(FakeModuleLink::kDeviceId, {5, 1, 3})));
        std::int32_t channel = 0;
        ASSERT_TRUE(parts.link.LowLevelParameterRequest(MULTIMODE_BASIC_CHANNEL, channel));
        const std::size_t shown = boxes.Shown().size();
        EXPECT_TRUE(upload.send(parts.otherDumps, dumps));
        EXPECT_EQ(boxes.Shown().size(), shown);
    }
}

}  // namespace other_dumps_on_link_test
}  // namespace tonarch
