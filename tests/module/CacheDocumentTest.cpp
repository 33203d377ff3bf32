// The reader and writer of the cache documents on their own: names by kind, parameters as ranges
// and as values, and how numbers are cut to 16 bits.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "catalogue/parameters/ParameterNumbers.h"
#include "module/names/CacheDocument.h"
#include "xml/XMLChildElements.h"
#include "xml/XMLDocument.h"

namespace tonarch {
namespace {

// Fixture that gives every test a fresh document loaded from kCacheDocumentText, with root as its
// document element; the write tests expect that element to start as an empty ProteusConfig with no
// children.
class CacheDocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(document.Create());
        // An ASSERT in SetUp stops the test before its body runs, so no test works on a half-built
        // document.
        ASSERT_TRUE(document.LoadXML(kCacheDocumentText));
        root = document.GetDocumentElement();
    }

    // An element of the document made from text, e.g. "<PARAMETERS><A
    // MIN_VALUE='1'/></PARAMETERS>".
    XMLElement Parse(const std::string& text) {
        // Each call builds its own document, so elements from Parse are apart from the fixture's
        // document and root.
        XMLDocument parsed;
        EXPECT_TRUE(parsed.Create());
        EXPECT_TRUE(parsed.LoadXML(text)) << text;
        return parsed.GetDocumentElement();
    }

    // Records are put in list order; the write test below lists them out of number order to show
    // that writing does not follow this order.
    static ParameterTable Table(std::initializer_list<Parameter> records) {
        ParameterTable table;
        for (const Parameter& record : records) {
            table.PutParameter(record);
        }
        return table;
    }

    XMLDocument document;
    XMLElement root;
};

// Worked cuts: 70000 - 65536 = 4464, 65535 reads as -1 and 32768 as -32768. "7x" reads as 0, so
// the whole text must be a number. 99999999999 reads as 0 rather than being cut. Blanks around "
// 300 " are accepted.
TEST_F(CacheDocumentTest, NumbersReadAsTheirLow16BitsAndAnythingElseAsZero) {
    struct Case {
        std::optional<std::string> text;  // nullopt: no attribute
        std::int32_t expected;
    };
    const Case cases[] = {
        {"12", 12},         {"-5", -5},        {"70000", 4464}, {"65535", -1},
        {"32768", -32768},  {"abc", 0},        {"", 0},         {"7x", 0},
        {"99999999999", 0}, {std::nullopt, 0}, {" 300 ", 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.value_or("(missing)"));
        XMLElement element = document.CreateElement("A");
        // With nullopt the attribute is never set, which covers the missing-attribute case.
        if (c.text) {
            ASSERT_TRUE(element.SetAttribute("MIN_VALUE", *c.text));
        }
        EXPECT_EQ(ReadCacheNumber(element, "MIN_VALUE"), c.expected);
    }
}

// LAYER_INSTRUMENT is listed second but written first. Its -40000 is cut to -40000 + 65536 =
// 25536, and readOnly is written as "1" or "0".
TEST_F(CacheDocumentTest, RangesAreWrittenCutTo16BitsInAscendingNumberAndReadBack) {
    const ParameterTable written = Table({
        Parameter("LAYER_VOLUME", LAYER_VOLUME, 0, -96, 10, 0, false, 0),
        Parameter("LAYER_INSTRUMENT", LAYER_INSTRUMENT, 0, 70000, -40000, 65535, true, 0),
    });
    ASSERT_TRUE(WriteParameters(written, root, ParameterForm::kRanges));
    EXPECT_EQ(root.GetXML(),
              "<ProteusConfig>"
              "<LAYER_INSTRUMENT MIN_VALUE=\"4464\" MAX_VALUE=\"25536\" DEFAULT=\"-1\" "
              "READ_ONLY=\"1\"/>"
              "<LAYER_VOLUME MIN_VALUE=\"-96\" MAX_VALUE=\"10\" DEFAULT=\"0\" READ_ONLY=\"0\"/>"
              "</ProteusConfig>");

    // The readOnly flags here are the opposite of the document's, so the checks below show that
    // reading overwrites them. LAYER_PAN has no element in the document.
    ParameterTable read = Table({
        Parameter("LAYER_INSTRUMENT", LAYER_INSTRUMENT, 0, 0, 0, 0, false, 0),
        Parameter("LAYER_VOLUME", LAYER_VOLUME, 0, 0, 0, 0, true, 0),
        Parameter("LAYER_PAN", LAYER_PAN, 0, 0, 0, 0, true, 0),
    });
    std::vector<std::int32_t> missing;
    int steps = 0;
    // A hook may be nullptr. The missing hook fires only for LAYER_PAN. The step hook fires once
    // per record in the table, found or not, which gives 3.
    const ParameterReadHooks hooks{
        .missing = [&](Parameter& record) { missing.push_back(record.number); },
        .loaded = nullptr,
        .step = [&] { ++steps; },
    };
    ASSERT_TRUE(ReadParameters(read, root, ParameterForm::kRanges, hooks));
    EXPECT_EQ(missing, std::vector<std::int32_t>{LAYER_PAN});
    EXPECT_EQ(steps, 3);
    const Parameter* instrument = read.Find(LAYER_INSTRUMENT);
    EXPECT_EQ(instrument->minimum, 4464);
    EXPECT_EQ(instrument->maximum, 25536);
    EXPECT_EQ(instrument->defaultValue, -1);
    EXPECT_TRUE(instrument->readOnly);
    const Parameter* volume = read.Find(LAYER_VOLUME);
    EXPECT_EQ(volume->minimum, -96);
    EXPECT_EQ(volume->maximum, 10);
    EXPECT_FALSE(volume->readOnly);
}

