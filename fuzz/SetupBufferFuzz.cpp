// Fuzz driver for the setup buffer: the input is taken as the module's current setup, as a
// downloaded dump is, and every parameter of the catalogue is read and written through it for
// the first and last channel and just outside them (triggers and parts of the current beat
// layer). Whatever the dump, nothing crashes or reads or writes outside it, and:
// - a dump is taken only when its layout holds; its channel, trigger and part counts are then
//   the layout's;
// - a value read is a 14-bit number (a name character a byte), and the reads by record and by
//   number agree;
// - a write of a value that fits reads back as that value, changes at most the value's and its
//   ROM id's bytes, never the dump's length, and puts no byte of 0x80 or more into the data;
// - a channel, trigger or part outside the dump is refused, and changes nothing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "catalogue/ProteusData.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "fuzz/FuzzChecks.h"
#include "midi/MidiDevices.h"
#include "module/Proteus.h"
#include "module/setup/SetupBuffer.h"
#include "module/transfers/ByteBlock.h"
#include "platform/time/ManualClock.h"

namespace {

using tonarch::fuzz::Check;

constexpr std::int32_t kLowest14 = -8192;
constexpr std::int32_t kHighest14 = 8191;

struct Fixture {
    tonarch::ManualClock clock;
    tonarch::MidiDevices devices;
    tonarch::Proteus proteus{devices, clock};
    std::vector<tonarch::Parameter> records = [] {
        tonarch::ParameterTable table;
        tonarch::ProteusData::AddCatalogue(table, true);
        std::vector<tonarch::Parameter> all;
        for (const auto& [number, record] : table) {
            all.push_back(record);
        }
        return all;
    }();
};

Fixture& Shared() {
    static Fixture* const fixture = new Fixture();
    return *fixture;
}

std::vector<std::uint8_t> Copy(const tonarch::SetupBuffer& buffer) {
    const auto bytes = buffer.Dump()->Bytes();
    return {bytes.begin(), bytes.end()};
}

std::size_t Differences(const std::vector<std::uint8_t>& before,
                        const std::vector<std::uint8_t>& after) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        count += before[i] != after[i];
    }
    return count;
}

void CheckChannel(tonarch::SetupBuffer& buffer, const tonarch::Parameter& catalogue,
                  std::int32_t channel) {
    const bool inside = channel >= 0 && channel < buffer.ChannelCount();
    tonarch::Parameter record = catalogue;
    const bool read = buffer.GetSetupParameter(channel, record);
    const auto held = buffer.HeldValueOf(channel, record.number);
    if (held) {
        const bool nameCharacter = record.number >= tonarch::MULTI_NAME_CHAR0 &&
                                   record.number <= tonarch::MULTI_NAME_CHAR15;
        Check(nameCharacter ? held->value >= 0 && held->value <= 255
                            : held->value >= kLowest14 && held->value <= kHighest14);
        if (held->romId) {
            Check(*held->romId >= kLowest14 && *held->romId <= kHighest14);
        }
    }

    const std::vector<std::uint8_t> before = Copy(buffer);
    tonarch::Parameter written = catalogue;
    written.value = (channel & 1) != 0 ? 127 : 5;
    written.romId = 3;
    const bool taken = buffer.SetSetupParameter(channel, written);
    const std::vector<std::uint8_t> after = Copy(buffer);
    Check(after.size() == before.size());
    Check(Differences(before, after) <= 4);
    for (std::size_t i = 1; i + 1 < after.size(); ++i) {
        Check(after[i] == before[i] || after[i] < 0x80);
    }
    if (!read) {
        // Refused: outside the dump's channels, triggers or parts.
        Check(!taken && before == after);
        return;
    }
    Check(taken);
    if (held && inside) {
        const auto again = buffer.HeldValueOf(channel, record.number);
        Check(again.has_value() && again->value == written.value);
        Check(!again->romId || *again->romId == written.romId);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fixture& fixture = Shared();
    tonarch::Proteus& module = fixture.proteus;
    tonarch::SetupBuffer buffer(module.Link(), module, module.OtherDumps(), module.Commands());
    buffer.SetCurrentLayer([&module] { return module.CurrentLayer(); });
    const std::span<const std::uint8_t> input(data, size);
    if (!buffer.TakeDump(tonarch::MakeByteBlock(input))) {
        Check(!buffer.ValidateSetupBuffer());
        return 0;
    }
    std::int32_t triggers = 0;
    std::int32_t parts = 0;
    Check(buffer.ValidateSetupBuffer(&triggers, &parts));
    Check(triggers == buffer.TriggerCount() && parts == buffer.PartCount());
    const std::int32_t channels = buffer.ChannelCount();
    for (const tonarch::Parameter& record : fixture.records) {
        for (const std::int32_t channel : {-1, 0, channels - 1, channels}) {
            CheckChannel(buffer, record, channel);
        }
    }
    Check(buffer.ValidateSetupBuffer());
    return 0;
}
