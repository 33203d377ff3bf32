// Preset documents: the edit buffer's values to and from XML.
#include "module/files/PresetDocuments.h"

#include <fcntl.h>

#include <array>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "catalogue/ProteusData.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "catalogue/parameters/RomIdCompanion.h"
#include "module/files/PresetLoadListener.h"
#include "module/link/ModuleLink.h"
#include "module/link/ModuleTexts.h"
#include "module/link/ObjectNumbers.h"
#include "module/link/StackedProgress.h"
#include "module/names/CacheDocument.h"
#include "platform/UserMessages.h"
#include "platform/files/AtomicFile.h"
#include "platform/text/Format.h"
#include "services/CallName.h"
#include "services/Logger.h"
#include "services/ShowMessage.h"
#include "services/StringTable.h"
#include "xml/XMLChildElements.h"
#include "xml/XMLDocument.h"

namespace tonarch {
namespace {

// The highest ROM id a parameter edit carries as it is: its 14-bit value, of which ROM ids use
// the positive half.
constexpr std::int32_t kHighestRomId = 8191;

std::string TrimmedText(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n\v\f";
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(kBlanks);
    return std::string(text.substr(first, last - first + 1));
}

// Selects a layer on the module for as long as it lives, and the user's layer again after.
class LayerSelection {
public:
    LayerSelection(ModuleLink& link, ProteusData& data)
        : link_(link), select_(data.FindParameter(LAYER_SELECT)), remembered_(select_.value) {}
    ~LayerSelection() { (void)Select(remembered_); }
    LayerSelection(const LayerSelection&) = delete;
    LayerSelection& operator=(const LayerSelection&) = delete;

    // Confirmed before a value of the layer is read or sent: another layer's values would
    // otherwise be taken for this one's, or sent to it.
    [[nodiscard]] bool Select(std::int32_t layer) {
        select_.ChangeValue(layer);
        return link_.SelectConfirmed(select_);
    }

private:
    ModuleLink& link_;
    Parameter& select_;
    const std::int32_t remembered_;
};

// Why a layer's selection failed: the module did not take it, or the port went away (which the
// document's own failure tells).
std::string LayerNotSelected(const ModuleLink& link, std::int32_t layer, const char* portGone) {
    return link.IsUsable()
               ? Format("Failed to select layer %d on the module for the PRESET document",
                        layer + 1)
               : std::string(portGone);
}

// The title and comments kept with the file; a file system without them keeps none, which
// does not make the save fail.
void WriteSummaryProperties(const std::filesystem::path& path, const OleProps& properties) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    const OleProps trimmed{TrimmedText(properties.title), TrimmedText(properties.comment)};
    if (!fd.IsOpen() || !WriteOleProps(fd.Get(), trimmed)) {
        TONARCH_LOG(6, "The file system keeps no title or comments for %s", path.string());
    }
}

// The four LAYER elements with their IDs in document order, when they are exactly the layers 0
// to 3, each once: a file with another set would send one layer's values to another layer or
// leave a layer out.
std::optional<std::vector<std::pair<std::int32_t, XMLElement>>> LayerElements(
    const std::vector<XMLElement>& found) {
    if (found.size() != kLayersPerPreset) {
        return std::nullopt;
    }
    std::array<bool, kLayersPerPreset> seen{};
    std::vector<std::pair<std::int32_t, XMLElement>> layers;
    for (const XMLElement& element : found) {
        const std::int32_t id = ReadCacheNumber(element, kLayerIdAttribute);
        if (id < 0 || id >= kLayersPerPreset || seen[static_cast<std::size_t>(id)]) {
            return std::nullopt;
        }
        seen[static_cast<std::size_t>(id)] = true;
        layers.emplace_back(id, element);
    }
    return layers;
}

// Whether the module told the record's range: until it does, a record is all zero and read-only,
// and a value cannot be judged against it.
bool RangeKnown(const Parameter& record) {
    return !(record.readOnly && record.minimum == 0 && record.maximum == 0);
}

// Whether a value loaded from a document may go to the module as an edit: within the range the
// module gave, and for a parameter that names an object, with a ROM id an edit carries as it is.
// A hand-edited or damaged file would otherwise send what no control lets the user choose.
bool LoadableValue(const Parameter& record) {
    if (RangeKnown(record) && (record.value < record.minimum || record.value > record.maximum)) {
        return false;
    }
    return RomIdCompanion(record) == -1 || (record.romId >= 0 && record.romId <= kHighestRomId);
}

// Writes the values of table into parent except those in notRead; for each of those, a
// NOT_READ element naming it stands in the file instead, and the name (with its layer, when
// layer is not -1) is added to missing. A file loaded back leaves such a value as the module has
// it, as for any parameter without an element.
bool WriteValuesRead(const ParameterTable& table, XMLElement& parent,
                     const std::set<std::int32_t>& notRead, int layer,
                     std::vector<std::string>& missing) {
    const auto wasRead = [&notRead](const Parameter& record) {
        return !notRead.contains(record.number);
    };
    if (!WriteParameters(table, parent, ParameterForm::kValues, wasRead)) {
        return false;
    }
    XMLDocument document = parent.GetOwnerDocument();
    for (const std::int32_t number : notRead) {
        const Parameter* record = table.Find(number);
        if (record == nullptr) {
            continue;
        }
        XMLElement element = document.CreateElement(kNotReadElement);
        if (element.IsEmpty() || !parent.AppendChild(element) ||
            !element.SetAttribute(kNotReadNameAttribute, record->name)) {
            return false;
        }
        missing.push_back(layer < 0 ? std::string(record->name)
                                    : Format("%s (layer %d)", record->name, layer + 1));
    }
    return true;
}

// Tells the user which values the saved document lacks, naming the first few of them.
void ShowValuesNotRead(const std::vector<std::string>& missing) {
    constexpr std::size_t kNamesShown = 8;
    std::string names;
    for (std::size_t i = 0; i < missing.size() && i < kNamesShown; ++i) {
        names += (i == 0 ? "" : ", ") + missing[i];
    }
    if (missing.size() > kNamesShown) {
        names += ", ...";
    }
    ShowMessage(nullptr, kMessageBoxIconExclamation, true, kTextPresetValuesNotRead,
                static_cast<int>(missing.size()), names);
}

}  // namespace