// The predicate decides which records are written; a record it returns false for leaves no element
// at all.
TEST_F(CacheDocumentTest, RecordsTheCallerLeavesOutAreNotWritten) {
    const ParameterTable table = Table({
        Parameter("LAYER_VOLUME", LAYER_VOLUME, 0, 0, 1, 0, false, 0),
        Parameter("LAYER_PAN", LAYER_PAN, 0, 0, 1, 0, false, 0),
    });
    ASSERT_TRUE(WriteParameters(table, root, ParameterForm::kRanges, [](const Parameter& record) {
        return record.number != LAYER_PAN;
    }));
    EXPECT_TRUE(FindChildElement(root, "LAYER_PAN").IsEmpty());
    EXPECT_FALSE(FindChildElement(root, "LAYER_VOLUME").IsEmpty());
}

// The old 5, 6 and 7 are replaced even where an attribute does not parse. 'low' and '' read as 0,
// and READ_ONLY='yes' reads as 0 and so as false.
TEST_F(CacheDocumentTest, NonNumericRangeAttributesReadAsZero) {
    ParameterTable table = Table({Parameter("LAYER_VOLUME", LAYER_VOLUME, 0, 5, 6, 7, false, 0)});
    const XMLElement parameters = Parse(
        "<PARAMETERS><LAYER_VOLUME MIN_VALUE='low' MAX_VALUE='12' DEFAULT='' READ_ONLY='yes'/>"
        "</PARAMETERS>");
    ASSERT_TRUE(ReadParameters(table, parameters, ParameterForm::kRanges));
    const Parameter* volume = table.Find(LAYER_VOLUME);
    EXPECT_EQ(volume->minimum, 0);
    EXPECT_EQ(volume->maximum, 12);
    EXPECT_EQ(volume->defaultValue, 0);
    EXPECT_FALSE(volume->readOnly);
}

// In the value form only VALUE is written, plus SIMM_ID where the parameter has a companion. Here
// LAYER_INSTRUMENT gets SIMM_ID and LAYER_VOLUME does not.
TEST_F(CacheDocumentTest, ValuesCarryTheRomIdOnlyWhereTheParameterHasACompanion) {
    const ParameterTable written = Table({
        Parameter("LAYER_INSTRUMENT", LAYER_INSTRUMENT, 12, 0, 0, 0, false, 3),
        Parameter("LAYER_VOLUME", LAYER_VOLUME, -5, 0, 0, 0, false, 9),
    });
    ASSERT_TRUE(WriteParameters(written, root, ParameterForm::kValues));
    EXPECT_EQ(root.GetXML(),
              "<ProteusConfig><LAYER_INSTRUMENT VALUE=\"12\" SIMM_ID=\"3\"/>"
              "<LAYER_VOLUME VALUE=\"-5\"/></ProteusConfig>");

    // The values and ROM ids set here before reading become the previous ones after reading:
    // instrument 1 and 2.
    ParameterTable read = Table({
        Parameter("LAYER_INSTRUMENT", LAYER_INSTRUMENT, 1, 0, 0, 0, false, 2),
        Parameter("LAYER_VOLUME", LAYER_VOLUME, 7, 0, 0, 0, false, 4),
        Parameter("LAYER_PAN", LAYER_PAN, 8, 0, 0, 0, false, 0),
    });
    std::vector<std::int32_t> loaded;
    int steps = 0;
    // The loaded hook fires only for records found in the document, in table order. The step hook
    // still counts all three.
    const ParameterReadHooks hooks{
        .missing = nullptr,
        .loaded = [&](Parameter& record) { loaded.push_back(record.number); },
        .step = [&] { ++steps; },
    };
    ASSERT_TRUE(ReadParameters(read, root, ParameterForm::kValues, hooks));
    EXPECT_EQ(loaded, (std::vector<std::int32_t>{LAYER_INSTRUMENT, LAYER_VOLUME}));
    EXPECT_EQ(steps, 3);
    const Parameter* instrument = read.Find(LAYER_INSTRUMENT);
    EXPECT_EQ(instrument->value, 12);
    EXPECT_EQ(instrument->previousValue, 1);
    EXPECT_EQ(instrument->romId, 3);
    EXPECT_EQ(instrument->previousRomId, 2);
    const Parameter* volume = read.Find(LAYER_VOLUME);
    EXPECT_EQ(volume->value, -5);
    EXPECT_EQ(volume->romId, 4);  // no companion: the ROM id is not the document's
    // LAYER_PAN has no element, so its value 8 is left as it was.
    EXPECT_EQ(read.Find(LAYER_PAN)->value, 8);
}

