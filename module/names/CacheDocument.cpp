/*
 * Converts between the cache XML and the in-memory name sets and parameter tables. On writing,
 * each object kind gets a plural element with one indexed element per name, and each parameter
 * gets an element named after it carrying either its range or its value. On reading, child
 * elements are matched by tag, and every number passes through Low16, so what is written reads
 * back the same. ReadSimmCounts gives the per-kind counts that ReadSimmNames uses to choose which
 * kinds to read. Each name read passes through CacheName, so a second write and read leaves it
 * unchanged.
 */
#include "module/names/CacheDocument.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "catalogue/parameters/RomIdCompanion.h"
#include "platform/text/Format.h"
#include "platform/text/TextCodec.h"
#include "xml/XMLChildElements.h"
#include "xml/XMLDocument.h"

namespace tonarch {

namespace {

// The ranges-form attributes, in the order WriteRange sets them; ReadRange reads the same names.
constexpr std::string_view kMinimumAttribute = "MIN_VALUE";
constexpr std::string_view kMaximumAttribute = "MAX_VALUE";
constexpr std::string_view kDefaultAttribute = "DEFAULT";
constexpr std::string_view kReadOnlyAttribute = "READ_ONLY";
constexpr std::string_view kValueAttribute = "VALUE";

// Module names are padded with blanks; the blanks carry nothing, and a name of blanks only would
// otherwise become a white-space text node.
std::string_view WithoutTrailingBlanks(std::string_view text) {
    // Any of the six white-space characters counts as a blank: "Piano  \t" becomes "Piano", and "
    // " finds nothing (npos), giving an empty view.
    const std::size_t end = text.find_last_not_of(" \t\r\n\v\f");
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

// A name as the cache holds it from now on: what a hand edit put there that the next rewrite
// would not keep the same is made so at once (a byte that is not UTF-8 becomes U+FFFD, a control
// character such as a form feed a blank, the name is cut to a module name's length, and the
// blanks that cut leaves at its end go), so that reading, writing and reading again agree.
std::string CacheName(std::string_view text) {
    constexpr char32_t kFirstPrintable = 0x20;
    constexpr char32_t kDelete = 0x7F;
    std::string name;
    name.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        char32_t c = 0;
        NextCodePoint(text, pos, c);  // an invalid sequence leaves U+FFFD in c
        // Code points below 0x20, and DEL (0x7F), become a blank: "Lead\fPad" becomes "Lead Pad".
        AppendUtf8(name, c < kFirstPrintable || c == kDelete ? U' ' : c);
    }
    // The cut comes after the blanks are made, so it can leave blanks at the end of the kept part;
    // trimming them afterwards lets a second pass return the same text.
    return std::string(WithoutTrailingBlanks(TruncateToChars(name, _SimmData::kNameLength)));
}

// The tag of a kind's container: an element name "PRESET" gives "PRESETS".
std::string PluralOf(int kind) {
    return std::string(ObjectKindElement(kind)) + "S";
}

// The writers create elements through the owner document, so a detached element, or a node that is
// not an element, is refused.
bool InDocument(const XMLElement& element) {
    return element.IsElement() && element.GetOwnerDocument().Exists();
}

// The child elements of parent by tag, the first of each name, so that a table is matched
// against a document in one pass over each.
std::unordered_map<std::string, XMLElement> ChildElementsByName(const XMLElement& parent) {
    std::vector<XMLElement> children;
    parent.GetChildElements(children);
    std::unordered_map<std::string, XMLElement> byName;
    byName.reserve(children.size());
    for (XMLElement& child : children) {
        // try_emplace keeps the first child of each name; a later duplicate is neither stored nor
        // moved from.
        byName.try_emplace(child.GetNodeName(), std::move(child));
    }
    return byName;
}

bool WriteRange(XMLElement& element, const Parameter& record) {
    // The && chain stops at the first attribute that fails, which can leave the element partly
    // written; WriteParameters then returns false.
    return element.SetAttribute(kMinimumAttribute, Low16(record.minimum)) &&
           element.SetAttribute(kMaximumAttribute, Low16(record.maximum)) &&
           element.SetAttribute(kDefaultAttribute, Low16(record.defaultValue)) &&
           element.SetAttribute(kReadOnlyAttribute, record.readOnly ? 1 : 0);
}

bool WriteValue(XMLElement& element, const Parameter& record) {
    if (!element.SetAttribute(kValueAttribute, Low16(record.value))) {
        return false;
    }
    // A parameter without a ROM id companion (-1) carries VALUE only; the others also carry their
    // romId under SIMM_ID.
    return RomIdCompanion(record) == -1 ||
           element.SetAttribute(kSimmIdAttribute, Low16(record.romId));
}

void ReadRange(const XMLElement& element, Parameter& record) {
    record.minimum = ReadCacheNumber(element, kMinimumAttribute);
    record.maximum = ReadCacheNumber(element, kMaximumAttribute);
    record.defaultValue = ReadCacheNumber(element, kDefaultAttribute);
    record.readOnly = ReadCacheNumber(element, kReadOnlyAttribute) != 0;
}

void ReadValue(const XMLElement& element, Parameter& record) {
    // The value in memory becomes previousValue before it is replaced; romId keeps a previous copy
    // in the same way, but only for companion parameters.
    record.previousValue = record.value;
    record.value = ReadCacheNumber(element, kValueAttribute);
    if (RomIdCompanion(record) != -1) {
        record.previousRomId = record.romId;
        record.romId = ReadCacheNumber(element, kSimmIdAttribute);
    }
}

}  // namespace

std::int32_t ReadCacheNumber(const XMLElement& element, std::string_view attribute) {
    // Cut to 16 bits on reading as well as on writing: 70000 reads as 4464, and 65535 as -1.
    return Low16(element.GetAttributeInt(attribute));
}

bool WriteObjectNames(const _SimmData& data, int kind, XMLElement& parent) {
    // A kind with no name set in data fails before anything is appended to parent.
    const _SimmData::SimmNameSet* names = data.Names(kind);
    if (names == nullptr || !InDocument(parent)) {
        return false;
    }
    XMLDocument document = parent.GetOwnerDocument();
    XMLElement plural = document.CreateElement(PluralOf(kind));
    if (plural.IsEmpty() || !parent.AppendChild(plural)) {
        return true;
    }
    const std::string_view tag = ObjectKindElement(kind);
    // The loop index is written as SIMM_ID, so ReadObjectNames puts each name back at the same
    // index. An element that cannot be created is skipped, leaving a gap in the indices.
    for (std::int32_t index = 0; index < names->Count(); ++index) {
        XMLElement element = document.CreateElement(tag);
        if (element.IsEmpty()) {
            continue;
        }
        element.SetAttribute(kSimmIdAttribute, index);
        // Trimmed on writing too, so a name of blanks only never becomes a white-space text node.
        element.SetNodeText(WithoutTrailingBlanks(names->Name(index)));
        plural.AppendChild(element);
    }
    return true;
}

std::int32_t CountObjectElements(const XMLElement& simm, int kind) {
    // An invalid kind counts 0 without looking at simm.
    if (!IsObjectKind(kind)) {
        return 0;
    }
    const XMLElement plural = FindChildElement(simm, PluralOf(kind));
    const std::string_view tag = ObjectKindElement(kind);
    std::int32_t count = 0;
    for (XMLNode child = plural.GetFirstChild(); !child.IsEmpty(); child = child.GetNextSibling()) {
        // Only element nodes with the kind's tag add 1; text nodes, comments and other tags add 0.
        count += child.GetNodeType() == kXMLElementNode && child.GetNodeName() == tag;
    }
    return count;
}

bool ReadObjectNames(_SimmData& data, int kind, const XMLElement& simm) {
    _SimmData::SimmNameSet* names = data.Names(kind);
    if (names == nullptr || !simm.IsElement()) {
        return false;
    }
    const XMLElement plural = FindChildElement(simm, PluralOf(kind));
    const std::string_view tag = ObjectKindElement(kind);
    for (XMLNode child = plural.GetFirstChild(); !child.IsEmpty(); child = child.GetNextSibling()) {
        if (child.GetNodeType() != kXMLElementNode || child.GetNodeName() != tag) {
            continue;
        }
        const XMLElement element(child);
        // SIMM_ID gives the index in the name set; the text passes through CacheName, which cleans
        // and cuts it.
        names->SetName(ReadCacheNumber(element, kSimmIdAttribute),
                       CacheName(element.GetNodeText()));
    }
    return true;
}

SimmEntry ReadSimmCounts(const XMLElement& simm, bool withArps) {
    SimmEntry entry;
    entry.id = ReadCacheNumber(simm, kSimmIdAttribute);
    entry.presets = CountObjectElements(simm, kObjectPreset);
    entry.instruments = CountObjectElements(simm, kObjectInstrument);
    // Without arps the count is 0, so ReadSimmNames skips that kind.
    entry.arps = withArps ? CountObjectElements(simm, kObjectArp) : 0;
    entry.setups = CountObjectElements(simm, kObjectSetup);
    entry.demos = CountObjectElements(simm, kObjectDemo);
    entry.riffs = CountObjectElements(simm, kObjectRiff);
    return entry;
}

bool ReadSimmNames(_SimmData& data, const XMLElement& simm, const SimmEntry& counts,
                   int& failedKind) {
    for (int kind = kFirstObjectKind; kind <= kLastObjectKind; ++kind) {
        // Kinds with a count of 0 are not read, and their name sets in data stay as they were. The
        // first kind that fails stops the loop, but kinds read before it are already stored.
        if (counts.CountOf(kind) > 0 && !ReadObjectNames(data, kind, simm)) {
            failedKind = kind;
            return false;
        }
    }
    return true;
}

bool WriteParameters(const ParameterTable& table, XMLElement& parent, ParameterForm form,
                     const std::function<bool(const Parameter&)>& include) {
    if (!InDocument(parent)) {
        return false;
    }
    XMLDocument document = parent.GetOwnerDocument();
    for (const auto& [number, record] : table) {
        // An empty include writes every record.
        if (include && !include(record)) {
            continue;
        }
        XMLElement element = document.CreateElement(record.name);
        // The parameter's name becomes the element's tag. Elements appended before a failure stay
        // in parent.
        if (element.IsEmpty() || !parent.AppendChild(element)) {
            return false;
        }
        const bool written = form == ParameterForm::kRanges ? WriteRange(element, record)
                                                            : WriteValue(element, record);
        if (!written) {
            return false;
        }
    }
    return true;
}

bool ReadParameters(ParameterTable& table, const XMLElement& parent, ParameterForm form,
                    const ParameterReadHooks& hooks) {
    if (!parent.IsElement()) {
        return false;
    }
    // Built once, so each record is found by one hash lookup rather than a walk over the children.
    const std::unordered_map<std::string, XMLElement> elements = ChildElementsByName(parent);
    for (auto& [number, record] : table) {
        const auto found = elements.find(std::string(record.name));
        // In ranges form, a missing element goes to hooks.missing so the caller can ask for that
        // range. In values form, a missing element leaves the record untouched and no hook is
        // called.
        if (form == ParameterForm::kRanges) {
            if (found != elements.end()) {
                ReadRange(found->second, record);
            } else if (hooks.missing) {
                hooks.missing(record);
            }
        } else if (found != elements.end()) {
            ReadValue(found->second, record);
            if (hooks.loaded) {
                hooks.loaded(record);
            }
        }
        // Called once per record whatever was found, so a progress sized to the table ends full.
        if (hooks.step) {
            hooks.step();
        }
    }
    return true;
}

}  // namespace tonarch
