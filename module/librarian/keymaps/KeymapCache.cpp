// The keymap cache: each preset's layer data and riff as the module last gave them, by ROM and
// preset, so that a collection reads from the module only what it has not read before.
#include <string>
#include <system_error>

#include "catalogue/ProteusData.h"
#include "catalogue/SimmData.h"
#include "module/librarian/keymaps/Keymaps.h"
#include "resources/DataFiles.h"
#include "services/GlobalConfigurations.h"
#include "services/Logger.h"
#include "xml/XMLChildElements.h"

namespace tonarch {

namespace {

// Cache failures are logged and never shown: the collection goes on without the cache.
constexpr int kCacheReportLevel = 1;
// How many set-aside copies of a damaged cache may stand beside it.
constexpr int kMostSetAsideCopies = 100;

// Tag names of the cache document: SIMM elements under the Proteus root, PRESET elements under
// each SIMM, and LAYER elements plus one RIFF element under each PRESET. SIMM, PRESET and LAYER
// are found by their ID attribute, which holds the number as decimal text; ROM 3's preset 12 is
// SIMM ID="3", PRESET ID="12".
constexpr std::string_view kSimm = "SIMM";
constexpr std::string_view kPreset = "PRESET";
constexpr std::string_view kLayer = "LAYER";
constexpr std::string_view kRiff = "RIFF";

// A module with a configuration of its own (the built-in virtual module) has a keymap cache of
// its own, named after it: its presets are not those of the module the other file is about.
std::string KeymapCacheName() {
    // With ModuleDataIsOwn the plain file name is used; otherwise the configuration name and a
    // space go in front, so a configuration named Virtual Module gives "Virtual Module
    // KeymapCache.xml".
    GlobalConfigurations& options = GetConfigurations();
    return options.ModuleDataIsOwn()
               ? std::string(Keymaps::kCacheFileName)
               : options.ModuleConfigurationName() + " " + std::string(Keymaps::kCacheFileName);
}

}  // namespace

// Both paths come from the same name and differ only in the flag passed to FindDataFile, so the
// file read can be another than the one written; SetAsideDamagedCache compares the two.
std::filesystem::path Keymaps::CacheFileToRead() {
    return FindDataFile(KeymapCacheName(), false);
}

std::filesystem::path Keymaps::CacheFileToWrite() {
    return FindDataFile(KeymapCacheName(), true);
}

// Always starts from a new document with the changed flag cleared, so anything stored since the
// last save is dropped. True with either the file's content or an empty Proteus document; false
// only when neither can be had, and then cache_ is released, so the later cache_.Exists() checks
// keep the collection away from it.
bool Keymaps::OpenKeymapCache() {
    cache_.Release();
    cacheChanged_ = false;
    if (!cache_.Create()) {
        cache_.ReportError("Failed to create LAYER_CACHE document", kCacheReportLevel);
        cache_.Release();
        return false;
    }
    const std::filesystem::path file = CacheFileToRead();
    if (!file.empty()) {
        // A file that loads but whose root is not Proteus counts as unreadable: it is reported and
        // set aside like one that fails to load.
        if (cache_.Load(file) && cache_.GetDocumentElement().GetNodeName() == "Proteus") {
            return true;
        }
        cache_.ReportError("Failed to load LAYER_CACHE document", kCacheReportLevel);
        SetAsideDamagedCache(file);
    }
    // The built-in text has a root and no SIMM children, so every lookup misses and every layer is
    // read from the module. cacheChanged_ stays false until something is stored, so this empty
    // document is never written out by itself.
    if (!cache_.LoadXML(kCacheDocumentText)) {
        cache_.ReportError("Failed to load default LAYER_CACHE document", kCacheReportLevel);
        cache_.Release();
        return false;
    }
    return true;
}

// Tries path.damaged, then path.damaged-2 and so on up to path.damaged-100, and renames the file
// to the first name that does not exist. With KeymapCache.xml.damaged already there, the file
// becomes KeymapCache.xml.damaged-2.
void Keymaps::SetAsideDamagedCache(const std::filesystem::path& path) {
    // Only the user's own copy is moved; an installed one is left where it is, and the new cache
    // is written into the data folder.
    if (path != CacheFileToWrite()) {
        TONARCH_LOG(kLogWarning, "The keymap cache %s cannot be read; a new one is built",
                    path.string());
        return;
    }
    std::error_code error;
    for (int copy = 1; copy <= kMostSetAsideCopies; ++copy) {
        std::filesystem::path aside = path;
        aside += copy == 1 ? std::string(".damaged") : ".damaged-" + std::to_string(copy);
        if (std::filesystem::exists(aside, error)) {
            continue;
        }
        std::filesystem::rename(path, aside, error);
        if (error) {
            // A failed rename ends the search at once; error then holds its reason for the last
            // message.
            break;
        }
        TONARCH_LOG(kLogWarning,
                    "The keymap cache %s cannot be read; kept as %s, a new one is built",
                    path.string(), aside.string());
        return;
    }
    // Reached when every one of the hundred names is taken or the rename failed; the unreadable
    // file stays where it is and the next save writes over it.
    TONARCH_LOG(kLogWarning,
                "The keymap cache %s cannot be read nor set aside (%s); it is replaced",
                path.string(), error.message());
}

// Nothing is written when no document is open or nothing was stored since it was opened or last
// saved. The flag is cleared only after a save succeeds, so after a failed save the next call
// tries again.
void Keymaps::SaveCacheIfChanged() {
    if (!cache_.Exists() || !cacheChanged_) {
        return;
    }
    const std::filesystem::path file = CacheFileToWrite();
    if (file.empty()) {
        TONARCH_LOG(kLogWarning, "No data folder: the keymap cache is not kept");
        return;
    }
    // The document is written to a new file that then replaces the old one whole.
    if (!cache_.Save(file)) {
        cache_.ReportError("Failed to save LAYER_CACHE document", kCacheReportLevel);
        return;
    }
    cacheChanged_ = false;
}

// The child with that tag and ID when there is one, so repeated calls never add a second;
// otherwise a new child with that ID is appended. On failure the given message is reported and an
// empty element is returned, which callers test with IsEmpty.
XMLElement Keymaps::FindOrAppendChild(XMLDocument& document, XMLElement parent,
                                      std::string_view tag, std::string_view id,
                                      const char* createFailure, const char* appendFailure) {
    const XMLElement found = FindChildElementById(parent, tag, id);
    if (!found.IsEmpty()) {
        return found;
    }
    XMLElement made = document.CreateElement(tag);
    if (made.IsEmpty() || !made.SetAttribute("ID", id)) {
        document.ReportError(createFailure, kCacheReportLevel);
        return {};
    }
    if (!parent.AppendChild(made)) {
        document.ReportError(appendFailure, kCacheReportLevel);
        return {};
    }
    return made;
}

bool Keymaps::GetPresetData(XMLDocument& document, std::int32_t romId, std::int32_t preset,
                            XMLElement& element, bool create) {
    // Cleared first so that a false return never leaves an element from an earlier call in the
    // caller's variable.
    element = XMLElement();
    const XMLElement root = document.GetDocumentElement();
    if (root.IsEmpty()) {
        document.ReportError("Failed to get root element in LAYER_CACHE document",
                             kCacheReportLevel);
        return false;
    }
    const std::string romText = std::to_string(romId);
    const std::string presetText = std::to_string(preset);
    // Without create the document is never changed, so reading a preset that was never stored adds
    // nothing to the file.
    if (!create) {
        element =
            FindChildElementById(FindChildElementById(root, kSimm, romText), kPreset, presetText);
        return !element.IsEmpty();
    }
    // Looked up directly first so that NAME is set only on a SIMM made here; one already in the
    // file keeps its name. The PRESET below follows the same pattern.
    XMLElement simm = FindChildElementById(root, kSimm, romText);
    if (simm.IsEmpty()) {
        simm = FindOrAppendChild(document, root, kSimm, romText,
                                 "Failed to create SIMM element in LAYER_CACHE document",
                                 "Failed to append SIMM element in LAYER_CACHE document");
        if (simm.IsEmpty()) {
            return false;
        }
        // NAME is only for a reader of the file: lookups go by ID alone, and its result does not
        // change the return value.
        simm.SetAttribute("NAME", data_.RomName(romId));
    }
    element = FindChildElementById(simm, kPreset, presetText);
    if (element.IsEmpty()) {
        element = FindOrAppendChild(document, simm, kPreset, presetText,
                                    "Failed to create PRESET element in LAYER_CACHE document",
                                    "Failed to append PRESET element in LAYER_CACHE document");
        if (element.IsEmpty()) {
            return false;
        }
        element.SetAttribute("NAME", data_.LookupObjectName(kObjectPreset, romId, preset));
    }
    return true;
}

bool Keymaps::GetLayerCacheData(XMLDocument& document, std::int32_t romId, std::int32_t preset,
                                int layer, LayerData& data) {
    XMLElement element;
    if (!GetPresetData(document, romId, preset, element, false)) {
        return false;
    }
    // All six attributes must read. When any is missing, data is left as it was, and the false
    // return sends ReadLayer to the module.
    const XMLElement cached = FindChildElementById(element, kLayer, std::to_string(layer));
    // A layer missing one of its values (a hand-edited file) is read from the module again.
    const auto romIdValue = cached.ReadAttributeInt("SIMM");
    const auto instrument = cached.ReadAttributeInt("INSTRUMENT");
    const auto keyLow = cached.ReadAttributeInt("KEYLO");
    const auto keyHigh = cached.ReadAttributeInt("KEYHI");
    const auto nonTranspose = cached.ReadAttributeInt("NO_XPOSE");
    const auto transpose = cached.ReadAttributeInt("XPOSE");
    if (!romIdValue || !instrument || !keyLow || !keyHigh || !nonTranspose || !transpose) {
        return false;
    }
    data = LayerData{*romIdValue, *instrument, *keyLow, *keyHigh, *nonTranspose, *transpose};
    return true;
}

// With create the SIMM and PRESET are made on the first store. A LAYER with that number that is
// already there is reused and its attributes are overwritten. The chain of sets stops at the first
// failure, and the false return keeps ReadLayer from marking the cache changed.
bool Keymaps::SetLayerCacheData(XMLDocument& document, std::int32_t romId, std::int32_t preset,
                                int layer, const LayerData& data) {
    XMLElement element;
    if (!GetPresetData(document, romId, preset, element, true)) {
        return false;
    }
    XMLElement cached = FindOrAppendChild(document, element, kLayer, std::to_string(layer),
                                          "Failed to create LAYER in LAYER_CACHE document",
                                          "Failed to append LAYER in LAYER_CACHE document");
    return !cached.IsEmpty() && cached.SetAttribute("SIMM", data.romId) &&
           cached.SetAttribute("INSTRUMENT", data.instrument) &&
           cached.SetAttribute("KEYLO", data.keyLow) &&
           cached.SetAttribute("KEYHI", data.keyHigh) &&
           cached.SetAttribute("NO_XPOSE", data.nonTranspose) &&
           cached.SetAttribute("XPOSE", data.transpose);
}

// A preset has a single RIFF element found by its tag alone; its ID attribute holds the riff
// number, not an element identity.
bool Keymaps::GetRiffCacheData(XMLDocument& document, std::int32_t romId, std::int32_t preset,
                               RiffData& riff) {
    XMLElement element;
    if (!GetPresetData(document, romId, preset, element, false)) {
        return false;
    }
    const XMLElement cached = FindChildElement(element, kRiff);
    const auto riffRomId = cached.ReadAttributeInt("SIMM");
    const auto number = cached.ReadAttributeInt("ID");
    if (!riffRomId || !number) {
        return false;
    }
    riff.romId = *riffRomId;
    riff.number = *number;
    // The name the ROM's names give the riff now, not the one written when it was read.
    riff.name = data_.LookupObjectName(kObjectRiff, riff.romId, riff.number);
    return true;
}

// An existing RIFF element is reused, so a preset never gets a second one. It is made here rather
// than through FindOrAppendChild because it is not looked up by ID. The NAME written here is not
// read back.
bool Keymaps::SetRiffCacheData(XMLDocument& document, std::int32_t romId, std::int32_t preset,
                               const RiffData& riff) {
    XMLElement element;
    if (!GetPresetData(document, romId, preset, element, true)) {
        return false;
    }
    XMLElement cached = FindChildElement(element, kRiff);
    if (cached.IsEmpty()) {
        cached = document.CreateElement(kRiff);
        if (cached.IsEmpty()) {
            document.ReportError("Failed to create RIFF in LAYER_CACHE document",
                                 kCacheReportLevel);
            return false;
        }
        if (!element.AppendChild(cached)) {
            document.ReportError("Failed to append RIFF in LAYER_CACHE document",
                                 kCacheReportLevel);
            return false;
        }
    }
    return cached.SetAttribute("SIMM", riff.romId) && cached.SetAttribute("ID", riff.number) &&
           cached.SetAttribute("NAME", riff.name);
}

}  // namespace tonarch
