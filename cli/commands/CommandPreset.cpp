// preset get and put: whole presets and sections between the module and SysEx files, as the
// editor saves and sends them.
#include <algorithm>
#include <ostream>
#include <string>

#include "cli/commands/Commands.h"
#include "cli/output/CliConsole.h"
#include "cli/session/CliEnvironment.h"
#include "module/files/SysExFile.h"
#include "module/link/ObjectNumbers.h"
#include "platform/UserMessages.h"
#include "platform/text/Format.h"
#include "protocol/PresetDumpCodec.h"
#include "protocol/ProteusMessages.h"
#include "protocol/SysExFields.h"

namespace tonarch {

namespace {

constexpr int kHandshaken = 0x02;
constexpr int kOpenLoop = 0x04;
constexpr std::size_t kPresetNameLength = 16;

}  // namespace

std::optional<std::int32_t> ParsePresetWord(const std::string& word) {
    if (word == "edit") {
        return kEditBuffer;
    }
    if (const auto colon = word.find(':'); colon != std::string::npos) {
        const auto bank = ParseCliNumber(word.substr(0, colon));
        const auto place = ParseCliNumber(word.substr(colon + 1));
        if (!bank || !place || *bank < 0 || *bank > 63 || *place < 0 || *place > 127) {
            return std::nullopt;
        }
        return static_cast<std::int32_t>(*bank * 128 + *place);
    }
    const auto number = ParseCliNumber(word);
    if (!number || *number < 0 || *number > 8191) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(*number);
}

namespace {

std::string PresetText(std::int32_t preset) {
    return preset == kEditBuffer ? std::string("edit") : Proteus::FormatObjectNumber(preset);
}

// The name a whole dump carries in its first 16 data bytes; else the name the module's names
// give the preset.
std::string DumpTitle(Proteus& proteus, const DumpList& dump, std::int32_t rom,
                      std::int32_t preset) {
    if (dump.size() > 1) {
        if (const auto block = ParsePresetDataBlock(dump[1]->Bytes());
            block && block->data.size() >= kPresetNameLength) {
            std::string name;
            for (std::size_t i = 0; i < kPresetNameLength; ++i) {
                name += static_cast<char>(block->data[i] & 0x7F);
            }
            return WithoutTrailingSpaces(name);
        }
    }
    return preset == kEditBuffer ? std::string() : proteus.LookupObjectName(1, rom, preset);
}

// What a file of preset messages holds: one whole preset (a header and its data blocks, sent
// as one transfer), single sections (each sent on its own, as the module takes them: one answer
// for each), or both, which cannot be sent as either.
enum class PresetFileKind { kWhole, kSections, kMixed };

bool IsPresetSection(std::span<const std::uint8_t> message) {
    const auto subCode = PresetDumpSubCodeOf(message);
    return subCode && ((*subCode >= PresetDumpSubCode::kFirstPresetSection &&
                        *subCode <= PresetDumpSubCode::kLastPresetSection) ||
                       (*subCode >= PresetDumpSubCode::kFirstLayerSection &&
                        *subCode <= PresetDumpSubCode::kLastLayerSection));
}

PresetFileKind KindOfPresetFile(const DumpList& dump) {
    std::size_t sections = 0;
    for (const auto& block : dump) {
        if (block && IsPresetSection(block->Bytes())) {
            ++sections;
        }
    }
    if (sections == 0) {
        return PresetFileKind::kWhole;
    }
    return sections == dump.size() ? PresetFileKind::kSections : PresetFileKind::kMixed;
}

// A standard MIDI file recorded from a sequencer holds a preset among other messages (a setup,
// other presets): its first whole preset, the header and the data blocks after it. The dump as
// it is when it holds no preset header.
DumpList FirstPresetOf(const DumpList& dump) {
    const auto header = std::find_if(dump.begin(), dump.end(), [](const auto& block) {
        return block && ParsePresetDumpHeader(block->Bytes()).has_value();
    });
    if (header == dump.end()) {
        return dump;
    }
    auto end = header + 1;
    while (end != dump.end() && *end && ParsePresetDataBlock((*end)->Bytes()).has_value()) {
        ++end;
    }
    return DumpList(header, end);
}

// The layer a section goes to: the one --layer names, else the one the section names (a layer
// section of a file rewritten for another preset keeps its layer); -1 for a preset section.
int LayerOfSection(const CliRequest& request, std::span<const std::uint8_t> section) {
    if (!PresetDumpRequestCarriesLayer(*PresetDumpSubCodeOf(section))) {
        return -1;
    }
    if (request.layer) {
        return *request.layer;
    }
    const SysExFields fields(section);
    return fields.Has(PresetDumpField::kLayer, 2) ? fields.Value14(PresetDumpField::kLayer) : -1;
}

// Answers the questions about a damaged file: no, unless the user said beforehand to go on, so
// that the Yes an unanswered box takes never sends a damaged file. Other boxes go to the console.
class DamageAnswers : public UserMessages {
public:
    DamageAnswers(CliConsole& console, bool accept) : console_(console), accept_(accept) {
        SetUserMessages(this);
    }
    ~DamageAnswers() override { SetUserMessages(&console_); }
    DamageAnswers(const DamageAnswers&) = delete;
    DamageAnswers& operator=(const DamageAnswers&) = delete;

