// copy, randomise, audition, button and screen: the commands that make the module act, as the
// editor's librarian dialogs and buttons do.
#include <array>
#include <ostream>
#include <string>

#include "cli/commands/Commands.h"
#include "cli/output/CliConsole.h"
#include "cli/output/JsonWriter.h"
#include "cli/session/CliEnvironment.h"
#include "module/link/ObjectNumbers.h"
#include "platform/text/Format.h"
#include "services/StringTable.h"

namespace tonarch {

namespace {

// Both sentinels are -1. The first marks the current setup as a copy destination; the second is
// passed as the layer when --layer or --to-layer is absent.
constexpr std::int32_t kCurrentSetup = -1;
constexpr int kAllLayers = -1;
// The texts of the parts (the copy dialog's words) and of the layers.
constexpr int kFirstPartText = 178;
// Layer texts are found by offset. LayerText turns kAllLayers into 193 and layer n into 194 + n,
// so layer 2 gives 196.
constexpr int kAllLayersText = 193;
constexpr int kFirstLayerText = 194;
// The display: two rows of 24 characters (and the terminator).
constexpr int kDisplayRows = 2;
// This is the buffer size passed to ScreenDump for each of the two rows.
constexpr int kRowCount = 25;
constexpr std::int64_t kHighestButton = 127;

// The parts a preset copy takes, by the word the command line uses; the sub-code is 0x20 plus
// the index.
constexpr std::array<std::string_view, 11> kPartWords = {
    "preset",    "common",         "arp",          "fx",
    "link",      "layer",          "layer-common", "layer-filter",
    "layer-lfo", "layer-envelope", "layer-cords"};
// The part at index i has code 0x20 + i. "layer", at index 5, has 0x25, so it and every part after
// it count as layer parts.
constexpr int kFirstPartCode = 0x20;
constexpr int kFirstLayerPartCode = 0x25;

// A linear, case-sensitive search over kPartWords, returning the part's code.
std::optional<int> PartCode(std::string_view word) {
    for (std::size_t i = 0; i < kPartWords.size(); ++i) {
        if (kPartWords[i] == word) {
            return kFirstPartCode + static_cast<int>(i);
        }
    }
    return std::nullopt;
}

// A number, or "bank:place" (presets and arps are numbered that way on the display).
std::optional<std::int32_t> ParseObjectWord(const std::string& word) {
    // Bank 0..63 and place 0..127 give bank * 128 + place, at most 63 * 128 + 127 = 8191, the same
    // limit as a plain number. For example, 3:10 gives 394.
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

// A preset copy may go into the edit buffer; a setup copy into the current setup.
std::optional<std::int32_t> ParseDestination(const std::string& word, std::string_view current,
                                             std::int32_t currentNumber) {
    // The special word returns currentNumber without being parsed. CheckCopy passes 0 here because
    // it only tests whether a value comes back.
    if (word == current) {
        return currentNumber;
    }
    return ParseObjectWord(word);
}

std::string LayerText(int layer) {
    return StringText(layer == kAllLayers ? kAllLayersText : kFirstLayerText + layer);
}

// The edit buffer prints as "edit"; any other number prints as the module formats it.
std::string NumberText(std::int32_t number) {
    return number == kEditBuffer ? std::string("edit") : Proteus::FormatObjectNumber(number);
}

// Reports the error with the console's detail text and returns the failure code, so callers can
// return it directly.
int Failed(CommandContext& context, const std::string& what) {
    context.console.ErrorWithDetail(what);
    return kCliFailed;
}

int CopyPreset(CommandContext& context, Proteus& proteus) {
    const CliRequest& request = context.request;
    // The dereferences are safe because CheckCopy has validated the operands. Without a PART, the
    // code is kFirstPartCode, the whole preset.
    const std::int32_t source = *ParseObjectWord(request.operands[1]);
    const std::int32_t destination = *ParseDestination(request.operands[2], "edit", kEditBuffer);
    const int part = request.operands.size() > 3 ? *PartCode(request.operands[3]) : kFirstPartCode;
    const std::int32_t rom = request.rom.value_or(0);
    const int sourceLayer = request.layer.value_or(kAllLayers);
    const int destinationLayer = request.toLayer.value_or(kAllLayers);
    // The part's text sits at the same offset from kFirstPartText as its code from kFirstPartCode.
    // For example, "fx" has code 0x23 and text 181.
    const std::string partText = StringText(kFirstPartText + part - kFirstPartCode);
    bool copied = false;
    std::string layers;
    // Layer parts take the source and destination layers, each -1 for all layers when not given.
    // Other parts use the short call, and the layers suffix stays empty.
    if (part >= kFirstLayerPartCode) {
        copied = proteus.Commands().CopyPreset(part, source, rom, sourceLayer, destination,
                                               destinationLayer);
        layers = Format(" (%s to %s)", LayerText(sourceLayer), LayerText(destinationLayer));
    } else {
        copied = proteus.Commands().CopyPreset(part, source, rom, destination);
    }
    if (!copied) {
        return Failed(context, Format("cannot copy %s of preset %s of ROM %d", partText,
                                      NumberText(source), rom));
    }
    context.out << Format("%s of preset %s of ROM %d \"%s\" copied to user preset %s%s\n", partText,
                          NumberText(source), rom,
                          proteus.LookupObjectName(kObjectPreset, rom, source),
                          NumberText(destination), layers);
    return kCliOk;
}

int CopyArp(CommandContext& context, Proteus& proteus) {
    const CliRequest& request = context.request;
    const std::int32_t source = *ParseObjectWord(request.operands[1]);
    const std::int32_t destination = *ParseObjectWord(request.operands[2]);
    const std::int32_t rom = request.rom.value_or(0);
    // The arp capability is checked only after the operands are parsed. The copy call takes the
    // destination before the source.
    if (!proteus.HasCapability(Proteus::kCapabilityArps)) {
        context.console.Error("the module has no arpeggiator");
        return kCliFailed;
    }
    if (!proteus.Commands().CopyArp(destination, source, rom)) {
        return Failed(context, Format("cannot copy arp %d of ROM %d", source, rom));
    }
    context.out << Format("arp %d of ROM %d \"%s\" copied to user arp %d\n", source, rom,
                          proteus.LookupObjectName(kObjectArp, rom, source), destination);
    return kCliOk;
}

int CopySetup(CommandContext& context, Proteus& proteus) {
    const CliRequest& request = context.request;
    const std::int32_t source = *ParseObjectWord(request.operands[1]);
    const std::int32_t destination =
        *ParseDestination(request.operands[2], "current", kCurrentSetup);
    // The device id is read before and after the copy. When the copy changes the id the module
    // answers at, the new one is printed.
    const std::uint8_t before = proteus.DeviceId();
    if (!proteus.Commands().CopySetup(source, destination)) {
        return Failed(context, Format("cannot copy setup %d", source));
    }
    context.out << Format("setup %d copied to %s\n", source,
                          destination == kCurrentSetup ? std::string("the current setup")
                                                       : Format("setup %d", destination));
    if (proteus.DeviceId() != before) {
        context.out << Format("the module now answers at device id %d\n", proteus.DeviceId());
    }
    return kCliOk;
}

int RunCopy(CommandContext& context, Proteus& proteus) {
    // CheckCopy allows only preset, arp or setup, so any kind that is neither preset nor arp is
    // setup.
    const std::string& kind = context.request.operands[0];
    if (kind == "preset") {
        return CopyPreset(context, proteus);
    }
    return kind == "arp" ? CopyArp(context, proteus) : CopySetup(context, proteus);
}

int ShowScreen(CommandContext& context, Proteus& proteus) {
    // The capability is checked first. Each row is then read on its own, and any failed read ends
    // the command with no output.
    if (!proteus.HasCapability(Proteus::kCapabilityLcd)) {
        context.console.Error("the module's display cannot be read");
        return kCliFailed;
    }
    std::array<std::string, kDisplayRows> rows;
    for (int row = 0; row < kDisplayRows; ++row) {
        if (!proteus.Commands().ScreenDump(rows[static_cast<std::size_t>(row)], kRowCount, row,
                                           0)) {
            return Failed(context, "cannot read the display");
        }
    }
    // JSON output is an object with a "rows" array and a trailing newline. Plain output prints
    // each row on its own line.
    if (context.request.options.json) {
        JsonWriter json(context.out);
        json.BeginObject().Key("rows").BeginArray();
        for (const std::string& row : rows) {
            json.String(row);
        }
        json.EndArray().EndObject();
        context.out << "\n";
        return kCliOk;
    }
    for (const std::string& row : rows) {
        context.out << row << "\n";
    }
    return kCliOk;
}

// Connects, runs the action on the module and closes again.
int WithModule(CommandContext& context, int (*action)(CommandContext&, Proteus&)) {
    // The action runs only after Open succeeds. Lambdas without captures convert to this function
    // pointer, which is why the Run lambdas below get the context as a parameter.
    ModuleConnection connection(context);
    if (!connection.Open()) {
        return kCliFailed;
    }
    return action(context, connection.Module());
}

}  // namespace

// The checks run in order: kind, operand count, source, destination, part, layer options, ROM.
// Three operands are needed, or four for a preset copy with a PART.
std::string CheckCopy(const CliRequest& request) {
    const std::vector<std::string>& operands = request.operands;
    const std::string kind = operands.empty() ? std::string() : operands[0];
    if (kind != "preset" && kind != "arp" && kind != "setup") {
        return "copy needs preset, arp or setup, then SOURCE and DESTINATION";
    }
    const bool preset = kind == "preset";
    if (operands.size() != 3 && !(preset && operands.size() == 4)) {
        return preset ? "copy preset needs SOURCE, DESTINATION and at most a PART"
                      : "copy " + kind + " needs SOURCE and DESTINATION";
    }
    if (!ParseObjectWord(operands[1])) {
        return "copy " + kind + " needs a source number or bank:place, not '" + operands[1] + "'";
    }
    // Each kind has its own destination form: a preset may go to edit, a setup to current, and an
    // arp only to a number or bank:place.
    const bool destinationRight = preset ? ParseDestination(operands[2], "edit", 0).has_value()
                                  : kind == "setup"
                                      ? ParseDestination(operands[2], "current", 0).has_value()
                                      : ParseObjectWord(operands[2]).has_value();
    if (!destinationRight) {
        return "copy " + kind + " needs a destination number" +
               (preset            ? ", bank:place or edit"
                : kind == "setup" ? " or current"
                                  : "") +
               ", not '" + operands[2] + "'";
    }
    if (preset && operands.size() == 4 && !PartCode(operands[3])) {
        return "copy preset takes a PART of preset, common, arp, fx, link, layer, layer-common, "
               "layer-filter, layer-lfo, layer-envelope or layer-cords, not '" +
               operands[3] + "'";
    }
    // Dereferencing PartCode is safe here because an unknown PART was rejected above. --layer and
    // --to-layer are accepted only for a layer part.
    const bool layerPart =
        preset && operands.size() == 4 && *PartCode(operands[3]) >= kFirstLayerPartCode;
    if ((request.layer || request.toLayer) && !layerPart) {
        return "--layer and --to-layer belong to the layer parts of copy preset";
    }
    // --rom is accepted for preset and arp copies but refused for setups.
    if (request.rom && kind == "setup") {
        return "setups have no ROM";
    }
    return {};
}

int RunCopyCommand(CommandContext& context) {
    return WithModule(context, &RunCopy);
}

std::string CheckNoOperands(const CliRequest& request) {
    // Any operand makes the request fail, with the command's own name in the message.
    if (!request.operands.empty()) {
        return request.command + " takes no operands";
    }
    return {};
}

int RunRandomise(CommandContext& context) {
    return WithModule(context, [](CommandContext& inner, Proteus& proteus) {
        if (!proteus.Commands().RandomiseEditBuffer()) {
            return Failed(inner, "cannot randomise the edit buffer");
        }
        inner.out << "edit buffer randomised\n";
        // The cast gives both returns the type int, since a lambda's deduced return type must
        // agree across its returns.
        return static_cast<int>(kCliOk);
    });
}

int RunAudition(CommandContext& context) {
    return WithModule(context, [](CommandContext& inner, Proteus& proteus) {
        // The module's audition button toggles: a second press stops the phrase.
        if (!proteus.Commands().PlayAudition()) {
            return Failed(inner, "cannot press the audition button");
        }
        inner.out << "audition button pressed\n";
        return static_cast<int>(kCliOk);
    });
}

std::string CheckButton(const CliRequest& request) {
    // Exactly one operand is allowed, a number from 0 to kHighestButton.
    if (request.operands.size() != 1) {
        return "button needs one button number";
    }
    const auto number = ParseCliNumber(request.operands[0]);
    if (!number || *number < 0 || *number > kHighestButton) {
        return "button needs a button number from 0 to 127, not '" + request.operands[0] + "'";
    }
    return {};
}

int RunButton(CommandContext& context) {
    return WithModule(context, [](CommandContext& inner, Proteus& proteus) {
        // Dereferencing is safe because CheckButton has accepted the operand.
        const auto button = static_cast<int>(*ParseCliNumber(inner.request.operands[0]));
        if (!proteus.Commands().ClickButton(button)) {
            return Failed(inner, Format("cannot press button %d", button));
        }
        inner.out << Format("button %d pressed and released\n", button);
        return static_cast<int>(kCliOk);
    });
}

// Reads the display through WithModule, so the connection is open only while ShowScreen runs.
int RunScreen(CommandContext& context) {
    return WithModule(context, &ShowScreen);
}

}  // namespace tonarch
