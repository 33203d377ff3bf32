/*
 * Reads the key maps, mappings and names documents, and adds value names. Look-ups are chains of
 * FindChildElementById and FindChildElement calls that pass each result, possibly empty, on to the
 * next step and check only the last. Entries go into the caller's maps with emplace, so the first
 * element for a key wins and keys the map already held are kept. SetNames is the only writer here:
 * it reads the list once, works out which values still lack a name, and appends only those.
 */
#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "resources/GlobalResources.h"
#include "services/Logger.h"
#include "xml/XMLChildElements.h"

namespace tonarch {

namespace {

constexpr std::int32_t kHighestKey = 127;

// Adds the ID and text of every child element called tag; the first of an ID wins.
void CollectTextById(const XMLElement& parent, std::string_view tag,
                     std::map<std::string, std::string>& entries) {
    // The node-type check skips text and other non-element nodes between the children.
    for (XMLNode child = parent.GetFirstChild(); !child.IsEmpty(); child = child.GetNextSibling()) {
        if (child.GetNodeType() == kXMLElementNode && child.GetNodeName() == tag) {
            const XMLElement element(child);
            // emplace leaves an existing key alone: of two CONTROLLER elements with ID "7", the
            // first text stays, and so does any entry the caller's map already held.
            entries.emplace(element.GetAttribute("ID"), element.GetNodeText());
        }
    }
}

bool IsKey(std::optional<std::int32_t> key) {
    // A missing or non-numeric attribute gives nullopt and fails here, just as -1 or 128 do.
    return key && *key >= 0 && *key <= kHighestKey;
}

}  // namespace

bool GlobalResources::GetKeymap(int romId, int instrument, std::vector<KeyRange>& ranges) {
    // IDs are matched as decimal text from std::to_string, so an ID written "07" in the file does
    // not match instrument 7.
    const XMLElement simm = FindChildElementById(keymaps_.Root(), "SIMM", std::to_string(romId));
    const XMLElement found = FindChildElementById(FindChildElement(simm, "INSTRUMENTS"),
                                                  "INSTRUMENT", std::to_string(instrument));
    if (found.IsEmpty()) {
        return false;
    }
    for (XMLNode child = found.GetFirstChild(); !child.IsEmpty(); child = child.GetNextSibling()) {
        if (child.GetNodeType() != kXMLElementNode || child.GetNodeName() != "KEY") {
            continue;
        }
        const XMLElement key(child);
        const std::optional<std::int32_t> low = key.ReadAttributeInt("KEYLO");
        const std::optional<std::int32_t> high = key.ReadAttributeInt("KEYHI");
        // *low and *high are read only after IsKey has confirmed both hold a value. KEYLO 60 with
        // KEYHI 48 is skipped.
        if (!IsKey(low) || !IsKey(high) || *low > *high) {
            TONARCH_LOG(kLogInfo, "Keymap of instrument %d:%d skips the key range \"%s\"-\"%s\"",
                        romId, instrument, key.GetAttribute("KEYLO"), key.GetAttribute("KEYHI"));
            continue;
        }
        KeyRange range{*low, *high, key.GetNodeText()};
        // upper_bound places the range after every range with the same or lower low key, keeping
        // ties in file order. Inserting low 36 into lows 24, 36, 48 puts it just before 48. This
        // holds only when the caller's ranges are already sorted by low.
        const auto place = std::upper_bound(
            ranges.begin(), ranges.end(), range.low,
            [](std::int32_t value, const KeyRange& other) { return value < other.low; });
        ranges.insert(place, std::move(range));
    }
    // True even when every KEY was skipped, because the instrument itself was found.
    return true;
}

XMLElement GlobalResources::FindMappingObject(std::string_view device, std::string_view object) {
    const XMLElement found = FindChildElementById(mappings_.Root(), "DEVICE", device);
    return FindChildElementById(found, "OBJECT", object);
}

XMLElement GlobalResources::FindMappingSimm(std::string_view device, std::string_view object,
                                            int romId) {
    return FindChildElementById(FindMappingObject(device, object), "SIMM", std::to_string(romId));
}

bool GlobalResources::GetControllerNames(std::string_view device,
                                         std::map<std::string, std::string>& names) {
    const XMLElement controllers =
        FindChildElement(FindChildElementById(mappings_.Root(), "DEVICE", device), "CONTROLLERS");
    if (controllers.IsEmpty()) {
        return false;
    }
    CollectTextById(controllers, "CONTROLLER", names);
    return true;
}

bool GlobalResources::GetMappings(std::string_view device, std::string_view object,
                                  std::map<std::string, std::string>& mappings) {
    // True even when the device or object is missing; callers can only see that by an unchanged
    // map.
    CollectTextById(FindMappingObject(device, object), "MAPPING", mappings);
    return true;
}

bool GlobalResources::GetSimmMappings(std::string_view device, std::string_view object, int romId,
                                      std::map<std::string, std::string>& mappings) {
    // The chain runs device, object, SIMM by ROM id, then MAPPINGS; like GetMappings, this returns
    // true whether or not any of them exists.
    CollectTextById(FindChildElement(FindMappingSimm(device, object, romId), "MAPPINGS"), "MAPPING",
                    mappings);
    return true;
}

bool GlobalResources::GetMappedName(std::string_view device, std::string_view object, int romId,
                                    int number, std::string& name) {
    const XMLElement found =
        FindChildElementById(FindChildElement(FindMappingSimm(device, object, romId), "NAMES"),
                             "NAME", std::to_string(number));
    if (found.IsEmpty()) {
        return false;
    }
    name = found.GetNodeText();
    return true;
}

bool GlobalResources::CollectNames(const XMLElement& root, std::string_view list,
                                   std::map<int, std::string>& names) {
    const XMLElement function =
        FindChildElementById(FindChildElement(root, "FUNCTIONS"), "FUNCTION", list);
    if (function.IsEmpty()) {
        return false;
    }
    for (XMLNode child = function.GetFirstChild(); !child.IsEmpty();
         child = child.GetNextSibling()) {
        if (child.GetNodeType() != kXMLElementNode || child.GetNodeName() != "NAME") {
            continue;
        }
        const XMLElement name(child);
        // A NAME without a numeric ID names no value (rather than value 0).
        if (const std::optional<std::int32_t> value = name.ReadAttributeInt("ID")) {
            names.emplace(*value, name.GetNodeText());
        }
    }
    // True whenever the FUNCTION exists, even if it holds no NAME with a usable ID.
    return true;
}

bool GlobalResources::GetNames(std::string_view list, std::map<int, std::string>& names) {
    return CollectNames(names_.Root(), list, names);
}

bool GlobalResources::SetName(std::string_view list, int number, std::string_view name) {
    // A single name goes through the batch path, so both follow one rule for duplicates and
    // existing names.
    return SetNames(list, {{number, name}});
}

bool GlobalResources::SetNames(std::string_view list,
                               const std::vector<std::pair<int, std::string_view>>& names) {
    const XMLElement root = names_.Root();
    if (root.IsEmpty()) {
        return true;  // reported by Root(), or there is no document
    }
    // As SetName one after the other: a value with a name keeps it, and of two names given for
    // one value the first is stored.
    std::map<int, std::string> named;
    // named starts as the list's current names, and each given pair tries to claim its value in
    // it. Given (3,"A") then (3,"B") with 3 unnamed, only (3,"A") becomes missing.
    CollectNames(root, list, named);
    std::vector<std::pair<int, std::string_view>> missing;
    for (const auto& [number, name] : names) {
        if (named.emplace(number, name).second) {
            missing.emplace_back(number, name);
        }
    }
    // With nothing to add, no FUNCTIONS or FUNCTION element is made, so the document is not marked
    // changed.
    if (missing.empty()) {
        return true;
    }
    // FindOrAppend is called without messages, so failures are only logged; a newly made FUNCTIONS
    // or FUNCTION marks the document changed by itself.
    const XMLElement functions = names_.FindOrAppend(root, "FUNCTIONS", std::nullopt);
    XMLElement function =
        functions.IsEmpty() ? XMLElement() : names_.FindOrAppend(functions, "FUNCTION", list);
    if (function.IsEmpty()) {
        return false;
    }
    for (const auto& [number, name] : missing) {
        XMLElement made = names_.Document().CreateElement("NAME");
        if (made.IsEmpty() || !made.SetAttribute("ID", number)) {
            return false;
        }
        made.SetNodeText(name);
        if (!function.AppendChild(made)) {
            return false;
        }
        // The document is marked after each append, so names appended before a later failure are
        // still saved.
        names_.MarkChanged();
    }
    return true;
}

}  // namespace tonarch
