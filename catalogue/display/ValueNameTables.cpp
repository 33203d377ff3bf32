#include "catalogue/display/ValueNameTables.h"

#include <string_view>
#include <utility>
#include <vector>

#include "catalogue/display/ValueNameDefaults.h"
#include "resources/GlobalResources.h"
#include "services/GlobalConfigurations.h"
#include "services/Logger.h"

namespace tonarch {

namespace {

std::size_t IndexOf(ValueNameList list) {
    return static_cast<std::size_t>(list);
}

// The table built from the built-in names of one list and the user's names in document.
ValueNameTable BuildTable(const ValueNameListDefaults& defaults, GlobalResources* document) {
    std::map<int, std::string> overrides;
    if (document != nullptr) {
        document->GetNames(defaults.key, overrides);
    }
    ValueNameTable table{defaults.key, {}};
    // Registered so that the user finds the names in the document to change them.
    std::vector<std::pair<int, std::string_view>> registered;
    for (const ValueNameDefault& entry : defaults.entries) {
        if (const auto found = overrides.find(entry.value); found != overrides.end()) {
            table.names[entry.value] = found->second;
            continue;
        }
        table.names[entry.value] = std::string(entry.text);
        registered.emplace_back(entry.value, entry.text);
    }
    if (document != nullptr && !registered.empty() &&
        !document->SetNames(defaults.key, registered)) {
        for (const auto& [value, text] : registered) {
            TONARCH_LOG(kLogWarning,
                        "Failed to add the name of value %d of %s to the names document", value,
                        defaults.key);
        }
    }
    return table;
}

// The table holding the traditional wording of list when there is one and traditional is asked
// for; else list itself.
ValueNameList WordingFor(ValueNameList list, bool traditional) {
    if (!traditional) {
        return list;
    }
    switch (list) {
        case ValueNameList::LAYER_CORD_SOURCE:
            return ValueNameList::LAYER_CORD_SOURCE_TRAD;
        case ValueNameList::LAYER_LFO_RATE:
            return ValueNameList::LAYER_LFO_RATE_TRAD;
        case ValueNameList::PRESET_ARP_NOTE:
            return ValueNameList::PRESET_ARP_NOTE_TRAD;
        case ValueNameList::PRESET_ARP_DURATION:
            return ValueNameList::PRESET_ARP_DURATION_TRAD;
        default:
            return list;
    }
}

}  // namespace

std::string ValueNameTable::NameOf(std::int32_t value) const {
    const auto found = names.find(value);
    return found != names.end() ? found->second : std::string();
}

ValueNameTables::ValueNameTables() {
    Rebuild(nullptr);
}

void ValueNameTables::Rebuild(GlobalResources* document) {
    // In list order: the second PRESET_ARP_SYNC table then finds the names the first registered.
    for (const ValueNameListDefaults& defaults : AllValueNameDefaults()) {
        tables_[IndexOf(defaults.list)] = BuildTable(defaults, document);
    }
}

const ValueNameTable& ValueNameTables::Table(ValueNameList list) const {
    // The option is a read of the settings: only the note-value tables ask for it.
    const ValueNameList traditional = WordingFor(list, true);
    if (traditional == list || !GetConfigurations().GetBool(ConfigOption::UseTradNames)) {
        return StoredTable(list);
    }
    return StoredTable(traditional);
}

const ValueNameTable& ValueNameTables::StoredTable(ValueNameList list) const {
    static const ValueNameTable kNoTable;
    const std::size_t index = IndexOf(list);
    return index < tables_.size() ? tables_[index] : kNoTable;
}

std::string ValueNameTables::Name(ValueNameList list, std::int32_t value) const {
    return Table(list).NameOf(value);
}

}  // namespace tonarch
