/*
 * Feeds each builder's output to the decoder used at the other end. It checks that the decoded
 * value equals what was built, and that the module header gives back the same device and command.
 * ExpectDecoded does both checks for module messages. Universal messages have no module header, so
 * they are checked by hand. A last test cuts the trailing field from an arp dump: the full decoder
 * rejects it, while the header decoder still reads it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "protocol/ProteusReplies.h"
#include "protocol/ProteusReplyBuilders.h"
#include "protocol/ProteusRequestDecoders.h"
#include "protocol/ProteusRequests.h"
#include "protocol/SysExFraming.h"

namespace tonarch {
namespace {

// The editor and the virtual module use the same unit from both ends: whatever one side builds,
// the other reads back unchanged. The builders' bytes are pinned in BuildersTest, so these tests
// pin the decoders of the other side.

constexpr std::uint8_t kRoundTripDevice = 0x22;

// ASSERT_TRUE here returns only from this helper. A refused build skips its own checks, and the
// calling test goes on with its later cases.
template <typename T>
void ExpectDecoded(const std::optional<SysExBytes>& message,
                   std::optional<T> (*decode)(std::span<const std::uint8_t>), const T& expected,
                   std::uint8_t command) {
    ASSERT_TRUE(message);
    EXPECT_EQ(decode(*message), expected);
    EXPECT_EQ(ReadModuleHeader(*message), (ModuleHeader{kRoundTripDevice, command}));
}

TEST(RoundTrip, RequestsReachTheVirtualModuleUnchanged) {
    // 8191 and -8192 are the largest and smallest values a 14-bit word can carry, so both must
    // come back unchanged.
    const std::vector<ParameterPair> pairs = {{1, -1}, {8191, -8192}, {1409, 0}};
    ExpectDecoded(BuildParameterEdits(kRoundTripDevice, pairs), &DecodeParameterEdits, pairs,
                  ProteusCommand::kParameterValue);
    ExpectDecoded(BuildParameterRequest(kRoundTripDevice, 1992), &DecodeParameterRequest, 1992,
                  ProteusCommand::kParameterRequestMessage);
    ExpectDecoded(BuildMinMaxRequest(kRoundTripDevice, -5), &DecodeMinMaxRequest, -5,
                  ProteusCommand::kParameterMinMaxRequest);
    ExpectDecoded(BuildNameRequest(kRoundTripDevice, {3, 300, 2}), &DecodeNameRequest,
                  NameRequest{3, 300, 2}, ProteusCommand::kNameRequest);
    // Covers one request below sub-code 0x20 with preset -1, one with preset 127, and one at 0x25
    // whose layer word must survive.
    for (const PresetDumpRequest request :
         {PresetDumpRequest{0x02, -1, 0, 0}, PresetDumpRequest{0x14, 127, 0, 3},
          PresetDumpRequest{0x25, 42, 3, 2}}) {
        ExpectDecoded(BuildPresetDumpRequest(kRoundTripDevice, request), &DecodePresetDumpRequest,
                      request, ProteusCommand::kPresetDumpRequest);
    }
    ExpectDecoded(BuildArpDumpRequest(kRoundTripDevice, {200, 2}), &DecodeArpDumpRequest,
                  ArpDumpRequest{200, 2}, ProteusCommand::kArpDumpRequest);
    // Covers every preset-copy command 0x20-0x24 and every layer-copy command 0x25-0x2A; the
    // command read back must match the one built.
    for (std::uint8_t command = 0x20; command <= 0x24; ++command) {
        const PresetCopy copy{command, 300, -1, 2};
        ExpectDecoded(BuildPresetCopy(kRoundTripDevice, copy), &DecodePresetCopy, copy, command);
    }
    for (std::uint8_t command = 0x25; command <= 0x2A; ++command) {
        const LayerCopy copy{command, 10, -1, 3, 2, 4};
        ExpectDecoded(BuildLayerCopy(kRoundTripDevice, copy), &DecodeLayerCopy, copy, command);
    }
    ExpectDecoded(BuildArpCopy(kRoundTripDevice, {7, 1, 2}), &DecodeArpCopy, ArpCopy{7, 1, 2},
                  ProteusCommand::kCopyArp);
    ExpectDecoded(BuildSetupCopy(kRoundTripDevice, {3, -1}), &DecodeSetupCopy, SetupCopy{3, -1},
                  ProteusCommand::kCopySetup);

    using Action = RemoteControlRequest::Action;
    ExpectDecoded(BuildOpenSession(kRoundTripDevice), &DecodeRemoteControl,
                  RemoteControlRequest{Action::kOpenSession, {}}, ProteusCommand::kRemoteControl);
    ExpectDecoded(BuildCloseSession(kRoundTripDevice), &DecodeRemoteControl,
                  RemoteControlRequest{Action::kCloseSession, {}}, ProteusCommand::kRemoteControl);
    ExpectDecoded(BuildButton(kRoundTripDevice, {4, true}), &DecodeRemoteControl,
                  RemoteControlRequest{Action::kButton, {4, true}}, ProteusCommand::kRemoteControl);

    for (const std::uint8_t command :
         {ProteusCommand::kHardwareConfigRequest, ProteusCommand::kBankMapRequest,
          ProteusCommand::kSetupDumpRequest, ProteusCommand::kScreenDumpRequest,
          ProteusCommand::kRandomise}) {
        // These requests have no body, so only the header can be checked; the conditional chain
        // picks each command's builder.
        const auto message =
            command == ProteusCommand::kHardwareConfigRequest
                ? BuildHardwareConfigRequest(kRoundTripDevice)
            : command == ProteusCommand::kBankMapRequest   ? BuildBankMapRequest(kRoundTripDevice)
            : command == ProteusCommand::kSetupDumpRequest ? BuildSetupDumpRequest(kRoundTripDevice)
            : command == ProteusCommand::kScreenDumpRequest
                ? BuildScreenDumpRequest(kRoundTripDevice)
                : BuildRandomise(kRoundTripDevice);
        ASSERT_TRUE(message);
        EXPECT_EQ(ReadModuleHeader(*message), (ModuleHeader{kRoundTripDevice, command}));
    }
}

TEST(RoundTrip, UniversalRequestsKeepTheirDeviceId) {
    const auto identity = BuildIdentityRequest(0x7F);
    ASSERT_TRUE(identity);
    EXPECT_EQ(DecodeIdentityRequest(*identity), 0x7F);
    // A universal message has no module header, so ReadModuleHeader yields nothing.
    EXPECT_FALSE(ReadModuleHeader(*identity));

    const auto tuning = BuildTuningDumpRequest(kRoundTripDevice, 11);
    ASSERT_TRUE(tuning);
    EXPECT_EQ(DecodeTuningDumpRequest(*tuning), (TuningDumpRequest{kRoundTripDevice, 11}));

    // 127 in every field checks that the largest 7-bit values pass through unchanged.
    const std::vector<TuningChange> changes = {{0, 0, 0, 0}, {127, 127, 127, 127}, {60, 61, 2, 3}};
    const auto single = BuildSingleNoteTuningChange(kRoundTripDevice, 4, changes);
    ASSERT_TRUE(single);
    EXPECT_EQ(DecodeSingleNoteTuningChange(*single),
              (SingleNoteTuning{kRoundTripDevice, 4, changes}));
}

TEST(RoundTrip, RepliesReachTheEditorUnchanged) {
    const IdentityInfo identity{kRoundTripDevice, 0x18, 0x204, 7, "2.26"};
    const auto identityReply = BuildIdentityReply(identity);
    ASSERT_TRUE(identityReply);
    EXPECT_EQ(DecodeIdentityReply(*identityReply), identity);

    ExpectDecoded(BuildParameterEdit(kRoundTripDevice, 1409, -8192), &DecodeParameterValueReply,
                  ParameterPair{1409, -8192}, ProteusCommand::kParameterValue);
    ExpectDecoded(BuildMinMaxReply(kRoundTripDevice, {5, -8192, 8191, -1, true}),
                  &DecodeMinMaxReply, ParameterRange{5, -8192, 8191, -1, true},
                  ProteusCommand::kParameterMinMaxReply);
    // Three general bytes and stride 10 make the builder pad both the extra general byte and each
    // record. The decoder must skip that padding to rebuild the same struct.
    const HardwareConfigReply config{3, 512, 10, {{2, 1024, 1200}, {3, 10, 20}, {4, 0, 1}}, false};
    ExpectDecoded(BuildHardwareConfigReply(kRoundTripDevice, config), &DecodeHardwareConfigReply,
                  config, ProteusCommand::kHardwareConfigReply);
    // A 15-character name with an inner space is padded to 16 and trimmed back to the same text.
    ExpectDecoded(BuildNameReply(kRoundTripDevice, {6, -1, 2, "Funky Riff 16ch"}), &DecodeNameReply,
                  ObjectName{6, -1, 2, "Funky Riff 16ch"}, ProteusCommand::kNameReply);
    ExpectDecoded(BuildErrorReply(kRoundTripDevice, {17, -3}), &DecodeErrorReply,
                  ErrorReply{17, -3}, ProteusCommand::kErrorReply);
    const SysExBytes display = {0x18, 0x08, 'C', '0', '1'};
    ExpectDecoded(BuildScreenDumpReply(kRoundTripDevice, display), &DecodeScreenDumpReply, display,
                  ProteusCommand::kScreenDumpReply);
    ExpectDecoded(BuildButton(kRoundTripDevice, {8191, false}), &DecodeButtonEcho,
                  ButtonEvent{8191, false}, ProteusCommand::kRemoteControl);
    ExpectDecoded(BuildHandshake(kRoundTripDevice, Handshake::kNak, 8191), &DecodeHandshake,
                  HandshakeMessage{Handshake::kNak, 8191}, ProteusCommand::kHandshakeNak);
    ExpectDecoded(BuildHandshake(kRoundTripDevice, Handshake::kWait), &DecodeHandshake,
                  HandshakeMessage{Handshake::kWait, std::nullopt}, ProteusCommand::kHandshakeWait);

    BankMap map;
    // The second table runs down to -127*64 = -8128, still inside the 14-bit range.
    for (std::size_t i = 0; i < kBankMapEntries; ++i) {
        map.first[i] = static_cast<int>(i);
        map.second[i] = -static_cast<int>(i) * 64;
    }
    ExpectDecoded(BuildBankMap(kRoundTripDevice, map), &DecodeBankMap, map,
                  ProteusCommand::kBankMap);

    // 128 steps = step width 4 x step count 32, with a 12-character name that fills its field
    // exactly.
    const ArpDumpContents arp{{300, 4, 32, 31, "Arp Name 12c"}, std::vector<int>(128, -3), 1};
    ExpectDecoded(BuildArpDump(kRoundTripDevice, arp), &DecodeArpDump, arp,
                  ProteusCommand::kArpDump);
    // The header decoder reads the same full message and returns only the header part.
    ExpectDecoded(BuildArpDump(kRoundTripDevice, arp), &DecodeArpDumpHeader, arp.header,
                  ProteusCommand::kArpDump);
}

TEST(RoundTrip, ArpDumpWithoutItsLastStepIsNotWhole) {
    const ArpDumpContents arp{{3, 2, 2, 0, "Up"}, {1, 2, 3, 4}, 0};
    auto message = BuildArpDump(kRoundTripDevice, arp);
    ASSERT_TRUE(message);
    // Drop the trailing field: the steps are there, the pattern is not whole.
    message->erase(message->end() - 3, message->end() - 1);
    // The full decoder needs the field after the steps, while the header decoder does not.
    EXPECT_FALSE(DecodeArpDump(*message));
    EXPECT_TRUE(DecodeArpDumpHeader(*message));
}

}  // namespace
}  // namespace tonarch
