/*
 * Reads and writes the long tooltips of controls and ROM objects in the tooltips document. Text is
 * stored with LF line ends in one CDATA section and handed out with CR LF. A setter first compares
 * the new text with what is shown now, ignoring line ends, and returns without touching the
 * document when they match. Only then does it build any missing path of elements with
 * FindOrAppend, each failure reported with its own message, and replace the text through
 * StoreTooltip.
 */
#include <string>

#include "resources/GlobalResources.h"
#include "resources/LineEnds.h"
#include "services/GlobalConfigurations.h"
#include "services/StringTable.h"
#include "xml/XMLChildElements.h"

namespace tonarch {

namespace {

// EnableTooltips: 2 shows the long tooltips of the tooltips document.
constexpr std::uint32_t kLongTooltips = 2;

}  // namespace

std::string GlobalResources::GetControlTooltip(int id) {
    // The string-table text stays the result when short tooltips are chosen, when no Control
    // matches, or when the match holds no text.
    std::string tooltip = StringText(id);
    if (configurations_.GetNumber(ConfigOption::EnableTooltips) != kLongTooltips) {
        return tooltip;
    }
    const XMLElement root = tooltips_.Root();
    const XMLElement control =
        FindChildElementById(FindChildElement(root, "Controls"), "Control", std::to_string(id));
    // Only a text the document actually holds replaces the string-table one.
    if (const std::optional<std::string> text = ElementText(control)) {
        tooltip = WithCrLfLineEnds(*text);
    }
    return tooltip;
}

void GlobalResources::SetControlTooltip(int id, std::string_view text) {
    // Nothing is stored when the document does not exist or has no root element; Root reports the
    // latter.
    if (!tooltips_.Exists()) {
        return;
    }
    const XMLElement root = tooltips_.Root();
    if (root.IsEmpty()) {
        return;
    }
    // Compared with what the document holds (or the string table's text when it holds nothing),
    // whichever tooltips are shown at the moment.
    const std::string idText = std::to_string(id);
    const XMLElement existing =
        FindChildElementById(FindChildElement(root, "Controls"), "Control", idText);
    const std::string current = ElementText(existing).value_or(StringText(id));
    // A dialog that returns "a\r\nb" for a stored "a\nb" compares equal, so nothing is written and
    // the document stays unchanged.
    if (WithLfLineEnds(current) == WithLfLineEnds(text)) {
        return;
    }
    // Elements are made only once the text is known to differ, so closing an editor without edits
    // adds no empty Controls or Control element.
    const XMLElement controls = tooltips_.FindOrAppend(
        root, "Controls", std::nullopt, "Failed to create controls element in TOOLTIPS document",
        "Failed to append controls element to TOOLTIPS document");
    if (controls.IsEmpty()) {
        return;
    }
    const XMLElement control = tooltips_.FindOrAppend(
        controls, "Control", idText, "Failed to create control element in TOOLTIPS document",
        "Failed to append control element to TOOLTIPS document");
    if (!control.IsEmpty()) {
        StoreTooltip(control, text);
    }
}

// Only finds, never creates, so the getter leaves the document as it is.
XMLElement GlobalResources::FindObjectTooltip(int romId, int kind, int number) {
    const XMLElement simms = FindChildElement(tooltips_.Root(), "SIMMS");
    const XMLElement simm = FindChildElementById(simms, "SIMM", std::to_string(romId));
    const XMLElement object = FindChildElementById(simm, "Object", ObjectKindWord(kind));
    return FindChildElementById(object, "Tooltip", std::to_string(number));
}

std::string GlobalResources::GetObjectTooltip(int romId, int kind, int number) {
    // A missing tooltip yields an empty string, which has no line ends to convert.
    return WithCrLfLineEnds(ElementText(FindObjectTooltip(romId, kind, number)).value_or(""));
}

void GlobalResources::SetObjectTooltip(int romId, int kind, int number, std::string_view text) {
    if (!tooltips_.Exists()) {
        return;
    }
    const XMLElement root = tooltips_.Root();
    if (root.IsEmpty()) {
        return;
    }
    // Unlike controls there is no string-table fallback: a missing object tooltip counts as empty,
    // so setting an empty text where none exists does nothing.
    const std::string current = ElementText(FindObjectTooltip(romId, kind, number)).value_or("");
    if (WithLfLineEnds(current) == WithLfLineEnds(text)) {
        return;
    }
    const XMLElement simms = tooltips_.FindOrAppend(
        root, "SIMMS", std::nullopt, "Failed to create SIMMS element of TOOLTIPS document",
        "Failed to append SIMMS to TOOLTIPS document");
    if (simms.IsEmpty()) {
        return;
    }
    const XMLElement simm = tooltips_.FindOrAppend(
        simms, "SIMM", std::to_string(romId), "Failed to create SIMM element of TOOLTIPS document",
        "Failed to append SIMM to TOOLTIPS document");
    if (simm.IsEmpty()) {
        return;
    }
    const XMLElement object =
        tooltips_.FindOrAppend(simm, "Object", ObjectKindWord(kind),
                               "Failed to create object element of TOOLTIPS document",
                               "Failed to append new object to TOOLTIPS document");
    if (object.IsEmpty()) {
        return;
    }
    const XMLElement tooltip =
        tooltips_.FindOrAppend(object, "Tooltip", std::to_string(number),
                               "Failed to create Tooltip element of TOOLTIPS document",
                               "Failed to append new tooltip to TOOLTIPS document");
    if (!tooltip.IsEmpty()) {
        StoreTooltip(tooltip, text);
    }
}

// Puts text, with LF line ends, in place of the text of owner (every CDATA and text child, as
// ElementText reads them).
void GlobalResources::StoreTooltip(XMLElement owner, std::string_view text) {
    // The next sibling is read before any removal, so the walk goes on from the right node.
    for (XMLNode child = owner.GetFirstChild(); !child.IsEmpty();) {
        const XMLNode next = child.GetNextSibling();
        if (IsTextOfElement(child)) {
            owner.RemoveChild(child);
        }
        child = next;
    }
    // One CDATA section holds the whole text, so characters such as < and & need no escaping.
    const XMLCDATASection section = tooltips_.Document().CreateCDATASection(WithLfLineEnds(text));
    if (section.IsEmpty()) {
        tooltips_.ReportError("Failed to create tooltip text of TOOLTIPS document");
        return;
    }
    if (!owner.AppendChild(section)) {
        tooltips_.ReportError("Failed to append tooltip text to TOOLTIPS document");
        return;
    }
    // The document is marked only after the new text is in place.
    tooltips_.MarkChanged();
}

}  // namespace tonarch
