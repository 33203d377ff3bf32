#pragma once

#include <memory>
#include <string>

#include "windows/subeditors/SubEditorPopup.h"

namespace tonarch {

// The preset editor's smaller popup named name (links, preset arp, splits, preset and layer
// cords), its edits going through editor; none for a name that is no such popup.
std::unique_ptr<SubEditorPopup> MakeSubEditor(const std::string& name, ControlListener& editor,
                                              Proteus& proteus);

}  // namespace tonarch
