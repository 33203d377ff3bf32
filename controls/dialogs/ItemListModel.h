#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tonarch {

class ProteusData;

// Where the name list takes its names: the names already cached on this computer, never a
// request to the module (a list runs to thousands of objects).
class ObjectNameSource {
public:
    virtual ~ObjectNameSource() = default;
    struct Rom {
        std::int32_t simmId = 0;
        std::int32_t count = 0;
    };
    // The ROMs of the hardware configuration in order, each with its count of kind.
    virtual std::vector<Rom> Roms(int kind) = 0;
    virtual std::string ObjectName(int kind, std::int32_t simmId, std::int32_t number) = 0;
    virtual std::string RomName(std::int32_t simmId) = 0;
    // The object's own tooltip; empty when it has none.
    virtual std::string ObjectTooltip(int kind, std::int32_t simmId, std::int32_t number) {
        (void)kind;
        (void)simmId;
        (void)number;
        return {};
    }
};

// The names a module object holds, with the tooltips of the resources when there are some.
class ProteusNameSource : public ObjectNameSource {
public:
    explicit ProteusNameSource(const ProteusData& data) : data_(data) {}
    std::vector<Rom> Roms(int kind) override;
    std::string ObjectName(int kind, std::int32_t simmId, std::int32_t number) override;
    std::string RomName(std::int32_t simmId) override;
    std::string ObjectTooltip(int kind, std::int32_t simmId, std::int32_t number) override;

private:
    const ProteusData& data_;
};

// The columns of the list, in order.
enum ItemColumn : int { kColumnName = 0, kColumnCategory = 1, kColumnLocation = 2, kColumnId = 3 };
inline constexpr int kItemColumnCount = 4;

// What a row shows.
struct ItemTexts {
    std::string full;
    std::string category;
    std::string name;
    std::string location;
    std::string id;
};

// The objects of one kind over every ROM, filtered and sorted, without pixels: the name list of
// the selection popup and the command line's names. An item's key is SIMM id × 65536 + number.
// Texts are made when asked for, so a renamed user object shows its new name at once.
class ItemListModel {
public:
    using Key = std::uint32_t;
    static Key KeyOf(std::int32_t simmId, std::int32_t number) {
        return static_cast<Key>(simmId) * 65536u + static_cast<Key>(number & 0xFFFF);
    }
    static std::int32_t SimmOf(Key key) { return static_cast<std::int32_t>(key >> 16); }
    static std::int32_t NumberOf(Key key) { return static_cast<std::int32_t>(key & 0xFFFF); }

    ItemListModel(int kind, ObjectNameSource& source) : kind_(kind), source_(source) {}

    int Kind() const { return kind_; }
    // The items of every ROM; done once, later calls only rebuild.
    void Fill();
    bool Filled() const { return filled_; }
    // The rows again from the items: filtered, then sorted.
    void Rebuild();

    const std::vector<Key>& Rows() const { return rows_; }
    std::optional<std::size_t> RowOf(Key key) const;
    bool Contains(Key key) const { return RowOf(key).has_value(); }

    ItemTexts Texts(Key key) const;
    std::string ColumnText(Key key, int column) const;
    // The object's tooltip, or its full name when it has none.
    std::string Tip(Key key) const;
    bool Passes(Key key) const;

    // A new filter: the rows only narrow when it contains the old one (in any case), else they
    // are rebuilt. False when the text is the same.
    bool SetFilter(const std::string& text);
    const std::string& Filter() const { return filter_; }
    // True when the flag changed and the rows were rebuilt.
    bool SetUserOnly(bool userOnly);
    bool UserOnly() const { return userOnly_; }
    void SortBy(int column);
    int SortColumn() const { return sortColumn_; }

    // The object the list stands on; none is -1.
    std::int64_t Current() const { return current_; }
    void SetCurrent(std::int64_t key) { current_ = key; }
    // The current object's row when it is listed.
    std::optional<std::size_t> CurrentRow() const;

private:
    void Sort();

    int kind_;
    ObjectNameSource& source_;
    std::set<Key> items_;
    std::vector<Key> rows_;
    std::string filter_;
    bool userOnly_ = false;
    bool filled_ = false;
    int sortColumn_ = kColumnLocation;
    std::int64_t current_ = -1;
};

}  // namespace tonarch
