/*
 * Forwards parameter edits to the module object and opens a new module transaction on each call.
 */
#include "editors/ProteusEditorHost.h"

#include "module/Proteus.h"

namespace tonarch {

bool ProteusEditorHost::ParameterEdit(Parameter& parameter) {
    return proteus_.ParameterEdit(parameter);
}

std::shared_ptr<void> ProteusEditorHost::OpenTransaction() {
    return std::make_shared<ProteusTransaction>(proteus_);
}

}  // namespace tonarch
