/*
 * Edits one DEVICE of the mappings document as a tree. There are six object kinds, each with its
 * mappings and a per-ROM SIMM holding its own mappings and names, plus the device's controllers.
 * After DocumentTree loads the working copy, Open adds any missing container elements and inserts
 * an item for each, with flags that drive the context menu, label editing and add/delete. BeforeOk
 * then prunes containers left without child elements, so only filled ones go back in the
 * handed-back text.
 */
#include "windows/mappings/MappingTree.h"

#include <algorithm>
#include <set>

#include "catalogue/parameters/AssignableControllers.h"
#include "controls/ControlBase.h"
#include "controls/ControlTexts.h"
#include "resources/GlobalResources.h"
#include "services/ObjectKindWord.h"
#include "xml/XMLChildElements.h"

namespace tonarch {

namespace {

// Open passes each kind from kFirstKind to kLastKind, inclusive, to ObjectKindWord.
constexpr int kFirstKind = 1;
constexpr int kLastKind = 6;

// Menu 322 as loaded, before the selected item's rules take items out.
std::vector<ContextMenuItem> LoadMappingMenu() {
    return {{MappingTree::kAddMapping, "Add New Mapping"},
            {MappingTree::kAddName, "Add New Name"},
            {MappingTree::kDeleteMapping, "Delete Mapping"},
            {MappingTree::kDeleteName, "Delete Name"},
            {0, {}},
            {kEditTooltipCommand, "Edit Tooltip...\tShift+F2"}};
}

bool IsDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Tooltips are kept with LF line ends, whatever the editor hands back.
std::string WithLineFeeds(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            // A CR LF pair becomes one LF and a lone CR becomes LF, so "a\r\nb" and "a\rb" both
            // give "a\nb".
            if (i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

MappingTree::MappingTree(std::string text, MappingContext context)
    : DocumentTree(std::move(text), kTreeTooltip), context_(std::move(context)) {
    // Runs after the base class has loaded the document, so Root() is already set.
    Open();
}

MappingTreeItem* MappingTree::MappingRecordOf(const TreeItem* item) {
    // Null for items without a MappingTreeItem record, such as the SIMMs label item, which is
    // inserted with a label only.
    return item != nullptr ? dynamic_cast<MappingTreeItem*>(item->Record()) : nullptr;
}

void MappingTree::Open() {
    // The DEVICE is looked up, never made: a configuration the user has no mappings for shows
    // nothing.
    XMLElement device = FindChildElementById(Root(), "DEVICE", context_.device);
    if (device.IsEmpty()) {
        return;
    }
    for (int kind = kFirstKind; kind <= kLastKind; ++kind) {
        const std::string word = ObjectKindWord(kind);
        XMLElement object = FindChildElementById(device, kObject.tag, word);
        if (object.IsEmpty()) {
            // A missing OBJECT is created in the working copy only; BeforeOk removes it again if
            // it gains no children.
            object = Document().CreateElement(kObject.tag);
            object.SetAttribute("ID", word);
            device.AppendChild(object);
        }
        TreeItem* kindItem = Tree().Insert(
            nullptr, word,
            std::make_unique<MappingTreeItem>(object, kObject.editLabel, kObject.hasValue,
                                              kObject.canAdd, kObject.canDelete));
        InsertMappings(kindItem, object);
        // This label item has no record, so it cannot be edited, added to or deleted.
        TreeItem* simms = Tree().Insert(kindItem, kSimmsLabel);
        for (const MappingContext::Rom& rom : context_.roms) {
            InsertRom(simms, object, rom);
        }
    }
    InsertControllers(device);
    // Only the top level is sorted, so the controllers item ends up sorted among the kind items.
    Tree().SortChildren(nullptr);
}

TreeItem* MappingTree::InsertElement(TreeItem* parent, const ItemKind& kind, XMLElement element) {
    // A kind with no fixed label shows the element's ID attribute.
    std::string label = kind.label != nullptr ? kind.label : element.GetAttribute("ID");
    return Tree().Insert(
        parent, std::move(label),
        std::make_unique<MappingTreeItem>(std::move(element), kind.editLabel, kind.hasValue,
                                          kind.canAdd, kind.canDelete));
}

XMLElement MappingTree::FindOrAppend(XMLElement parent, std::string_view tag) {
    XMLElement element = FindChildElement(parent, tag);
    if (element.IsEmpty()) {
        element = Document().CreateElement(tag);
        parent.AppendChild(element);
    }
    return element;
}

void MappingTree::InsertMappings(TreeItem* parent, XMLElement owner) {
    XMLElement mappings = FindOrAppend(owner, kMappings.tag);
    TreeItem* item = InsertElement(parent, kMappings, mappings);
    // Only MAPPING children get items; other child elements stay in the document but are not
    // shown.
    for (const XMLElement& mapping : ChildElementsNamed(mappings, kMapping.tag)) {
        InsertElement(item, kMapping, mapping);
    }
}

void MappingTree::InsertRom(TreeItem* simms, XMLElement object, const MappingContext::Rom& rom) {
    // The ID is matched as the decimal text of rom.id.
    XMLElement simm = FindChildElementById(object, kSimm.tag, std::to_string(rom.id));
    if (simm.IsEmpty()) {
        simm = Document().CreateElement(kSimm.tag);
        simm.SetAttribute("ID", rom.id);
        simm.SetAttribute("NAME", rom.name);
        object.AppendChild(simm);
    }
    // A SIMM is labelled with the context's ROM name, not the element's NAME attribute.
    TreeItem* romItem =
        Tree().Insert(simms, rom.name,
                      std::make_unique<MappingTreeItem>(simm, kSimm.editLabel, kSimm.hasValue,
                                                        kSimm.canAdd, kSimm.canDelete));
    InsertMappings(romItem, simm);
    XMLElement names = FindOrAppend(simm, kNames.tag);
    TreeItem* namesItem = InsertElement(romItem, kNames, names);
    for (const XMLElement& name : ChildElementsNamed(names, kName.tag)) {
        InsertElement(namesItem, kName, name);
    }
}

void MappingTree::InsertControllers(XMLElement device) {
    XMLElement controllers = FindOrAppend(device, kControllers.tag);
    TreeItem* item = InsertElement(nullptr, kControllers, controllers);
    for (const AssignableController& row : AssignableControllerTable()) {
        // Rows that need sixteen controllers are skipped; their elements, if present, stay in the
        // document without items.
        if (row.needs16 != 0 && !context_.sixteenControllers) {
            continue;
        }
        XMLElement controller = FindChildElementById(controllers, kController.tag, row.label);
        if (controller.IsEmpty()) {
            controller = Document().CreateElement(kController.tag);
            controller.SetAttribute("ID", row.label);
            // A new controller's text starts as the row's default name. CONTROLLERS is not in the
            // prunable set, so these elements stay after OK.
            controller.SetNodeText(row.defaultName);
            controllers.AppendChild(controller);
        }
        InsertElement(item, kController, controller);
    }
}

bool MappingTree::CanEditLabel(const TreeItem& item) const {
    const MappingTreeItem* record = MappingRecordOf(&item);
    return record != nullptr && record->editLabel != 0;
}

bool MappingTree::DigitsOnlyLabel(const TreeItem& item) const {
    const MappingTreeItem* record = MappingRecordOf(&item);
    // Only NAME elements get digits-only labels, whatever their editLabel flag says.
    return record != nullptr && record->element.GetNodeName() == kName.tag;
}

bool MappingTree::EndLabelEdit(TreeItem& item, std::string_view text) {
    MappingTreeItem* record = MappingRecordOf(&item);
    if (record == nullptr || record->editLabel == 0) {
        return false;
    }
    if (DigitsOnlyLabel(item)) {
        // A lookup by number only ever finds the first NAME of a number.
        if (text.empty() || !IsDigits(text)) {
            return false;
        }
        const XMLElement same = FindChildElementById(record->element.GetParent(), kName.tag, text);
        // A different NAME already holding the number is refused. Renaming an item to its own
        // current number passes.
        if (!same.IsEmpty() && !same.IsSameNode(record->element)) {
            return false;
        }
    }
    // The ID attribute and the item's label change together, so the tree and the document stay in
    // step.
    record->element.SetAttribute("ID", text);
    item.SetLabel(std::string(text));
    return true;
}

std::string MappingTree::NewLabel(const XMLElement& owner) {
    if (owner.GetNodeName() != kNames.tag) {
        return kNewItem;
    }
    // Gives the smallest unused number: with NAME IDs 0, 1 and 3, it returns "2".
    for (int n = 0;; ++n) {
        const std::string label = std::to_string(n);
        if (FindChildElementById(owner, kName.tag, label).IsEmpty()) {
            return label;
        }
    }
}

std::vector<ContextMenuItem> MappingTree::ContextMenu() const {
    std::vector<ContextMenuItem> items = LoadMappingMenu();
    const MappingTreeItem* record = MappingRecordOf(Tree().Selected());
    if (record == nullptr) {
        // With no record selected, such as no selection or the SIMMs item, only Edit Tooltip can
        // remain.
        for (int command : {kAddMapping, kAddName, kDeleteMapping, kDeleteName}) {
            RemoveCommand(items, command);
        }
    } else {
        const std::string tag = record->element.GetNodeName();
        if (record->canAdd == 0) {
            RemoveCommand(items, kAddMapping);
            RemoveCommand(items, kAddName);
        } else {
            // An addable NAMES item keeps Add New Name; every other addable item keeps Add New
            // Mapping.
            RemoveCommand(items, tag == kNames.tag ? kAddMapping : kAddName);
        }
        if (record->canDelete == 0) {
            RemoveCommand(items, kDeleteMapping);
            RemoveCommand(items, kDeleteName);
        } else {
            // A deletable NAME keeps Delete Name; every other deletable item keeps Delete Mapping.
            RemoveCommand(items, tag == kName.tag ? kDeleteMapping : kDeleteName);
        }
    }
    if (Tree().TooltipId() == 0) {
        RemoveCommand(items, kEditTooltipCommand);
    }
    // Tidied after all removals, once it is known which entries remain.
    TidySeparators(items);
    return items;
}

void MappingTree::RunCommand(int command) {
    switch (command) {
        case kAddMapping:
        case kAddName:
            // Both add commands share one path; the child's tag comes from the selected element,
            // not from the command.
            AddChild();
            break;
        case kDeleteMapping:
        case kDeleteName:
            DeleteSelected();
            break;
        case kEditTooltipCommand:
            EditTooltip();
            break;
        default:
            break;
    }
}

void MappingTree::AddChild() {
    TreeItem* selected = Tree().Selected();
    MappingTreeItem* record = MappingRecordOf(selected);
    if (record == nullptr || record->canAdd == 0) {
        return;
    }
    std::string tag = record->element.GetNodeName();
    if (tag.empty()) {
        return;
    }
    // Drops the tag's last character, so "NAMES" gives "NAME".
    tag.pop_back();
    const std::string label = NewLabel(record->element);
    XMLElement element = Document().CreateElement(tag);
    element.SetAttribute("ID", label);
    record->element.AppendChild(element);
    TreeItem* added =
        Tree().Insert(selected, label, std::make_unique<MappingTreeItem>(element, 1, 1, 0, 1));
    // Sorted before selecting, so the selection lands on the new item in its sorted place.
    Tree().SortChildren(selected);
    selected->SetExpanded(true);
    Tree().Select(added);
}

void MappingTree::DeleteSelected() {
    TreeItem* selected = Tree().Selected();
    MappingTreeItem* record = MappingRecordOf(selected);
    if (record == nullptr || record->canDelete == 0) {
        return;
    }
    // The element is detached first because the record belongs to the tree item that Delete
    // removes.
    record->element.RemoveFromParent();
    Tree().Delete(selected);
}

void MappingTree::EditTooltip() {
    TooltipEditor* editor = CurrentTooltipEditor();
    const int id = Tree().TooltipId();
    // Needs both an open tooltip editor and a tooltip id on the tree; otherwise nothing happens.
    if (editor == nullptr || id == 0) {
        return;
    }
    std::string text = ControlTooltip(id);
    if (editor->Edit(text)) {
        if (GlobalResources* resources = ControlResources()) {
            // Stored only when the editor accepted the text and the resources are reachable.
            resources->SetControlTooltip(id, WithLineFeeds(text));
        }
    }
}

void MappingTree::BeforeOk() {
    // Runs from the whole root, so empty containers are pruned under every DEVICE, not just this
    // one.
    PruneEmptyMappings(Root());
}

void PruneEmptyMappings(XMLElement element) {
    // The children are taken before any goes, so that a removal never loses the next sibling.
    std::vector<XMLElement> children;
    element.GetChildElements(children);
    for (XMLElement child : children) {
        // Children are pruned first, so a SIMM whose MAPPINGS and NAMES both go is itself empty
        // and goes too, and then possibly its OBJECT.
        PruneEmptyMappings(child);
    }
    static const std::set<std::string, std::less<>> kPrunable{"MAPPINGS", "NAMES", "OBJECT",
                                                              "SIMM"};
    if (!kPrunable.contains(element.GetNodeName())) {
        return;
    }
    std::vector<XMLElement> left;
    element.GetChildElements(left);
    // Only child elements count: attributes and text, such as a SIMM's ID and NAME, do not keep an
    // element.
    if (left.empty()) {
        element.RemoveFromParent();
    }
}

}  // namespace tonarch
