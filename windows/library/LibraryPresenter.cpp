/*
 * Presents the sound library as a table: Reload reads every row and builds the category, ROM and
 * tag filter choices, and each setter changes search_ and calls Filter, which asks the database
 * for matching ids and keeps pointers into rows_ in shown_. A selection is a list of indexes into
 * shown_, so each Filter clears it; Chosen loads a selected row's full entry from the database.
 * Sending, auditioning, comparing and tagging act on the selection and speak to the user only
 * through hooks_, any of which may be unset.
 */
#include "windows/library/LibraryPresenter.h"

#include <algorithm>
#include <set>
#include <unordered_set>

#include "catalogue/SimmData.h"
#include "library/Library.h"
#include "library/LibrarySend.h"
#include "library/compare/PresetCompare.h"
#include "library/compare/RomCheck.h"
#include "library/database/SqliteDatabase.h"
#include "library/remap/FileRemap.h"
#include "module/Proteus.h"
#include "platform/text/Format.h"
#include "platform/text/TextCodec.h"

namespace tonarch {

namespace {

// Kinds in the order of the choices after "All kinds": SetKind maps index 1 to kPreset up to index
// 4 to kTuning.
constexpr std::array<SoundKind, 4> kKinds{SoundKind::kPreset, SoundKind::kArp, SoundKind::kSetup,
                                          SoundKind::kTuning};

// The ROM ids of a row's text, "2,3".
std::vector<std::int32_t> RomIdsOf(const std::string& text) {
    // Digits build a number and any other character ends it, so "2,3" gives {2, 3}, "12, 4" gives
    // {12, 4} and a text without digits gives none.
    std::vector<std::int32_t> roms;
    std::int32_t value = 0;
    bool any = false;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            value = value * 10 + (c - '0');
            any = true;
        } else if (any) {
            roms.push_back(value);
            value = 0;
            any = false;
        }
    }
    if (any) {
        roms.push_back(value);
    }
    return roms;
}

std::vector<std::string> AllTags(SqliteDatabase& db) {
    std::vector<std::string> tags;
    SqliteStatement statement(db, "SELECT DISTINCT tag FROM tags ORDER BY tag COLLATE NOCASE");
    // Stops at the first step with no row; a statement that did not prepare gives an empty list.
    while (statement.IsValid() && statement.Step() && statement.HasRow()) {
        tags.push_back(statement.Text(0));
    }
    return tags;
}

std::string Joined(const std::vector<std::string>& items, const char* separator) {
    std::string text;
    for (const std::string& item : items) {
        // The separator goes only between items: {"a", "b"} with ", " gives "a, b".
        text += (text.empty() ? "" : separator) + item;
    }
    return text;
}

// A module place shows its module, location and slot; a backup shows its slot only when it is 0 or
// more; any other kind is a file named by its location. Each ends with its seen text.
std::string PlaceText(const SoundPlace& place) {
    std::string text;
    if (place.kind == "module") {
        text = Format("%s (%s), user slot %d", place.module, place.location, place.slot);
    } else if (place.kind == "backup") {
        text = place.slot >= 0 ? Format("backup %s, slot %d", place.location, place.slot)
                               : Format("backup %s", place.location);
    } else {
        text = Format("file %s", place.location);
    }
    return text + Format(", %s", place.seen);
}

std::string LayerText(int layer) {
    // A layer below 0 means the whole preset; others count from one, so layer 0 reads "layer 1".
    return layer < 0 ? std::string("preset") : Format("layer %d", layer + 1);
}

}  // namespace

LibraryPresenter::LibraryPresenter(SqliteDatabase& db, Proteus& module) : db_(db), module_(module) {
    // Index 0 means every kind; the rest follow kKinds' order.
    kindChoices_ = {"All kinds", "Presets", "Arps", "Setups", "Tunings"};
}

std::string LibraryPresenter::SearchHint() {
    return "Type part of a name, for example pad";
}

std::string LibraryPresenter::ColumnTitle(int column) {
    switch (column) {
        case kName:
            return "Name";
        case kCategory:
            return "Category";
        case kRoms:
            return "ROMs";
        case kPlaces:
            return "Places";
        case kLastSeen:
            return "Last Seen";
        default:
            return {};
    }
}

