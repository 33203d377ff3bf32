/*
 * Implements the smaller value controls: a progress bar drawn as blocks, and controls that read
 * and write parameter records through ControlBase, namely a text or number edit, a name spread one
 * character per bound record, a combo of named or listed values, and a spin button. Edits go
 * through Commit or the listener's ParameterEdit; the text and name paths restore the record when
 * the listener refuses. Each OnParameterChanged redraws when its own record changes, and most also
 * redraw for a listed dependency.
 */
#include "controls/kinds/ValueCtrls.h"

#include <algorithm>
#include <charconv>

#include "catalogue/parameters/ParameterNumbers.h"
#include "platform/text/TextCodec.h"

namespace tonarch {

namespace {

// Characters the module shows; anything else is written as a blank.
constexpr std::int32_t kBlank = ' ';

// True when the control declares dependencies and the change is one of them or reports that every
// parameter changed.
bool ShowsChange(ControlBase& control, const Parameter& changed) {
    return control.Dependencies() != nullptr &&
           (changed.number == kEveryParameterChanged ||
            control.Dependencies()->count(changed.number) != 0);
}

}  // namespace

void ProgressCtrl::SetRange(std::int32_t minimum, std::int32_t maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
    Redraw();
}

void ProgressCtrl::SetPosition(std::int32_t position) {
    position_ = position;
    Redraw();
}

int ProgressCtrl::FilledWidth(int width) const {
    // An empty or inverted range, or no width, shows nothing filled.
    if (maximum_ <= minimum_ || width <= 0) {
        return 0;
    }
    const std::int64_t position = std::clamp(position_, minimum_, maximum_);
    // The position is clamped into range and scaled in 64 bits. Example: range 0..100, position
    // 25, width 80 gives 20.
    return static_cast<int>((position - minimum_) * width /
                            (static_cast<std::int64_t>(maximum_) - minimum_));
}

std::vector<ControlRect> ProgressCtrl::Blocks(int width, int height) const {
    std::vector<ControlRect> blocks;
    // Inside the frame, 2 pixels in.
    const ControlRect inside{2, 2, width - 2, height - 2};
    if (inside.Width() <= 0 || inside.Height() <= 0) {
        return blocks;
    }
    const int filled = FilledWidth(inside.Width());
    const int block = inside.Height();
    // Square blocks as tall as the inside, one pixel apart, the last cut at the filled width.
    // Example: height 14 gives 10-pixel blocks; filled 25 gives blocks at 0-10, 11-21 and 22-25.
    for (int x = 0; x < filled; x += block + 1) {
        blocks.push_back({inside.left + x, inside.top, inside.left + std::min(x + block, filled),
                          inside.bottom});
    }
    return blocks;
}

std::string EditCtrl::Text() const {
    const Parameter* own = Own();
    if (own == nullptr) {
        return {};
    }
    // Text mode shows the record's text when the control is text-only or the text is set;
    // otherwise the value is shown, as plain digits when numeric.
    if (!numeric_ && (textOnly_ || !own->text.empty())) {
        return own->text;
    }
    return numeric_ ? std::to_string(own->value) : ValueText(own->value);
}

bool EditCtrl::CommitText(const std::string& text) {
    Parameter* own = Own();
    if (own == nullptr) {
        return false;
    }
    if (!numeric_) {
        // Unchanged text counts as accepted without sending an edit.
        if (text == own->text) {
            return true;
        }
        own->ChangeText(text);
        const bool accepted = Listener().ParameterEdit(*own);
        // A refused edit puts previousText back as the record's text; the redraw and the command
        // follow either way.
        if (!accepted) {
            own->text = own->previousText;
        }
        Redraw();
        SendCommand();
        return accepted;
    }
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [rest, error] = std::from_chars(text.data(), end, value);
    // from_chars takes no leading spaces or plus sign, the whole text must parse, and the number
    // must lie within the record's range; a refused text is redrawn from the record and handed to
    // the refusal hook.
    if (error != std::errc() || rest != end || value < own->minimum || value > own->maximum) {
        Redraw();
        if (refusalHook_) {
            refusalHook_(text);
        }
        return false;
    }
    // An unchanged number is accepted without an edit.
    if (value == own->value) {
        return true;
    }
    return Commit(value);
}

void EditCtrl::OnParameterChanged(const Parameter& changed) {
    if (TakeOwnValue(changed) || ShowsChange(*this, changed)) {
        Redraw();
    }
    ControlBase::OnParameterChanged(changed);
}

std::string NameCtrl::Text() const {
    std::string bytes;
    for (std::size_t i = 0; i < BoundCount(); ++i) {
        const std::int32_t value = GetBound(i)->value;
        // Each bound record holds one character; values outside 32..255 show as blanks, and
        // trailing blanks are trimmed before the Windows-1252 bytes become UTF-8.
        bytes += static_cast<char>(value >= 32 && value < 256 ? value : kBlank);
    }
    while (!bytes.empty() && bytes.back() == ' ') {
        bytes.pop_back();
    }
    return Cp1252ToUtf8(bytes);
}

std::size_t NameCtrl::CommitText(const std::string& text) {
    const std::string bytes = Utf8ToCp1252(text);
    std::vector<std::pair<Parameter*, std::int32_t>> changes;
    for (std::size_t i = 0; i < BoundCount(); ++i) {
        // Positions past the end of the text are blanked, and bytes beyond the bound records are
        // dropped. Example: "Pad" over 8 records blanks positions 3 to 7.
        const auto byte = i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : kBlank;
        // Control characters and 127 are written as blanks.
        const std::int32_t value = byte >= 32 && byte != 127 ? byte : kBlank;
        Parameter* record = GetBound(i);
        if (record->value != value) {
            changes.emplace_back(record, value);
        }
    }
    const auto mark = [this](std::int32_t number) {
        Parameter* marker = Listener().GetParameter(number);
        if (marker == nullptr) {
            return false;
        }
        marker->previousText = marker->text;
        // The undo marker's text is the control's accessible name, or Name when it has no caption.
        marker->text = Caption().empty() ? std::string("Name") : AccessibleName();
        return Listener().ParameterEdit(*marker);
    };
    // Only two or more changes open an undo group, and only when the start marker is accepted; a
    // single edit is its own undo step.
    const bool grouped = changes.size() >= 2 && mark(START_UNDO);
    std::size_t changed = 0;
    for (auto& [record, value] : changes) {
        const Parameter before = *record;
        record->previousValue = record->value;
        record->value = value;
        // A refused edit restores the whole record; the returned count holds only accepted edits.
        if (Listener().ParameterEdit(*record)) {
            ++changed;
        } else {
            *record = before;
        }
    }
    if (grouped) {
        mark(END_UNDO);
    }
    Redraw();
    // The command is sent whenever any record differed, even if every edit was refused.
    if (!changes.empty()) {
        SendCommand();
    }
    return changed;
}

void NameCtrl::OnParameterChanged(const Parameter& changed) {
    for (std::size_t i = 0; i < BoundCount(); ++i) {
        Parameter* record = GetBound(i);
        // A bound record with the same number, other than the changed object itself, takes the new
        // value; only the first match is updated and the change is not passed to ControlBase.
        if (record->number == changed.number && record != &changed) {
            record->previousValue = record->value;
            record->value = changed.value;
            Redraw();
            return;
        }
    }
    if (ShowsChange(*this, changed)) {
        Redraw();
    }
    ControlBase::OnParameterChanged(changed);
}

std::vector<std::pair<std::int32_t, std::string>> ComboCtrl::Entries() const {
    std::vector<std::pair<std::int32_t, std::string>> entries;
    const Parameter* own = Own();
    if (own == nullptr) {
        return entries;
    }
    // Named values outside the record's range are left out; the rest keep the order names_ lists
    // them in.
    if (names_ != nullptr) {
        for (const auto& [value, name] : names_->names) {
            if (value >= own->minimum && value <= own->maximum) {
                entries.emplace_back(value, name);
            }
        }
    }
    if (entries.empty()) {
        // A record without names lists its values.
        for (std::int64_t v = own->minimum; v <= own->maximum && entries.size() < 1024; ++v) {
            entries.emplace_back(static_cast<std::int32_t>(v),
                                 ValueText(static_cast<std::int32_t>(v)));
        }
    }
    return entries;
}

int ComboCtrl::CurrentIndex() const {
    const Parameter* own = Own();
    if (own == nullptr) {
        return -1;
    }
    // Entries are rebuilt on each call; the result is -1 when the record's value is not listed.
    const auto entries = Entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].first == own->value) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void ComboCtrl::ChooseIndex(int index) {
    const auto entries = Entries();
    if (Own() == nullptr || index < 0 || static_cast<std::size_t>(index) >= entries.size()) {
        return;
    }
    // Choosing the entry already shown sends nothing.
    if (entries[static_cast<std::size_t>(index)].first != Own()->value) {
        Commit(entries[static_cast<std::size_t>(index)].first);
    }
}

