/*
 * Exercises XMLDocument through load, edit, save and error reporting, each test on a document
 * created fresh in SetUp and on files in the fixture's ScratchFolder. A load from text (LoadXML)
 * or from a file (Load) keeps white space, comments and the document type as written, and a failed
 * load leaves the tree and GetXML as they were while LastError describes the failure. Saving
 * writes UTF-8 with no added indentation and replaces the target file whole. ReportError is
 * observed through CapturedBoxes and CapturedLog: a negative level shows a box and logs, any other
 * level only logs.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/Observers.h"
#include "support/ScratchFolder.h"
#include "xml/XMLDocument.h"

namespace tonarch {
namespace {

// Reads in binary mode so line ends and byte order marks come back exactly as stored, for
// byte-for-byte comparison.
std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so it is flushed and closed at the end of the statement, before any
// following Load reads the file.
void WriteBytes(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

class XMLDocumentTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(document.Create()); }

    ScratchFolder folder;
    XMLDocument document;
};

TEST_F(XMLDocumentTest, DefaultTextLoadsWithAnEmptyRoot) {
    ASSERT_TRUE(document.LoadXML("<?xml version='1.0' ?><KeyMaps></KeyMaps>"));
    const XMLElement root = document.GetDocumentElement();
    EXPECT_EQ(root.GetNodeName(), "KeyMaps");
    std::vector<XMLElement> children;
    EXPECT_TRUE(root.GetChildElements(children));
    EXPECT_TRUE(children.empty());
}

TEST_F(XMLDocumentTest, WhiteSpaceAndCommentsSurviveALoadAndSave) {
    const std::string text =
        "<?xml version=\"1.0\"?>\n"
        "<!-- kept at the top -->\n"
        "<Proteus>\n"
        "\t<Controls>\n"
        "\t\t<!-- and inside -->\n"
        "\t\t<Control ID=\"12\"><![CDATA[line one\n  line two]]></Control>\n"
        "\t\t<Control ID=\"13\">  spaced  </Control>\n"
        "\t</Controls>\n"
        "</Proteus>\n\n";
    const auto file = folder.Path() / "Tooltips.xml";
    WriteBytes(file, text);
    ASSERT_TRUE(document.Load(file)) << document.DescribeError("load");
    const auto saved = folder.Path() / "Saved.xml";
    ASSERT_TRUE(document.Save(saved));
    // Both the saved file and GetXML must equal the input byte for byte, including the tabs, both
    // comments, the CDATA line break, the spaces around "spaced" and the two trailing line ends.
    EXPECT_EQ(ReadBytes(saved), text);
    EXPECT_EQ(document.GetXML(), text);
}

TEST_F(XMLDocumentTest, ACarriageReturnByReferenceReadsBackAsTheLineEndItIsWrittenAs) {
    // The writer puts a text's carriage return out raw and the reader makes it a line feed: a
    // document must read back as it was written, so the reference is a line end from the start.
    ASSERT_TRUE(document.LoadXML("<a b='x&#13;y'>one&#13;&#10;two&#13;three\r\nfour</a>"));
    const std::string written = document.GetXML();
    // &#13;&#10; collapses to a single line feed like the raw \r\n, and the lone &#13; also reads
    // as one, so the text holds exactly three line feeds.
    EXPECT_EQ(document.GetDocumentElement().GetNodeText(), "one\ntwo\nthree\nfour");
    XMLDocument again;
    ASSERT_TRUE(again.Create());
    ASSERT_TRUE(again.LoadXML(written));
    // A second load of the written text writes the same bytes, so the form is stable after one
    // round.
    EXPECT_EQ(again.GetXML(), written);
    EXPECT_EQ(again.GetDocumentElement().GetAttribute("b"), "x\ry");  // attributes keep it

    // A null character by reference (not allowed in XML) leaves no empty text behind.
    ASSERT_TRUE(document.LoadXML("<a><b>&#0;</b></a>"));
    const std::string nothing = document.GetXML();
    ASSERT_TRUE(again.LoadXML(nothing));
    EXPECT_EQ(again.GetXML(), nothing);
}

TEST_F(XMLDocumentTest, ChangesAreSavedWithoutIndentation) {
    ASSERT_TRUE(document.LoadXML("<?xml version='1.0' ?><Proteus></Proteus>"));
    XMLElement controls = document.CreateElement("Controls");
    XMLElement control = document.CreateElement("Control");
    ASSERT_TRUE(control.SetAttribute("ID", 5));
    ASSERT_TRUE(control.AppendChild(document.CreateCDATASection("a\nb")));
    ASSERT_TRUE(controls.AppendChild(control));
    ASSERT_TRUE(document.GetDocumentElement().AppendChild(controls));
    const auto file = folder.Path() / "out.xml";
    ASSERT_TRUE(document.Save(file));
    // SetAttribute's integer comes out as "5" in double quotes, and the CDATA line break is kept
    // as written, while no line break or indentation is added between elements.
    EXPECT_EQ(ReadBytes(file),
              "<?xml version=\"1.0\"?><Proteus><Controls><Control ID=\"5\"><![CDATA[a\nb]]>"
              "</Control></Controls></Proteus>");
}

TEST_F(XMLDocumentTest, ASyntaxErrorIsReportedWithItsLine) {
    const auto file = folder.Path() / "broken.xml";
    WriteBytes(file, "<?xml version='1.0' ?>\n<Proteus>\n  <Controls></Control>\n</Proteus>\n");
    EXPECT_FALSE(document.Load(file));
    const XMLParseError error = document.LastError();
    EXPECT_NE(error.code, 0);
    EXPECT_EQ(error.line, 3);
    EXPECT_EQ(error.linePosition, 15);
    EXPECT_EQ(error.sourceText, "  <Controls></Control>");

    CapturedLog log;
    CapturedBoxes boxes;
    document.ReportError("Failed to load TOOLTIPS document", -2);
    const std::vector<std::string> shown = boxes.Texts();
    ASSERT_EQ(shown.size(), 1u);
    // The box text joins the caller's message with every field of LastError, one per line, ending
    // with the file's path as its URL.
    EXPECT_EQ(shown[0],
              "Failed to load TOOLTIPS document. Parse Error. XML reports:\nError Code: " +
                  std::to_string(error.code) +
                  "\nFile Position: " + std::to_string(error.filePosition) +
                  "\nLine: 3\nLine Position: 15\nReason: " + error.reason +
                  "\nSource Text:   <Controls></Control>\nURL: " + file.string() + "\n");
    EXPECT_EQ(log.Count("WARNING: Failed to load TOOLTIPS document. Parse Error."), 1);

    // A level that is not negative only logs.
    document.ReportError("Failed to load LAYER_CACHE document", 1);
    EXPECT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(log.Count("Failed to load LAYER_CACHE document. Parse Error."), 1);
}

// Without a parse error the box shows only the message, unless the document was never created,
// which adds the note checked below.
TEST_F(XMLDocumentTest, ReportsWithoutAParseError) {
    CapturedBoxes boxes;
    ASSERT_TRUE(document.LoadXML("<A/>"));
    document.ReportError("Failed to save NAMES document", -2);
    XMLDocument never;
    never.ReportError("Failed to create TOOLTIPS document", -2);
    EXPECT_EQ(boxes.Texts(),
              (std::vector<std::string>{
                  "Failed to save NAMES document",
                  "Failed to create TOOLTIPS document. MSXML may not be installed"}));
}

TEST_F(XMLDocumentTest, AFailedLoadLeavesTheDocumentAsItWas) {
    ASSERT_TRUE(document.LoadXML("<Mappings><DEVICE ID='Settings'/></Mappings>"));
    // Empty text, an end tag that does not match, two roots, text without an element and an
    // unclosed root each fail.
    const std::vector<std::string> broken = {
        "",          "<Mappings><DEVICE></Mappings>", "<Mappings/><Second/>",
        "just text", "<Mappings><DEVICE ID='x'/>",
    };
    for (const std::string& text : broken) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(document.LoadXML(text));
        EXPECT_NE(document.LastError().code, 0);
        // The earlier tree remains, written back with double quotes although it was loaded with
        // single ones.
        EXPECT_EQ(document.GetXML(), "<Mappings><DEVICE ID=\"Settings\"/></Mappings>");
    }
    ASSERT_TRUE(document.LoadXML("<Other/>"));
    EXPECT_EQ(document.LastError().code, 0);
}

TEST_F(XMLDocumentTest, LoadsOnlyRegularFiles) {
    // A missing file fails with a nonzero code and records its path as the error's URL.
    EXPECT_FALSE(document.Load(folder.Path() / "missing.xml"));
    EXPECT_NE(document.LastError().code, 0);
    EXPECT_EQ(document.LastError().url, (folder.Path() / "missing.xml").string());
    EXPECT_FALSE(document.Load(folder.Path()));  // a folder
    EXPECT_EQ(document.LastError().reason, "Not a file");
    // A URL-style name is refused as well, so Load reads only local regular files.
    EXPECT_FALSE(document.Load("http://example.com/Tooltips.xml"));
}

// The document type stays in the file as it was, but nothing it declares is used or fetched.
TEST_F(XMLDocumentTest, DocumentTypesAreKeptButNotUsed) {
    const std::string text =
        "<!DOCTYPE Proteus SYSTEM \"file:///etc/passwd\" [<!ENTITY name \"expanded\">]>"
        "<Proteus>&name;</Proteus>";
    ASSERT_TRUE(document.LoadXML(text));
    // Neither the internal entity's replacement text nor content from the file named as the
    // external identifier appears in the element's text, while the declaration itself stays as the
    // document's first child.
    EXPECT_EQ(document.GetDocumentElement().GetNodeText().find("expanded"), std::string::npos);
    EXPECT_EQ(document.GetDocumentElement().GetNodeText().find("root:"), std::string::npos);
    EXPECT_EQ(document.AsNode().GetFirstChild().GetNodeType(), kXMLDocumentTypeNode);
}

struct EncodingCase {
    const char* what;
    std::string bytes;
};

TEST_F(XMLDocumentTest, ReadsTheCommonEncodingsAndWritesUtf8) {
    using namespace std::string_literals;
    // Each case spells the same element and word in another encoding, found by a byte order mark,
    // by the layout of the first characters, or by the declaration; every one must read as the
    // same UTF-8 text.
    const std::vector<EncodingCase> cases = {
        {"UTF-8", "<N>caf\xC3\xA9</N>"},
        {"UTF-8 with its mark", "\xEF\xBB\xBF<N>caf\xC3\xA9</N>"},
        {"UTF-16LE with its mark", "\xFF\xFE<\0N\0>\0c\0a\0f\0\xE9\0<\0/\0N\0>\0"s},
        {"UTF-16BE with its mark", "\xFE\xFF\0<\0N\0>\0c\0a\0f\0\xE9\0<\0/\0N\0>"s},
        {"UTF-16LE by its first characters",
         "<\0?\0x\0m\0l\0 \0?\0>\0<\0N\0>\0c\0a\0f\0\xE9\0<\0/\0N\0>\0"s},
        {"Latin-1", "<?xml version='1.0' encoding='ISO-8859-1'?><N>caf\xE9</N>"},
        {"Windows-1252", "<?xml version='1.0' encoding='windows-1252'?><N>caf\xE9</N>"},
    };
    for (const EncodingCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto file = folder.Path() / "encoded.xml";
        WriteBytes(file, c.bytes);
        ASSERT_TRUE(document.Load(file)) << document.DescribeError("load");
        EXPECT_EQ(document.GetDocumentElement().GetNodeText(), "caf\xC3\xA9");
        // Saving back over the same file must write UTF-8 and drop the ISO-8859-1 declaration; the
        // next case's WriteBytes overwrites the file again.
        ASSERT_TRUE(document.Save(file));
        const std::string saved = ReadBytes(file);
        EXPECT_NE(saved.find("<N>caf\xC3\xA9</N>"), std::string::npos);
        EXPECT_EQ(saved.find("ISO-8859-1"), std::string::npos);
    }
}

TEST_F(XMLDocumentTest, SaveReplacesTheFileAsAWhole) {
    const auto file = folder.Path() / "Names.xml";
    WriteBytes(file, "<old/>");
    ASSERT_TRUE(document.LoadXML("<new/>"));
    ASSERT_TRUE(document.Save(file));
    EXPECT_EQ(ReadBytes(file), "<new/>");
    // Saving into a folder that does not exist fails, and the listing below shows that neither
    // save left any file other than Names.xml behind.
    EXPECT_FALSE(document.Save(folder.Path() / "missing" / "Names.xml"));
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        EXPECT_EQ(entry.path().filename(), "Names.xml");  // no temporary file left
    }
}

}  // namespace
}  // namespace tonarch
