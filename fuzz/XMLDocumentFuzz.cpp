// Fuzz driver for the XML documents: whatever the bytes, loading must not crash; a document that
// loaded must write out as text that loads again and writes out the same, and walking and
// querying it must not crash either.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "xml/XMLDocument.h"
#include "xml/XMLEncoding.h"

namespace {

// Visits every node below node without recursion and asks each for what the system asks.
void Walk(const tonarch::XMLNode& top) {
    std::vector<tonarch::XMLNode> pending{top};
    while (!pending.empty()) {
        const tonarch::XMLNode node = pending.back();
        pending.pop_back();
        (void)node.GetNodeName();
        (void)node.GetNodeType();
        const tonarch::XMLElement element(node);
        (void)element.GetAttributeInt("ID");
        for (tonarch::XMLNode child = node.GetFirstChild(); !child.IsEmpty();
             child = child.GetNextSibling()) {
            pending.push_back(child);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    tonarch::XMLDocument first;
    first.Create();
    if (!first.LoadXML(tonarch::DecodeXMLBytes(input))) {
        (void)first.DescribeError("load");
        return 0;
    }
    const std::string written = first.GetXML();
    tonarch::XMLDocument second;
    second.Create();
    if (!second.LoadXML(written) || second.GetXML() != written) {
        std::abort();
    }
    Walk(first.AsNode());
    const tonarch::XMLElement root = first.GetDocumentElement();
    (void)root.GetNodeText();
    std::vector<tonarch::XMLElement> found;
    root.SelectElements("./*[@ID='1']/*", found);
    root.SelectElements("*/text()", found);
    return 0;
}
