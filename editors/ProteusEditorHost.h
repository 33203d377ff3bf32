#pragma once

#include <memory>

#include "editors/EditorModuleHost.h"

namespace tonarch {

class Proteus;

// An editor window's module: the module object's parameter access and transactions.
class ProteusEditorHost : public EditorModuleHost {
public:
    explicit ProteusEditorHost(Proteus& proteus) : proteus_(proteus) {}

    bool ParameterEdit(Parameter& parameter) override;
    std::shared_ptr<void> OpenTransaction() override;

private:
    Proteus& proteus_;
};

}  // namespace tonarch
