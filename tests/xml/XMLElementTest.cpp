#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "xml/XMLDocument.h"

namespace tonarch {
namespace {

struct AttributeCase {
    const char* name;
    std::string text;
    std::int32_t number;
};

TEST(XMLElement, ReadsAttributesAsTextAndAsNumbers) {
    XMLDocument document;
    ASSERT_TRUE(document.Create());
    ASSERT_TRUE(document.LoadXML(
        "<E digits='12' word='word' blanks=' -7 ' half='12.5' upHalf='13.5' fraction='2.51' "
        "big='3000000000' lowest='-2147483648' empty='' mixed='12abc' sign='-'/>"));
    const XMLElement element = document.GetDocumentElement();
    const std::vector<AttributeCase> cases = {
        {"digits", "12", 12},
        {"missing", "", 0},
        {"word", "word", 0},
        {"blanks", " -7 ", -7},
        {"half", "12.5", 12},
        {"upHalf", "13.5", 14},
        {"fraction", "2.51", 3},
        {"big", "3000000000", 0},
        {"lowest", "-2147483648", -2147483647 - 1},
        {"empty", "", 0},
        {"mixed", "12abc", 0},
        {"sign", "-", 0},
    };
    for (const AttributeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(element.GetAttribute(c.name), c.text);
        EXPECT_EQ(element.GetAttributeInt(c.name), c.number);
    }
    EXPECT_FALSE(element.ReadAttributeInt("missing").has_value());
    EXPECT_FALSE(element.ReadAttributeInt("word").has_value());
    EXPECT_EQ(element.ReadAttributeInt("empty"), std::nullopt);
}

TEST(XMLElement, WritesNumbersAsDecimalTextAndRefusesBadNames) {
    XMLDocument document;
    ASSERT_TRUE(document.Create());
    XMLElement element = document.CreateElement("E");
    EXPECT_TRUE(element.SetAttribute("ID", 42));
    EXPECT_TRUE(element.SetAttribute("LOW", -5));
    EXPECT_TRUE(element.SetAttribute("NAME", "a \"quoted\" <name> & more"));
    EXPECT_TRUE(element.SetAttribute("ID", 43));  // replaced, not added
    EXPECT_FALSE(element.SetAttribute("two words", 1));
    EXPECT_FALSE(element.SetAttribute("", 1));
    EXPECT_FALSE(element.SetAttribute("1st", 1));
    EXPECT_EQ(element.GetAttribute("ID"), "43");
    EXPECT_EQ(element.GetAttributeInt("LOW"), -5);
    EXPECT_EQ(element.GetXML(),
              "<E ID=\"43\" LOW=\"-5\" NAME=\"a &quot;quoted&quot; &lt;name> &amp; more\"/>");

    // Written and read back, the text is the same.
    XMLDocument copy;
    ASSERT_TRUE(copy.Create());
    ASSERT_TRUE(copy.LoadXML(element.GetXML()));
    EXPECT_EQ(copy.GetDocumentElement().GetAttribute("NAME"), "a \"quoted\" <name> & more");
}

TEST(XMLElement, AttributeOperationsDoNothingOnOtherNodes) {
    XMLDocument document;
    ASSERT_TRUE(document.Create());
    ASSERT_TRUE(document.LoadXML("<E ID='1'>text</E>"));
    XMLElement text = document.GetDocumentElement().GetFirstChild();
    EXPECT_FALSE(text.IsElement());
    EXPECT_EQ(text.GetAttribute("ID"), "");
    EXPECT_FALSE(text.SetAttribute("ID", 2));
    EXPECT_EQ(text.GetNodeText(), "text");

    XMLElement empty;
    EXPECT_FALSE(empty.SetAttribute("ID", 2));
    EXPECT_EQ(empty.GetAttributeInt("ID"), 0);
}

}  // namespace
}  // namespace tonarch
