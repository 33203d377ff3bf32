#include "windows/mappings/TreeDialogs.h"

#include "module/link/Proteus.h"
#include "services/GlobalConfigurations.h"

namespace tonarch {

bool MappingsDlg::Edit(std::string& text) {
    MappingTree tree(text, context_ ? context_() : MappingContext{});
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
    context.device = GetConfigurations().ConfigurationName();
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
