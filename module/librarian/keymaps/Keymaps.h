#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include "module/librarian/keymaps/KeyMapData.h"
#include "module/transfers/DumpTransfers.h"
#include "xml/XMLDocument.h"
#include "xml/XMLElement.h"

namespace tonarch {

class ModuleLink;
class ProteusData;

// What each key of every preset plays, for the instrument definition export: the keymaps of
// the ROM instruments from the keymap resource document, each layer's instrument, key range and
// transposition from the module, and the beat parts' trigger keys. Reading four layers of every
// preset takes long, so the layer data are kept in the keymap cache ("KeymapCache.xml" in the
// data folder; the built-in virtual module's is "Virtual Module KeymapCache.xml") between runs. The
// cache keeps what it read, also after a user preset was edited on the module: reading again
// (SetRereadLayers) brings it up to date. It asks the module over the module link and its dump
// transfers; it also writes the instrument definition file the keymaps are for.
class Keymaps {
public:
    static constexpr std::string_view kCacheFileName = "KeymapCache.xml";
    static constexpr std::string_view kCacheDocumentText =
        "<?xml version='1.0' ?><Proteus></Proteus>";

    // What the last collection did.
    struct Statistics {
        int presets = 0;            // presets looked at
        int presetsFromModule = 0;  // of them, presets with a layer or riff read from the module
        int layersRead = 0;
        int riffsRead = 0;
        int keymaps = 0;  // presets that got a keymap
    };

    Keymaps(ModuleLink& link, ProteusData& data, DumpTransfers& dumps)
        : link_(link), data_(data), dumps_(dumps) {}

    // Kind 0 and one range a key, named with its note name ("C3" for 60).
    bool CreateDiatonicKeymap(KeyMapData& map);
    // Kind 2: the trigger key of each of the 24 beat parts, named by the part, moved by the beat
    // trigger offset. Puts the beat layer selection back on every way out, so that the module is
    // never left on another beat part. False when a request fails.
    bool CreateBeatKeymap(KeyMapData& map);

    // Loads the keymap cache into the document the collection works on. A file that cannot be
    // read is set aside (renamed beside itself) and the cache starts again from nothing.
    // Failures are logged; the collection then goes on without a cache.
    bool OpenKeymapCache();
    XMLDocument& CacheDocument() { return cache_; }

    // The PRESET element of ROM romId's preset in document; with create, missing SIMM and PRESET
    // elements are made. True when the element is there.
    bool GetPresetData(XMLDocument& document, std::int32_t romId, std::int32_t preset,
                       XMLElement& element, bool create);
    // A layer's data from the cache: true when the preset has that layer with all of its values.
    bool GetLayerCacheData(XMLDocument& document, std::int32_t romId, std::int32_t preset,
                           int layer, LayerData& data);
    bool SetLayerCacheData(XMLDocument& document, std::int32_t romId, std::int32_t preset,
                           int layer, const LayerData& data);
    // The preset's riff from the cache; its name is the one the ROM's names give it.
    bool GetRiffCacheData(XMLDocument& document, std::int32_t romId, std::int32_t preset,
                          RiffData& riff);
    bool SetRiffCacheData(XMLDocument& document, std::int32_t romId, std::int32_t preset,
                          const RiffData& riff);

    // The keymap of every preset of every ROM and the user bank that has an instrument with a
    // keymap or (with saveBeats) a beat riff. With onlyUniqueUserPresets, user presets named in
    // names are passed over. False when a module read fails; what was read by then stays in the
    // cache.
    bool CollectKeymapData(bool saveBeats, bool onlyUniqueUserPresets,
                           const std::set<std::string>& names, PresetKeymaps& out);
    // The merged keymap of one preset, from the cache or the module as the collection takes it;
    // hasKeymap tells whether the collection would keep it.
    bool CollectPresetKeymap(std::int32_t romId, std::int32_t preset, bool saveBeats,
                             KeyMapData& merged, bool& hasKeymap);

    // The names of every ROM preset (the user bank's not counted): a user preset named exactly
    // like one of them is left out of an instrument definition that wants unique names.
    std::set<std::string> InstrumentNamesToSkip() const;
    // Writes an instrument definition file for the Sonar sequencer (module/
    // InstrumentDefinitionExport.h). False when the keymaps cannot be collected (no file is
    // written) or the file cannot be written (shown to the user; a file already there stays as
    // it was).
    bool SaveInstrumentDefinition(const std::filesystem::path& path, const std::string& deviceName,
                                  bool onlyUniqueUserPresets, bool includeNoCategory,
                                  bool includeKeymaps, bool includeBeats);

    // Whether the next collections read every layer and riff from the module, even when the
    // cache has them, and keep what they read.
    void SetRereadLayers(bool reread) { reread_ = reread; }
    const Statistics& LastCollection() const { return statistics_; }

    // Where the cache is read from (the user's copy, else an installed one; empty when there is
    // none) and written to.
    static std::filesystem::path CacheFileToRead();
    static std::filesystem::path CacheFileToWrite();

private:
    // The beat and diatonic maps every preset of one collection shares.
    struct SharedMaps {
        bool saveBeats = false;
        KeyMapData beats;
        KeyMapData diatonic;
    };
    bool PrepareSharedMaps(bool saveBeats, SharedMaps& shared);
    // One preset's merged map; false when a module read fails.
    bool PresetKeymap(const SharedMaps& shared, std::int32_t romId, std::int32_t preset,
                      KeyMapData& merged, bool& hasKeymap);
    bool ReadLayer(std::int32_t romId, std::int32_t preset, int layer, LayerData& data,
                   bool& fromModule);
    bool ReadRiff(std::int32_t romId, std::int32_t preset, RiffData& riff, bool& fromModule);
    // Writes the cache when it changed; failures are logged.
    void SaveCacheIfChanged();
    void SetAsideDamagedCache(const std::filesystem::path& path);
    XMLElement FindOrAppendChild(XMLDocument& document, XMLElement parent, std::string_view tag,
                                 std::string_view id, const char* createFailure,
                                 const char* appendFailure);

    ModuleLink& link_;
    ProteusData& data_;
    DumpTransfers& dumps_;
    XMLDocument cache_;
    bool cacheChanged_ = false;
    bool reread_ = false;
    Statistics statistics_;
};

}  // namespace tonarch
