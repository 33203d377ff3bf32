#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "controls/dialogs/Popup.h"
#include "windows/preseteditor/EditControls.h"
#include "windows/preseteditor/EditPopup.h"

namespace tonarch {

class Proteus;

// How a sub-editor's window arranges its groups.
enum class SubEditorShape {
    // Each group a column under its heading, its controls one under another.
    kColumns,
    // Each group a row, its heading at the left and its controls across.
    kRows,
    // Each group a patch cord: its number, source, arrow, destination and amount across.
    kCords,
};

// One of the smaller popups the preset editor owns, without pixels: controls made from a table,
// each bound to a preset or layer record of the catalogue. It is no top-level popup: its reads
// and edits go to the preset editor, which applies them and keeps them in its history.
class SubEditorPopup : public Popup {
public:
    SubEditorPopup(std::string name, std::string caption, std::string helpTopic, int tooltip,
                   ControlListener& editor, Proteus& proteus);
    ~SubEditorPopup() override;

    // The window's caption.
    const std::string& Caption() const { return caption_; }
    // What the popup edits, for the window's title: "Layer 2 of Pad:Warm Strings" for a layer's
    // settings, the preset's name for the preset's; empty while the edit buffer has no name.
    std::string Context() const;
    // The caption followed by the context: "Layer Splits: Layer 2 of Pad:Warm Strings".
    std::string Title() const;
    virtual SubEditorShape Shape() const = 0;
    // The groups in the order the window shows them.
    std::span<const EditControlGroup> Groups() const { return groups_; }
    // The control of item; none for an item the popup does not have.
    ControlBase* Control(int item) const;
    const EditControl& Made(int item) const { return byItem_.at(item); }

    // Selectors let their selection popups go as the popup hides.
    void OnHide() override;
    void Open(PopupListener* requester, const std::string& title) override;
    // The title follows the layer and the preset while the popup is shown.
    void DistributeChange(const Parameter& changed) override;

protected:
    // Whether the popup edits the selected layer rather than the whole preset.
    virtual bool EditsLayer() const { return false; }
    // Makes, binds and registers the controls of groups (which outlive the popup).
    void MakeControls(std::span<const EditControlGroup> groups);
    // A record the popup keeps itself; none for a catalogue record.
    virtual Parameter* OwnRecord(std::int32_t number) {
        (void)number;
        return nullptr;
    }
    Proteus& Module() const { return proteus_; }

private:
    void BindControl(const EditControlRow& row, ControlBase& control, EditControl& kinds);

    Proteus& proteus_;
    std::string caption_;
    std::string shownTitle_;
    std::vector<EditControlGroup> groups_;
    std::vector<std::unique_ptr<ControlBase>> controls_;
    std::map<int, EditControl> byItem_;
};

}  // namespace tonarch