void LibraryPresenter::Reload() {
    // A failed load leaves the table empty.
    rows_ = LoadRows(db_).value_or(std::vector<LibraryRow>{});
    std::set<std::string> categories;
    // Sets give sorted choices without duplicates.
    std::set<std::int32_t> roms;
    for (const LibraryRow& row : rows_) {
        if (!row.category.empty()) {
            categories.insert(row.category);
        }
        for (const std::int32_t rom : RomIdsOf(row.roms)) {
            roms.insert(rom);
        }
    }
    categoryChoices_ = {"All categories"};
    categoryChoices_.insert(categoryChoices_.end(), categories.begin(), categories.end());
    romChoices_ = {"Any ROM"};
    // romIds_ runs parallel to romChoices_ after "Any ROM", so choice i stands for romIds_[i - 1].
    romIds_.assign(roms.begin(), roms.end());
    for (const std::int32_t rom : romIds_) {
        romChoices_.push_back(RomsText(module_, {rom}));
    }
    tagChoices_ = {"Any tag"};
    const std::vector<std::string> tags = AllTags(db_);
    tagChoices_.insert(tagChoices_.end(), tags.begin(), tags.end());
    // A filter whose choice went away matches everything again.
    if (search_.category && !categories.contains(*search_.category)) {
        search_.category.reset();
    }
    if (search_.rom && !roms.contains(*search_.rom)) {
        search_.rom.reset();
    }
    if (search_.tag && std::find(tags.begin(), tags.end(), *search_.tag) == tags.end()) {
        search_.tag.reset();
    }
    Filter();
}

void LibraryPresenter::SetSearchText(const std::string& text) {
    search_.text = text;
    Filter();
}

void LibraryPresenter::SetKind(int index) {
    search_.kind.reset();
    // Index 0 or one out of range leaves the kind unset, which matches every kind.
    if (index > 0 && index <= static_cast<int>(kKinds.size())) {
        search_.kind = kKinds[static_cast<std::size_t>(index - 1)];
    }
    Filter();
}

void LibraryPresenter::SetCategory(int index) {
    search_.category.reset();
    // The index reads categoryChoices_ directly because its element 0 is "All categories"; SetRom
    // subtracts one instead, since romIds_ has no "Any ROM" entry.
    if (index > 0 && index < static_cast<int>(categoryChoices_.size())) {
        search_.category = categoryChoices_[static_cast<std::size_t>(index)];
    }
    Filter();
}

void LibraryPresenter::SetRom(int index) {
    search_.rom.reset();
    // Choice 2 with romIds_ {2, 5} picks ROM 5; 0 or out of range matches any ROM.
    if (index > 0 && index <= static_cast<int>(romIds_.size())) {
        search_.rom = romIds_[static_cast<std::size_t>(index - 1)];
    }
    Filter();
}

void LibraryPresenter::SetTag(int index) {
    search_.tag.reset();
    if (index > 0 && index < static_cast<int>(tagChoices_.size())) {
        search_.tag = tagChoices_[static_cast<std::size_t>(index)];
    }
    Filter();
}

void LibraryPresenter::Filter() {
    shown_.clear();
    // A failed search shows no rows.
    const auto found = FindSounds(db_, search_);
    if (found) {
        const std::unordered_set<std::int64_t> ids(found->begin(), found->end());
        // shown_ keeps the order of rows_, not the search's, and points into rows_, which Reload
        // refills before it calls Filter again.
        for (const LibraryRow& row : rows_) {
            if (ids.contains(row.id)) {
                shown_.push_back(&row);
            }
        }
    }
    // The old indexes pointed into the previous shown_, so the selection is emptied; only the
    // rowsChanged hook is called.
    selected_.clear();
    if (hooks_.rowsChanged) {
        hooks_.rowsChanged();
    }
}

std::string LibraryPresenter::Cell(int row, int column) const {
    // A row outside the shown ones gives an empty cell.
    if (row < 0 || row >= RowCount()) {
        return {};
    }
    const LibraryRow& shown = *shown_[static_cast<std::size_t>(row)];
    switch (column) {
        case kName:
            return shown.name;
        case kCategory:
            return shown.category;
        case kRoms:
            return RomsText(module_, RomIdsOf(shown.roms));
        case kPlaces:
            return Format("%d", shown.places);
        case kLastSeen:
            return shown.lastSeen;
        default:
            return {};
    }
}

std::string LibraryPresenter::CountText() const {
    // Shown rows against all rows loaded, such as "12 of 40 objects".
    return Format("%d of %d objects", RowCount(), static_cast<int>(rows_.size()));
}

