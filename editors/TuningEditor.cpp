/*
 * Builds the tuning editor's records and sends each edit its way: buttons and the replicate switch
 * are handled at once, while column and page edits are applied and recorded, coming back through
 * ApplyParameter. A column edit turns the column's three records into single-note changes, for one
 * key or for that column's key in every octave with replicate on. It sends them to the host,
 * copies what was sent into the held set and reads the records back from it. The page and the
 * replicate switch decide which keys the twelve columns show, so RefreshColumns follows any change
 * of either.
 */
#include "editors/TuningEditor.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "catalogue/display/DisplayFormats.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "music/KeyNames.h"

namespace tonarch {
namespace {

// A key's fraction is coarse * 128 + fine, each byte 0 to 127: coarse 64 and fine 5 give 8197, and
// RefreshColumns splits it back with / and %.
constexpr int kFractionHighUnit = 128;

// Indexed by column - 1, in the same order as the parameter numbers.
constexpr std::array<std::string_view, TuningEditor::kColumns> kBaseNames = {
    "TUNING_BASE1", "TUNING_BASE2",  "TUNING_BASE3",  "TUNING_BASE4",
    "TUNING_BASE5", "TUNING_BASE6",  "TUNING_BASE7",  "TUNING_BASE8",
    "TUNING_BASE9", "TUNING_BASE10", "TUNING_BASE11", "TUNING_BASE12"};
constexpr std::array<std::string_view, TuningEditor::kColumns> kCoarseNames = {
    "TUNING_COARSE1", "TUNING_COARSE2",  "TUNING_COARSE3",  "TUNING_COARSE4",
    "TUNING_COARSE5", "TUNING_COARSE6",  "TUNING_COARSE7",  "TUNING_COARSE8",
    "TUNING_COARSE9", "TUNING_COARSE10", "TUNING_COARSE11", "TUNING_COARSE12"};
constexpr std::array<std::string_view, TuningEditor::kColumns> kFineNames = {
    "TUNING_FINE1", "TUNING_FINE2",  "TUNING_FINE3",  "TUNING_FINE4",
    "TUNING_FINE5", "TUNING_FINE6",  "TUNING_FINE7",  "TUNING_FINE8",
    "TUNING_FINE9", "TUNING_FINE10", "TUNING_FINE11", "TUNING_FINE12"};

enum class ColumnPart { kBase, kCoarse, kFine };

struct ColumnParameter {
    ColumnPart part;
    int column;  // 1 to 12
};

// Maps a number in one of the three runs of twelve to its part and 1-based column: TUNING_COARSE1
// + 4 gives the coarse part of column 5. Buttons, the page and every other number give nothing.
std::optional<ColumnParameter> AsColumnParameter(std::int32_t number) {
    if (number >= TUNING_BASE1 && number < TUNING_BASE1 + TuningEditor::kColumns) {
        return ColumnParameter{ColumnPart::kBase, number - TUNING_BASE1 + 1};
    }
    if (number >= TUNING_COARSE1 && number < TUNING_COARSE1 + TuningEditor::kColumns) {
        return ColumnParameter{ColumnPart::kCoarse, number - TUNING_COARSE1 + 1};
    }
    if (number >= TUNING_FINE1 && number < TUNING_FINE1 + TuningEditor::kColumns) {
        return ColumnParameter{ColumnPart::kFine, number - TUNING_FINE1 + 1};
    }
    return std::nullopt;
}

}  // namespace

// Column 1 is TUNING_BASE1 itself; the column is not range-checked.
std::int32_t TuningEditor::BaseParameter(int column) {
    return TUNING_BASE1 + column - 1;
}

std::int32_t TuningEditor::CoarseParameter(int column) {
    return TUNING_COARSE1 + column - 1;
}

std::int32_t TuningEditor::FineParameter(int column) {
    return TUNING_FINE1 + column - 1;
}

// Without a view the editor calls its own do-nothing view, so view_ is never null.
TuningEditor::TuningEditor(TuningEditorHost& host, TuningEditorView* view)
    : host_(host), view_(view != nullptr ? view : &silentView_) {
    for (int column = 1; column <= kColumns; ++column) {
        const auto at = static_cast<std::size_t>(column - 1);
        // Replicate starts on, so each base starts as an offset within -12 to 12, column - 1;
        // coarse and fine start at 0.
        recorded_.AddRecord(kBaseNames[at], BaseParameter(column), column - 1, kBaseOffsetLowest,
                            kBaseOffsetHighest);
        recorded_.AddRecord(kCoarseNames[at], CoarseParameter(column), 0, 0, 127);
        recorded_.AddRecord(kFineNames[at], FineParameter(column), 0, 0, 127);
    }
    const auto add = [this](std::string_view name, std::int32_t number, std::int32_t value,
                            std::int32_t lowest, std::int32_t highest) {
        recorded_.AddRecord(name, number, value, lowest, highest);
    };
    add("TUNING_REPLICATE", TUNING_REPLICATE, 1, 0, 1);
    // page_ is already 2 here, so the page record starts equal to the member.
    add("PAGE_SELECT", PAGE_SELECT, page_, 0, kLastPage);
    add("PREV_PARAMETER_BUTTON", PREV_PARAMETER_BUTTON, 0, 0, 1);
    add("NEXT_PARAMETER_BUTTON", NEXT_PARAMETER_BUTTON, 0, 0, 1);
    add("UNDO_PARAMETER_BUTTON", UNDO_PARAMETER_BUTTON, 0, 0, 1);
    add("REDO_PARAMETER_BUTTON", REDO_PARAMETER_BUTTON, 0, 0, 1);
    add("APPLY_PARAMETER_BUTTON", APPLY_PARAMETER_BUTTON, 0, 0, 1);
    add("IMPORT_SCALA_SCALE", IMPORT_SCALA_SCALE, 0, 0, 1);
    add("LOAD_TUNING", LOAD_TUNING, 0, 0, 1);
    add("SAVE_TUNING", SAVE_TUNING, 0, 0, 1);
    // The markers' range is 0 to 0, but ParameterEdit skips the range check for them because they
    // carry text.
    add("START_UNDO", START_UNDO, 0, 0, 0);
    add("END_UNDO", END_UNDO, 0, 0, 0);
}

TuningEditor::~TuningEditor() = default;

bool TuningEditor::IsUserTuning() const {
    // Tunings 12 to 23 are the user tunings; 0 to 11 are factory tunings and can't be edited.
    return selected_ >= kFirstUserTuning && selected_ <= kLastUserTuning;
}

// With replicate on every column shows the second octave, keys 12 to 23, whatever the page. With
// it off page p shows keys 12p to 12p + 11, so on page 10 columns 1 to 8 show keys 120 to 127 and
// columns 9 to 12 give -1.
int TuningEditor::ColumnKey(int column) const {
    if (column < 1 || column > kColumns) {
        return -1;
    }
    if (replicate_) {
        return kKeysPerOctave + column - 1;
    }
    const int key = page_ * kKeysPerOctave + column - 1;
    return key <= kHighestKey ? key : -1;
}

bool TuningEditor::IsColumnEnabled(int column) const {
    return IsUserTuning() && ColumnKey(column) >= 0;
}

bool TuningEditor::IsPreviousPageEnabled() const {
    // Pages don't matter under replicate, so both page buttons are off there.
    return !replicate_ && page_ >= 1;
}

bool TuningEditor::IsNextPageEnabled() const {
    return !replicate_ && page_ <= kLastPage - 1;
}

int TuningEditor::BaseDisplayFormat() const {
    return replicate_ ? kFormatKeyWithoutOctave : kFormatKey;
}

std::string TuningEditor::ColumnHead(int column) const {
    // Under replicate the head names the column's note without octave, from 0 for column 1.
    if (replicate_) {
        return host_.FormatValue(kFormatKeyWithoutOctave, column - 1);
    }
    const int key = ColumnKey(column);
    return key < 0 ? std::string() : host_.FormatValue(kFormatKey, key);
}

std::string TuningEditor::CentsText(int column) const {
    const Parameter* coarse = recorded_.Record(CoarseParameter(column));
    const Parameter* fine = recorded_.Record(FineParameter(column));
    if (coarse == nullptr || fine == nullptr) {
        return {};
    }
    // Both halves go to the cents format as one number, as RefreshColumns joins them.
    return host_.FormatValue(kFormatTuningCents, coarse->value * kFractionHighUnit + fine->value);
}

std::string TuningEditor::UndoCaption() const {
    const std::string description = History().UndoDescription();
    // An empty description leaves the bare caption.
    return description.empty() ? std::string("Undo") : "Undo " + description;
}

std::string TuningEditor::RedoCaption() const {
    const std::string description = History().RedoDescription();
    return description.empty() ? std::string("Redo") : "Redo " + description;
}

void TuningEditor::UpdateUndoState() {
    view_->OnUndoStateChanged();
}

void TuningEditor::RefreshColumns() {
    // Factory tunings keep their records as they are.
    if (!IsUserTuning()) {
        return;
    }
    for (int column = 1; column <= kColumns; ++column) {
        const int key = ColumnKey(column);
        if (key < 0) {
            continue;
        }
        const Tuning& tuning = set_.tunings[static_cast<std::size_t>(key)];
        // Under replicate the base is shown as an offset from the key: key 12 with base 14 shows
        // 2.
        const int shown = replicate_ ? tuning.base - kKeysPerOctave : tuning.base;
        // The constructor added every column record, so these lookups are not null.
        Record(BaseParameter(column))->value = shown;
        Record(CoarseParameter(column))->value = tuning.fraction / kFractionHighUnit;
        Record(FineParameter(column))->value = tuning.fraction % kFractionHighUnit;
    }
}

bool TuningEditor::ParameterEdit(Parameter& parameter) {
    // The transaction lives until return, so a handled button, or an apply with its record, runs
    // inside it.
    const std::shared_ptr<void> transaction = recorded_.OpenTransaction();
    bool handled = false;
    // HandleButton answers true when it took the number; handled then carries the edit's result.
    if (HandleButton(parameter, handled)) {
        return handled;
    }
    // The editor's own values stay within their records' ranges; the group markers carry text.
    const Parameter* own = Record(parameter.number);
    const bool marker = parameter.number == START_UNDO || parameter.number == END_UNDO;
    // With replicate on a base of 13 is refused, its range being -12 to 12; with it off the range
    // is 0 to 127. Numbers the editor keeps no record of pass unchecked.
    if (own != nullptr && !marker &&
        (parameter.value < own->minimum || parameter.value > own->maximum)) {
        return false;
    }
    return recorded_.ApplyAndRecord(parameter);
}

// The buttons and switches that are handled rather than applied and recorded. True when
// parameter was one of them, with result the edit's answer.
bool TuningEditor::HandleButton(const Parameter& parameter, bool& result) {
    switch (parameter.number) {
        case PREV_PARAMETER_BUTTON:
            // The page is checked first so page 0 makes no edit; otherwise the page change goes
            // through EditOwn and so back into ParameterEdit, where it is applied and recorded.
            result = page_ >= 1 && recorded_.EditOwn(PAGE_SELECT, page_ - 1);
            return true;
        case NEXT_PARAMETER_BUTTON:
            result = page_ <= kLastPage - 1 && recorded_.EditOwn(PAGE_SELECT, page_ + 1);
            return true;
        case UNDO_PARAMETER_BUTTON:
            // Undo and redo answer true whatever the history did.
            History().Undo(true);
            result = true;
            return true;
        case REDO_PARAMETER_BUTTON:
            History().Redo();
            result = true;
            return true;
        case APPLY_PARAMETER_BUTTON:
            result = Apply();
            return true;
        case TUNING_REPLICATE:
            // SetReplicate may ask to save first; false when the user cancels.
            result = SetReplicate(parameter.value != 0);
            return true;
        case IMPORT_SCALA_SCALE:
            // The file action's own result is not passed on; the button always answers true.
            ChooseAndRun(TuningFileChoice::kOpenScala);
            result = true;
            return true;
        case LOAD_TUNING:
            ChooseAndRun(TuningFileChoice::kOpenTuning);
            result = true;
            return true;
        case SAVE_TUNING:
            ChooseAndRun(TuningFileChoice::kSaveTuning);
            result = true;
            return true;
        default:
            // Not a button: ParameterEdit goes on to check and apply the edit.
            return false;
    }
}

// Column numbers are tested first, being the only ones that turn into key bytes; the page reloads
// the view; everything else, the markers included, goes to ApplyToModule.
bool TuningEditor::ApplyParameter(Parameter& entry) {
    if (AsColumnParameter(entry.number)) {
        return ApplyColumnEdit(entry);
    }
    switch (entry.number) {
        case PAGE_SELECT:
            return ApplyPage(entry.value);
        default:
            return recorded_.ApplyToModule(entry);
    }
}

bool TuningEditor::ApplyPage(std::int32_t page) {
    // An undo or redo outside 0 to 10 is refused rather than clamped.
    if (page < 0 || page > kLastPage) {
        return false;
    }
    // page_ is set before RefreshColumns, which reads it through ColumnKey.
    page_ = page;
    RefreshColumns();
    view_->OnValuesReloaded();
    return true;
}

// The column's three records hold the key's new bytes (the edited one already changed): with
// replicate on every octave's key of the column gets them, its base an octave higher each time;
// with it off the column's key alone. What is sent is also what the set keeps.
bool TuningEditor::ApplyColumnEdit(const Parameter& entry) {
    const auto column = AsColumnParameter(entry.number);
    // A factory tuning, or a column past key 127 on the last page, refuses the edit.
    if (!column || !IsUserTuning() || ColumnKey(column->column) < 0) {
        return false;
    }
    const int k = column->column;
    // The records already hold the edited value, so reading all three gives the key's whole new
    // state.
    const std::int32_t base = Record(BaseParameter(k))->value;
    const std::int32_t coarse = Record(CoarseParameter(k))->value;
    const std::int32_t fine = Record(FineParameter(k))->value;
    std::vector<KeyTuningChange> changes;
    if (replicate_) {
        // Column k covers keys k - 1, k + 11 and so on up to 127, the base an octave higher each
        // step: column 1 with record base 2 sends key 0 base 2, key 12 base 14, up to key 120 base
        // 122; column 12 stops at key 119.
        for (int octave = 0; k - 1 + kKeysPerOctave * octave <= kHighestKey; ++octave) {
            changes.push_back({k - 1 + kKeysPerOctave * octave,
                               LimitTuningBytes({base + kKeysPerOctave * octave, coarse, fine})});
        }
    } else {
        changes.push_back({ColumnKey(k), LimitTuningBytes({base, coarse, fine})});
    }
    // Program is 0 to 11. A failed send still counts as done when the system runs without a
    // module, so the set and records follow the edit.
    if (!host_.SendSingleNoteTuningChanges(selected_ - kFirstUserTuning, changes) &&
        !host_.RunsWithoutModule()) {
        return false;
    }
    for (const KeyTuningChange& change : changes) {
        // The set takes the limited bytes, not the records' raw values.
        set_.tunings[static_cast<std::size_t>(change.key)] = FromTuningBytes(change.bytes);
    }
    // The records show what was sent (a limited byte included).
    RefreshColumns();
    // Only this column is redrawn, though with replicate on every octave's key of it changed in
    // the set.
    view_->OnColumnChanged(k);
    return true;
}

}  // namespace tonarch
