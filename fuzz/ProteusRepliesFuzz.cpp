// Fuzz driver for the module message codec: every decoder of both directions gets the input, as
// one message and as a buffer walked message by message. None may crash or read outside the
// input, and what they give must respect the message it came from:
// - a walk advances on every step and ends exactly at the end of the input;
// - a decoded name has at most its wire width of characters, a screen dump is shorter than the
//   message, hardware records never outnumber what fits;
// - a re-stamp changes at most the one device-id byte;
// - whatever the decoders read from a complete module message can be built again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <span>
#include <vector>

#include "fuzz/FuzzChecks.h"
#include "platform/text/Format.h"
#include "protocol/ProteusReplies.h"
#include "protocol/ProteusReplyBuilders.h"
#include "protocol/ProteusRequestDecoders.h"
#include "protocol/ProteusRequests.h"
#include "protocol/SysExFraming.h"

namespace {

using namespace tonarch;

using tonarch::fuzz::Check;

void DecodeEverything(std::span<const std::uint8_t> message) {
    if (const auto identity = DecodeIdentityReply(message)) {
        Check(CountChars(identity->revision) <= kRevisionLength);
        Check(BuildIdentityReply(*identity).has_value() == (identity->deviceId < 0x7F));
    }
    (void)DecodeParameterValueReply(message);
    if (const auto range = DecodeMinMaxReply(message)) {
        Check(DecodeMinMaxReply(*BuildMinMaxReply(0, *range)) == range);
    }
    if (const auto config = DecodeHardwareConfigReply(message)) {
        Check(config->simms.size() * kSimmRecordLength <= message.size());
    }
    if (const auto name = DecodeNameReply(message)) {
        Check(CountChars(name->name) <= kObjectNameLength);
    }
    if (const auto error = DecodeErrorReply(message)) {
        Check(DecodeErrorReply(*BuildErrorReply(1, *error)) == error);
    }
    if (const auto display = DecodeScreenDumpReply(message)) {
        Check(display->size() + 8 <= message.size());
    }
    (void)DecodeHandshake(message);
    (void)DecodeButtonEcho(message);
    if (const auto map = DecodeBankMap(message)) {
        Check(DecodeBankMap(*BuildBankMap(0, *map)) == map);
    }
    if (const auto header = DecodeArpDumpHeader(message)) {
        Check(CountChars(header->name) <= kArpNameLength);
    }
    if (const auto arp = DecodeArpDump(message)) {
        Check(arp->steps.size() * 2 < message.size());
    }

    (void)DecodeIdentityRequest(message);
    (void)DecodeTuningDumpRequest(message);
    if (const auto tuning = DecodeSingleNoteTuningChange(message)) {
        Check(tuning->changes.size() * 4 < message.size());
    }
    if (const auto edits = DecodeParameterEdits(message)) {
        Check(!edits->empty() && edits->size() * 4 < message.size());
        if (edits->size() <= kMaxParameterPairsPerMessage) {
            Check(DecodeParameterEdits(*BuildParameterEdits(0, *edits)) == edits);
        }
    }
    (void)DecodeParameterRequest(message);
    (void)DecodeMinMaxRequest(message);
    (void)DecodeNameRequest(message);
    if (const auto request = DecodePresetDumpRequest(message)) {
        Check(DecodePresetDumpRequest(*BuildPresetDumpRequest(0, *request)) == request);
    }
    (void)DecodeArpDumpRequest(message);
    (void)DecodePresetCopy(message);
    if (const auto copy = DecodeLayerCopy(message)) {
        Check(DecodeLayerCopy(*BuildLayerCopy(0, *copy)) == copy);
    }
    (void)DecodeArpCopy(message);
    (void)DecodeSetupCopy(message);
    (void)DecodeRemoteControl(message);
    (void)ReadModuleHeader(message);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    DecodeEverything(input);

    // The same bytes behind a module header and a universal header, so that arbitrary input
    // reaches the field decoding and not only the framing checks.
    for (const std::vector<std::uint8_t>& header :
         {std::vector<std::uint8_t>{0xF0, 0x18, 0x0F, 0x10, 0x55},
          std::vector<std::uint8_t>{0xF0, 0x7E, 0x10}}) {
        std::vector<std::uint8_t> framed = header;
        framed.insert(framed.end(), input.begin(), input.end());
        DecodeEverything(framed);
    }

    std::size_t pos = 0;
    while (pos < input.size()) {
        const MessageSpan span = NextMessage(input.subspan(pos));
        Check(span.length >= 1 && span.length <= input.size() - pos);
        DecodeEverything(input.subspan(pos, span.length));
        pos += span.length;
    }
    Check(pos == input.size());

    std::vector<std::uint8_t> copy(input.begin(), input.end());
    const std::uint8_t deviceId = size == 0 ? 0 : static_cast<std::uint8_t>(data[size - 1] % 0x80);
    RestampDeviceId(copy, deviceId);
    const auto changed = std::inner_product(copy.begin(), copy.end(), data, std::ptrdiff_t{0},
                                            std::plus<>(), std::not_equal_to<>());
    Check(changed <= 1);
    return 0;
}