void LibraryPresenter::Select(std::vector<int> rows) {
    // Indexes outside the shown rows are dropped before the selection is stored.
    std::erase_if(rows, [this](int row) { return row < 0 || row >= RowCount(); });
    selected_ = std::move(rows);
    if (hooks_.selectionChanged) {
        hooks_.selectionChanged();
    }
}

// index is a position in the selection, not a table row; past its end nothing is loaded.
std::optional<LibraryEntry> LibraryPresenter::Chosen(std::size_t index) const {
    if (index >= selected_.size()) {
        return std::nullopt;
    }
    return LoadEntry(db_, shown_[static_cast<std::size_t>(selected_[index])]->id);
}

LibraryDetails LibraryPresenter::Details() const {
    LibraryDetails details;
    // With no object or several chosen, a single line says so.
    if (selected_.size() != 1) {
        details.lines.push_back(
            selected_.empty() ? "Choose an object to see where it lives."
                              : Format("%d objects chosen.", static_cast<int>(selected_.size())));
        return details;
    }
    const auto entry = Chosen(0);
    if (!entry) {
        details.lines.push_back("The library no longer holds this object.");
        return details;
    }
    details.lines.push_back(Format("%s, %s", entry->name, SoundKindWord(entry->kind)));
    if (!entry->category.empty()) {
        details.lines.push_back("Category: " + entry->category);
    }
    if (entry->names.size() > 1) {
        details.lines.push_back("Also seen as: " + Joined(entry->names, ", "));
    }
    details.lines.push_back(Format("Places (%d):", static_cast<int>(entry->places.size())));
    for (const SoundPlace& place : entry->places) {
        details.lines.push_back("  " + PlaceText(place));
    }
    details.lines.push_back(
        "Tags: " + (entry->tags.empty() ? std::string("none") : Joined(entry->tags, ", ")) +
        (entry->favourite ? " (favourite)" : ""));
    details.lines.push_back("Note: " + (entry->note.empty() ? std::string("none") : entry->note));
    // Four cases: no ROMs needed, no module to check against, ROMs the module lacks (the only case
    // that sets romWarning), or every ROM present.
    if (entry->roms.empty()) {
        details.romCheck = "Needs no ROM.";
    } else if (!module_.IsInitialised()) {
        details.romCheck = "Needs " + RomsText(module_, entry->roms) +
                           ". No module is connected to check them against.";
    } else if (const auto missing = MissingRoms(entry->roms, module_.Simms()); !missing.empty()) {
        details.romCheck = "Warning: the module lacks " + RomsText(module_, missing) +
                           ". It would play silence or other instruments.";
        details.romWarning = true;
    } else {
        details.romCheck = "The module has every ROM it needs: " + RomsText(module_, entry->roms);
    }
    return details;
}

bool LibraryPresenter::CanAudition() const {
    if (selected_.size() != 1) {
        return false;
    }
    const auto entry = Chosen(0);
    // Auditioning needs exactly one chosen preset and an initialised module; sending to a slot
    // uses the same rule.
    return entry && entry->kind == SoundKind::kPreset && module_.IsInitialised();
}

bool LibraryPresenter::CanSendTo() const {
    return CanAudition();
}

bool LibraryPresenter::CanCompare() const {
    if (selected_.size() != 2) {
        return false;
    }
    const auto first = Chosen(0);
    const auto second = Chosen(1);
    // Comparing needs exactly two chosen presets; no module is needed, as both are read from the
    // library.
    return first && second && first->kind == SoundKind::kPreset &&
           second->kind == SoundKind::kPreset;
}

