// "Edit Mappings" and "Edit Names" offscreen: the value field follows the selected item and
// writes only what the user types, labels are editable only where the tree allows and a refused
// label goes back, and the window is resizable.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "ui/mappings/TreeDialogWindow.h"
#include "ui/widgets/TreeWidget.h"

namespace tonarch {
namespace {

// One device, "Studio", whose "Preset" object has the mapping "Pno" and SIMM 5, "Rom Five", with
// names 0 and 1; the context below names the same device and SIMM.
constexpr const char* kMappings =
    "<Mappings><DEVICE ID=\"Studio\"><OBJECT ID=\"Preset\"><MAPPINGS>"
    "<MAPPING ID=\"Pno\">Piano</MAPPING></MAPPINGS>"
    "<SIMM ID=\"5\" NAME=\"Rom Five\"><NAMES><NAME ID=\"0\">Zero</NAME><NAME ID=\"1\">One</NAME>"
    "</NAMES></SIMM></OBJECT></DEVICE></Mappings>";

// Walks the path one label per level, comparing column 0. With several equal labels the last one
// wins, a missing label gives null, and an empty path gives null.
QTreeWidgetItem* ItemAt(QTreeWidget& tree, std::initializer_list<const char*> path) {
    QTreeWidgetItem* found = nullptr;
    for (const char* label : path) {
        QTreeWidgetItem* next = nullptr;
        const int count = found != nullptr ? found->childCount() : tree.topLevelItemCount();
        for (int i = 0; i < count; ++i) {
            QTreeWidgetItem* child = found != nullptr ? found->child(i) : tree.topLevelItem(i);
            if (child->text(0) == QString::fromUtf8(label)) {
                next = child;
            }
        }
        if (next == nullptr) {
            return nullptr;
        }
        found = next;
    }
    return found;
}

TEST(TreeDialogWindowTest, TheValueFieldShowsTheSelectedElementAndWritesOnlyTyping) {
    MappingTree tree(kMappings, MappingContext{"Studio", {{5, "Rom Five"}}, false});
    TreeDialogWindow window(tree, MappingsDlg::kTexts, nullptr);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Edit Mappings"));
    EXPECT_TRUE(window.isSizeGripEnabled());
    TreeWidget& view = window.Tree();
    QLineEdit& value = window.ValueField();

    // The tree's labels, such as "Mappings" and "Simms", differ from the XML tags they show.
    view.setCurrentItem(ItemAt(view, {"Preset", "Mappings", "Pno"}));
    EXPECT_TRUE(value.isEnabled());
    EXPECT_EQ(value.text(), QStringLiteral("Piano"));
    // selectAll and then typing replaces "Piano" with "Grand". Moving to a group item empties and
    // disables the field without writing that empty text back to Pno.
    value.selectAll();
    QTest::keyClicks(&value, QStringLiteral("Grand"));
    view.setCurrentItem(ItemAt(view, {"Preset", "Simms"}));
    EXPECT_FALSE(value.isEnabled());
    EXPECT_TRUE(value.text().isEmpty());

    // Ok returns the tree as XML text, where the typed value must appear.
    const std::string text = tree.Ok();
    EXPECT_NE(text.find("<MAPPING ID=\"Pno\">Grand</MAPPING>"), std::string::npos) << text;
}

TEST(TreeDialogWindowTest, LabelsAreEditableWhereAllowedAndARefusedOneGoesBack) {
    MappingTree tree(kMappings, MappingContext{"Studio", {{5, "Rom Five"}}, false});
    TreeDialogWindow window(tree, MappingsDlg::kTexts, nullptr);
    TreeWidget& view = window.Tree();
    struct Case {
        std::initializer_list<const char*> path;
        bool editable;
    };
    // The "Controllers" branch is not in kMappings, yet the tree is expected to show it with a
    // child "A".
    const Case cases[] = {
        {{"Preset", "Mappings", "Pno"}, true},
        {{"Preset", "Simms", "Rom Five", "Names", "0"}, true},
        {{"Preset", "Mappings"}, false},
        {{"Controllers", "A"}, false},
        {{"Preset"}, false},
    };
    for (const Case& c : cases) {
        QTreeWidgetItem* item = ItemAt(view, c.path);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ((item->flags() & Qt::ItemIsEditable) != 0, c.editable) << *c.path.begin();
    }
    QTreeWidgetItem* name = ItemAt(view, {"Preset", "Simms", "Rom Five", "Names", "0"});
    // Renaming to "1", the label the sibling "One" already carries, is refused and the item reads
    // "0" again. "7" is free and is kept, and the XML then holds the text Zero under ID 7.
    name->setText(0, QStringLiteral("1"));
    EXPECT_EQ(name->text(0), QStringLiteral("0"));
    name->setText(0, QStringLiteral("7"));
    EXPECT_EQ(name->text(0), QStringLiteral("7"));
    EXPECT_NE(tree.Ok().find("<NAME ID=\"7\">Zero</NAME>"), std::string::npos);

    NameTree names(
        "<Proteus><FUNCTIONS><FUNCTION ID=\"Wave\"><NAME ID=\"0\">Sine</NAME>"
        "</FUNCTION></FUNCTIONS></Proteus>");
    TreeDialogWindow namesWindow(names, NamesDlg::kTexts, nullptr);
    QTreeWidgetItem* sine = ItemAt(namesWindow.Tree(), {"Wave", "0"});
    ASSERT_NE(sine, nullptr);
    // Unlike the SIMM names of the mapping tree, items of a name tree are not editable.
    EXPECT_EQ(sine->flags() & Qt::ItemIsEditable, Qt::ItemFlags());
    EXPECT_EQ(namesWindow.windowTitle(), QStringLiteral("Edit Names"));
}

}  // namespace
}  // namespace tonarch
