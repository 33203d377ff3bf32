/*
 * Presents the named objects of one kind, from every ROM the name source lists, as a filtered and
 * sorted list of keys. Fill collects the keys once. Rebuild keeps the keys that pass the user-bank
 * switch and the text filter, then sorts them by the chosen column. Row texts are fetched from the
 * source each time they are needed and split into category and name. SetFilter narrows the rows in
 * place when it can and rebuilds otherwise.
 */
#include "controls/dialogs/ItemListModel.h"

#include <algorithm>
#include <tuple>

#include "catalogue/ProteusData.h"
#include "catalogue/SimmData.h"
#include "controls/ControlTexts.h"
#include "platform/settings/SettingsTree.h"
#include "platform/text/Format.h"
#include "resources/GlobalResources.h"
#include "services/StringTable.h"

namespace tonarch {

namespace {

constexpr int kNoneText = 219;

int Compare(std::int32_t a, std::int32_t b) {
    return a < b ? -1 : (a == b ? 0 : 1);
}

}  // namespace

std::vector<ObjectNameSource::Rom> ProteusNameSource::Roms(int kind) {
    std::vector<Rom> roms;
    const SimmTable& table = data_.Simms();
    // One entry per SIMM row, with that row's count of objects of this kind.
    for (std::size_t i = 0; i < table.count; ++i) {
        roms.push_back({table.rows[i].id, table.rows[i].CountOf(kind)});
    }
    return roms;
}

std::string ProteusNameSource::ObjectName(int kind, std::int32_t simmId, std::int32_t number) {
    return data_.LookupObjectName(kind, simmId, number);
}

std::string ProteusNameSource::RomName(std::int32_t simmId) {
    return data_.RomName(simmId);
}

std::string ProteusNameSource::ObjectTooltip(int kind, std::int32_t simmId, std::int32_t number) {
    GlobalResources* resources = ControlResources();
    // Without resources every tooltip is empty, so Tip falls back to the full name.
    return resources != nullptr ? resources->GetObjectTooltip(simmId, kind, number) : std::string();
}

void ItemListModel::Fill() {
    // After the first call the source is not read again; later calls only rebuild the rows.
    if (!filled_) {
        for (const ObjectNameSource::Rom& rom : source_.Roms(kind_)) {
            // Numbers stop below 65536 whatever count a ROM reports.
            for (std::int32_t number = 0; number < rom.count && number < 65536; ++number) {
                items_.insert(KeyOf(rom.simmId, number));
            }
        }
        filled_ = true;
    }
    Rebuild();
}

void ItemListModel::Rebuild() {
    rows_.clear();
    for (const Key key : items_) {
        if (Passes(key)) {
            rows_.push_back(key);
        }
    }
    Sort();
}

std::optional<std::size_t> ItemListModel::RowOf(Key key) const {
    const auto found = std::find(rows_.begin(), rows_.end(), key);
    if (found == rows_.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - rows_.begin());
}

std::optional<std::size_t> ItemListModel::CurrentRow() const {
    // A negative current_ means nothing is selected.
    if (current_ < 0) {
        return std::nullopt;
    }
    return RowOf(static_cast<Key>(current_));
}

ItemTexts ItemListModel::Texts(Key key) const {
    const std::int32_t simmId = SimmOf(key);
    const std::int32_t number = NumberOf(key);
    ItemTexts texts;
    texts.full = source_.ObjectName(kind_, simmId, number);
    if (texts.full.empty()) {
        // An object with no name shows the string table's none text, so the split and the filter
        // still have text to work on.
        texts.full = StringText(kNoneText);
    }
    // Riffs split at the first '-', the other kinds at the first ':'. For example "Bass:Fat" gives
    // category "Bass" and name "Fat"; a text with no separator has an empty category.
    const std::size_t split = texts.full.find(kind_ == kObjectRiff ? '-' : ':');
    if (split == std::string::npos) {
        texts.name = texts.full;
    } else {
        texts.category = texts.full.substr(0, split);
        texts.name = texts.full.substr(split + 1);
    }
    texts.location = source_.RomName(simmId);
    // Bank and number within bank: number 300 gives "2:044", since 300 / 128 is 2 and 300 % 128 is
    // 44.
    texts.id = Format("%d:%03d", number / 128, number % 128);
    return texts;
}

std::string ItemListModel::ColumnText(Key key, int column) const {
    ItemTexts texts = Texts(key);
    switch (column) {
        case kColumnName:
            return texts.name;
        case kColumnCategory:
            return texts.category;
        case kColumnLocation:
            return texts.location;
        case kColumnId:
            return texts.id;
        default:
            return {};
    }
}

std::string ItemListModel::Tip(Key key) const {
    std::string tip = source_.ObjectTooltip(kind_, SimmOf(key), NumberOf(key));
    return tip.empty() ? Texts(key).full : tip;
}

bool ItemListModel::Passes(Key key) const {
    // The user-only switch drops every key outside the user bank before the text is even built.
    if (userOnly_ && SimmOf(key) != kUserBank) {
        return false;
    }
    if (filter_.empty()) {
        return true;
    }
    const ItemTexts texts = Texts(key);
    // All four texts are joined, so a case-folded filter can match across columns. For example
    // "fat user" matches "Bass: Fat User 0:005".
    const std::string searched =
        Format("%s: %s %s %s", texts.category, texts.name, texts.location, texts.id);
    return FoldCase(searched).find(FoldCase(filter_)) != std::string::npos;
}

bool ItemListModel::SetFilter(const std::string& text) {
    // The same text changes nothing and reports false.
    if (text == filter_) {
        return false;
    }
    // Only a text holding the old one can keep fewer rows; anything else (a letter deleted, a
    // longer text pasted over) may bring back rows that were dropped.
    const bool narrows = FoldCase(text).find(FoldCase(filter_)) != std::string::npos;
    filter_ = text;
    if (narrows) {
        // erase_if keeps the remaining rows in their order, so no new sort is needed.
        std::erase_if(rows_, [this](Key key) { return !Passes(key); });
    } else {
        Rebuild();
    }
    return true;
}

bool ItemListModel::SetUserOnly(bool userOnly) {
    if (userOnly == userOnly_) {
        return false;
    }
    userOnly_ = userOnly;
    Rebuild();
    return true;
}

void ItemListModel::SortBy(int column) {
    // An out-of-range column is clamped to the nearest valid one; a negative column gives the name
    // column, assuming that is column 0.
    sortColumn_ = std::clamp(column, 0, kItemColumnCount - 1);
    Sort();
}

void ItemListModel::Sort() {
    // Each row's texts once, folded for comparing, not once per comparison.
    struct Row {
        Key key;
        std::string name;
        std::string category;
        std::string location;
        // The unfolded location breaks ties in id order; the folded one is used for the location
        // comparison.
        std::string locationAsIs;
    };
    std::vector<Row> rows;
    rows.reserve(rows_.size());
    for (const Key key : rows_) {
        ItemTexts texts = Texts(key);
        rows.push_back({key, FoldCase(texts.name), FoldCase(texts.category),
                        FoldCase(texts.location), std::move(texts.location)});
    }
    // Orders by bank (number / 128), then by number within the bank, then by ROM name as written.
    const auto byId = [](const Row& a, const Row& b) {
        const std::int32_t na = NumberOf(a.key);
        const std::int32_t nb = NumberOf(b.key);
        if (const int c = Compare(na / 128, nb / 128)) {
            return c;
        }
        if (const int c = Compare(na % 128, nb % 128)) {
            return c;
        }
        return a.locationAsIs.compare(b.locationAsIs);
    };
    const int column = sortColumn_;
    const auto compare = [&](const Row& a, const Row& b) {
        int c = 0;
        switch (column) {
            case kColumnName:
                // Sorting by name compares name, then category, then location, then falls back to
                // id order; the category column swaps the first two.
                if ((c = a.name.compare(b.name)) != 0 ||
                    (c = a.category.compare(b.category)) != 0 ||
                    (c = a.location.compare(b.location)) != 0) {
                    return c;
                }
                return byId(a, b);
            case kColumnCategory:
                if ((c = a.category.compare(b.category)) != 0 ||
                    (c = a.name.compare(b.name)) != 0 ||
                    (c = a.location.compare(b.location)) != 0) {
                    return c;
                }
                return byId(a, b);
            case kColumnLocation:
                if ((c = a.location.compare(b.location)) != 0) {
                    return c;
                }
                return byId(a, b);
            default:
                return byId(a, b);
        }
    };
    // stable_sort keeps the earlier order among rows that compare equal on every key.
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const Row& a, const Row& b) { return compare(a, b) < 0; });
    // rows holds one element per element of rows_, so the sorted keys are written back in place.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows_[i] = rows[i].key;
    }
}

}  // namespace tonarch
