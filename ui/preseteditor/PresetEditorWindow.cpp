/*
 * Builds the preset editor window on top of an EditPopup. It places a widget for each editor
 * control in widgets_, then lays them out. It then connects the editor's callbacks: choosing the
 * preset to save into, re-showing the layout, and creating sub-windows by name. Finally it shows
 * the layout and initialises. PlaceWidgets must come before LayOutPresetEditor, which reads
 * widgets_ with at. The callbacks are connected before Initialise.
 */
#include "ui/preseteditor/PresetEditorWindow.h"

#include <algorithm>

#include "controls/graphs/EnvGraphCtrl.h"
#include "controls/kinds/MenuCtrl.h"
#include "controls/kinds/ValueCtrls.h"
#include "ui/dialogs/NameSelectionPopup.h"
#include "ui/mainpanel/PanelPopups.h"
#include "ui/preseteditor/PresetEditorLayout.h"
#include "ui/savepreset/SavePresetWindow.h"
#include "ui/style/QtConversions.h"
#include "ui/subeditors/SubEditorWindow.h"
#include "ui/tuningeditor/TuningEditorWindow.h"
#include "ui/widgets/ControlHost.h"
#include "ui/widgets/ControlWidgets.h"
#include "ui/widgets/EnvGraphWidget.h"
#include "ui/widgets/TableWidgets.h"