// A default-built XMLElement stands for no parent; both directions report failure instead of
// writing or reading.
TEST_F(CacheDocumentTest, ParametersNeedAParentElement) {
    ParameterTable table = Table({Parameter("LAYER_PAN", LAYER_PAN, 0, 0, 0, 0, false, 0)});
    XMLElement none;
    EXPECT_FALSE(WriteParameters(table, none, ParameterForm::kRanges));
    EXPECT_FALSE(ReadParameters(table, none, ParameterForm::kRanges));
}

// Trailing blanks are dropped on write, and the all-blank name at index 1 and the never-set index
// 2 both become empty PRESET elements. XML escaping turns & < > into entities. The demo set writes
// an empty DEMOS element.
TEST_F(CacheDocumentTest, NamesAreWrittenInIndexOrderWithoutPaddingAndReadBackByTheirIndex) {
    _SimmData written(3, 4, 0, 0, 0, 0, 0, true);
    _SimmData::SimmNameSet* presets = written.Names(kObjectPreset);
    presets->SetName(0, "Grand Piano   ");
    presets->SetName(1, "    ");
    presets->SetName(3, "R&B <Kit>");
    XMLElement simm = document.CreateElement("SIMM");
    ASSERT_TRUE(WriteObjectNames(written, kObjectPreset, simm));
    ASSERT_TRUE(WriteObjectNames(written, kObjectDemo, simm));
    EXPECT_EQ(simm.GetXML(),
              "<SIMM><PRESETS><PRESET SIMM_ID=\"0\">Grand Piano</PRESET><PRESET SIMM_ID=\"1\"/>"
              "<PRESET SIMM_ID=\"2\"/><PRESET SIMM_ID=\"3\">R&amp;B &lt;Kit&gt;</PRESET>"
              "</PRESETS><DEMOS/></SIMM>");
    // CountObjectElements counts the object elements under the kind's container. An empty DEMOS
    // and an absent RIFFS both count 0.
    EXPECT_EQ(CountObjectElements(simm, kObjectPreset), 4);
    EXPECT_EQ(CountObjectElements(simm, kObjectDemo), 0);
    EXPECT_EQ(CountObjectElements(simm, kObjectRiff), 0);

    _SimmData read(3, 4, 0, 0, 0, 0, 0, true);
    ASSERT_TRUE(ReadObjectNames(read, kObjectPreset, simm));
    EXPECT_EQ(read.Names(kObjectPreset)->Name(0), "Grand Piano");
    EXPECT_EQ(read.Names(kObjectPreset)->Name(1), "");
    EXPECT_EQ(read.Names(kObjectPreset)->Name(3), "R&B <Kit>");
}

// Only SIMM_IDs that fall inside the set after the 16-bit cut are used. 2 and -1 are dropped, and
// 65536 cuts to 0. The count of 4 still includes the out-of-range PRESETs but not OTHER.
TEST_F(CacheDocumentTest, NamesOutsideTheSetAreIgnoredAndLongOnesCut) {
    _SimmData data(0, 2, 0, 0, 0, 1, 0, false);
    const XMLElement simm = Parse(
        "<SIMM SIMM_ID='0'><PRESETS>"
        "<PRESET SIMM_ID='1'>A name much longer than sixteen \r\n</PRESET>"
        "<PRESET SIMM_ID='2'>Beyond</PRESET><PRESET SIMM_ID='-1'>Before</PRESET>"
        "<PRESET SIMM_ID='65536'>Wraps to 0</PRESET><OTHER SIMM_ID='1'>Not a preset</OTHER>"
        "</PRESETS><DEMOS><DEMO SIMM_ID='0'>Demo</DEMO></DEMOS></SIMM>");
    EXPECT_EQ(CountObjectElements(simm, kObjectPreset), 4);
    ASSERT_TRUE(ReadObjectNames(data, kObjectPreset, simm));
    ASSERT_TRUE(ReadObjectNames(data, kObjectDemo, simm));
    ASSERT_TRUE(ReadObjectNames(data, kObjectRiff, simm));  // no RIFFS: nothing to read
    EXPECT_EQ(data.Names(kObjectPreset)->Name(0), "Wraps to 0");
    // "A name much long" is the first 16 characters, so the rest, including the CR LF, is gone.
    EXPECT_EQ(data.Names(kObjectPreset)->Name(1), "A name much long");
    EXPECT_EQ(data.Names(kObjectDemo)->Name(0), "Demo");
    // Kind 7 is not a kind these calls accept, so both this read and the write of kind 0 into root
    // are expected to fail.
    EXPECT_FALSE(ReadObjectNames(data, 7, simm));
    EXPECT_FALSE(WriteObjectNames(data, 0, root));
}

