#pragma once

#include <filesystem>

#include "platform/files/OleProps.h"

namespace tonarch {

class ControlListener;
class Proteus;

// Loads a preset document into the edit buffer through target (the preset editor, or the main
// panel without one): each value that differs is sent as target's edit, all of them one undo
// step labelled "Load Document". The step is closed however the load ends, so that a broken
// document never leaves the history inside an open group.
bool LoadPresetDocumentAsOneStep(Proteus& module, ControlListener& target,
                                 const std::filesystem::path& path, OleProps& info);

}  // namespace tonarch