namespace tonarch {

namespace {

// Minimum width of a slider; FX menus with an extra entry and non-instrument selectors are sized
// to match it.
constexpr int kSliderWidth = 116;
constexpr int kWidestMenu = 136;
// Minimum height of an envelope graph.
constexpr int kEnvelopeHeight = 118;

// Room for a long instrument's name with its ROM ("Bas:Pick Bas 209 (Audity)").
constexpr int kInstrumentWidth = 280;
// The layer strip's menus offer short names; the strip must fit in one row.
constexpr int kStripMenuWidth = 104;

// Menus for these items get the narrow strip width.
bool InLayerStrip(int item) {
    return item == edit_item::kLayer || item == 1034 || item == 1036;
}

// A menu is as wide as the longest name it offers, up to widest.
void FitMenu(MenuWidget& widget, MenuCtrl& model, int widest) {
    // Each entry needs its text advance plus 36, and the result is capped at widest. Example: an
    // 80-px name asks for 116.
    int needed = 0;
    for (const MenuCtrlItem& entry : model.Items()) {
        needed = std::max(needed, widget.fontMetrics().horizontalAdvance(Text(entry.text)) + 36);
    }
    widget.setMinimumWidth(std::min(needed, widest));
}

}  // namespace

PresetEditorWindow::PresetEditorWindow(ControlListener& panel, Proteus& proteus, QWidget* parent)
    : PopupWindow(std::make_unique<EditPopup>(panel, proteus), parent) {
    setWindowTitle(QString::fromUtf8(EditPopup::kCaption));
    Host().SetTooltipId(EditPopup::kEditorTooltip);
    PlaceWidgets();
    LayOutPresetEditor(widgets_, &Host());
    EditPopup& editor = Editor();
    // The save dialog opens over this window, starting from the proposed preset.
    editor.SetChooseSavePreset([this, &editor](std::int32_t proposed) {
        return ChooseSavePreset(this, editor, proposed);
    });
    editor.SetLayoutHook([this] { ShowLayout(); });
    // Sub-windows are created on demand, parented to this window and hidden, then wrapped in a
    // QtPanelPopup. The tuning editor has its own window. Other names go to MakeSubEditorWindow,
    // and a placeholder is used when it returns null.
    editor.InitialiseWindow([this, &editor, &proteus](const std::string& name) {
        if (name == TuningEditPopup::kName) {
            auto* tuning = new TuningEditorWindow(editor, proteus, this);
            tuning->hide();
            return std::make_unique<QtPanelPopup>(tuning);
        }
        PopupWindow* window = MakeSubEditorWindow(name, editor, proteus, this);
        if (window == nullptr) {
            window = new EditorPlaceholder(name, editor, this, false);
        }
        window->hide();
        return std::make_unique<QtPanelPopup>(window);
    });
    // Visibility is applied once before Initialise; later changes come through the layout hook.
    ShowLayout();
    Initialise();
}

PresetEditorWindow::~PresetEditorWindow() {
    // The owned popups go before the editor they are registered with.
    Editor().DestroyWindow();
}

// Returns null for an item that has no widget.
QWidget* PresetEditorWindow::WidgetOf(int item) const {
    const auto found = widgets_.find(item);
    return found == widgets_.end() ? nullptr : found->second;
}

void PresetEditorWindow::PlaceWidgets() {
    ControlHost& host = Host();
    // Controls are placed in the editor's order; a null widget is skipped and left out of
    // widgets_.
    for (const auto& [row, control] : Editor().ControlsInOrder()) {
        const EditControl& kinds = Editor().Made(row->item);
        ControlWidget* widget = PlaceTableWidget(host, row->kind, kinds);
        if (widget == nullptr) {
            continue;
        }
        if (kinds.tracker != nullptr) {
            widget->setMinimumWidth(kSliderWidth);
        } else if (kinds.menu != nullptr) {
            // The effect's delay shares a column with the effect's sliders.
            const int widest = InLayerStrip(row->item)                    ? kStripMenuWidth
                               : row->kind == EditClass::kFxMenuWithOther ? kSliderWidth
                                                                          : kWidestMenu;
            // The cap is the strip width for strip items, the slider width for FX menus with an
            // extra entry, and otherwise kWidestMenu.
            FitMenu(static_cast<MenuWidget&>(*widget), *kinds.menu, widest);
        } else if (kinds.selector != nullptr) {
            widget->setMinimumWidth(row->item == edit_item::kInstrument ? kInstrumentWidth
                                                                        : kSliderWidth);
        } else if (kinds.envelope != nullptr) {
            widget->setMinimumHeight(kEnvelopeHeight);
        } else if (kinds.button != nullptr) {
            auto* button = static_cast<ButtonWidget*>(widget);
            const bool lamp =
                row->kind == EditClass::kLitButton || row->kind == EditClass::kUnLitButton;
            // The lamp stands left of the text: room for both. The mutes are a narrow row.
            const bool mute =
                row->item >= edit_item::kFirstMute && row->item < edit_item::kFirstMute + 4;
            // A mute gets the width of "4" plus 24, plus 20 when it has a lamp. Its maximum is
            // then set equal to its minimum, which fixes its width.
            const int text = mute
                                 ? button->fontMetrics().horizontalAdvance(QStringLiteral("4")) + 24
                                 : button->sizeHint().width();
            button->setMinimumWidth(text + (lamp ? 20 : 8));
            if (mute) {
                button->setMaximumWidth(button->minimumWidth());
            }
        }
        NameTableWidget(*widget, row->item);
        widgets_[row->item] = widget;
    }
    // The history buttons name what they take back: room for the longer names.
    for (const int item : {edit_item::kUndo, edit_item::kRedo}) {
        // at throws if either history button was not placed.
        widgets_.at(item)->setMinimumWidth(widgets_.at(item)->fontMetrics().horizontalAdvance(
                                               QStringLiteral("Redo LAYER_DBL_DETUNE_WIDTH")) +
                                           16);
    }
}

// Every placed widget gets its visibility from the editor's IsShown.
void PresetEditorWindow::ShowLayout() {
    for (const auto& [item, widget] : widgets_) {
        widget->setVisible(Editor().IsShown(item));
    }
}

// The editor handles the command first; the base class sees it only when the editor does not.
bool PresetEditorWindow::OnCommand(int command) {
    return Editor().OnCommand(command) || PopupWindow::OnCommand(command);
}

}  // namespace tonarch
