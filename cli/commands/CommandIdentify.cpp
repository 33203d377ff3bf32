// identify: who the module is, its ROMs and what it can do.
#include <array>
#include <ostream>
#include <utility>

#include "cli/commands/Commands.h"
#include "cli/output/JsonWriter.h"
#include "cli/session/CliEnvironment.h"
#include "platform/text/Format.h"

namespace tonarch {

namespace {

// The nine capability flags named in the output, listed in this order whenever the module has
// them.
constexpr std::array<std::pair<std::uint32_t, std::string_view>, 9> kCapabilityNames = {{
    {Proteus::kCapability32Channels, "32 channels"},
    {Proteus::kCapability16Controllers, "16 controllers"},
    {Proteus::kCapabilityLcd, "display"},
    {Proteus::kCapabilityArps, "arpeggiator and beats"},
    {Proteus::kCapabilityPresetDumps, "preset dumps"},
    {Proteus::kCapabilitySetupDumps, "setup dumps"},
    {Proteus::kCapabilityTuningDumps, "tuning dumps"},
    {Proteus::kCapabilityBankMapDumps, "bank map dumps"},
    {Proteus::kCapabilitySectionDumps, "section dumps"},
}};

// The kinds shown as ROM table columns and as JSON fields, in this order.
constexpr std::array<int, 6> kIdentifyKinds = {kObjectPreset, kObjectInstrument, kObjectArp,
                                               kObjectSetup,  kObjectDemo,       kObjectRiff};

// Falls back to the id when the module knows no name: id 5 with no name gives "ROM 5".
std::string RomLabel(const Proteus& proteus, std::int32_t id) {
    const std::string name = proteus.RomName(id);
    return name.empty() ? "ROM " + std::to_string(id) : name;
}

void WriteText(std::ostream& out, Proteus& proteus) {
    const HardwareConfig& hardware = proteus.Hardware();
    const std::string member = proteus.MemberName(hardware.member);
    out << "Module:       " << (member.empty() ? "unknown member" : member) << " (member "
        << hardware.member << ")\n";
    out << "Family:       " << hardware.family << " (manufacturer " << hardware.manufacturer
        << ")\n";
    out << "Revision:     " << hardware.revision << '\n';
    out << "Device id:    " << static_cast<int>(proteus.DeviceId()) << '\n';
    out << "ROMs:\n";
    // The id is right-aligned in 5 columns, the name is left-aligned in 12, and each kind is
    // right-aligned in 11. The rows below use the same widths, so they line up under the header.
    out << Format("  %5s  %-12s", "id", "name");
    for (const int kind : kIdentifyKinds) {
        out << Format(" %11s", ObjectKindPlural(kind));
    }
    out << '\n';
    const SimmTable& simms = proteus.Simms();
    // Only the first simms.count rows of the table are printed.
    for (std::size_t i = 0; i < simms.count; ++i) {
        const SimmEntry& row = simms.rows[i];
        out << Format("  %5d  %-12s", row.id, RomLabel(proteus, row.id));
        for (const int kind : kIdentifyKinds) {
            out << Format(" %11d", row.CountOf(kind));
        }
        out << '\n';
    }
    std::string words;
    for (const auto& [flag, name] : kCapabilityNames) {
        if (proteus.HasCapability(flag)) {
            words += (words.empty() ? "" : ", ") + std::string(name);
        }
    }
    // The flags are printed as at least four hex digits: a value of 0x80 prints as "0x0080". If
    // none of the named flags is set, the list reads "none".
    out << Format("Capabilities: 0x%04X (%s)\n", proteus.Capabilities(),
                  words.empty() ? "none" : words);
}

// Unlike the text form, memberName is written as it is, even when empty. Each ROM gets a "user"
// field, which is the negation of isRom.
void WriteJson(std::ostream& out, Proteus& proteus) {
    const HardwareConfig& hardware = proteus.Hardware();
    JsonWriter json(out);
    json.BeginObject()
        .Field("manufacturer", hardware.manufacturer)
        .Field("family", hardware.family)
        .Field("member", hardware.member)
        .Field("memberName", proteus.MemberName(hardware.member))
        .Field("revision", hardware.revision)
        .Field("deviceId", proteus.DeviceId());
    json.Key("roms").BeginArray();
    const SimmTable& simms = proteus.Simms();
    for (std::size_t i = 0; i < simms.count; ++i) {
        const SimmEntry& row = simms.rows[i];
        json.BeginObject().Field("id", row.id).Field("name", RomLabel(proteus, row.id));
        json.Field("user", !row.isRom);
        for (const int kind : kIdentifyKinds) {
            std::string key = ObjectKindPlural(kind);
            for (char& c : key) {
                // Lowercases ASCII letters only, so each key is the lowercase plural word.
                c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
            }
            json.Field(key, row.CountOf(kind));
        }
        json.EndObject();
    }
    json.EndArray();
    json.Field("capabilities", proteus.Capabilities());
    json.Key("capabilityNames").BeginArray();
    for (const auto& [flag, name] : kCapabilityNames) {
        if (proteus.HasCapability(flag)) {
            json.String(name);
        }
    }
    json.EndArray().EndObject();
    out << '\n';
}

}  // namespace

std::string CheckIdentify(const CliRequest& request) {
    return request.operands.empty() ? std::string() : "identify takes no arguments";
}

int RunIdentify(CommandContext& context) {
    ModuleConnection connection(context);
    if (!connection.Open()) {
        return kCliFailed;
    }
    if (context.request.options.json) {
        WriteJson(context.out, connection.Module());
    } else {
        WriteText(context.out, connection.Module());
    }
    return kCliOk;
}

}  // namespace tonarch
