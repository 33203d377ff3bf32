/*
 * Checks what the resources read from and write to the tooltip, keymap, mapping and names
 * documents. This covers which elements and IDs a lookup follows, how text is trimmed, converted
 * or filtered, and that a save rewrites a file only after a real change, in an exact expected
 * form. Each test writes a document into the data folder, starts the resources, and often saves
 * and reads the file or its identity back.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ResourcesFixture.h"
#include "services/StringTable.h"

namespace tonarch {
namespace {

// Control 141 holds a newline inside CDATA, and control 143 holds two adjacent CDATA sections.
// There is no control 142.
constexpr const char* kTooltips =
    "<?xml version=\"1.0\"?>\n"
    "<Proteus>\n"
    "<Controls>\n"
    "<Control ID=\"141\"><![CDATA[long\nline]]></Control>\n"
    "<Control ID=\"143\"><![CDATA[first]]><![CDATA[last]]></Control>\n"
    "</Controls>\n"
    "</Proteus>\n";

// With EnableTooltips at 1, the string table answers even when the document has text. At 2, the
// document's text is used with LF turned into CR LF, and a missing control falls back to the
// string table.
TEST_F(ResourcesTest, ControlTooltipsComeFromTheDocumentOnlyWhenLongOnesAreChosen) {
    Write(Data() / "Tooltips.xml", kTooltips);
    auto resources = Start();
    configurations.SetNumber(ConfigOption::EnableTooltips, 1);
    EXPECT_EQ(resources->GetControlTooltip(141), StringText(141));
    configurations.SetNumber(ConfigOption::EnableTooltips, 2);
    EXPECT_EQ(resources->GetControlTooltip(141), "long\r\nline");
    EXPECT_EQ(resources->GetControlTooltip(142), StringText(142));  // none in the document
    EXPECT_EQ(resources->GetControlTooltip(143), "firstlast");      // every section, in order
}

// Setting the current text in either line-end form, or a missing control's string-table text, must
// leave the file untouched.
TEST_F(ResourcesTest, SettingATooltipToItsTextInAnyLineEndsIsNoChange) {
    Write(Data() / "Tooltips.xml", kTooltips);
    const FileIdentity before = Identity(Data() / "Tooltips.xml");
    auto resources = Start();
    resources->SetControlTooltip(141, "long\r\nline");
    resources->SetControlTooltip(141, "long\nline");
    resources->SetControlTooltip(141, resources->GetControlTooltip(141));
    resources->SetControlTooltip(142, StringText(142));
    resources->SaveAll();
    EXPECT_EQ(Identity(Data() / "Tooltips.xml"), before);

    auto next = Start();
    // Changed text is stored with LF line ends. A new control is appended as the last child of
    // Controls, after the existing layout text, so it lands just before the closing tag.
    next->SetControlTooltip(141, "new\r\ntext");
    next->SetControlTooltip(150, "made");
    EXPECT_EQ(next->GetControlTooltip(141), "new\r\ntext");
    EXPECT_EQ(next->GetControlTooltip(150), "made");
    next->SaveAll();
    EXPECT_EQ(Read(Data() / "Tooltips.xml"),
              "<?xml version=\"1.0\"?>\n"
              "<Proteus>\n"
              "<Controls>\n"
              "<Control ID=\"141\"><![CDATA[new\ntext]]></Control>\n"
              "<Control ID=\"143\"><![CDATA[first]]><![CDATA[last]]></Control>\n"
              "<Control ID=\"150\"><![CDATA[made]]></Control></Controls>\n"
              "</Proteus>\n");
}

// "]]>" cannot stand in one CDATA section, so such a tooltip is written as two; it reads back
// whole, and a new text replaces both.
TEST_F(ResourcesTest, TooltipsHoldingTheEndOfACdataSectionSurviveASave) {
    const std::string tricky = "a]]>b ]]> c";
    {
        auto resources = Start();
        resources->SetControlTooltip(150, tricky);
        resources->SetObjectTooltip(3, 1, 12, tricky);
        resources->SaveAll();
    }
    {
        auto resources = Start();
        EXPECT_EQ(resources->GetControlTooltip(150), tricky);
        EXPECT_EQ(resources->GetObjectTooltip(3, 1, 12), tricky);
        // Replacing the control tooltip must leave the object tooltip with the same text intact.
        resources->SetControlTooltip(150, "plain");
        resources->SaveAll();
    }
    auto resources = Start();
    EXPECT_EQ(resources->GetControlTooltip(150), "plain");
    EXPECT_EQ(resources->GetObjectTooltip(3, 1, 12), tricky);
}

// Text written by hand between the elements is layout, not part of a tooltip; text without a
// CDATA section is a tooltip all the same.
TEST_F(ResourcesTest, TooltipTextIsEveryTextAndCdataChild) {
    Write(Data() / "Tooltips.xml",
          "<Proteus><Controls>\n"
          "  <Control ID='150'>\n    <![CDATA[in a section]]>\n  </Control>\n"
          "  <Control ID='151'>plain &amp; simple</Control>\n"
          "  <Control ID='152'>\n  </Control>\n"
          "</Controls></Proteus>");
    // Whitespace-only text around a section is dropped and entities are decoded. An element
    // holding only whitespace counts as empty, so the string table answers.
    auto resources = Start();
    EXPECT_EQ(resources->GetControlTooltip(150), "in a section");
    EXPECT_EQ(resources->GetControlTooltip(151), "plain & simple");
    EXPECT_EQ(resources->GetControlTooltip(152), StringText(152));
}

// Object tooltips nest SIMM by ROM, then Object by kind name, then Tooltip by number. Kind 1 is
// filed as Preset, and kind 9 as Unknown; kind 2 and ROM 4 find nothing and give an empty string.
// Starting with no Tooltips.xml, the saved file has no line breaks and stores CR LF as LF.
TEST_F(ResourcesTest, ObjectTooltipsAreFiledByRomKindAndNumber) {
    auto resources = Start();
    resources->SetObjectTooltip(3, 1, 12, "a\r\nb");
    resources->SetObjectTooltip(3, 9, 12, "odd kind");
    EXPECT_EQ(resources->GetObjectTooltip(3, 1, 12), "a\r\nb");
    EXPECT_EQ(resources->GetObjectTooltip(3, 2, 12), "");
    EXPECT_EQ(resources->GetObjectTooltip(3, 7, 12), "odd kind");  // also "Unknown"
    EXPECT_EQ(resources->GetObjectTooltip(4, 1, 12), "");
    resources->SaveAll();
    EXPECT_EQ(Read(Data() / "Tooltips.xml"),
              "<?xml version=\"1.0\"?><Proteus><SIMMS><SIMM ID=\"3\"><Object ID=\"Preset\">"
              "<Tooltip ID=\"12\"><![CDATA[a\nb]]></Tooltip></Object><Object ID=\"Unknown\">"
              "<Tooltip ID=\"12\"><![CDATA[odd kind]]></Tooltip></Object></SIMM></SIMMS>"
              "</Proteus>");
}

// A range is kept only when both keys are present, numeric, within 0–127 and not reversed. So 128,
// -1, 10–5, a missing KEYHI and words are dropped. The result is ordered by low key, with Middle
// still before Again as in the document.
TEST_F(ResourcesTest, KeymapsKeepOnlyRangesOfMidiKeys) {
    Write(Data() / "Keymaps.xml",
          "<KeyMaps><SIMM ID='2'><INSTRUMENTS><INSTRUMENT ID='40'>"
          "<KEY KEYLO='60' KEYHI='72'>Middle</KEY>"
          "<KEY KEYLO='0' KEYHI='59'>Low</KEY>"
          "<KEY KEYLO='60' KEYHI='60'>Again</KEY>"
          "<KEY KEYLO='120' KEYHI='128'>Above</KEY>"
          "<KEY KEYLO='-1' KEYHI='3'>Below</KEY>"
          "<KEY KEYLO='10' KEYHI='5'>Reversed</KEY>"
          "<KEY KEYLO='10'>Half</KEY>"
          "<KEY KEYLO='a' KEYHI='b'>Words</KEY>"
          "<KEY KEYLO='127' KEYHI='127'>Top</KEY>"
          "</INSTRUMENT></INSTRUMENTS></SIMM></KeyMaps>");
    auto resources = Start();
    std::vector<KeyRange> ranges;
    EXPECT_TRUE(resources->GetKeymap(2, 40, ranges));
    EXPECT_EQ(ranges,
              (std::vector<KeyRange>{
                  {0, 59, "Low"}, {60, 72, "Middle"}, {60, 60, "Again"}, {127, 127, "Top"}}));
    ranges.clear();
    // A missing instrument or ROM returns false and adds nothing to the vector.
    EXPECT_FALSE(resources->GetKeymap(2, 41, ranges));
    EXPECT_FALSE(resources->GetKeymap(3, 40, ranges));
    EXPECT_TRUE(ranges.empty());
}

// Of two controllers with ID 1 the first is kept, and a device name that is only the start of this
// one matches nothing.
TEST_F(ResourcesTest, MappingsAreFoundByDeviceObjectAndRom) {
    // A configuration name with quotes must be compared, not put into a query.
    const std::string device = "it's \"mine\"";
    Write(Data() / "Mappings.xml",
          "<Mappings>"
          "<DEVICE ID='Other'><CONTROLLERS><CONTROLLER ID='1'>Wrong</CONTROLLER></CONTROLLERS>"
          "</DEVICE>"
          "<DEVICE ID=\"it's &quot;mine&quot;\">"
          "<CONTROLLERS><CONTROLLER ID='1'>Mod</CONTROLLER><CONTROLLER ID='1'>Later</CONTROLLER>"
          "<CONTROLLER ID='A'>Breath</CONTROLLER></CONTROLLERS>"
          "<OBJECT ID='Preset'><MAPPING ID='Pno'>Piano</MAPPING>"
          "<SIMM ID='3'><MAPPINGS><MAPPING ID='Str'>Strings</MAPPING></MAPPINGS>"
          "<NAMES><NAME ID='4'>Four</NAME></NAMES></SIMM></OBJECT>"
          "</DEVICE></Mappings>");
    auto resources = Start();
    std::map<std::string, std::string> found;
    EXPECT_TRUE(resources->GetControllerNames(device, found));
    EXPECT_EQ(found, (std::map<std::string, std::string>{{"1", "Mod"}, {"A", "Breath"}}));
    found.clear();
    EXPECT_FALSE(resources->GetControllerNames("it's", found));

    // GetMappings takes the MAPPING children directly under the object, while GetSimmMappings
    // takes only those inside the SIMM's MAPPINGS.
    EXPECT_TRUE(resources->GetMappings(device, "Preset", found));
    EXPECT_EQ(found, (std::map<std::string, std::string>{{"Pno", "Piano"}}));
    found.clear();
    EXPECT_TRUE(resources->GetSimmMappings(device, "Preset", 3, found));
    EXPECT_EQ(found, (std::map<std::string, std::string>{{"Str", "Strings"}}));
    found.clear();
    EXPECT_TRUE(resources->GetMappings(device, "Arp", found));  // always true
    EXPECT_TRUE(found.empty());

    std::string name;
    // The name is looked up by number under the SIMM's NAMES, so a wrong number or ROM returns
    // false.
    EXPECT_TRUE(resources->GetMappedName(device, "Preset", 3, 4, name));
    EXPECT_EQ(name, "Four");
    EXPECT_FALSE(resources->GetMappedName(device, "Preset", 3, 5, name));
    EXPECT_FALSE(resources->GetMappedName(device, "Preset", 2, 4, name));
}

// IDs are read as numbers and the first name per number wins, so 01 is shadowed by 1 and x is
// skipped. Naming an already named value is accepted but keeps the old name, so the first save
// leaves the file untouched.
TEST_F(ResourcesTest, ValueNamesAreReadAndStoredByNumber) {
    Write(Data() / "Names.xml",
          "<Proteus><FUNCTIONS><FUNCTION ID='Filter'>"
          "<NAME ID='1'>One</NAME><NAME ID='01'>Shadowed</NAME><NAME ID='x'>No number</NAME>"
          "</FUNCTION></FUNCTIONS></Proteus>");
    const FileIdentity before = Identity(Data() / "Names.xml");
    {
        auto resources = Start();
        std::map<int, std::string> names;
        EXPECT_TRUE(resources->GetNames("Filter", names));
        EXPECT_EQ(names, (std::map<int, std::string>{{1, "One"}}));
        EXPECT_FALSE(resources->GetNames("Missing", names));
        EXPECT_TRUE(resources->SetName("Filter", 1, "One"));
        resources->SaveAll();
        EXPECT_EQ(Identity(Data() / "Names.xml"), before);
    }
    auto resources = Start();
    // New names go after every existing NAME, unreadable ones included. A new function is added at
    // the end of FUNCTIONS, and & is escaped when saved.
    EXPECT_TRUE(resources->SetName("Filter", 2, "Two"));
    EXPECT_TRUE(resources->SetName("Filter", 1, "Uno"));  // the value keeps its name
    EXPECT_TRUE(resources->SetName("Lfo", 0, "Sine & co"));
    std::map<int, std::string> names;
    EXPECT_TRUE(resources->GetNames("Filter", names));
    EXPECT_EQ(names, (std::map<int, std::string>{{1, "One"}, {2, "Two"}}));
    resources->SaveAll();
    EXPECT_EQ(Read(Data() / "Names.xml"),
              "<Proteus><FUNCTIONS><FUNCTION ID=\"Filter\"><NAME ID=\"1\">One</NAME>"
              "<NAME ID=\"01\">Shadowed</NAME><NAME ID=\"x\">No number</NAME>"
              "<NAME ID=\"2\">Two</NAME></FUNCTION><FUNCTION ID=\"Lfo\">"
              "<NAME ID=\"0\">Sine &amp; co</NAME></FUNCTION></FUNCTIONS></Proteus>");
}

// SetNames applies SetName's rules in one call. A named value keeps its name, the first of
// duplicate numbers is stored, and new numbers are appended in the order given. An empty list is
// accepted without any change.
TEST_F(ResourcesTest, ManyValueNamesAreStoredInOnePassAsOneByOne) {
    Write(Data() / "Names.xml",
          "<Proteus><FUNCTIONS><FUNCTION ID='Filter'><NAME ID='1'>One</NAME>"
          "<NAME ID='x'>No number</NAME></FUNCTION></FUNCTIONS></Proteus>");
    const FileIdentity before = Identity(Data() / "Names.xml");
    {
        auto resources = Start();
        EXPECT_TRUE(resources->SetNames("Filter", {{1, "Uno"}}));  // named already
        EXPECT_TRUE(resources->SetNames("Filter", {}));
        resources->SaveAll();
        EXPECT_EQ(Identity(Data() / "Names.xml"), before);
    }
    auto resources = Start();
    // The value with a name keeps it, and of two names for one value the first is stored.
    EXPECT_TRUE(resources->SetNames("Filter", {{2, "Two"}, {1, "Uno"}, {2, "Deux"}, {3, "Three"}}));
    EXPECT_TRUE(resources->SetNames("Lfo", {{0, "Sine"}}));
    std::map<int, std::string> names;
    EXPECT_TRUE(resources->GetNames("Filter", names));
    EXPECT_EQ(names, (std::map<int, std::string>{{1, "One"}, {2, "Two"}, {3, "Three"}}));
    resources->SaveAll();
    EXPECT_EQ(Read(Data() / "Names.xml"),
              "<Proteus><FUNCTIONS><FUNCTION ID=\"Filter\"><NAME ID=\"1\">One</NAME>"
              "<NAME ID=\"x\">No number</NAME><NAME ID=\"2\">Two</NAME>"
              "<NAME ID=\"3\">Three</NAME></FUNCTION><FUNCTION ID=\"Lfo\">"
              "<NAME ID=\"0\">Sine</NAME></FUNCTION></FUNCTIONS></Proteus>");
}

}  // namespace
}  // namespace tonarch
