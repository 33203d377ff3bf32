#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "catalogue/parameters/Parameter.h"
#include "editors/EditorModuleHost.h"
#include "module/transfers/ByteBlock.h"
#include "music/Tuning.h"

namespace tonarch {

// What the tuning editor needs of the module object (ProteusTuningHost gives it the real one).
class TuningEditorHost : public EditorModuleHost {
public:
    // The module performs tuning dumps (capability 0x0400).
    virtual bool CanDumpTunings() const = 0;
    // The option TestUI: the system runs without a module, and writes that fail count as done.
    virtual bool RunsWithoutModule() const = 0;
    virtual std::uint8_t DeviceId() const = 0;
    // The bulk dump of a tuning program (0 to 11), and sending one.
    virtual bool DownloadTuning(int program, DumpList& dump) = 0;
    virtual bool UploadTuning(int program, const DumpList& dump) = 0;
    // Real-time single-note changes of a tuning program, in one message.
    virtual bool SendSingleNoteTuningChanges(int program,
                                             std::span<const KeyTuningChange> changes) = 0;
    // A value as the editor shows it under a display format.
    virtual std::string FormatValue(int format, std::int32_t value) const = 0;
};

// The files the editor's buttons ask for.
enum class TuningFileChoice { kOpenScala, kOpenTuning, kSaveTuning };

// The window over the editor: told when to redraw, asked for files. Without one the editor runs
// alone (the command line).
class TuningEditorView {
public:
    virtual ~TuningEditorView() = default;
    // Every control reads its value again (the page, the replicate switch or the tuning changed).
    virtual void OnValuesReloaded() {}
    // A column's values and its cents label changed.
    virtual void OnColumnChanged(int column) { (void)column; }
    // The Undo, Redo and Apply buttons follow the history.
    virtual void OnUndoStateChanged() {}
    // The confirmation shows a hidden editor while it asks, and hides it again afterwards.
    virtual bool IsShown() const { return true; }
    virtual void SetShown(bool shown) { (void)shown; }
    // A file dialog starting at start; nothing when the user cancels.
    virtual std::optional<std::filesystem::path> ChooseFile(TuningFileChoice choice,
                                                            const std::filesystem::path& start) {
        (void)choice;
        (void)start;
        return std::nullopt;
    }
};

}  // namespace tonarch
