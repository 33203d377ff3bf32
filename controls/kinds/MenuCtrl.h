#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/display/ValueNameTables.h"
#include "controls/ControlBase.h"
#include "controls/kinds/MenuPictures.h"

namespace tonarch {

// One item of a value picker's menu.
struct MenuCtrlItem {
    std::int32_t value = 0;
    std::string text;
    bool checked = false;
    // A new column starts with this item.
    bool columnBreak = false;
    // "Other...": a value without a name, chosen on a slider.
    bool other = false;
    // The 16-pixel picture beside the text, when the picker has pictures.
    std::optional<MenuPicture> picture;

    bool operator==(const MenuCtrlItem&) const = default;
};

// The range "Other..." offers and where its slider starts.
struct OtherRange {
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    std::int32_t start = 0;

    bool operator==(const OtherRange&) const = default;
};

// The slider dialog of "Other...": shows the EDIT_TRACKER record (its range and start) under a
// caption and answers the value chosen, none when cancelled. The windows install theirs.
class OtherValueDialog {
public:
    virtual ~OtherValueDialog() = default;
    virtual std::optional<std::int32_t> Run(Parameter& editTracker, const std::string& caption) = 0;
};
void SetOtherValueDialog(OtherValueDialog* dialog);

// A value picker: a menu of the named values of its record's range, and in mode 1 "Other..."
// for the values without a name.
class MenuCtrl : public ControlBase {
public:
    enum Mode { kPlain = 0, kWithOther = 1 };
    // Before every sixteenth item a new column starts.
    static constexpr std::size_t kItemsPerColumn = 16;

    explicit MenuCtrl(ControlListener& listener) : ControlBase(listener) {}

    // names: the value names of the record, owned elsewhere (the module object's tables).
    void Setup(int mode, const ValueNameTable* names, int tooltipId);
    int GetMode() const { return mode_; }
    // The pictures shown beside the names (the Glide Curve's shapes); none by default.
    void SetPictures(MenuPictureSet pictures) { pictures_ = pictures; }
    MenuPictureSet Pictures() const { return pictures_; }

    std::vector<MenuCtrlItem> Items();
    // What "Other..." offers; none when the record's range has no value without a name.
    std::optional<OtherRange> GetOtherRange() const;
    // The user chose an item of Items().
    void Choose(const MenuCtrlItem& item);
    // The text the control shows: the current value's name, else its display text.
    std::string ShownText() const;
    // The picture of the current value, shown beside its name.
    std::optional<MenuPicture> ShownPicture() const;
    // The option ReaderFriendly: a plain menu that screen readers read.
    static bool ReaderFriendly();

    void OnParameterChanged(const Parameter& changed) override;
    void Refresh() override { Redraw(); }

private:
    // The named values inside the record's range, in value order.
    std::vector<std::pair<std::int32_t, std::string>> NamedValues();
    std::optional<MenuPicture> PictureOf(std::int32_t value) const;

    int mode_ = kPlain;
    const ValueNameTable* names_ = nullptr;
    MenuPictureSet pictures_ = MenuPictureSet::kNone;
};

// The effects' pickers, whose editors decide when they may be used (SetEnablingRule).
class FXMenuCtrl : public MenuCtrl {
public:
    using MenuCtrl::MenuCtrl;
};
class MasterFXMenuCtrl : public MenuCtrl {
public:
    using MenuCtrl::MenuCtrl;
};

}  // namespace tonarch
