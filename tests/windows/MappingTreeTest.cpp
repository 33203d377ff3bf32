// The mappings and names documents as trees, without pixels: what opening makes and shows, the
// value field, the labels, the context menu's commands, what OK and Cancel hand back.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "windows/mappings/MappingTree.h"
#include "windows/mappings/NameTree.h"
#include "windows/mappings/TreeDialogs.h"
#include "xml/XMLChildElements.h"
#include "xml/XMLDocument.h"

namespace tonarch {
namespace {

// Every Context() uses this configuration name, so the test documents write DEVICE ID="Studio"
// where they mean the current configuration's entry.
constexpr const char* kDevice = "Studio";
// A root with no DEVICE at all; the editor test below uses it as a first start's document.
constexpr const char* kDefaultMappings = "<?xml version='1.0' ?><Mappings></Mappings>";

// Builds a context for the Studio device. roms lists the module's ROMs as ID and name pairs. The
// controller test shows that sixteen switches the controllers from A to L over to A to P.
MappingContext Context(std::vector<MappingContext::Rom> roms = {}, bool sixteen = false) {
    return MappingContext{kDevice, std::move(roms), sixteen};
}

// The item reached by following labels from the roots; null when one is missing.
TreeItem* Find(const TreeCtrl& tree, std::initializer_list<std::string> path) {
    // Null stands for the top level, because ChildrenOf(nullptr) yields the roots. An empty path
    // therefore returns null as well.
    TreeItem* found = nullptr;
    for (const std::string& label : path) {
        TreeItem* next = nullptr;
        // Only the first matching child is taken, so where labels repeat, as two "New Item"
        // mappings do, the earlier one is found.
        for (const auto& child : tree.ChildrenOf(found)) {
            if (child->Label() == label) {
                next = child.get();
                break;
            }
        }
        // A missing label ends the walk at once, which lets callers ASSERT_NE on the result before
        // using it.
        if (next == nullptr) {
            return nullptr;
        }
        found = next;
    }
    return found;
}

// Gives the labels of parent's children in tree order. A null parent lists the roots, such as the
// seven object roots from Arp to Setup.
std::vector<std::string> Labels(const TreeCtrl& tree, const TreeItem* parent) {
    std::vector<std::string> labels;
    for (const auto& child : tree.ChildrenOf(parent)) {
        labels.push_back(child->Label());
    }
    return labels;
}

// The element reached by following tags (and IDs, as "TAG=ID") from the root of a text.
XMLElement ElementAt(const XMLDocument& document, std::initializer_list<std::string> path) {
    // Steps start below the document element, so a path never names the root itself.
    XMLElement element = document.GetDocumentElement();
    for (const std::string& step : path) {
        // A step is split at its first '=': "SIMM=5" becomes the tag SIMM and the ID 5, while
        // "CONTROLLERS" is matched by tag alone.
        const auto equals = step.find('=');
        element =
            equals == std::string::npos
                ? FindChildElement(element, step)
                : FindChildElementById(element, step.substr(0, equals), step.substr(equals + 1));
    }
    return element;
}

// EXPECT rather than ASSERT is used, so a failed create or load marks the test failed but still
// returns the document, and later checks run against it.
XMLDocument Parse(const std::string& text) {
    XMLDocument document;
    EXPECT_TRUE(document.Create());
    EXPECT_TRUE(document.LoadXML(text));
    return document;
}

// Lists the tag names of the direct children in document order. It is used to check which sections
// a DEVICE holds.
std::vector<std::string> ChildTags(const XMLElement& element) {
    std::vector<XMLElement> children;
    element.GetChildElements(children);
    std::vector<std::string> tags;
    for (const XMLElement& child : children) {
        tags.push_back(child.GetNodeName());
    }
    return tags;
}

// A plain substring search on the serialized text, so it also matches inside longer attributes or
// values.
bool Has(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

// Keeps only the IDs, including entries whose id is 0, so the expected lists check position as
// well as content.
std::vector<int> Commands(const std::vector<ContextMenuItem>& items) {
    std::vector<int> commands;
    for (const ContextMenuItem& item : items) {
        commands.push_back(item.id);
    }
    return commands;
}

// One ROM with fixed names 0, 1 and 3 for presets and two mappings for the kind.
constexpr const char* kRomDocument =
    "<Mappings><DEVICE ID=\"Studio\">"
    "<OBJECT ID=\"Preset\"><MAPPINGS><MAPPING ID=\"Pno\">Piano</MAPPING>"
    "<MAPPING ID=\"2\">Two</MAPPING></MAPPINGS>"
    "<SIMM ID=\"5\" NAME=\"Rom Five\"><NAMES><NAME ID=\"0\">Zero</NAME><NAME ID=\"1\">One</NAME>"
    "<NAME ID=\"3\">Three</NAME></NAMES></SIMM></OBJECT>"
    "</DEVICE></Mappings>";

// Neither text has a Studio DEVICE: one has no DEVICE and one has only Other. Even with a ROM and
// sixteen controllers in the context, the tree stays empty and the menu holds only the tooltip
// command.
TEST(MappingTreeTest, WithoutTheConfigurationsDeviceTheTreeIsEmptyAndNothingCanBeAdded) {
    for (const char* text :
         {kDefaultMappings,
          "<Mappings><DEVICE ID=\"Other\"><OBJECT ID=\"Preset\"/></DEVICE></Mappings>"}) {
        MappingTree tree(text, Context({{0, "User"}}, true));
        EXPECT_TRUE(tree.Tree().Roots().empty()) << text;
        EXPECT_EQ(Commands(tree.ContextMenu()), std::vector<int>{kEditTooltipCommand}) << text;
        // The DEVICE is never made.
        EXPECT_FALSE(Has(tree.Ok(), "DEVICE ID=\"Studio\"")) << text;
    }
}

// An empty Studio DEVICE shows the seven object roots, but at OK only CONTROLLERS is written.
// Reopening that output and pressing OK again gives the same text byte for byte.
TEST(MappingTreeTest, AnEmptyDeviceGainsTheControllersPresentAndNothingElseAndKeepsThem) {
    struct Case {
        bool sixteen;
        std::vector<std::string> labels;
    };
    // Fifteen labels without sixteen and nineteen with it: the letters end at L or at P, and the
    // three FS entries follow.
    const Case cases[] = {
        {false, {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "FS1", "FS2", "FS3"}},
        {true,
         {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "FS1",
          "FS2", "FS3"}},
    };
    for (const Case& c : cases) {
        MappingTree tree("<Mappings><DEVICE ID=\"Studio\"/></Mappings>", Context({}, c.sixteen));
        EXPECT_EQ(Labels(tree.Tree(), nullptr),
                  (std::vector<std::string>{"Arp", "Controllers", "Demo", "Instrument", "Preset",
                                            "Riff", "Setup"}));
        EXPECT_EQ(Labels(tree.Tree(), Find(tree.Tree(), {"Controllers"})), c.labels);
        const std::string first = tree.Ok();
        const XMLDocument document = Parse(first);
        // Arp, Demo and the other roots are shown, yet the DEVICE gets only CONTROLLERS, so object
        // roots with no content write no element.
        EXPECT_EQ(ChildTags(ElementAt(document, {"DEVICE=Studio"})),
                  std::vector<std::string>{"CONTROLLERS"});
        const XMLElement controllers = ElementAt(document, {"DEVICE=Studio", "CONTROLLERS"});
        // Each controller label becomes one CONTROLLER child. The defaults checked are Tone for A
        // and Sostenuto Pedal for FS3.
        EXPECT_EQ(ChildTags(controllers).size(), c.labels.size());
        EXPECT_EQ(FindChildElementById(controllers, "CONTROLLER", "A").GetNodeText(), "Tone");
        EXPECT_EQ(FindChildElementById(controllers, "CONTROLLER", "FS3").GetNodeText(),
                  "Sostenuto Pedal");

        // The written text must be a fixed point: a second open adds no further defaults and
        // reorders nothing.
        MappingTree again(first, Context({}, c.sixteen));
        EXPECT_EQ(again.Ok(), first) << "sixteen " << c.sixteen;
    }
}

// With context ROMs 0 and 5, Arp's Simms shows exactly User and Rom Five, not the document's 9 and
// 8. At OK, SIMM 9 is written back unchanged because it holds a name. SIMM 8, with only an empty
// MAPPINGS and NAMES, is dropped. ROM 5 and OBJECT Preset are not written, because nothing was put
// in them.
TEST(MappingTreeTest, ARomOfTheModuleShowsItsMappingsAndNamesAndARomItLacksStaysUnlessEmpty) {
    const std::string text =
        "<Mappings><DEVICE ID=\"Studio\"><OBJECT ID=\"Arp\">"
        "<SIMM ID=\"9\" NAME=\"Gone\"><NAMES><NAME ID=\"4\">Kept</NAME></NAMES></SIMM>"
        "<SIMM ID=\"8\" NAME=\"Empty\"><MAPPINGS/><NAMES/></SIMM>"
        "</OBJECT></DEVICE></Mappings>";
    MappingTree tree(text, Context({{0, "User"}, {5, "Rom Five"}}));
    EXPECT_EQ(Labels(tree.Tree(), Find(tree.Tree(), {"Arp", "Simms"})),
              (std::vector<std::string>{"User", "Rom Five"}));
    EXPECT_EQ(Labels(tree.Tree(), Find(tree.Tree(), {"Arp", "Simms", "Rom Five"})),
              (std::vector<std::string>{"Mappings", "Names"}));
    EXPECT_EQ(Labels(tree.Tree(), Find(tree.Tree(), {"Arp"})),
              (std::vector<std::string>{"Mappings", "Simms"}));

    const XMLDocument document = Parse(tree.Ok());
    const XMLElement arp = ElementAt(document, {"DEVICE=Studio", "OBJECT=Arp"});
    EXPECT_EQ(FindChildElementById(arp, "SIMM", "9").GetXML(),
              "<SIMM ID=\"9\" NAME=\"Gone\"><NAMES><NAME ID=\"4\">Kept</NAME></NAMES></SIMM>");
    EXPECT_TRUE(FindChildElementById(arp, "SIMM", "8").IsEmpty());
    EXPECT_TRUE(FindChildElementById(arp, "SIMM", "5").IsEmpty());
    EXPECT_TRUE(ElementAt(document, {"DEVICE=Studio", "OBJECT=Preset"}).IsEmpty());
}

// Only leaf entries (a mapping, a fixed name, a controller) enable the value field and show their
// text. Objects, containers and ROM nodes disable it and show empty text.
TEST(MappingTreeTest, TheValueFieldFollowsTheSelectionAndOnlyTypingWritesTheElement) {
    MappingTree tree(kRomDocument, Context({{5, "Rom Five"}}));
    TreeCtrl& view = tree.Tree();
    struct Case {
        std::initializer_list<std::string> path;
        bool enabled;
        std::string text;
    };
    const Case cases[] = {
        {{"Preset", "Mappings", "Pno"}, true, "Piano"},
        {{"Preset"}, false, ""},
        {{"Preset", "Simms"}, false, ""},
        {{"Preset", "Simms", "Rom Five"}, false, ""},
        {{"Preset", "Simms", "Rom Five", "Names", "3"}, true, "Three"},
        {{"Controllers", "B"}, true, "Presence"},
        {{"Controllers"}, false, ""},
    };
    for (const Case& c : cases) {
        TreeItem* item = Find(view, c.path);
        ASSERT_NE(item, nullptr) << *c.path.begin();
        view.Select(item);
        EXPECT_EQ(tree.ValueEnabled(), c.enabled) << item->Label();
        EXPECT_EQ(tree.ValueText(), c.text) << item->Label();
    }
    // Selecting alone must not alter the document, so Piano is still present.
    const std::string unchanged = tree.Ok();
    EXPECT_TRUE(Has(unchanged, ">Piano<"));

    view.Select(Find(view, {"Preset", "Mappings", "Pno"}));
    tree.TypeValue("Grand");
    // Typing while a container is selected is discarded, so "ignored" never reaches the text.
    view.Select(Find(view, {"Preset", "Simms"}));
    tree.TypeValue("ignored");
    const XMLDocument document = Parse(tree.Ok());
    EXPECT_EQ(
        FindChildElementById(ElementAt(document, {"DEVICE=Studio", "OBJECT=Preset", "MAPPINGS"}),
                             "MAPPING", "Pno")
            .GetNodeText(),
        "Grand");
    EXPECT_FALSE(Has(document.GetXML(), "ignored"));
}

// Mapping IDs take any text. Fixed name IDs take only digits, and only a number no other name in
// that ROM uses. Renaming 0 to "0" is accepted, "1" is already taken, and "" and "1a" are not
// digits. Controllers and containers refuse any rename.
TEST(MappingTreeTest, LabelsChangeOnlyWhereAllowedAndFixedNamesTakeFreeNumbersOnly) {
    struct Case {
        std::initializer_list<std::string> path;
        std::string text;
        bool digitsOnly;
        bool accepted;
    };
    const Case cases[] = {
        {{"Preset", "Mappings", "Pno"}, "Grand Piano's", false, true},
        {{"Preset", "Simms", "Rom Five", "Names", "0"}, "12", true, true},
        {{"Preset", "Simms", "Rom Five", "Names", "0"}, "1", true, false},
        {{"Preset", "Simms", "Rom Five", "Names", "0"}, "0", true, true},
        {{"Preset", "Simms", "Rom Five", "Names", "0"}, "", true, false},
        {{"Preset", "Simms", "Rom Five", "Names", "0"}, "1a", true, false},
        {{"Controllers", "A"}, "Filter", false, false},
        {{"Preset", "Mappings"}, "Other", false, false},
        {{"Preset", "Simms"}, "Other", false, false},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh tree, so an accepted rename cannot affect the next case's labels.
        MappingTree tree(kRomDocument, Context({{5, "Rom Five"}}));
        TreeItem* item = Find(tree.Tree(), c.path);
        ASSERT_NE(item, nullptr) << c.text;
        const std::string before = item->Label();
        const auto* record = MappingTree::MappingRecordOf(item);
        // CanEditLabel must match the record's editLabel flag. Items without a mapping record,
        // such as containers, must answer false.
        EXPECT_EQ(tree.CanEditLabel(*item), record != nullptr && record->editLabel != 0);
        EXPECT_EQ(tree.DigitsOnlyLabel(*item), c.digitsOnly) << c.text;
        EXPECT_EQ(tree.EndLabelEdit(*item, c.text), c.accepted) << c.text;
        // A refused edit keeps the old label. An accepted one also sets the element's ID attribute
        // to the new text.
        EXPECT_EQ(item->Label(), c.accepted ? c.text : before) << c.text;
        if (c.accepted) {
            EXPECT_EQ(record->element.GetAttribute("ID"), c.text);
        }
    }
}

// Add is offered on Mappings and Names containers and Delete on their entries. With no selection,
// on an object, on Simms or on a controller, only the tooltip command remains.
TEST(MappingTreeTest, TheContextMenuOffersWhatTheSelectedItemAllows) {
    MappingTree tree(kRomDocument, Context({{5, "Rom Five"}}));
    struct Case {
        std::vector<std::string> path;
        std::vector<int> commands;
    };
    const Case cases[] = {
        {{}, {kEditTooltipCommand}},
        {{"Preset", "Simms"}, {kEditTooltipCommand}},
        {{"Preset"}, {kEditTooltipCommand}},
        {{"Controllers", "A"}, {kEditTooltipCommand}},
        {{"Preset", "Mappings"}, {MappingTree::kAddMapping, 0, kEditTooltipCommand}},
        {{"Preset", "Simms", "Rom Five", "Names"}, {MappingTree::kAddName, 0, kEditTooltipCommand}},
        {{"Preset", "Mappings", "Pno"}, {MappingTree::kDeleteMapping, 0, kEditTooltipCommand}},
        {{"Preset", "Simms", "Rom Five", "Names", "1"},
         {MappingTree::kDeleteName, 0, kEditTooltipCommand}},
    };
    for (const Case& c : cases) {
        // An empty path leaves item null, so Select(nullptr) checks the menu with nothing
        // selected.
        TreeItem* item = nullptr;
        for (const std::string& label : c.path) {
            for (const auto& child : tree.Tree().ChildrenOf(item)) {
                if (child->Label() == label) {
                    item = child.get();
                    break;
                }
            }
        }
        tree.Tree().Select(item);
        EXPECT_EQ(Commands(tree.ContextMenu()), c.commands)
            << (c.path.empty() ? "nothing" : c.path.back());
    }
}

// Names 0, 1 and 3 exist, so the adds get 2, then 4, then 5 to 10: the smallest unused number each
// time. Labels sort as text, so 10 falls between 1 and 2.
TEST(MappingTreeTest, NewNamesTakeTheSmallestFreeNumberAndNewMappingsAreNewItems) {
    MappingTree tree(kRomDocument, Context({{5, "Rom Five"}}));
    TreeCtrl& view = tree.Tree();
    TreeItem* names = Find(view, {"Preset", "Simms", "Rom Five", "Names"});
    view.Select(names);
    tree.RunCommand(MappingTree::kAddName);
    EXPECT_EQ(view.Selected()->Label(), "2");
    // Adding expands the container, so the new item is visible.
    EXPECT_TRUE(names->IsExpanded());
    view.Select(names);
    tree.RunCommand(MappingTree::kAddName);
    EXPECT_EQ(view.Selected()->Label(), "4");
    // Names is selected again before each add, because an add moves the selection to the new item.
    for (int n = 5; n <= 10; ++n) {
        view.Select(names);
        tree.RunCommand(MappingTree::kAddName);
    }
    // Sorted as text.
    EXPECT_EQ(Labels(view, names),
              (std::vector<std::string>{"0", "1", "10", "2", "3", "4", "5", "6", "7", "8", "9"}));

    TreeItem* mappings = Find(view, {"Preset", "Mappings"});
    // Both added mappings are labelled "New Item", so duplicate IDs are allowed, and the value
    // field is enabled for the new item at once.
    for (int i = 0; i < 2; ++i) {
        view.Select(mappings);
        tree.RunCommand(MappingTree::kAddMapping);
        EXPECT_EQ(view.Selected()->Label(), "New Item");
        EXPECT_TRUE(tree.ValueEnabled());
    }
    EXPECT_EQ(Labels(view, mappings),
              (std::vector<std::string>{"2", "New Item", "New Item", "Pno"}));

    // Four MAPPING elements are written: Pno, 2 and both new items, with the last added written
    // last.
    const XMLDocument document = Parse(tree.Ok());
    std::vector<XMLElement> added;
    ElementAt(document, {"DEVICE=Studio", "OBJECT=Preset", "MAPPINGS"})
        .SelectElements("./MAPPING", added);
    EXPECT_EQ(added.size(), 4u);
    EXPECT_EQ(added.back().GetAttribute("ID"), "New Item");
    EXPECT_FALSE(FindChildElementById(
                     ElementAt(document, {"DEVICE=Studio", "OBJECT=Preset", "SIMM=5", "NAMES"}),
                     "NAME", "10")
                     .IsEmpty());
}

// Deleting name 1 clears the selection and disables the value field. A delete command aimed at a
// controller leaves it in both the tree and the text.
TEST(MappingTreeTest, DeleteTakesTheItemAndItsElement) {
    MappingTree tree(kRomDocument, Context({{5, "Rom Five"}}));
    TreeCtrl& view = tree.Tree();
    view.Select(Find(view, {"Preset", "Simms", "Rom Five", "Names", "1"}));
    tree.RunCommand(MappingTree::kDeleteName);
    EXPECT_EQ(view.Selected(), nullptr);
    EXPECT_FALSE(tree.ValueEnabled());
    EXPECT_EQ(Labels(view, Find(view, {"Preset", "Simms", "Rom Five", "Names"})),
              (std::vector<std::string>{"0", "3"}));
    // A controller cannot be deleted, whatever command arrives.
    view.Select(Find(view, {"Controllers", "A"}));
    tree.RunCommand(MappingTree::kDeleteMapping);
    EXPECT_NE(Find(view, {"Controllers", "A"}), nullptr);

    const std::string text = tree.Ok();
    EXPECT_FALSE(Has(text, ">One<"));
    EXPECT_TRUE(Has(text, "<NAME ID=\"3\">Three</NAME>"));
    EXPECT_TRUE(Has(text, "<CONTROLLER ID=\"A\">Tone</CONTROLLER>"));
}

// The device ID is compared as a whole string. "Drummer" is a prefix of "Drummer's Rack" and holds
// the mapping "wrong", yet only Kick from the exact DEVICE is shown.
TEST(MappingTreeTest, AConfigurationNameIsComparedNeverParsed) {
    const std::string text =
        "<Mappings><DEVICE ID=\"Drummer\"><OBJECT ID=\"Riff\"><MAPPINGS>"
        "<MAPPING ID=\"wrong\">x</MAPPING></MAPPINGS></OBJECT></DEVICE>"
        "<DEVICE ID=\"Drummer's Rack\"><OBJECT ID=\"Riff\"><MAPPINGS>"
        "<MAPPING ID=\"Kick\">Bass Drum</MAPPING></MAPPINGS></OBJECT></DEVICE></Mappings>";
    MappingTree tree(text, MappingContext{"Drummer's Rack", {}, false});
    EXPECT_EQ(Labels(tree.Tree(), Find(tree.Tree(), {"Riff", "Mappings"})),
              std::vector<std::string>{"Kick"});
}

// The typo leaves OBJECT and DEVICE unclosed, so loading fails. Loaded() is false, the tree is
// empty, and both kinds of tree hand back the input text unchanged.
TEST(MappingTreeTest, ATextThatDoesNotLoadComesBackUnchanged) {
    const std::string typo = "<Mappings><DEVICE ID=\"Studio\"><OBJECT></Mappings>";
    MappingTree tree(typo, Context());
    EXPECT_FALSE(tree.Loaded());
    EXPECT_TRUE(tree.Tree().Roots().empty());
    EXPECT_EQ(tree.Ok(), typo);
    NameTree names(typo);
    EXPECT_EQ(names.Ok(), typo);
}

// Removes empty MAPPINGS, NAMES, SIMM and OBJECT elements, and a SIMM left empty once its NAMES
// goes. An empty DEVICE or CONTROLLERS is kept, as are other tags such as a nested Mappings or
// lowercase names.
TEST(MappingTreeTest, ThePruneTakesEmptyContainersOnlyAndKeepsTheirNeighbours) {
    struct Case {
        std::string before;
        std::string after;
    };
    const Case cases[] = {
        {"<Mappings/>", "<Mappings/>"},
        {"<Mappings><MAPPINGS/><MAPPINGS/><NAMES/><SIMM/><OBJECT/><MAPPINGS/></Mappings>",
         "<Mappings/>"},
        {"<Mappings><OBJECT><SIMM><NAMES/></SIMM><MAPPINGS><MAPPING/></MAPPINGS></OBJECT></"
         "Mappings>",
         "<Mappings><OBJECT><MAPPINGS><MAPPING/></MAPPINGS></OBJECT></Mappings>"},
        {"<Mappings><DEVICE><CONTROLLERS/></DEVICE><DEVICE/></Mappings>",
         "<Mappings><DEVICE><CONTROLLERS/></DEVICE><DEVICE/></Mappings>"},
        {"<Mappings><Mappings/><names/></Mappings>", "<Mappings><Mappings/><names/></Mappings>"},
    };
    for (const Case& c : cases) {
        const XMLDocument document = Parse(c.before);
        PruneEmptyMappings(document.GetDocumentElement());
        EXPECT_EQ(document.GetDocumentElement().GetXML(), c.after) << c.before;
    }
}

// Shows the tree as a user would: an edit, then OK or Cancel.
class ScriptedTreeView : public TreeDialogView {
public:
    explicit ScriptedTreeView(bool ok) : ok_(ok) {}
    // Records the title, then selects the first child of the first root and types "Edited" if that
    // child exists. The answer given to the constructor becomes the OK or Cancel result.
    bool Run(DocumentTree& tree, const TreeDialogTexts& texts) override {
        shown = texts.title;
        // An empty tree, as after a failed load, is closed without any edit.
        if (!tree.Tree().Roots().empty()) {
            TreeItem* list = tree.Tree().Roots().front().get();
            if (!list->Children().empty()) {
                tree.Tree().Select(list->Children().front().get());
                tree.TypeValue("Edited");
            }
        }
        return ok_;
    }
    std::string shown;

private:
    bool ok_;
};

constexpr const char* kNames =
    "<Proteus><FUNCTIONS><FUNCTION ID=\"Wave\"><NAME ID=\"0\">Sine</NAME>"
    "<NAME ID=\"1\">Saw</NAME></FUNCTION><FUNCTION ID=\"Arp Mode\"><NAME ID=\"2\">Up</NAME>"
    "</FUNCTION><FUNCTION ID=\"Empty\"/></FUNCTIONS></Proteus>";

// Cancel returns false and leaves both texts as they were. OK returns true: the mappings text
// gains the CONTROLLERS defaults, and the names text changes because name 2 of Arp Mode, the first
// root in sorted order, gets "Edited".
TEST(MappingTreeTest, CancelHandsBackNothingAndOkTheEditedText) {
    for (const bool ok : {false, true}) {
        ScriptedTreeView view(ok);
        MappingsDlg mappings(view, [] { return Context(); });
        std::string text = "<Mappings><DEVICE ID=\"Studio\"/></Mappings>";
        EXPECT_EQ(mappings.Edit(text), ok);
        EXPECT_EQ(view.shown, "Mappings Dialog");
        EXPECT_EQ(Has(text, "CONTROLLERS"), ok);

        NamesDlg names(view);
        std::string namesText = kNames;
        EXPECT_EQ(names.Edit(namesText), ok);
        EXPECT_EQ(view.shown, "Names Dialog");
        EXPECT_EQ(namesText == kNames, !ok);
    }
}

// Functions appear as roots sorted by ID, with their NAME IDs as children. Only names take values,
// no label can be renamed, the empty function survives OK, and an empty Proteus root gives no
// roots.
TEST(NameTreeTest, ListsAreSortedValuesEditableLabelsFixedAndNothingPruned) {
    NameTree tree(kNames);
    TreeCtrl& view = tree.Tree();
    EXPECT_EQ(Labels(view, nullptr), (std::vector<std::string>{"Arp Mode", "Empty", "Wave"}));
    EXPECT_EQ(Labels(view, Find(view, {"Wave"})), (std::vector<std::string>{"0", "1"}));

    view.Select(Find(view, {"Wave"}));
    EXPECT_FALSE(tree.ValueEnabled());
    view.Select(Find(view, {"Wave", "1"}));
    EXPECT_TRUE(tree.ValueEnabled());
    EXPECT_EQ(tree.ValueText(), "Saw");
    tree.TypeValue("Ramp");

    TreeItem* item = Find(view, {"Wave", "1"});
    EXPECT_FALSE(tree.CanEditLabel(*item));
    EXPECT_FALSE(tree.EndLabelEdit(*item, "7"));
    EXPECT_EQ(item->Label(), "1");

    const std::string text = tree.Ok();
    EXPECT_TRUE(Has(text, "<NAME ID=\"1\">Ramp</NAME>"));
    EXPECT_TRUE(Has(text, "<FUNCTION ID=\"Empty\"/>"));
    EXPECT_EQ(NameTree("<Proteus/>").Tree().Roots().size(), 0u);
}

// The editor opened on a document without the configuration's entry (the first start's, or one
// with another configuration's only) starts the entry, so there is something to edit; Cancel
// stores nothing, and another configuration's entry stays as it was.
TEST(MappingTreeTest, TheEditorStartsTheConfigurationsEntryWhenTheDocumentHasNone) {
    // Neither start has a Studio DEVICE. With OK the output gains one with CONTROLLERS, and with
    // Cancel it still has none. The Other DEVICE is present afterwards only where it was present
    // before.
    for (const char* start :
         {kDefaultMappings,
          "<Mappings><DEVICE ID=\"Other\"><OBJECT ID=\"Preset\"/></DEVICE></Mappings>"}) {
        for (const bool ok : {false, true}) {
            ScriptedTreeView view(ok);
            MappingsDlg mappings(view, [] { return Context(); });
            std::string text = start;
            EXPECT_EQ(mappings.Edit(text), ok);
            EXPECT_EQ(Has(text, "DEVICE ID=\"Studio\""), ok) << start;
            EXPECT_EQ(Has(text, "CONTROLLERS"), ok) << start;
            EXPECT_EQ(Has(text, "DEVICE ID=\"Other\""), Has(start, "Other")) << start;
        }
    }
}

}  // namespace
}  // namespace tonarch
