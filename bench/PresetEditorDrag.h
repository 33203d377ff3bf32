#pragma once

#include <cstddef>

namespace tonarch {

class Proteus;

namespace bench {

class WireSpeedModule;

// What one drag of a preset editor's slider put on the wire.
struct PresetEditorDragFigures {
    // The values the slider committed (each one told to the module object's listeners).
    std::size_t committed = 0;
    // Parameter edit messages.
    std::size_t edits = 0;
    // Every other message to the module, and of them the setup dump and name requests.
    std::size_t otherRequests = 0;
    std::size_t setupDumpRequests = 0;
    std::size_t nameRequests = 0;
    std::size_t bytesToModule = 0;
};

// The filter frequency slider of the preset editor dragged with the mouse across its track and
// back, through the editor's presenter under the main panel's (whose display redraws after
// every change, as its window does), 10 ms between moves, against a connected module object.
PresetEditorDragFigures DragInPresetEditor(WireSpeedModule& rig, Proteus& proteus);

}  // namespace bench
}  // namespace tonarch
