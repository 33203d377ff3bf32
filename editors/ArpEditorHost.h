#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/parameters/Parameter.h"
#include "editors/EditorModuleHost.h"
#include "editors/MidiImport.h"
#include "module/transfers/OtherDumps.h"

namespace tonarch {

// What the arp editor hears of the module's changes (the host passes them on).
class ArpChangeListener {
public:
    virtual ~ArpChangeListener() = default;
    virtual void OnParameterChanged(const Parameter& parameter) = 0;
    // The outermost transaction closed with changes on the module.
    virtual void OnModuleDataChanged() = 0;
};

// What the arp editor needs of the module object (ProteusArpHost gives it the real one).
class ArpEditorHost : public EditorModuleHost {
public:
    // Connected to an identified module: only then is the pattern read.
    virtual bool IsConnected() const = 0;
    // The edit buffer's arp pattern through its parameters.
    virtual bool ReadArpData(ArpPattern& pattern) = 0;
    virtual bool ParameterRequest(Parameter& parameter) = 0;
    // A copy of the module object's record of number (name, range, last value known).
    virtual Parameter FindParameter(std::int32_t number) = 0;
    virtual bool CopyArp(std::int32_t destination, std::int32_t source,
                         std::int32_t sourceRomId) = 0;
    // A value of a parameter as the editors show it.
    virtual std::string DisplayValue(std::int32_t number, std::int32_t value) const = 0;
    // The user pattern's name asked of the module again, and the names list told.
    virtual void RefreshArpName(std::int32_t number) = 0;
    // The stored tooltip text of a user arp pattern, and storing it.
    virtual std::string ArpTooltip(std::int32_t number) = 0;
    virtual void SetArpTooltip(std::int32_t number, std::string_view text) = 0;
    // The one listener the changes go to; null stops them.
    virtual void SetListener(ArpChangeListener* listener) = 0;
};

// An arp pattern of a ROM (romId above 0) or of the user bank (romId 0).
struct ArpSource {
    std::int32_t romId = 0;
    std::int32_t number = 0;
};

// The window over the editor: told what to redraw, asked for files and dialogs. Without one the
// editor runs alone (the command line).
class ArpEditorView {
public:
    virtual ~ArpEditorView() = default;
    // The pattern was read: the list refilled, the staff view given the copy.
    virtual void OnPatternRead() {}
    // One row of the step list changed.
    virtual void OnRowChanged(int row) { (void)row; }
    // The list selects row, without sending it back as an edit.
    virtual void OnRowSelected(int row) { (void)row; }
    virtual void OnLoopPointChanged() {}
    virtual void OnNameChanged() {}
    virtual void OnTooltipChanged(const std::string& text) { (void)text; }
    // The staff view's copy of the pattern and its selected step (-1 for none).
    virtual void OnStaffChanged(const ArpPattern& pattern, int selectedStep) {
        (void)pattern;
        (void)selectedStep;
    }
    virtual void OnUndoStateChanged() {}
    // A structural operation starts (redrawing off, wait cursor) and ends (everything redrawn).
    virtual void OnBulkEditStarted() {}
    virtual void OnBulkEditEnded() {}
    // The dialogs: nothing when the user cancels.
    virtual std::optional<ArpSource> ChooseCopySource(const ArpSource& current) {
        (void)current;
        return std::nullopt;
    }
    virtual std::optional<std::vector<ImportedStep>> RunImportDialog() { return std::nullopt; }
    virtual std::optional<std::filesystem::path> ChooseExportFile() { return std::nullopt; }
    virtual std::optional<std::string> EditTooltip(const std::string& text) {
        (void)text;
        return std::nullopt;
    }
};

}  // namespace tonarch
