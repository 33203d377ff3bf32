// Fuzz driver for loading a preset document into the virtual module's edit buffer, as the preset
// editor does: the input is the document, a listener sends every value it is told of as an edit
// by hand would. Whatever the document, nothing crashes or hangs, and what reaches the module
// holds:
// - every layer selected is one of the four layers, and the user's layer is selected at the end;
// - every value sent lies within its parameter's range, and every ROM id sent is one the wire
//   carries as it is (0 to 8191);
// - a load that succeeds was told of the whole of the document's layers, each layer once.
// A document that loads is saved again from the module and the saved document loads without
// sending anything: the module now holds what it says.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <set>
#include <vector>

#include "catalogue/parameters/ParameterNumbers.h"
#include "catalogue/parameters/RomIdCompanion.h"
#include "fuzz/FuzzChecks.h"
#include "fuzz/VirtualModuleRig.h"
#include "module/files/PresetLoadListener.h"
#include "protocol/ProteusRequestDecoders.h"

namespace {

using tonarch::fuzz::VirtualModuleRig;

constexpr int kLayers = 4;
constexpr std::int32_t kHighestRomId = 8191;

using tonarch::fuzz::Check;

// Sends each value it is told of, as the preset editor does, and counts them.
class SendingListener : public tonarch::PresetLoadListener {
public:
    explicit SendingListener(tonarch::Proteus& proteus) : proteus_(proteus) {}
    void OnLoadedValueDiffers(tonarch::Parameter& parameter) override {
        ++told;
        proteus_.ParameterEdit(parameter);
    }
    int told = 0;

private:
    tonarch::Proteus& proteus_;
};

bool IsRomIdCompanionNumber(std::int32_t number) {
    static const std::set<std::int32_t> companions = [] {
        std::set<std::int32_t> numbers;
        for (const std::int32_t parameter :
             {tonarch::MASTER_BEATS_RIFF_NDX, tonarch::MASTER_ARP_PATTERN, tonarch::PRESET_RIFF,
              tonarch::PRESET_ARP_PATTERN, tonarch::LINK_1_PRESET, tonarch::LINK_2_PRESET,
              tonarch::LAYER_INSTRUMENT}) {
            tonarch::Parameter record;
            record.number = parameter;
            numbers.insert(tonarch::RomIdCompanion(record));
        }
        return numbers;
    }();
    return companions.count(number) != 0;
}

// The edits the module received since its record was cleared; layer selections apart.
void CheckEdits(VirtualModuleRig& rig, std::vector<int>& layers) {
    rig.Settle();
    for (const auto& bytes : rig.Port().Traffic().Received()) {
        const auto edits = tonarch::DecodeParameterEdits(bytes);
        if (!edits) {
            continue;
        }
        for (const tonarch::ParameterPair& edit : *edits) {
            if (edit.id == tonarch::LAYER_SELECT) {
                Check(edit.value >= 0 && edit.value < kLayers);
                layers.push_back(edit.value);
            } else if (IsRomIdCompanionNumber(edit.id)) {
                Check(edit.value >= 0 && edit.value <= kHighestRomId);
            } else {
                const tonarch::Parameter& record = rig.Module().FindParameter(edit.id);
                Check(record.number == edit.id);
                Check(edit.value >= record.minimum && edit.value <= record.maximum);
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    VirtualModuleRig* rig = VirtualModuleRig::Get();
    Check(rig != nullptr);
    Check(rig->Reconnect());
    tonarch::Proteus& proteus = rig->Module();
    const std::int32_t userLayer = proteus.FindParameter(tonarch::LAYER_SELECT).value;

    const auto folder = rig->FreshFolder();
    const auto path = folder / "preset.xml";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    rig->Port().Traffic().Clear();
    SendingListener listener(proteus);
    tonarch::OleProps properties;
    const bool loaded = proteus.PresetDocuments().LoadPresetDocument(&listener, path, properties);

    std::vector<int> layers;
    CheckEdits(*rig, layers);
    Check(proteus.FindParameter(tonarch::LAYER_SELECT).value == userLayer);
    if (!loaded) {
        return 0;
    }
    // Each layer once, then the user's layer again.
    Check(layers.size() == kLayers + 1 && layers.back() == userLayer);
    Check(std::set<int>(layers.begin(), layers.end() - 1).size() == kLayers);

    const auto saved = folder / "saved.xml";
    Check(proteus.PresetDocuments().SavePresetDocument(saved, properties));
    rig->Port().Traffic().Clear();
    SendingListener again(proteus);
    tonarch::OleProps reloaded;
    Check(proteus.PresetDocuments().LoadPresetDocument(&again, saved, reloaded));
    Check(again.told == 0);
    Check(reloaded.comment == properties.comment);
    return 0;
}