    int Show(void* owner, const std::string& caption, const std::string& text,
             std::uint32_t type) override {
        const int answer = console_.Show(owner, caption, text, type);
        if ((type & kMessageBoxButtonsMask) == kMessageBoxYesNo) {
            return accept_ ? kButtonYes : kButtonNo;
        }
        return answer;
    }

private:
    CliConsole& console_;
    const bool accept_;
};

int Get(CommandContext& context) {
    const CliRequest& request = context.request;
    const std::int32_t preset = *ParsePresetWord(request.operands[1]);
    const std::string& file = request.operands[2];
    const std::int32_t rom = request.rom.value_or(0);
    const int subCode = request.section    ? *request.section
                        : request.openLoop ? kOpenLoop
                                           : kHandshaken;
    const int layer = request.section ? request.layer.value_or(0) : -1;
    ModuleConnection connection(context);
    if (!connection.Open()) {
        return kCliFailed;
    }
    Proteus& proteus = connection.Module();
    DumpList dump;
    if (!proteus.Dumps().DownloadPreset(subCode, rom, preset, layer,
                                        context.environment.showProgress, dump)) {
        context.console.ErrorWithDetail(
            Format("cannot download preset %s of ROM %d", PresetText(preset), rom));
        return kCliFailed;
    }
    const std::string title = DumpTitle(proteus, dump, rom, preset);
    // Only a complete download reaches the file.
    if (!WriteSysExFile(file, dump, {title, ""})) {
        context.console.ErrorWithDetail(Format("cannot write %s", file));
        return kCliFailed;
    }
    context.out << Format("preset %s of ROM %d \"%s\": %u messages written to %s\n",
                          PresetText(preset), rom, title, dump.size(), file);
    return kCliOk;
}

int Put(CommandContext& context) {
    const CliRequest& request = context.request;
    const std::string& file = request.operands[1];
    DumpList dump;
    OleProps info;
    {
        DamageAnswers answers(context.console, request.acceptDamaged);
        if (!ReadSysExFile(file, dump, info)) {
            context.console.ErrorWithDetail(
                Format("cannot send %s%s", file,
                       request.acceptDamaged ? "" : " (--accept-damaged sends a damaged file)"));
            return kCliFailed;
        }
    }
    if (dump.empty()) {
        context.console.Error(Format("%s holds no messages", file));
        return kCliFailed;
    }
    if (IsStandardMidiFile(file)) {
        const std::size_t all = dump.size();
        dump = FirstPresetOf(dump);
        if (dump.size() != all) {
            context.out << Format("%s: the first preset's %u messages of %u\n", file, dump.size(),
                                  all);
        }
    }
    const PresetFileKind kind = KindOfPresetFile(dump);
    if (kind == PresetFileKind::kMixed) {
        context.console.Error(
            Format("%s mixes preset sections with other messages: a whole preset and single "
                   "sections are sent from files of their own",
                   file));
        return kCliFailed;
    }
    ModuleConnection connection(context);
    if (!connection.Open()) {
        return kCliFailed;
    }
    Proteus& proteus = connection.Module();
    const bool rewrite = request.to.has_value();
    const std::int32_t preset = rewrite ? *ParsePresetWord(*request.to) : kEditBuffer;
    const std::string where = rewrite ? " to preset " + PresetText(preset) : std::string();
    // Without a UI nobody chooses a layer: the layer comes from --layer or the section.
    proteus.Dumps().SetChooseLayer([] { return std::optional<int>(); });
    if (kind == PresetFileKind::kWhole) {
        if (!proteus.Dumps().UploadPreset(rewrite, preset, request.layer.value_or(-1), dump,
                                          false)) {
            context.console.ErrorWithDetail(Format("cannot send %s", file));
            return kCliFailed;
        }
        context.out << Format("%s \"%s\": %u messages sent%s\n", file, info.title, dump.size(),
                              where);
        return kCliOk;
    }
    // The module takes one section at a time: each is its own upload, checked on its own.
    for (std::size_t i = 0; i < dump.size(); ++i) {
        const DumpList section = {dump[i]};
        if (!proteus.Dumps().UploadPreset(
                rewrite, preset, LayerOfSection(request, dump[i]->Bytes()), section, false)) {
            context.console.ErrorWithDetail(Format("cannot send section %u of %u of %s (%u sent)",
                                                   i + 1, dump.size(), file, i));
            return kCliFailed;
        }
    }
    context.out << Format("%s \"%s\": %u sections sent%s\n", file, info.title, dump.size(), where);
    return kCliOk;
}

}  // namespace

std::string CheckPreset(const CliRequest& request) {
    const std::vector<std::string>& operands = request.operands;
    if (!operands.empty() && operands[0] == "get") {
        if (operands.size() != 3) {
            return "preset get needs PRESET and FILE";
        }
        if (!ParsePresetWord(operands[1])) {
            return "preset get needs a preset number, bank:place or edit, not '" + operands[1] +
                   "'";
        }
        if (operands[1] == "edit" && request.rom.value_or(0) != 0) {
            return "the edit buffer has no ROM";
        }
        if (request.layer && !request.section) {
            return "--layer needs --section";
        }
        if (request.section && request.openLoop) {
            return "a section is one message: --open-loop belongs to whole presets";
        }
        const int section = request.section.value_or(0x10);
        if (section > 0x14 && section < 0x20) {
            return "--section takes 0x10-0x14 or 0x20-0x25";
        }
        return {};
    }
    if (!operands.empty() && operands[0] == "put") {
        if (operands.size() != 2) {
            return "preset put needs one FILE";
        }
        if (request.to && !ParsePresetWord(*request.to)) {
            return "--to needs a preset number, bank:place or edit, not '" + *request.to + "'";
        }
        return {};
    }
    if (!operands.empty() && (operands[0] == "save-edit" || operands[0] == "doc")) {
        return CheckPresetSaving(request);
    }
    return "preset needs get PRESET FILE, put FILE, save-edit DEST or doc save|load FILE";
}

int RunPreset(CommandContext& context) {
    const std::string& action = context.request.operands[0];
    if (action == "save-edit" || action == "doc") {
        return RunPresetSaving(context);
    }
    return action == "get" ? Get(context) : Put(context);
}

}  // namespace tonarch