void ComboCtrl::OnParameterChanged(const Parameter& changed) {
    if (TakeOwnValue(changed) || ShowsChange(*this, changed)) {
        Redraw();
    }
    ControlBase::OnParameterChanged(changed);
}

bool SpinButtonCtrl::Step(int steps) {
    Parameter* own = Own();
    if (own == nullptr || !CanEdit() || steps == 0) {
        return false;
    }
    // The sum is taken in 64 bits and clamped to the range; an inverted range yields the minimum.
    const std::int64_t target =
        std::clamp<std::int64_t>(static_cast<std::int64_t>(own->value) + steps, own->minimum,
                                 std::max(own->minimum, own->maximum));
    // At either end a step moves nothing and reports false.
    if (target == own->value) {
        return false;
    }
    return Commit(static_cast<std::int32_t>(target));
}

bool SpinButtonCtrl::KeyPress(ControlKeyCode key, KeyModifiers modifiers) {
    // Any modifier leaves the key unhandled; Up and Right step up, Down and Left step down.
    if (modifiers.Any()) {
        return false;
    }
    if (key == ControlKeyCode::kUp || key == ControlKeyCode::kRight) {
        return Step(1);
    }
    if (key == ControlKeyCode::kDown || key == ControlKeyCode::kLeft) {
        return Step(-1);
    }
    return false;
}

void SpinButtonCtrl::OnParameterChanged(const Parameter& changed) {
    // A change to its own record redraws and stops there; other changes go to ControlBase without
    // a redraw here.
    if (TakeOwnValue(changed)) {
        Redraw();
        return;
    }
    ControlBase::OnParameterChanged(changed);
}

}  // namespace tonarch
