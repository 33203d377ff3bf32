#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/display/ValueNameTables.h"
#include "controls/ControlBase.h"
#include "controls/ControlInput.h"

namespace tonarch {

// A text on the background picture; every unnamed static text of a window becomes one.
class LabelCtrl : public ControlBase {
public:
    explicit LabelCtrl(ControlListener& listener) : ControlBase(listener) {}
    bool group = false;  // drawn in the group colour
};

// A segmented bar. Not bound: its owner sets the range and the position.
class ProgressCtrl : public ControlBase {
public:
    explicit ProgressCtrl(ControlListener& listener) : ControlBase(listener) {}

    void SetRange(std::int32_t minimum, std::int32_t maximum);
    void SetPosition(std::int32_t position);
    std::int32_t Position() const { return position_; }
    // How much of width is filled: (position − minimum) × width / (maximum − minimum), nothing
    // for an empty range.
    int FilledWidth(int width) const;
    // The blocks inside a frame of width × height: square, as wide as the inside is high.
    std::vector<ControlRect> Blocks(int width, int height) const;

private:
    std::int32_t minimum_ = 0;
    std::int32_t maximum_ = 100;
    std::int32_t position_ = 0;
};

// A text field over a record's value (its display text) or, for a record that carries a text,
// the text itself. A numeric field takes whole numbers within the range.
class EditCtrl : public ControlBase {
public:
    explicit EditCtrl(ControlListener& listener, bool numeric = false)
        : ControlBase(listener), numeric_(numeric) {}

    bool IsNumeric() const { return numeric_; }
    void SetNumeric(bool numeric) { numeric_ = numeric; }
    // Over a record whose value is its text alone (a file's name): an empty text shows empty,
    // not as the record's number.
    void SetTextOnly(bool textOnly) { textOnly_ = textOnly; }
    std::string Text() const;
    // Enter or leaving the field: a changed value is committed; false when the text is no
    // value of the record (the field shows the record again).
    bool CommitText(const std::string& text);
    // A numeric field's owner tells the user why a text was no value of the record.
    void SetRefusalHook(std::function<void(const std::string& text)> hook) {
        refusalHook_ = std::move(hook);
    }
    void OnParameterChanged(const Parameter& changed) override;
    void Refresh() override { Redraw(); }

private:
    bool numeric_;
    std::function<void(const std::string& text)> refusalHook_;
    bool textOnly_ = false;
};

// One field over the character records of a name (one record per character). Enter or leaving
// it commits the changed characters, several as one undo step.
class NameCtrl : public ControlBase {
public:
    explicit NameCtrl(ControlListener& listener) : ControlBase(listener) {}

    std::string Text() const;
    std::size_t MaxLength() const { return BoundCount(); }
    // How many characters were changed; a refused one stays as it was.
    std::size_t CommitText(const std::string& text);
    void OnParameterChanged(const Parameter& changed) override;
    void Refresh() override { Redraw(); }
};

// A drop-down list of the named values of a record's range.
class ComboCtrl : public ControlBase {
public:
    explicit ComboCtrl(ControlListener& listener) : ControlBase(listener) {}

    void SetNames(const ValueNameTable* names) { names_ = names; }
    // The values in list order and their texts.
    std::vector<std::pair<std::int32_t, std::string>> Entries() const;
    int CurrentIndex() const;
    void ChooseIndex(int index);
    void OnParameterChanged(const Parameter& changed) override;
    void Refresh() override { Redraw(); }

private:
    const ValueNameTable* names_ = nullptr;
};

// A list box of the named values of a record's range: the drop-down list's logic, always open.
class ListBoxCtrl : public ComboCtrl {
public:
    using ComboCtrl::ComboCtrl;
};

// Up and down arrows that step a record through its range.
class SpinButtonCtrl : public ControlBase {
public:
    explicit SpinButtonCtrl(ControlListener& listener) : ControlBase(listener) {}

    // steps > 0 up; the value stays within the range.
    bool Step(int steps);
    bool KeyPress(ControlKeyCode key, KeyModifiers modifiers);
    void OnParameterChanged(const Parameter& changed) override;
};

}  // namespace tonarch
