// keymap collect, show and clear: what each key of the presets plays, and the keymap cache the
// instrument definition export reads it from.
#include <filesystem>
#include <ostream>
#include <system_error>

#include "cli/commands/Commands.h"
#include "cli/output/CliConsole.h"
#include "cli/session/CliEnvironment.h"
#include "module/librarian/keymaps/Keymaps.h"
#include "platform/text/Format.h"

namespace tonarch {

namespace {

// A bank:place preset maps to bank * 128 + place; for example, 2:5 gives 261.
constexpr std::int32_t kPresetsPerBank = 128;

// A ROM id or "user" (the user bank, id 0).
std::optional<std::int32_t> ParseRom(const std::string& word) {
    // "user" and the number 0 both give the user bank. Any id up to 16383 passes here; ShowKeymap
    // checks later whether the module has that ROM.
    if (word == "user") {
        return 0;
    }
    const auto number = ParseCliNumber(word);
    if (!number || *number < 0 || *number > 16383) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(*number);
}

// A preset number or bank:place.
std::optional<std::int32_t> ParsePreset(const std::string& word) {
    // Bank 0..127 and place 0..127 cover 0..16383, the same range a plain number may take. For
    // example, 1:0 gives 128.
    if (const auto colon = word.find(':'); colon != std::string::npos) {
        const auto bank = ParseCliNumber(word.substr(0, colon));
        const auto place = ParseCliNumber(word.substr(colon + 1));
        if (!bank || !place || *bank < 0 || *bank > 127 || *place < 0 ||
            *place >= kPresetsPerBank) {
            return std::nullopt;
        }
        return static_cast<std::int32_t>(*bank * kPresetsPerBank + *place);
    }
    const auto number = ParseCliNumber(word);
    if (!number || *number < 0 || *number > 16383) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(*number);
}

// Returns true, after reporting the error, when the module cannot send preset sections. Callers
// then fail the command.
bool RefuseWithoutSections(CommandContext& context, Proteus& proteus) {
    if (proteus.HasCapability(kCapabilitySectionDumps)) {
        return false;
    }
    context.console.Error(
        "the module sends no preset sections (capability 0x1000): its keymaps cannot be read");
    return true;
}

// Refuses only when --beats was asked for and the module lacks the arp capability. Without --beats
// it always lets the command go on.
bool RefuseBeatsWithoutBeats(CommandContext& context, Proteus& proteus) {
    if (!context.request.beats || proteus.HasCapability(kCapabilityArps)) {
        return false;
    }
    context.console.Error("--beats needs a module with beats (capability 0x0080)");
    return true;
}

int Collect(CommandContext& context) {
    const CliRequest& request = context.request;
    ModuleConnection connection(context);
    if (!connection.Open()) {
        return kCliFailed;
    }
    Proteus& proteus = connection.Module();
    if (RefuseWithoutSections(context, proteus) || RefuseBeatsWithoutBeats(context, proteus)) {
        return kCliFailed;
    }
    // This is set before collecting, so --refresh decides whether layers already read are read
    // again.
    proteus.KeymapCollection().SetRereadLayers(request.refresh);
    PresetKeymaps keymaps;
    // Unless --all-user-presets is given, the collection is unique: it passes the set of
    // instrument names to skip. Otherwise it passes an empty set.
    const bool unique = !request.allUserPresets;
    const bool collected = proteus.KeymapCollection().CollectKeymapData(
        request.beats, unique,
        unique ? proteus.KeymapCollection().InstrumentNamesToSkip() : std::set<std::string>(),
        keymaps);
    // The progress display is cleared before any result or error text is written.
    connection.Progress().Clear();
    // The figures are read in both outcomes. On failure, the count of presets already read is
    // still reported.
    const Keymaps::Statistics& figures = proteus.KeymapCollection().LastCollection();
    if (!collected) {
        context.console.ErrorWithDetail(
            Format("cannot read the keymaps (%d presets read, kept in the cache)",
                   figures.presetsFromModule));
        return kCliFailed;
    }
    context.out << Format("Presets: %d, with a keymap: %u\n", figures.presets, keymaps.size());
    context.out << Format("Read from the module: %d presets (%d layers, %d riffs)\n",
                          figures.presetsFromModule, figures.layersRead, figures.riffsRead);
    context.out << "Keymap cache: " << Keymaps::CacheFileToWrite().string() << '\n';
    return kCliOk;
}

int ShowKeymap(CommandContext& context) {
    const CliRequest& request = context.request;
    // Both dereferences are safe because CheckKeymap has accepted these operands.
    const std::int32_t romId = *ParseRom(request.operands[1]);
    const std::int32_t preset = *ParsePreset(request.operands[2]);
    ModuleConnection connection(context);
    if (!connection.Open()) {
        return kCliFailed;
    }
    Proteus& proteus = connection.Module();
    if (RefuseWithoutSections(context, proteus) || RefuseBeatsWithoutBeats(context, proteus)) {
        return kCliFailed;
    }
    // An unknown ROM, or a preset index at or beyond that ROM's count of preset names, is refused
    // before anything is read. For example, in a ROM with 512 presets, 4:0 (512) is refused.
    const auto simm = proteus.SimmMapping().find(romId);
    const _SimmData::SimmNameSet* names =
        simm == proteus.SimmMapping().end() ? nullptr : simm->second->Names(kObjectPreset);
    if (names == nullptr || preset >= names->Count()) {
        context.console.Error(Format("the module has no preset %s in ROM %d",
                                     Proteus::FormatObjectNumber(preset), romId));
        return kCliFailed;
    }
    proteus.KeymapCollection().SetRereadLayers(request.refresh);
    KeyMapData merged;
    bool hasKeymap = false;
    // A false return means the layers could not be read. A successful read can still end with
    // hasKeymap false.
    if (!proteus.KeymapCollection().CollectPresetKeymap(romId, preset, request.beats, merged,
                                                        hasKeymap)) {
        context.console.ErrorWithDetail(Format("cannot read the layers of preset %s of ROM %d",
                                               Proteus::FormatObjectNumber(preset), romId));
        return kCliFailed;
    }
    context.out << Format("Preset %s of ROM %d \"%s\"\n", Proteus::FormatObjectNumber(preset),
                          romId, names->Name(preset));
    // Having no keymap is still a success: the preset exists, it just maps no keys.
    if (!hasKeymap) {
        context.out << "No keymap: no layer plays an instrument that Keymaps.xml names"
                    << (request.beats ? ", and the riff is no beat riff" : "") << '\n';
        return kCliOk;
    }
    // Prints one key=name line for each pair KeyLines derives from the merged keymap.
    for (const auto& [key, name] : KeyLines(merged)) {
        context.out << Format("%d=%s\n", key, name);
    }
    return kCliOk;
}

int ClearKeymap(CommandContext& context) {
    // No connection is opened. The session's module configuration is chosen before the cache path
    // is asked for.
    context.session.ChooseModuleConfiguration();
    const std::filesystem::path path = Keymaps::CacheFileToWrite();
    std::error_code error;
    // The error_code overload of exists reports false on error instead of throwing. An empty path,
    // a missing file and an unreadable state all print "no keymap cache" and succeed.
    if (path.empty() || !std::filesystem::exists(path, error)) {
        context.out << "no keymap cache" << (path.empty() ? "" : " at " + path.string()) << '\n';
        return kCliOk;
    }
    // When removal fails, the message comes from the error_code that remove filled in.
    if (!std::filesystem::remove(path, error)) {
        context.console.Error(Format("cannot remove %s: %s", path.string(), error.message()));
        return kCliFailed;
    }
    context.out << "removed " << path.string() << '\n';
    return kCliOk;
}

}  // namespace

// The action is the first operand. Collect takes nothing more, show needs ROM and PRESET and may
// use --refresh and --beats, and clear rejects every option. A missing or unknown action gets the
// usage text.
std::string CheckKeymap(const CliRequest& request) {
    const std::vector<std::string>& operands = request.operands;
    const std::string action = operands.empty() ? std::string() : operands[0];
    if (action == "collect") {
        return operands.size() == 1 ? std::string() : "keymap collect takes no operands";
    }
    if (action == "show") {
        if (operands.size() != 3) {
            return "keymap show needs ROM and PRESET";
        }
        if (!ParseRom(operands[1])) {
            return "keymap show needs a ROM id or user, not '" + operands[1] + "'";
        }
        if (!ParsePreset(operands[2])) {
            return "keymap show needs a preset number or bank:place, not '" + operands[2] + "'";
        }
        return request.allUserPresets ? "--all-user-presets belongs to keymap collect"
                                      : std::string();
    }
    if (action == "clear") {
        return operands.size() == 1 && !request.beats && !request.allUserPresets && !request.refresh
                   ? std::string()
                   : "keymap clear takes no operands or options";
    }
    return "keymap needs collect, show ROM PRESET or clear";
}

int RunKeymap(CommandContext& context) {
    // CheckKeymap has accepted the request, so operands[0] exists. Any action that is neither
    // collect nor show is clear.
    const std::string& action = context.request.operands[0];
    if (action == "collect") {
        return Collect(context);
    }
    return action == "show" ? ShowKeymap(context) : ClearKeymap(context);
}

}  // namespace tonarch
