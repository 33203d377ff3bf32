/*
 * Builds the setup editor's window over a SetupInfoPopup owned through PopupWindow. The
 * constructor gives the editor a file chooser and a ChooseSetup callback. PlaceWidgets then makes
 * one widget for each control it recognises, keyed by item in widgets_, and LayOut arranges them
 * into a name-and-buttons row, a mixer grid of one line per channel, and a page-and-history row.
 * LayOut finds widgets through WidgetOf, so PlaceWidgets must run first. Commands go to the editor
 * first, then to PopupWindow.
 */
#include "ui/setupeditor/SetupEditorWindow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "controls/kinds/MenuCtrl.h"
#include "controls/kinds/SelectCtrl.h"
#include "controls/kinds/TrackerCtrl.h"
#include "ui/dialogs/NameSelectionPopup.h"
#include "ui/setupeditor/SetupSelectDialog.h"
#include "ui/style/Style.h"
#include "ui/widgets/ControlHost.h"
#include "ui/widgets/ControlWidgets.h"

namespace tonarch {

namespace {

// Minimum widths, in pixels, of the mixer's sliders, preset pickers and menus.
constexpr int kMixerSliderWidth = 120;
constexpr int kMixerPresetWidth = 240;
constexpr int kMixerMenuWidth = 96;

QLabel* MixerHeading(const QString& text, QWidget* host) {
    return SectionHeading(text, host);
}

}  // namespace

SetupEditorWindow::SetupEditorWindow(ControlListener& panel, Proteus& proteus, QWidget* parent)
    : PopupWindow(std::make_unique<SetupInfoPopup>(panel, proteus), parent) {
    setWindowTitle(QString::fromUtf8(SetupInfoPopup::kCaption));
    Host().SetTooltipId(SetupInfoPopup::kTooltip);
    SetupInfoPopup& editor = Editor();
    // files_ is a member, so the pointer stays valid for the window's life; the callback below
    // relies on the same for this and editor.
    editor.SetFileChooser(&files_);
    // store is true to ask for a setup to store into and false for one to restore; the callback
    // returns the chosen setup, or none on cancel.
    editor.SetChooseSetup([this, &editor](bool store) { return ChooseSetup(this, editor, store); });
    PlaceWidgets();
    LayOut();
    // Called only once PlaceWidgets and LayOut have given every control its widget.
    editor.UpdateUndoState();
    Initialise();
}

QWidget* SetupEditorWindow::WidgetOf(int item) const {
    const auto found = widgets_.find(item);
    // Null for an item without a widget; LayOut hands the result straight to addWidget.
    return found == widgets_.end() ? nullptr : found->second;
}

void SetupEditorWindow::PlaceWidgets() {
    ControlHost& host = Host();
    // Each control is tested against the kinds in turn and the first match wins, so a
    // LitButtonCtrl is caught before the plain ButtonCtrl test and gets its lamp.
    for (const auto& [item, control] : Editor().ControlsInOrder()) {
        ControlWidget* widget = nullptr;
        if (auto* tracker = dynamic_cast<TrackerCtrl*>(control)) {
            widget = host.Place<TrackerWidget>(*tracker);
            widget->setMinimumWidth(kMixerSliderWidth);
        } else if (auto* menu = dynamic_cast<MenuCtrl*>(control)) {
            widget = host.Place<MenuWidget>(*menu);
            widget->setMinimumWidth(kMixerMenuWidth);
        } else if (auto* selector = dynamic_cast<SelectCtrl*>(control)) {
            widget = host.Place<SelectWidget>(*selector);
            widget->setMinimumWidth(kMixerPresetWidth);
        } else if (auto* name = dynamic_cast<NameCtrl*>(control)) {
            widget = host.Place<FieldWidget>(*name);
            // Room for 16 "W"s in the window's font.
            widget->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("W")) * 16);
        } else if (auto* lamp = dynamic_cast<LitButtonCtrl*>(control)) {
            auto* button = host.Place<ButtonWidget>(*lamp);
            button->SetLamp(true);
            // Lamp buttons get 20 extra pixels beyond their hint, plain buttons 8.
            button->setMinimumWidth(button->sizeHint().width() + 20);
            widget = button;
        } else if (auto* button = dynamic_cast<ButtonCtrl*>(control)) {
            widget = host.Place<ButtonWidget>(*button);
            widget->setMinimumWidth(widget->sizeHint().width() + 8);
        } else if (auto* label = dynamic_cast<LabelCtrl*>(control)) {
            widget = host.Place<LabelWidget>(*label);
            // Labels fit "16B" plus 8 pixels.
            widget->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("16B")) + 8);
        }
        // Controls of other kinds get no widget and no entry in widgets_, so WidgetOf returns null
        // for them.
        if (widget == nullptr) {
            continue;
        }
        // Raising the minimum to the size hint keeps the grid from squeezing a widget below its
        // natural height.
        widget->setMinimumHeight(std::max(widget->minimumHeight(), widget->sizeHint().height()));
        // The object name is the item number, e.g. item 12 gives "12", so a widget can be found by
        // its item.
        widget->setObjectName(QString::number(item));
        widgets_[item] = widget;
    }
    // The history buttons name what they take back.
    for (const int item : {SetupInfoPopup::kUndoItem, SetupInfoPopup::kRedoItem}) {
        // at throws std::out_of_range if either history item has no widget; each is made as wide
        // as the sample text plus 16 pixels.
        widgets_.at(item)->setMinimumWidth(
            fontMetrics().horizontalAdvance(QStringLiteral("Undo SETUP_CHANNEL_ENABLE_8")) + 16);
    }
}

