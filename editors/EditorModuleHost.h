#pragma once

#include <memory>

#include "catalogue/parameters/Parameter.h"

namespace tonarch {

// What every editor without a window needs of the module object: the edits it cannot answer
// itself, and the scope that groups the changes of one operation.
class EditorModuleHost {
public:
    virtual ~EditorModuleHost() = default;
    // Parameter access for the numbers the editor does not answer itself.
    virtual bool ParameterEdit(Parameter& parameter) = 0;
    // A scope grouping the changes of one operation (the module object's transaction): the
    // outermost one to close reloads what the module holds and tells the views once.
    virtual std::shared_ptr<void> OpenTransaction() = 0;
};

}  // namespace tonarch
