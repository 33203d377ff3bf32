#pragma once

#include "services/ObjectKindWord.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "resources/ColourScheme.h"
#include "resources/KeyRange.h"
#include "resources/ResourceDocument.h"

namespace tonarch {

class GlobalConfigurations;
class SettingsStore;

// What the user interface and the data layers share besides the options: the colour scheme, the
// four resource documents of the data folder (tooltips, key maps, name mappings, value names)
// and the names of the module's setups remembered per configuration. The application owns the
// one instance; Init at start, SaveAll at exit. User-interface thread only.
//
// Every map filled from a document keeps the first entry for a key and ignores later ones. Ids
// are compared as text, and names from outside (a configuration, a value list) are compared,
// never put into a query.
class GlobalResources {
public:
    // Texts that name the kind of a ROM object in the tooltips document, by kind 1 to 6.
    static constexpr int kFirstObjectKindText = 198;
    static constexpr int kUnknownObjectKindText = 204;

    GlobalResources(GlobalConfigurations& configurations, SettingsStore& settings);
    GlobalResources(const GlobalResources&) = delete;
    GlobalResources& operator=(const GlobalResources&) = delete;

    // Reads the colours, writes the description of the options into the data folder when it is
    // older than this version, and loads the four documents (or their default texts).
    void Init();
    // Writes every changed document into the data folder and releases the documents.
    void SaveAll();
    // Reads the colours again (after the Options dialog).
    void ReloadStyle();
    const ColourScheme& Colours() const { return colours_; }

    static std::filesystem::path FindDataFile(std::string_view name, bool forWriting);

    // The control's text from the string table; with long tooltips chosen (EnableTooltips 2),
    // the long tooltip of the tooltips document when it has one. Line ends are CR LF.
    std::string GetControlTooltip(int id);
    // Stores a long tooltip. Line ends do not matter: a text that differs from the current one
    // only in them is no change.
    void SetControlTooltip(int id, std::string_view text);
    // The tooltip of a ROM object (kind 1 preset to 6 riff), or empty. Line ends are CR LF.
    std::string GetObjectTooltip(int romId, int kind, int number);
    void SetObjectTooltip(int romId, int kind, int number, std::string_view text);

    // Adds the named key ranges of a ROM instrument, ordered by low key (ranges with the same low
    // key in the order of the file). A range with a key outside 0 to 127, or whose low key is
    // above its high key, is skipped. True when the instrument is in the document.
    bool GetKeymap(int romId, int instrument, std::vector<KeyRange>& ranges);

    // From the mappings document, for a device (a configuration name) and an object.
    bool GetControllerNames(std::string_view device, std::map<std::string, std::string>& names);
    bool GetMappings(std::string_view device, std::string_view object,
                     std::map<std::string, std::string>& mappings);
    bool GetSimmMappings(std::string_view device, std::string_view object, int romId,
                         std::map<std::string, std::string>& mappings);
    bool GetMappedName(std::string_view device, std::string_view object, int romId, int number,
                       std::string& name);

    // The user's names of the values of a value list. True when the document has the list.
    bool GetNames(std::string_view list, std::map<int, std::string>& names);
    // Stores the name of a value that has none yet; a value with a name keeps it. False when an
    // element cannot be made or appended.
    bool SetName(std::string_view list, int number, std::string_view name);
    // The same for many values of one list in one pass over it: a connection registers whole
    // lists of hundreds of names, and a pass for each name would cost the square of the list.
    bool SetNames(std::string_view list,
                  const std::vector<std::pair<int, std::string_view>>& names);

    // The whole mappings or names document as text, for the editors of the Options dialog, and
    // its replacement by an edited text. A text that does not parse is reported and changes
    // nothing.
    std::string GetMappingsXML() const { return mappings_.GetXML(); }
    std::string GetNamesXML() const { return names_.GetXML(); }
    bool SetMappingsXML(std::string_view xml) { return mappings_.ReplaceXML(xml); }
    bool SetNamesXML(std::string_view xml) { return names_.ReplaceXML(xml); }

    // The names of the module's setups by number, kept with the configuration's settings.
    void GetSetupNames(std::map<int, std::string>& names);
    void SetSetupName(int number, std::string_view name);

private:
    // The ROM object of the tooltips document, with the kind as its word.
    XMLElement FindObjectTooltip(int romId, int kind, int number);
    XMLElement FindMappingObject(std::string_view device, std::string_view object);
    XMLElement FindMappingSimm(std::string_view device, std::string_view object, int romId);
    bool CollectNames(const XMLElement& root, std::string_view list,
                      std::map<int, std::string>& names);
    void StoreTooltip(XMLElement owner, std::string_view text);
    std::string SetupNamesKey() const;

    GlobalConfigurations& configurations_;
    SettingsStore& settings_;
    ColourScheme colours_;
    ResourceDocument tooltips_;
    ResourceDocument keymaps_;
    ResourceDocument mappings_;
    ResourceDocument names_;
};

}  // namespace tonarch
