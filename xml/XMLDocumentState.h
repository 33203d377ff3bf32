#pragma once

#include <memory>

#include "xml/XMLParseError.h"
#include "xml/XMLStorage.h"

namespace tonarch {

// What every copy of one XMLDocument shares. A load that succeeds puts a new tree in place of
// the old one; nodes of the old tree keep that tree alive on their own.
struct XMLDocumentState {
    std::shared_ptr<XMLStorage> storage;
    XMLParseError error;
};

}  // namespace tonarch
