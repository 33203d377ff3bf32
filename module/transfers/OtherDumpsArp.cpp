// Arp patterns as the editor keeps them (from a dump or through the edit buffer's parameters),
// and the messages that restore the effects and controllers of the FX channel's preset.
#include <algorithm>

#include "catalogue/ProteusData.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "module/link/ModuleLink.h"
#include "module/link/ModuleTexts.h"
#include "module/link/ObjectNumbers.h"
#include "module/link/StackedProgress.h"
#include "module/transfers/OtherDumps.h"
#include "protocol/ProteusProtocol.h"
#include "protocol/ProteusRequests.h"
#include "protocol/SysExFields.h"
#include "protocol/SysExValue.h"
#include "services/CallName.h"
#include "services/Logger.h"
#include "services/StringTable.h"

namespace tonarch {
namespace {

// Used as the log level of the "Reading Arp Data" message in ReadArpData.
constexpr int kArpLogSteps = 4;
constexpr int kTextArpParameters = 252;
// Byte offsets into an arp dump message. Each value read through Value14 takes two bytes, so
// neighbouring values sit two bytes apart.
constexpr std::size_t kLoopPointAt = 12;
constexpr std::size_t kNameAt = 14;
constexpr std::size_t kStepWidthAt = 8;
constexpr std::size_t kStepCountAt = 10;
// Steps start at byte 26, eight bytes per step. Step s begins at 26 + 8·s, so step 31 begins at
// 274 and all 32 steps span bytes 26 to 281.
constexpr std::size_t kStepsAt = 26;
constexpr std::int32_t kValuesPerStep = 4;
// The highest step index, 31, also the upper bound the loop point is clamped to.
constexpr std::int32_t kLastStep = static_cast<std::int32_t>(ArpPattern::kSteps) - 1;
// The preset effects (1153-1168), sent back as one effects section of the edit buffer.
constexpr std::int32_t kFirstPresetEffect = 1153;
// Sixteen effect values; the same number is also written into the message as its value count.
constexpr std::int32_t kPresetEffects = 16;
constexpr std::uint8_t kEffectsSection = 0x13;

// Length above 6 keeps indexes 0 to 5 in range. Byte 3, the device id, is not compared, so a dump
// carrying any device id passes.
bool IsArpDump(std::span<const std::uint8_t> message) {
    return message.size() > 6 && message[0] == SysExByte::kStart &&
           message[1] == SysExByte::kManufacturer && message[2] == SysExByte::kFamily &&
           message[4] == SysExByte::kEditorByte && message[5] == ProteusCommand::kArpDump;
}

}  // namespace

bool OtherDumps::DownloadArpPattern(std::int32_t simmId, std::int32_t arp, ArpPattern& pattern) {
    TONARCH_LOG_CALL(kLogCalls, "(%d, %d, )", simmId, arp);
    DumpList dump;
    // An empty dump with a successful download still yields false, without a Fail text of its own.
    if (!DownloadArp(simmId, arp, dump) || dump.empty()) {
        return false;
    }
    const std::span<const std::uint8_t> message = dump.front()->Bytes();
    if (!IsArpDump(message)) {
        return Fail("dump arp", "invalid header");
    }
    const SysExFields fields(message);
    pattern.name = fields.Text(kNameAt, ArpPattern::kNameLength);
    // A loop point outside 0 to 31 is pulled to the nearest end: 40 becomes 31, -1 becomes 0.
    pattern.loopPoint = std::clamp(fields.Value14(kLoopPointAt), 0, kLastStep);
    // A dump of 32 steps of four values also gives the steps.
    const int width = fields.Value14(kStepWidthAt);
    const int count = fields.Value14(kStepCountAt);
    const std::size_t values = ArpPattern::kSteps * kValuesPerStep;
    // The steps are overwritten only when the header says four values per step and 32 steps and
    // 256 bytes follow offset 26. Otherwise the caller's steps stay as they were while the name
    // and loop point are still set.
    if (width == kValuesPerStep && count == static_cast<int>(ArpPattern::kSteps) &&
        fields.Has(kStepsAt, 2 * values)) {
        for (std::size_t s = 0; s < ArpPattern::kSteps; ++s) {
            const std::size_t at = kStepsAt + 2 * kValuesPerStep * s;
            pattern.steps[s] = {fields.Value14(at), fields.Value14(at + 2), fields.Value14(at + 4),
                                fields.Value14(at + 6)};
        }
    }
    return true;
}

bool OtherDumps::ReadArpData(ArpPattern& pattern) {
    TONARCH_LOG_CALL(kLogCalls, "()");
    TONARCH_LOG(kArpLogSteps, "%s", "Reading Arp Data");
    if (!link_.IsUsable()) {
        return false;
    }
    // 44 steps of progress: one per name character (12) and one per arp step (32). The loop point
    // read adds none.
    StackedProgress progress(link_, true, 0, 44, "%s", StringText(kTextArpParameters));
    // Works on a copy of the catalogue's parameter record, so the value is taken from the copy the
    // link filled.
    auto request = [this](std::int32_t number, std::int32_t& value) {
        Parameter record = data_.FindParameter(number);
        if (!link_.ParameterRequest(record)) {
            return false;
        }
        value = record.value;
        return true;
    };
    std::string name;
    for (std::int32_t n = 0; n < static_cast<std::int32_t>(ArpPattern::kNameLength); ++n) {
        std::int32_t character = 0;
        if (!request(ARP_NAME_CHAR_0 + n, character)) {
            return false;
        }
        // Only the low seven bits of each reply become the character.
        name += static_cast<char>(character & 0x7F);
        progress.Step();
    }
    // The name is stored only once all 12 characters arrived. A failure later still leaves the new
    // name with the old loop point or steps.
    pattern.name = name;
    std::int32_t loopPoint = 0;
    if (!request(ARP_PATTERN_LOOP_POINT, loopPoint)) {
        return false;
    }
    pattern.loopPoint = std::clamp(loopPoint, 0, kLastStep);
    for (std::int32_t s = 0; s <= kLastStep; ++s) {
        Parameter select = data_.FindParameter(ARP_PATTERN_STEP_SELECT);
        select.ChangeValue(s);
        // Confirmed: a lost selection would read the step before's values as this one's.
        if (!link_.SelectConfirmed(select)) {
            return false;
        }
        ArpStep& step = pattern.steps[static_cast<std::size_t>(s)];
        // Short-circuit stops at the first failed read; the steps already read stay written into
        // pattern.
        if (!request(ARP_STEP_KEY_OFFSET, step.keyOffset) ||
            !request(ARP_STEP_VELOCITY, step.velocity) ||
            !request(ARP_STEP_DURATION, step.duration) || !request(ARP_STEP_REPEAT, step.repeat)) {
            return false;
        }
        progress.Step();
    }
    return true;
}

// The order matters: the channel change is first so the effects and controller edits that follow
// apply to the FX channel's preset. On any failure false is returned with the blocks built so far
// already appended to dump.
bool OtherDumps::BuildFxBankDump(DumpList& dump) {
    TONARCH_LOG_CALL(kLogCalls, "()");
    const std::uint8_t id = link_.DeviceId();
    auto current = [this](std::int32_t number) { return data_.FindParameter(number).value; };
    // The FX control channel becomes the basic channel, so the rest lands on its preset.
    const auto channel =
        BuildParameterEdit(id, MULTIMODE_BASIC_CHANNEL, current(MULTIMODE_FX_CTRL_CHANNEL));
    if (!channel) {
        return false;
    }
    dump.push_back(MakeByteBlock(*channel));

    // Header of an edit-buffer preset dump limited to the effects section: the edit buffer number,
    // the count 16, the 16 current effect values and a closing 0 follow, each through
    // EncodeValue14, then the end byte.
    std::vector<std::uint8_t> effects = {
        SysExByte::kStart,      SysExByte::kManufacturer,    SysExByte::kFamily, id,
        SysExByte::kEditorByte, ProteusCommand::kPresetDump, kEffectsSection};
    auto append = [&effects](int value) {
        const auto bytes = EncodeValue14(value);
        effects.insert(effects.end(), bytes.begin(), bytes.end());
    };
    append(kEditBuffer);
    append(kPresetEffects);
    for (std::int32_t n = 0; n < kPresetEffects; ++n) {
        append(current(kFirstPresetEffect + n));
    }
    append(0);
    effects.push_back(SysExByte::kEnd);
    dump.push_back(MakeByteBlock(effects));

    // Expands inclusive ranges into (number, current value) pairs: {915, 922} and {924, 927} give
    // 8 + 4 = 12 pairs, leaving out 923.
    auto pairsOf = [&current](std::initializer_list<std::pair<std::int32_t, std::int32_t>> ranges) {
        std::vector<ParameterPair> pairs;
        for (const auto& [first, last] : ranges) {
            for (std::int32_t n = first; n <= last; ++n) {
                pairs.push_back({n, current(n)});
            }
        }
        return pairs;
    };
    const auto controllers = BuildParameterEdits(id, pairsOf({{915, 922}, {924, 927}}));
    if (!controllers) {
        return false;
    }
    dump.push_back(MakeByteBlock(*controllers));
    // Modules with this capability get 967 to 970, four more controller pairs, as a separate
    // block.
    if (link_.HasCapability(kCapability16Controllers)) {
        const auto more = BuildParameterEdits(id, pairsOf({{967, 970}}));
        if (!more) {
            return false;
        }
        dump.push_back(MakeByteBlock(*more));
    }
    return true;
}

}  // namespace tonarch
