#include "xml/XMLChildElements.h"

#include <string>

namespace tonarch {

namespace {

bool IsElementCalled(const XMLNode& node, std::string_view tag) {
    return node.GetNodeType() == kXMLElementNode && node.GetNodeName() == tag;
}

}  // namespace

XMLElement FindChildElement(const XMLNode& parent, std::string_view tag) {
    for (XMLNode child = parent.GetFirstChild(); !child.IsEmpty(); child = child.GetNextSibling()) {
        if (IsElementCalled(child, tag)) {
            return child;
        }
    }
    return {};
}

XMLElement FindChildElementById(const XMLNode& parent, std::string_view tag, std::string_view id) {
    for (XMLNode child = parent.GetFirstChild(); !child.IsEmpty(); child = child.GetNextSibling()) {
        if (IsElementCalled(child, tag)) {
            const XMLElement element(child);
            if (element.HasAttribute("ID") && element.GetAttribute("ID") == id) {
                return element;
            }
        }
    }
    return {};
}

std::optional<std::string> LastCDATAText(const XMLNode& node) {
    XMLNode last;
    for (XMLNode child = node.GetFirstChild(); !child.IsEmpty(); child = child.GetNextSibling()) {
        if (child.GetNodeType() == kXMLCDATASectionNode) {
            last = child;
        }
    }
    if (last.IsEmpty()) {
        return std::nullopt;
    }
    return last.GetNodeText();
}

}  // namespace tonarch
