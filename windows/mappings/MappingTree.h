#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "controls/ContextMenu.h"
#include "windows/mappings/DocumentTree.h"

namespace tonarch {

// The record of an item of the mappings tree: its element, the value of DocumentTree, and what
// the user may do with it.
class MappingTreeItem : public ElementTreeItem {
public:
    MappingTreeItem(XMLElement node, std::uint8_t labelFlag, std::uint8_t valueFlag,
                    std::uint8_t addFlag, std::uint8_t deleteFlag)
        : ElementTreeItem(std::move(node), valueFlag),
          editLabel(labelFlag),
          canAdd(addFlag),
          canDelete(deleteFlag) {}
    std::uint8_t editLabel;
    std::uint8_t canAdd;
    std::uint8_t canDelete;
};

// What the mappings tree shows besides the document: the configuration whose DEVICE it edits,
// the module's ROMs (the user bank included, by ascending id) and whether the module has the
// 16 controllers.
struct MappingContext {
    struct Rom {
        std::int32_t id = 0;
        std::string name;
    };
    std::string device;
    std::vector<Rom> roms;
    bool sixteenControllers = false;
};

// The mappings document as a tree: per object kind its text replacements and, per ROM, the
// ROM's own replacements and fixed names; the names of the assignable controllers. Elements the
// tree needs are made as it opens; the empty ones go again at OK.
class MappingTree : public DocumentTree {
public:
    static constexpr int kTreeTooltip = 21032;
    static constexpr int kMenu = 322;
    static constexpr int kAddMapping = 32814;
    static constexpr int kAddName = 32817;
    static constexpr int kDeleteMapping = 32815;
    static constexpr int kDeleteName = 32816;
    static constexpr const char* kNewItem = "New Item";

    // What each kind of item is: its tag, its fixed label (none: the element's ID), its flags.
    struct ItemKind {
        const char* tag;
        const char* label;
        std::uint8_t editLabel;
        std::uint8_t hasValue;
        std::uint8_t canAdd;
        std::uint8_t canDelete;
    };
    static constexpr ItemKind kObject{"OBJECT", nullptr, 0, 0, 0, 0};
    static constexpr ItemKind kMappings{"MAPPINGS", "Mappings", 0, 0, 1, 0};
    static constexpr ItemKind kMapping{"MAPPING", nullptr, 1, 1, 0, 1};
    static constexpr ItemKind kSimm{"SIMM", nullptr, 0, 0, 0, 0};
    static constexpr ItemKind kNames{"NAMES", "Names", 0, 0, 1, 0};
    static constexpr ItemKind kName{"NAME", nullptr, 1, 1, 0, 1};
    static constexpr ItemKind kControllers{"CONTROLLERS", "Controllers", 0, 0, 0, 0};
    static constexpr ItemKind kController{"CONTROLLER", nullptr, 0, 1, 0, 0};
    static constexpr const char* kSimmsLabel = "Simms";

    MappingTree(std::string text, MappingContext context);

    bool CanEditLabel(const TreeItem& item) const override;
    bool DigitsOnlyLabel(const TreeItem& item) const override;
    bool EndLabelEdit(TreeItem& item, std::string_view text) override;

    // The context menu for the selected item; empty when nothing is left to show.
    std::vector<ContextMenuItem> ContextMenu() const;
    // A command of that menu, on the selected item.
    void RunCommand(int command);

    static MappingTreeItem* MappingRecordOf(const TreeItem* item);

private:
    void Open();
    TreeItem* InsertElement(TreeItem* parent, const ItemKind& kind, XMLElement element);
    void InsertMappings(TreeItem* parent, XMLElement owner);
    void InsertRom(TreeItem* simms, XMLElement object, const MappingContext::Rom& rom);
    void InsertControllers(XMLElement device);
    XMLElement FindOrAppend(XMLElement parent, std::string_view tag);
    // The ID a new child of the NAMES or MAPPINGS element gets.
    static std::string NewLabel(const XMLElement& owner);
    void AddChild();
    void DeleteSelected();
    void EditTooltip();
    void BeforeOk() override;

    MappingContext context_;
};

// Removes, depth first, every MAPPINGS, NAMES, OBJECT and SIMM element left without child
// elements; the others stay even when empty.
void PruneEmptyMappings(XMLElement element);

}  // namespace tonarch