// A hand-edited name reads as the name the next rewrite keeps, so that writing and reading again
// changes nothing.
TEST_F(CacheDocumentTest, HandEditedNamesReadAsTheyWillBeWritten) {
    struct Case {
        const char* edited;
        const char* read;
    };
    // Worked cut: "no inde" is 7 characters, the 12 form feeds become blanks, and the x makes 20
    // in all. Cutting to 16 leaves 9 trailing blanks, which are then dropped. "Piano Cut Here  X"
    // is 17 characters, so the cut drops X and the blanks go with it. A lone 0xE9 byte becomes the
    // UTF-8 replacement character EF BF BD. DEL becomes a blank that stays, since leading blanks
    // are not dropped.
    const Case cases[] = {
        {"no inde\f\f\f\f\f\f\f\f\f\f\f\fx", "no inde"},  // control characters, cut to blanks
        {"Tab\tand\vfeed", "Tab and feed"},
        {"Piano Cut Here  X", "Piano Cut Here"},         // the cut leaves blanks at the end
        {"Caf\xE9 Latin-1", "Caf\xEF\xBF\xBD Latin-1"},  // a byte that is not UTF-8
        {"Caf\xC3\xA9 au lait", "Caf\xC3\xA9 au lait"},  // UTF-8 stays as it is
        {"\x7F"
         "Delete",
         " Delete"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edited);
        XMLElement simm = document.CreateElement("SIMM");
        XMLElement presets = document.CreateElement("PRESETS");
        XMLElement preset = document.CreateElement("PRESET");
        preset.SetAttribute("SIMM_ID", "0");
        preset.SetNodeText(c.edited);
        ASSERT_TRUE(presets.AppendChild(preset));
        ASSERT_TRUE(simm.AppendChild(presets));
        _SimmData read(0, 1, 0, 0, 0, 0, 0, true);
        ASSERT_TRUE(ReadObjectNames(read, kObjectPreset, simm));
        EXPECT_EQ(read.Names(kObjectPreset)->Name(0), c.read);

        // Writing the read name and reading it again must give the same string, which proves the
        // read form is stable.
        XMLElement rewritten = document.CreateElement("SIMM");
        ASSERT_TRUE(WriteObjectNames(read, kObjectPreset, rewritten));
        _SimmData again(0, 1, 0, 0, 0, 0, 0, true);
        ASSERT_TRUE(ReadObjectNames(again, kObjectPreset, rewritten));
        EXPECT_EQ(again.Names(kObjectPreset)->Name(0), read.Names(kObjectPreset)->Name(0));
    }
}

// ReadSimmCounts takes id from the SIMM_ID attribute and counts each kind's elements. An absent
// container, such as INSTRUMENTS here, counts 0, and ARPs are counted only when the flag is true.
TEST_F(CacheDocumentTest, SimmCountsTakeArpsOnlyWhenAsked) {
    const XMLElement simm = Parse(
        "<SIMM SIMM_ID='9'><PRESETS><PRESET SIMM_ID='0'/></PRESETS>"
        "<ARPS><ARP SIMM_ID='0'/><ARP SIMM_ID='1'/></ARPS><RIFFS><RIFF "
        "SIMM_ID='0'/></RIFFS></SIMM>");
    const SimmEntry withArps = ReadSimmCounts(simm, true);
    EXPECT_EQ(withArps.id, 9);
    EXPECT_EQ(withArps.presets, 1);
    EXPECT_EQ(withArps.arps, 2);
    EXPECT_EQ(withArps.riffs, 1);
    EXPECT_EQ(withArps.instruments, 0);
    EXPECT_EQ(ReadSimmCounts(simm, false).arps, 0);
}

}  // namespace
}  // namespace tonarch