PresetDocuments::PresetDocuments(ModuleLink& link, ProteusData& data) : link_(link), data_(data) {}

std::set<std::int32_t> PresetDocuments::ReadFromModule(ParameterTable& table,
                                                       StackedProgress& progress) {
    std::set<std::int32_t> notRead;
    for (auto& [number, record] : table) {
        progress.Step();
        // A value the module does not give leaves the record with what it held before: for a
        // layer, the previous layer's value.
        if (!link_.ParameterRequest(record)) {
            TONARCH_LOG(kLogWarning, "Could not read %s from the module for the preset document",
                        record.name);
            notRead.insert(number);
        }
    }
    return notRead;
}

bool PresetDocuments::SavePresetDocument(const std::filesystem::path& path,
                                         const OleProps& properties) {
    TONARCH_LOG_CALL(kLogCalls, "(%s)", path.string());
    if (!link_.IsUsable()) {
        return false;
    }
    ParameterTable& presetTable = data_.PresetParameters();
    ParameterTable& arpTable = data_.PresetArpParameters();
    ParameterTable& layerTable = data_.LayerParameters();
    StackedProgress progress(
        link_, true, 0,
        static_cast<int>(arpTable.Size() + kLayersPerPreset * layerTable.Size() +
                         presetTable.Size()),
        "%s", StringText(kTextSavingPreset));

    XMLDocument document;
    const auto fail = [&document](const char* text) {
        document.ReportError(text, kLogWarning);
        return false;
    };
    if (!document.Create()) {
        return fail("Failed to create PRESET document");
    }
    if (!document.LoadXML(kPresetDocumentText)) {
        return fail("Failed to load PRESET document");
    }
    XMLElement root = document.GetDocumentElement();
    if (!root.IsElement()) {
        return fail("Failed to get root element of PRESET document");
    }
    XMLElement preset = document.CreateElement(kPresetElement);
    if (preset.IsEmpty()) {
        return fail("Failed to create PRESET element of PRESET document");
    }
    if (!root.AppendChild(preset)) {
        return fail("Failed to append PRESET element in PRESET document");
    }
    std::vector<std::string> missing;
    if (!WriteValuesRead(presetTable, preset, ReadFromModule(presetTable, progress), -1, missing)) {
        return fail("Failed to convert PRESET parameters in PRESET document");
    }

    XMLElement arp = document.CreateElement(kPresetArpElement);
    if (arp.IsEmpty()) {
        return fail("Failed to create PRESET ARP in PRESET document");
    }
    if (!root.AppendChild(arp)) {
        return fail("Failed to append PRESET ARP in PRESET document");
    }
    // A module without the arpeggiator has no arp values to give: the records' are written.
    std::set<std::int32_t> arpNotRead;
    if (link_.HasCapability(kCapabilityArps)) {
        arpNotRead = ReadFromModule(arpTable, progress);
    } else {
        for (std::size_t i = 0; i < arpTable.Size(); ++i) {
            progress.Step();
        }
    }
    if (!WriteValuesRead(arpTable, arp, arpNotRead, -1, missing)) {
        return fail("Failed to convert PRESET ARP parameters in PRESET document");
    }

    {
        LayerSelection selection(link_, data_);
        for (int layer = 0; layer < kLayersPerPreset; ++layer) {
            XMLElement element = document.CreateElement(kLayerElement);
            if (element.IsEmpty()) {
                return fail("Failed to create LAYER in PRESET document");
            }
            if (!preset.AppendChild(element)) {
                return fail("Failed to append LAYER in PRESET document");
            }
            if (!element.SetAttribute(kLayerIdAttribute, layer)) {
                return fail("Failed to set LAYER ID in PRESET document");
            }
            if (!selection.Select(layer)) {
                return fail(
                    LayerNotSelected(link_, layer, "Failed to save PRESET document").c_str());
            }
            if (!WriteValuesRead(layerTable, element, ReadFromModule(layerTable, progress), layer,
                                 missing)) {
                return fail("Failed to convert LAYER parameters in PRESET document");
            }
        }
    }

    XMLElement tooltip = document.CreateElement(kTooltipElement);
    if (tooltip.IsEmpty()) {
        return fail("Failed to create TOOLTIP element of PRESET document");
    }
    if (!preset.AppendChild(tooltip)) {
        return fail("Failed to append TOOLTIP element in PRESET document");
    }
    tooltip.SetNodeText(TrimmedText(properties.comment));

    // A module that went away while it was read left the records with what they held before:
    // such a file would not be the module's preset.
    if (!link_.IsUsable()) {
        return fail("Failed to save PRESET document");
    }
    if (!document.Save(path)) {
        return fail("Failed to save PRESET document");
    }
    WriteSummaryProperties(path, properties);
    if (!missing.empty()) {
        ShowValuesNotRead(missing);
    }
    return true;
}