void SetupEditorWindow::LayOut() {
    QWidget* host = &Host();
    auto* outer = new QVBoxLayout(host);
    outer->setContentsMargins(12, 12, 12, 12);
    outer->setSpacing(10);

    // The setup's name, then the files and the module's stored setups beside it.
    auto* top = new QHBoxLayout;
    top->setSpacing(16);
    auto* nameBox = new QVBoxLayout;
    nameBox->addWidget(MixerHeading(QStringLiteral("Setup Name"), host));
    nameBox->addWidget(WidgetOf(SetupInfoPopup::kNameItem));
    nameBox->addStretch(1);
    top->addLayout(nameBox);
    // Adds a heading over two widgets side by side; the trailing stretch keeps each box's content
    // at its top.
    const auto pair = [&](const QString& heading, int first, int second) {
        auto* box = new QVBoxLayout;
        box->addWidget(MixerHeading(heading, host));
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(WidgetOf(first));
        buttons->addWidget(WidgetOf(second));
        box->addLayout(buttons);
        box->addStretch(1);
        top->addLayout(box);
    };
    pair(QStringLiteral("Files"), SetupInfoPopup::kLoadItem, SetupInfoPopup::kSaveItem);
    pair(QStringLiteral("Module"), SetupInfoPopup::kRestoreItem, SetupInfoPopup::kStoreItem);
    top->addStretch(1);
    outer->addLayout(top);

    // The mixer: one line a channel, one column a setting.
    auto* mixer = new QGridLayout;
    mixer->setHorizontalSpacing(10);
    mixer->setVerticalSpacing(4);
    const QStringList headings{QStringLiteral("Channel"), QStringLiteral("Preset"),
                               QStringLiteral("Volume"),  QStringLiteral("Pan"),
                               QStringLiteral("Mix"),     QStringLiteral("Arp"),
                               QStringLiteral("Receives")};
    for (int column = 0; column < headings.size(); ++column) {
        // Column 6's heading, "Receives", spans columns 6 and 7, above the channel-enable and
        // program-change widgets, giving 8 grid columns: the channel label plus the seven of
        // kShown.
        mixer->addWidget(MixerHeading(headings[column], host), 0, column, 1, column == 6 ? 2 : 1);
    }
    // The columns as a musician reads a mixer strip, left to right.
    constexpr std::array<SetupColumn, kSetupColumns> kShown{
        SetupColumn::kPreset,       SetupColumn::kVolume, SetupColumn::kPan,
        SetupColumn::kMixOutput,    SetupColumn::kArp,    SetupColumn::kChannelEnable,
        SetupColumn::kProgramChange};
    for (std::size_t row = 0; row < kSetupRows; ++row) {
        const SetupRowItems& items = SetupRowTable()[row];
        const int line = static_cast<int>(row) + 1;
        mixer->addWidget(WidgetOf(items.label), line, 0);
        for (std::size_t at = 0; at < kShown.size(); ++at) {
            // items is indexed by the SetupColumn value, not by grid position, so kShown sets the
            // display order without touching the row table.
            const int item = items.items[static_cast<std::size_t>(kShown[at])];
            mixer->addWidget(WidgetOf(item), line, static_cast<int>(at) + 1);
        }
    }
    // Spare width goes to the preset column at twice the share of volume and pan; the other
    // columns do not grow.
    mixer->setColumnStretch(1, 2);
    mixer->setColumnStretch(2, 1);
    mixer->setColumnStretch(3, 1);
    outer->addLayout(mixer);

    // Turning pages and the history.
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(WidgetOf(SetupInfoPopup::kPreviousItem));
    bottom->addWidget(WidgetOf(SetupInfoPopup::kNextItem));
    QWidget* page = WidgetOf(SetupInfoPopup::kPageItem);
    // The page label fits "Page 88 of 88" plus 8 pixels.
    page->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("Page 88 of 88")) + 8);
    bottom->addWidget(page);
    // The stretch pushes undo and redo to the right edge.
    bottom->addStretch(1);
    bottom->addWidget(WidgetOf(SetupInfoPopup::kUndoItem));
    bottom->addWidget(WidgetOf(SetupInfoPopup::kRedoItem));
    outer->addLayout(bottom);
}

bool SetupEditorWindow::OnCommand(int command) {
    // The editor handles a command first; PopupWindow sees it only when the editor returns false.
    return Editor().OnCommand(command) || PopupWindow::OnCommand(command);
}

}  // namespace tonarch
