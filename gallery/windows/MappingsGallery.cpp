/*
 * Pictures the mappings and names tree dialogs over sample XML, with chosen branches opened and
 * one item selected. The mappings sample is loaded as fixed text and then given the module's
 * device id and the first ROM with a nonzero id from the mapping context. This ensures a Simms
 * branch under that ROM's name exists to open. Each dialog is made over its tree, shown without a
 * modal loop, scrolled to the top, pictured and rejected.
 */
#include "gallery/windows/MappingsGallery.h"

#include <QApplication>
#include <QSize>
#include <initializer_list>
#include <string>

#include "module/Proteus.h"
#include "services/GlobalConfigurations.h"
#include "ui/mappings/TreeDialogWindow.h"
#include "ui/widgets/TreeWidget.h"
#include "xml/XMLChildElements.h"

namespace tonarch {

namespace {

// Opens the items along a path of labels and returns the last; null when one is missing.
TreeItem* Open(TreeCtrl& tree, std::initializer_list<std::string> path) {
    // The search starts from null, which ChildrenOf is given for the top level. Each label is
    // matched among the children of the item found last, and the first match wins. Items opened on
    // the way stay expanded even when a later label is missing, and an empty path returns null.
    TreeItem* found = nullptr;
    for (const std::string& label : path) {
        TreeItem* next = nullptr;
        for (const auto& child : tree.ChildrenOf(found)) {
            if (child->Label() == label) {
                next = child.get();
                break;
            }
        }
        if (next == nullptr) {
            return nullptr;
        }
        next->SetExpanded(true);
        found = next;
    }
    return found;
}

void PictureTree(DocumentTree& tree, const TreeDialogTexts& texts, const std::string& name,
                 QSize size, const PictureWindow& picture) {
    // The dialog's parent is whichever window is active at the time.
    TreeDialogWindow window(tree, texts, QApplication::activeWindow());
    window.Tree().Rebuild();
    window.ShowValue();
    window.resize(size);
    window.show();
    // Events are processed once so the window lays out before the scroll, and again so the scroll
    // is drawn before the picture.
    QApplication::processEvents();
    // From the top, so that the picture starts with the first kind.
    window.Tree().scrollToTop();
    QApplication::processEvents();
    picture(name, window);
    // With no modal loop running, reject closes the window and returns at once.
    window.reject();
}

}  // namespace

void PictureMappingDialogs(const Proteus& module, const PictureWindow& picture) {
    const MappingContext context = MappingContextOf(&module);
    // "User" and "0" stay in place when every ROM in the context has id 0.
    std::string rom = "User";
    std::string romId = "0";
    for (const MappingContext::Rom& each : context.roms) {
        if (each.id != 0) {
            rom = each.name;
            romId = std::to_string(each.id);
            break;
        }
    }
    // Written as text so that the configuration's name is only ever an attribute's value.
    XMLDocument sample;
    sample.Create();
    sample.LoadXML(
        "<?xml version='1.0' ?><Mappings><DEVICE><OBJECT ID=\"Preset\"><MAPPINGS>"
        "<MAPPING ID=\"Pno\">Piano</MAPPING></MAPPINGS><SIMM><NAMES>"
        "<NAME ID=\"3\">My Pad</NAME></NAMES></SIMM></OBJECT></DEVICE></Mappings>");
    XMLElement device = FindChildElement(sample.GetDocumentElement(), "DEVICE");
    // The device's ID and the SIMM's ID and NAME are set after loading, so these values are stored
    // only as attribute values.
    device.SetAttribute("ID", context.device);
    XMLElement simm = FindChildElement(FindChildElement(device, "OBJECT"), "SIMM");
    simm.SetAttribute("ID", romId);
    simm.SetAttribute("NAME", rom);

    MappingTree mappings(sample.GetXML(), context);
    TreeCtrl& tree = mappings.Tree();
    // Opens Preset > Simms > the ROM's name > Names, and Controllers, then selects Pno under
    // Preset > Mappings. When a label is missing, Open returns null and that null is passed to
    // Select.
    Open(tree, {"Preset", "Simms", rom, "Names"});
    Open(tree, {"Controllers"});
    tree.Select(Open(tree, {"Preset", "Mappings", "Pno"}));
    PictureTree(mappings, MappingsDlg::kTexts, "Mappings", QSize(400, 660), picture);

    NameTree names(
        "<?xml version='1.0' ?><Proteus><FUNCTIONS>"
        "<FUNCTION ID=\"Arp Mode\"><NAME ID=\"0\">Up</NAME><NAME ID=\"1\">Down</NAME></FUNCTION>"
        "<FUNCTION ID=\"Filter Type\"><NAME ID=\"0\">Warm Low Pass</NAME>"
        "<NAME ID=\"1\">Bright High Pass</NAME></FUNCTION></FUNCTIONS></Proteus>");
    // Selects the name with ID 1 under Filter Type, which is "Bright High Pass" in the sample.
    names.Tree().Select(Open(names.Tree(), {"Filter Type", "1"}));
    PictureTree(names, NamesDlg::kTexts, "Names", QSize(360, 380), picture);
}

}  // namespace tonarch
