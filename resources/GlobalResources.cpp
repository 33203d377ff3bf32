/*
 * Builds and drives the shared resources: each of the four documents is given its file name,
 * default XML text and failure messages. Init loads them in a fixed order after reading the
 * colours and placing the description file, and SaveAll writes and releases them in the same
 * order. The FindDataFile member only forwards to the free function of the data files.
 */
#include "resources/GlobalResources.h"

#include "resources/DataFiles.h"
#include "services/GlobalConfigurations.h"
#include "services/StringTable.h"

namespace tonarch {

namespace {

// The tooltips and names documents share the Proteus root tag; only their file names and messages
// tell them apart.
constexpr ResourceDocumentTexts kTooltips = {
    "Tooltips.xml",
    "<?xml version='1.0' ?><Proteus></Proteus>",
    "Failed to create TOOLTIPS document",
    "Failed to load default TOOLTIPS document",
    "Failed to load TOOLTIPS document",
    "Failed to save TOOLTIPS document",
    "Failed to get root element of TOOLTIPS document",
};

constexpr ResourceDocumentTexts kKeymaps = {
    "Keymaps.xml",
    "<?xml version='1.0' ?><KeyMaps></KeyMaps>",
    "Failed to create KEYMAP document",
    "Failed to load default KEYMAP document",
    "Failed to load KEYMAP document",
    "Failed to save KEYMAPS document",
    "Failed to get root element of KEYMAPS document",
};

constexpr ResourceDocumentTexts kMappings = {
    "Mappings.xml",
    "<?xml version='1.0' ?><Mappings></Mappings>",
    "Failed to create MAPPINGS document",
    "Failed to load default MAPPINGS document",
    "Failed to load MAPPINGS document",
    "Failed to save MAPPINGS document",
    "Failed to get root element of MAPPINGS document",
};

constexpr ResourceDocumentTexts kNames = {
    "Names.xml",
    "<?xml version='1.0' ?><Proteus></Proteus>",
    "Failed to create NAMES document",
    "Failed to load default NAMES document",
    "Failed to load NAMES document",
    "Failed to save NAMES document",
    "Failed to get root element of NAMES document",
};

}  // namespace

// Each ResourceDocument copies its texts; the string_views point at string literals, which live
// for the whole program.
GlobalResources::GlobalResources(GlobalConfigurations& configurations, SettingsStore& settings)
    : configurations_(configurations),
      settings_(settings),
      tooltips_(kTooltips),
      keymaps_(kKeymaps),
      mappings_(kMappings),
      names_(kNames) {}

void GlobalResources::Init() {
    ReloadStyle();
    // Asked for writing so that the data folder is made and a path comes back even when no copy
    // exists yet. Its parent folder is what the configurations are told.
    const std::filesystem::path description = FindDataFile(kDescriptionFileName, true);
    if (!description.empty()) {
        configurations_.UpdateDescriptionFile(description.parent_path());
    }
    // A document without a file gets its default text and is marked changed, so SaveAll writes it
    // out.
    tooltips_.Load();
    keymaps_.Load();
    mappings_.Load();
    names_.Load();
}

void GlobalResources::SaveAll() {
    tooltips_.SaveAndRelease();
    keymaps_.SaveAndRelease();
    mappings_.SaveAndRelease();
    names_.SaveAndRelease();
}

void GlobalResources::ReloadStyle() {
    colours_ = ReadColourScheme(configurations_);
}

// The qualified name is needed: unqualified, FindDataFile inside the class would find this member
// and call itself.
std::filesystem::path GlobalResources::FindDataFile(std::string_view name, bool forWriting) {
    return tonarch::FindDataFile(name, forWriting);
}

}  // namespace tonarch
