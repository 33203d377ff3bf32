#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "xml/XMLDocument.h"

namespace tonarch {
namespace {

constexpr const char* kSimms =
    "<Proteus>"
    "<SIMMS>"
    "<SIMM ID='7'><Object ID='Preset'><Tooltip ID='12'>seven</Tooltip></Object></SIMM>"
    "<SIMM ID='07'>padded</SIMM>"
    "<SIMM ID='9' NAME='it&apos;s'>nine<!--c--></SIMM>"
    "<SIMM>no id</SIMM>"
    "</SIMMS>"
    "<NAME ID='12'>twelve</NAME>"
    "</Proteus>";

struct QueryCase {
    const char* query;
    XMLQueryVariables variables;
    bool understood;
    std::vector<std::string> texts;  // of the elements found, in order
};

TEST(XMLQuery, FindsChildrenByNameAndTextualId) {
    XMLDocument document;
    ASSERT_TRUE(document.Create());
    ASSERT_TRUE(document.LoadXML(kSimms));
    const XMLElement root = document.GetDocumentElement();
    const std::vector<QueryCase> cases = {
        {"./SIMMS", {}, true, {"sevenpaddednineno id"}},
        {"SIMMS/SIMM", {}, true, {"seven", "padded", "nine", "no id"}},
        {"./SIMMS/SIMM[@ID='7']", {}, true, {"seven"}},
        {"./SIMMS/SIMM[@ID=\"07\"]", {}, true, {"padded"}},  // text, not number
        {"./SIMMS/SIMM[@ID = '9' ][@NAME]", {}, true, {"nine"}},
        {"./SIMMS/SIMM[@ID]", {}, true, {"seven", "padded", "nine"}},
        {"./SIMMS/SIMM[@ID='8']", {}, true, {}},
        {"SIMMS/SIMM/Object[@ID='Preset']/Tooltip[@ID='12']", {}, true, {"seven"}},
        {"NAME[@ID='12']", {}, true, {"twelve"}},
        {".",
         {},
         true,
         {"sevenpaddednineno id"
          "twelve"}},
        {"./.",
         {},
         true,
         {"sevenpaddednineno id"
          "twelve"}},
        {"*", {}, true, {"sevenpaddednineno id", "twelve"}},
        {"SIMMS/SIMM/text()", {}, true, {}},  // text nodes only: nothing appended
        {"SIMMS/SIMM/comment()", {}, true, {}},
        {"SIMMS/SIMM[@NAME=$name]", {{"name", "it's"}}, true, {"nine"}},
        {"SIMMS/SIMM[@ID=$id]", {{"id", "7'] | //*[@ID='9"}}, true, {}},
        {"SIMMS/SIMM[@ID=$missing]", {}, false, {}},
        {"SIMMS/SIMM[@ID=7]", {}, false, {}},
        {"//SIMM", {}, false, {}},
        {"/Proteus", {}, false, {}},
        {"SIMMS/", {}, false, {}},
        {"../Proteus", {}, false, {}},
        {"SIMMS[1]", {}, false, {}},
        {"SIMMS/SIMM[@ID='7'", {}, false, {}},
        {"", {}, false, {}},
    };
    for (const QueryCase& c : cases) {
        SCOPED_TRACE(c.query);
        std::vector<XMLElement> found;
        EXPECT_EQ(root.SelectElements(c.query, found, c.variables), c.understood);
        std::vector<std::string> texts;
        for (const XMLElement& element : found) {
            texts.push_back(element.GetNodeText());
        }
        EXPECT_EQ(texts, c.texts);
        const XMLNode first = root.SelectSingleNode(c.query, c.variables);
        EXPECT_EQ(first.IsEmpty(),
                  c.texts.empty() && std::string(c.query).find("()") == std::string::npos);
    }
}

TEST(XMLQuery, SingleNodeCanBeText) {
    XMLDocument document;
    ASSERT_TRUE(document.Create());
    ASSERT_TRUE(document.LoadXML("<A>text<!--c--><B/></A>"));
    const XMLNode root = document.GetDocumentElement();
    EXPECT_EQ(root.SelectSingleNode("text()").GetNodeType(), kXMLTextNode);
    EXPECT_EQ(root.SelectSingleNode("comment()").GetNodeText(), "c");
    EXPECT_EQ(root.SelectSingleNode("node()").GetNodeText(), "text");
    EXPECT_EQ(document.AsNode().SelectSingleNode("A/B").GetNodeName(), "B");
}

}  // namespace
}  // namespace tonarch
