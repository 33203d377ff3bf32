#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "xml/XMLDocument.h"

namespace tonarch {
namespace {

XMLDocument Loaded(std::string_view text) {
    XMLDocument document;
    EXPECT_TRUE(document.Create());
    EXPECT_TRUE(document.LoadXML(text)) << document.DescribeError("load");
    return document;
}

struct NodeCase {
    const char* what;
    XMLNode node;
    int type;
    std::string name;
    std::string text;
};

TEST(XMLNode, TypesNamesAndTexts) {
    const XMLDocument document = Loaded(
        "<?xml version='1.0'?><!--top--><?app data?>"
        "<Root>a<Inner>b<![CDATA[c<d>]]><!--not text-->e</Inner>f<Empty/></Root>");
    const XMLNode declaration = document.AsNode().GetFirstChild();
    const XMLNode comment = declaration.GetNextSibling();
    const XMLNode instruction = comment.GetNextSibling();
    const XMLElement root = document.GetDocumentElement();
    const XMLNode inner = root.SelectSingleNode("Inner");
    const XMLNode cdata = inner.GetFirstChild().GetNextSibling();
    const std::vector<NodeCase> cases = {
        {"document", document.AsNode(), kXMLDocumentNode, "#document", "abc<d>ef"},
        {"declaration", declaration, kXMLProcessingInstructionNode, "xml", ""},
        {"comment", comment, kXMLCommentNode, "#comment", "top"},
        {"instruction", instruction, kXMLProcessingInstructionNode, "app", "data"},
        {"root", root, kXMLElementNode, "Root", "abc<d>ef"},
        {"text", root.GetFirstChild(), kXMLTextNode, "#text", "a"},
        {"nested element", inner, kXMLElementNode, "Inner", "bc<d>e"},
        {"CDATA", cdata, kXMLCDATASectionNode, "#cdata-section", "c<d>"},
        {"empty element", root.SelectSingleNode("Empty"), kXMLElementNode, "Empty", ""},
        {"no node", XMLNode(), kXMLNoNode, "", ""},
    };
    for (const NodeCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.node.GetNodeType(), c.type);
        EXPECT_EQ(c.node.GetNodeName(), c.name);
        EXPECT_EQ(c.node.GetNodeText(), c.text);
    }
    EXPECT_EQ(cdata.GetXML(), "<![CDATA[c<d>]]>");
}

TEST(XMLNode, TextOfADeepTreeNeedsNoRecursion) {
    constexpr int kDepth = 200000;
    std::string text;
    for (int i = 0; i < kDepth; ++i) {
        text += "<a>";
    }
    text += "x";
    for (int i = 0; i < kDepth; ++i) {
        text += "</a>";
    }
    const XMLDocument document = Loaded(text);
    EXPECT_EQ(document.GetDocumentElement().GetNodeText(), "x");
}

TEST(XMLNode, SetNodeTextReplacesTheChildrenOfAnElement) {
    XMLDocument document = Loaded("<Root><A>old<B/></A></Root>");
    XMLElement a = document.GetDocumentElement().SelectSingleNode("A");
    XMLElement b = a.SelectSingleNode("B");
    a.SetNodeText("new & <more>");
    EXPECT_EQ(a.GetNodeText(), "new & <more>");
    EXPECT_EQ(document.GetXML(), "<Root><A>new &amp; &lt;more&gt;</A></Root>");
    // The element that was replaced is still there to be used.
    EXPECT_EQ(b.GetNodeName(), "B");
    EXPECT_TRUE(b.GetParent().IsEmpty());
    a.SetNodeText("");
    EXPECT_TRUE(a.GetFirstChild().IsEmpty());
}

// The parser frees a node as soon as it leaves the tree; the wrappers must not.
TEST(XMLNode, DetachedNodesStayValid) {
    XMLDocument document = Loaded("<Root><Keep/><Old ID='1'>gone</Old></Root>");
    XMLElement root = document.GetDocumentElement();

    XMLElement made = document.CreateElement("Made");
    ASSERT_FALSE(made.IsEmpty());
    EXPECT_TRUE(made.SetAttribute("ID", 7));
    XMLCDATASection section = document.CreateCDATASection("tip");
    EXPECT_TRUE(made.AppendChild(section));
    EXPECT_TRUE(made.GetParent().IsEmpty());
    EXPECT_TRUE(made.GetNextSibling().IsEmpty());
    // Nothing detached shows in the document.
    EXPECT_EQ(document.GetXML(), "<Root><Keep/><Old ID=\"1\">gone</Old></Root>");
    EXPECT_EQ(document.AsNode().GetNodeText(), "gone");
    EXPECT_TRUE(document.AsNode().SelectSingleNode("Made").IsEmpty());
    EXPECT_TRUE(root.GetNextSibling().IsEmpty());

    XMLElement old = root.SelectSingleNode("Old");
    EXPECT_TRUE(root.RemoveChild(old));
    EXPECT_FALSE(root.RemoveChild(old));  // no longer its child
    EXPECT_EQ(old.GetNodeText(), "gone");
    EXPECT_TRUE(old.GetParent().IsEmpty());
    EXPECT_TRUE(root.AppendChild(made));
    EXPECT_TRUE(made.AppendChild(old));  // a removed node can go elsewhere
    EXPECT_EQ(document.GetXML(),
              "<Root><Keep/><Made ID=\"7\"><![CDATA[tip]]><Old ID=\"1\">gone</Old></Made></Root>");

    XMLNode keep = root.GetFirstChild();
    keep.RemoveFromParent();
    keep.RemoveFromParent();  // nothing to do the second time
    EXPECT_EQ(keep.GetNodeName(), "Keep");
    EXPECT_EQ(root.GetFirstChild().GetNodeName(), "Made");

    // Nodes outlive the document object and still belong to their document.
    document.Release();
    EXPECT_EQ(made.GetOwnerDocument().GetXML(),
              "<Root><Made ID=\"7\"><![CDATA[tip]]><Old ID=\"1\">gone</Old></Made></Root>");
    EXPECT_EQ(keep.GetOwnerDocument().GetDocumentElement().GetNodeName(), "Root");
}

// A detached subtree is freed once nothing refers into it, and not before.
TEST(XMLNode, ADetachedSubtreeLivesAsLongAsANodeInsideIt) {
    XMLDocument document = Loaded("<Root/>");
    XMLElement inner;
    {
        XMLElement outer = document.CreateElement("Outer");
        inner = document.CreateElement("Inner");
        ASSERT_TRUE(outer.AppendChild(inner));
        ASSERT_TRUE(inner.AppendChild(document.CreateCDATASection("deep")));
    }
    EXPECT_EQ(inner.GetParent().GetNodeName(), "Outer");  // kept for inner's sake
    EXPECT_EQ(inner.GetParent().GetXML(), "<Outer><Inner><![CDATA[deep]]></Inner></Outer>");
    inner.RemoveFromParent();  // Outer is now unreferenced and goes
    EXPECT_TRUE(inner.GetParent().IsEmpty());
    EXPECT_EQ(inner.GetNodeText(), "deep");
    EXPECT_TRUE(document.GetDocumentElement().AppendChild(inner));
    EXPECT_EQ(document.GetXML(), "<Root><Inner><![CDATA[deep]]></Inner></Root>");
}

TEST(XMLNode, NodesOfAReplacedTreeStayValid) {
    XMLDocument document = Loaded("<Old><Child>kept</Child></Old>");
    const XMLNode child = document.GetDocumentElement().GetFirstChild();
    ASSERT_TRUE(document.LoadXML("<New/>"));
    EXPECT_EQ(child.GetNodeText(), "kept");
    EXPECT_EQ(document.GetDocumentElement().GetNodeName(), "New");
    EXPECT_FALSE(document.AsNode().AppendChild(child));  // another tree
}

TEST(XMLNode, AppendRefusesWhatWouldBreakTheTree) {
    XMLDocument document = Loaded("<Root><A><B/></A></Root>");
    XMLDocument other = Loaded("<Other/>");
    XMLElement root = document.GetDocumentElement();
    XMLElement a = root.SelectSingleNode("A");
    XMLElement b = a.SelectSingleNode("B");
    EXPECT_FALSE(b.AppendChild(a));                           // into its own descendant
    EXPECT_FALSE(a.AppendChild(a));                           // into itself
    EXPECT_FALSE(a.AppendChild(other.GetDocumentElement()));  // from another document
    EXPECT_FALSE(document.AsNode().AppendChild(document.CreateElement("Second")));
    EXPECT_FALSE(document.AsNode().AppendChild(document.CreateCDATASection("x")));
    EXPECT_FALSE(a.AppendChild(XMLNode()));
    EXPECT_TRUE(root.AppendChild(b));  // a move within the document
    EXPECT_EQ(document.GetXML(), "<Root><A/><B/></Root>");
    EXPECT_TRUE(document.CreateElement("bad name").IsEmpty());

    // A document without a root takes one.
    XMLDocument fresh;
    ASSERT_TRUE(fresh.Create());
    EXPECT_TRUE(fresh.GetDocumentElement().IsEmpty());
    EXPECT_TRUE(fresh.AsNode().AppendChild(fresh.CreateElement("Root")));
    EXPECT_EQ(fresh.GetDocumentElement().GetNodeName(), "Root");
}

TEST(XMLNode, EmptyNodesAndDocumentsFailQuietly) {
    XMLNode empty;
    EXPECT_TRUE(empty.GetFirstChild().IsEmpty());
    EXPECT_TRUE(empty.SelectSingleNode("A").IsEmpty());
    std::vector<XMLElement> elements;
    EXPECT_FALSE(empty.GetChildElements(elements));
    EXPECT_FALSE(empty.SelectElements("A", elements));
    EXPECT_FALSE(empty.AppendChild(empty));
    EXPECT_FALSE(empty.GetOwnerDocument().Exists());
    empty.SetNodeText("x");
    empty.RemoveFromParent();

    XMLDocument never;
    EXPECT_FALSE(never.LoadXML("<A/>"));
    EXPECT_TRUE(never.GetDocumentElement().IsEmpty());
    EXPECT_TRUE(never.CreateElement("A").IsEmpty());
    EXPECT_EQ(never.GetXML(), "");
}

}  // namespace
}  // namespace tonarch