bool PresetDocuments::ReadValues(ParameterTable& table, const XMLElement& parent,
                                 PresetLoadListener* listener, StackedProgress& progress) {
    ParameterReadHooks hooks;
    hooks.step = [&progress] { progress.Step(); };
    hooks.loaded = [this, listener](Parameter& record) {
        if (!LoadableValue(record)) {
            TONARCH_LOG(kLogWarning,
                        "%s: %d (ROM %d) in the preset document is no value the module takes "
                        "(%d to %d); the module keeps its own",
                        record.name, record.value, record.romId, record.minimum, record.maximum);
            record.value = record.previousValue;
            if (RomIdCompanion(record) != -1) {
                record.romId = record.previousRomId;
            }
            return;
        }
        if (listener != nullptr) {
            Parameter current = record;
            const bool read = link_.ParameterRequest(current);
            // An object of the same number in another ROM is another object.
            const bool romDiffers = RomIdCompanion(record) != -1 && current.romId != record.romId;
            if (!read || current.value != record.value || romDiffers) {
                listener->OnLoadedValueDiffers(record);
            }
        }
    };
    return ReadParameters(table, parent, ParameterForm::kValues, hooks);
}

bool PresetDocuments::LoadPresetDocument(PresetLoadListener* listener,
                                         const std::filesystem::path& path, OleProps& properties) {
    TONARCH_LOG_CALL(kLogCalls, "(%s)", path.string());
    // Comparing with the module's values needs the module.
    if (listener != nullptr && !link_.IsUsable()) {
        return false;
    }
    ParameterTable& presetTable = data_.PresetParameters();
    ParameterTable& arpTable = data_.PresetArpParameters();
    ParameterTable& layerTable = data_.LayerParameters();
    StackedProgress progress(
        link_, true, 0,
        static_cast<int>(arpTable.Size() + kLayersPerPreset * layerTable.Size() +
                         presetTable.Size()),
        "%s", StringText(kTextLoadingPreset));

    XMLDocument document;
    const auto fail = [&document](const char* text) {
        document.ReportError(text, kLogWarning);
        return false;
    };
    if (!document.Create()) {
        return fail("Failed to create PRESET document");
    }
    if (!document.Load(path)) {
        return fail("Failed to load PRESET document");
    }
    const XMLElement root = document.GetDocumentElement();
    if (!root.IsElement()) {
        return fail("Failed to get root element of PRESET document");
    }
    const XMLElement preset = FindChildElement(root, kPresetElement);
    if (preset.IsEmpty()) {
        return fail("Failed to select PRESET element in PRESET document");
    }
    if (!ReadValues(presetTable, preset, listener, progress)) {
        return fail("Failed to convert PRESET parameters in PRESET document");
    }
    const XMLElement arp = FindChildElement(root, kPresetArpElement);
    if (arp.IsEmpty()) {
        return fail("Failed to select PRESET ARP element in PRESET document");
    }
    // A module without the arpeggiator has no arp values to compare with or to send to.
    PresetLoadListener* arpListener = link_.HasCapability(kCapabilityArps) ? listener : nullptr;
    if (!ReadValues(arpTable, arp, arpListener, progress)) {
        return fail("Failed to convert ARP PRESET parameters in PRESET document");
    }

    std::vector<XMLElement> found;
    if (!preset.SelectElements(kLayerElement, found)) {
        return fail("Failed to select LAYERS in PRESET document");
    }
    const auto layers = LayerElements(found);
    if (!layers) {
        return fail("Failed to get LAYERS in PRESET document");
    }
    {
        LayerSelection selection(link_, data_);
        for (const auto& [id, element] : *layers) {
            if (!selection.Select(id)) {
                return fail(
                    LayerNotSelected(link_, id, "Failed to convert LAYER in PRESET document")
                        .c_str());
            }
            if (!ReadValues(layerTable, element, listener, progress)) {
                return fail("Failed to convert LAYER in PRESET document");
            }
        }
    }

    const XMLElement tooltip = FindChildElement(preset, kTooltipElement);
    properties.comment = TrimmedText(tooltip.IsEmpty() ? std::string() : tooltip.GetNodeText());
    return true;
}

}  // namespace tonarch