// Sends the first chosen object; Audition passes -1 as the destination. An entry, its dump or its
// parse that fails is told and ends the send.
bool LibraryPresenter::Send(int destination) {
    const auto entry = Chosen(0);
    const auto dump = entry ? LoadDump(db_, entry->id) : std::nullopt;
    auto record = dump ? ReadSoundFromFile(*dump) : std::nullopt;
    if (!record) {
        if (hooks_.tell) {
            hooks_.tell("The library's copy of this object cannot be read.");
        }
        return false;
    }
    SendRequest request;
    request.destination = destination;
    SendResult result = SendToModule(module_, *record, request);
    // A send refused for missing ROMs offers to play the sound with installed ROMs; a cancel there
    // ends the send.
    if (!result.sent && !result.missingRoms.empty() && hooks_.chooseRom) {
        std::vector<std::int32_t> asItIs;
        if (!OfferRemap(*record, result.missingRoms, asItIs)) {
            return false;
        }
        result = SendToModule(module_, *record, request);
        // The user already said to send it without these ROMs: not asked again.
        const bool answered =
            !result.missingRoms.empty() &&
            std::all_of(result.missingRoms.begin(), result.missingRoms.end(),
                        [&](std::int32_t rom) {
                            return std::find(asItIs.begin(), asItIs.end(), rom) != asItIs.end();
                        });
        if (!result.sent && answered) {
            request.confirmed = true;
            result = SendToModule(module_, *record, request);
        }
    }
    // Otherwise the user is asked once; declining, or having no confirm hook, ends the send
    // quietly.
    if (!result.sent && !result.missingRoms.empty() && hooks_.confirm &&
        hooks_.confirm(Format("\"%s\" needs %s, which the module lacks: it would play silence "
                              "or other instruments.\n\nSend it anyway?",
                              record->name, RomsText(module_, result.missingRoms)))) {
        request.confirmed = true;
        result = SendToModule(module_, *record, request);
    } else if (!result.sent && !result.missingRoms.empty()) {
        return false;  // the user said no: nothing more to tell
    }
    // Any other refusal is told with the module's own message.
    if (!result.sent && hooks_.tell) {
        hooks_.tell(result.message);
    }
    return result.sent;
}

bool LibraryPresenter::OfferRemap(SoundRecord& record, const std::vector<std::int32_t>& missing,
                                  std::vector<std::int32_t>& asItIs) {
    // With no installed ROMs nothing is offered and the record goes on unchanged.
    const std::vector<std::int32_t> installed = InstalledRoms(module_.Simms());
    if (installed.empty()) {
        return true;
    }
    RomMap map;
    for (const std::int32_t rom : missing) {
        // One "Use" choice per installed ROM, then "Send it as it is" last: with installed {2, 4},
        // choice 0 means ROM 2, 1 means ROM 4 and 2 keeps the ROM.
        std::vector<std::string> choices;
        for (const std::int32_t other : installed) {
            choices.push_back("Use " + RomsText(module_, {other}) + " in its place");
        }
        choices.push_back("Send it as it is");
        const auto chosen = hooks_.chooseRom(
            Format("\"%s\" needs %s, which the module lacks. Play it with one of the module's "
                   "ROMs instead?",
                   record.name, RomsText(module_, {rom})),
            choices);
        // A cancel or an index past the last choice ends the whole send.
        if (!chosen || *chosen < 0 || *chosen > static_cast<int>(installed.size())) {
            return false;
        }
        if (*chosen < static_cast<int>(installed.size())) {
            map[rom] = installed[static_cast<std::size_t>(*chosen)];
        } else {
            asItIs.push_back(rom);
        }
    }
    // Without any mapping the dump is not rewritten.
    if (map.empty()) {
        return true;
    }
    const FileRemap remap = RemapSysExFile(record.dump, map);
    const auto remapped = remap.ok ? ReadSoundFromFile(remap.bytes) : std::nullopt;
    if (!remapped) {
        if (hooks_.tell) {
            hooks_.tell(
                Format("\"%s\" cannot be played with other ROMs: %s", record.name, remap.problem));
        }
        return false;
    }
    // The remapped record replaces the one Send then sends.
    record = *remapped;
    return true;
}

bool LibraryPresenter::Audition() {
    return CanAudition() && Send(-1);
}

bool LibraryPresenter::Activate(int row) {
    // Selecting the row first makes the audition act on it and calls the selectionChanged hook.
    Select({row});
    return Audition();
}

bool LibraryPresenter::SendTo() {
    if (!CanSendTo() || !hooks_.chooseSlot) {
        return false;
    }
    std::int32_t userPresets = 0;
    // The user preset count comes from the last SIMM row whose id is 0.
    const SimmTable& simms = module_.Simms();
    for (std::size_t i = 0; i < simms.count; ++i) {
        if (simms.rows[i].id == 0) {
            userPresets = simms.rows[i].presets;
        }
    }
    std::vector<std::string> choices;
    for (std::int32_t slot = 0; slot < userPresets; ++slot) {
        const std::string name = module_.LookupObjectName(kObjectPreset, 0, slot);
        // Each slot reads as a three-digit number and its name, so slot 7 becomes "007" and then
        // the name; a choice's index is its slot.
        choices.push_back(Format("%03d %s", slot, name));
    }
    if (choices.empty()) {
        if (hooks_.tell) {
            hooks_.tell("The module has no user presets to send to.");
        }
        return false;
    }
    const auto entry = Chosen(0);
    const auto chosen = hooks_.chooseSlot(
        Format("Send \"%s\" to the user preset:", entry ? entry->name : ""), choices);
    if (!chosen || *chosen < 0 || *chosen >= userPresets) {
        return false;
    }
    return Send(*chosen);
}

