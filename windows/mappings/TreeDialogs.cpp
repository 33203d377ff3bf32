#include "windows/mappings/TreeDialogs.h"

#include "module/Proteus.h"
#include "services/GlobalConfigurations.h"
#include "xml/XMLChildElements.h"
#include "xml/XMLDocument.h"
#include "xml/XMLElement.h"

namespace tonarch {

namespace {

// The text with an empty entry for the configuration when it has none. The first start's
// document has no entries at all, and the tree finds nothing to edit without one, so a musician
// could never add a mapping here. A text that does not load is handed on as it is.
std::string WithConfigurationEntry(const std::string& text, const std::string& device) {
    XMLDocument document;
    if (!document.Create() || !document.LoadXML(text)) {
        return text;
    }
    XMLElement root = document.GetDocumentElement();
    if (root.IsEmpty() || !FindChildElementById(root, "DEVICE", device).IsEmpty()) {
        return text;
    }
    XMLElement entry = document.CreateElement("DEVICE");
    entry.SetAttribute("ID", device);
    root.AppendChild(entry);
    return document.GetXML();
}

}  // namespace

bool MappingsDlg::Edit(std::string& text) {
    const MappingContext context = context_ ? context_() : MappingContext{};
    MappingTree tree(WithConfigurationEntry(text, context.device), context);
    if (!view_.Run(tree, kTexts)) {
        return false;
    }
    text = tree.Ok();
    return true;
}

bool NamesDlg::Edit(std::string& text) {
    NameTree tree(text);
    if (!view_.Run(tree, kTexts)) {
        return false;
    }
    text = tree.Ok();
    return true;
}

MappingContext MappingContextOf(const Proteus* module) {
    MappingContext context;
    context.device = GetConfigurations().ModuleConfigurationName();
    if (module == nullptr) {
        return context;
    }
    for (const auto& [id, simm] : module->SimmMapping()) {
        context.roms.push_back({id, module->RomName(id)});
    }
    context.sixteenControllers = module->HasCapability(Proteus::kCapability16Controllers);
    return context;
}

}  // namespace tonarch