bool LibraryPresenter::Compare() {
    if (!CanCompare()) {
        return false;
    }
    const auto first = Chosen(0);
    const auto second = Chosen(1);
    const auto firstDump = LoadDump(db_, first->id);
    const auto secondDump = LoadDump(db_, second->id);
    // Both dumps are read as preset values; either one failing ends the comparison with one
    // message.
    const auto a = firstDump ? ReadPresetValuesFromBytes(*firstDump) : std::nullopt;
    const auto b = secondDump ? ReadPresetValuesFromBytes(*secondDump) : std::nullopt;
    if (!a || !b) {
        if (hooks_.tell) {
            hooks_.tell("The library's copy of one of the presets cannot be read.");
        }
        return false;
    }
    LibraryComparison comparison;
    comparison.title = Format("%s and %s", first->name, second->name);
    comparison.headers = {"Parameter", "Where", first->name, second->name};
    for (const ParameterComparison& row :
         ComparePresets(module_, module_.Capabilities(), *a, *b, true)) {
        // Each differing parameter becomes a row, with its layer or "preset" as where it differs.
        comparison.rows.push_back({row.parameter, LayerText(row.layer), row.first, row.second});
    }
    // The text shown for a comparison without rows.
    comparison.empty = "The two presets sound the same: no parameter differs.";
    if (hooks_.showComparison) {
        hooks_.showComparison(comparison);
    }
    return true;
}

std::vector<std::string> LibraryPresenter::DropTargets() const {
    // Targets run Favourite at 0, then the tags, then "New Tag..." last; DropRows relies on this
    // order.
    std::vector<std::string> targets = {"Favourite"};
    // The tag filter's choices after its "Any tag".
    targets.insert(targets.end(), tagChoices_.begin() + (tagChoices_.empty() ? 0 : 1),
                   tagChoices_.end());
    targets.emplace_back("New Tag...");
    return targets;
}

std::string LibraryPresenter::OpeningFailedText(const std::string& error) {
    return Format("The library cannot be opened: %s", error);
}

// With tags {"bass", "pad"}, the targets are Favourite, bass, pad and New Tag..., so target 2 tags
// the rows "pad".
bool LibraryPresenter::DropRows(const std::vector<int>& rows, int target) {
    const std::vector<std::string> targets = DropTargets();
    if (target < 0 || target >= static_cast<int>(targets.size())) {
        return false;
    }
    std::vector<std::int64_t> ids;
    for (const int row : rows) {
        if (row >= 0 && row < RowCount()) {
            ids.push_back(shown_[static_cast<std::size_t>(row)]->id);
        }
    }
    if (ids.empty()) {
        return false;
    }
    const bool favourite = target == 0;
    std::string tag = targets[static_cast<std::size_t>(target)];
    // The last target asks for a tag; a cancel, or a text of blanks only, tags nothing.
    if (target == static_cast<int>(targets.size()) - 1) {
        const auto typed =
            hooks_.askText
                ? hooks_.askText(Format("A new tag for %d objects:", static_cast<int>(ids.size())))
                : std::nullopt;
        if (!typed) {
            return false;
        }
        tag = WithoutSurroundingBlanks(*typed);
        if (tag.empty()) {
            return false;
        }
    }
    Library library(db_);
    bool all = true;
    for (const std::int64_t id : ids) {
        // The call comes before && all, so each id is tried even after one failed.
        all = (favourite ? library.SetFavourite(id, true) : library.SetTag(id, tag, true)) && all;
    }
    if (!all && hooks_.tell) {
        hooks_.tell("The library did not take it for every object: " + db_.LastError());
    }
    // Reloading brings a new tag into the filter and the drop targets, and clears the selection.
    Reload();
    return all;
}

}  // namespace tonarch
