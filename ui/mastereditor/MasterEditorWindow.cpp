/*
 * Builds the master settings window. It places the master controls' widgets, arranges them in
 * grouped boxes and hands its MasterPopup a factory for the arps and beats window, which is made
 * hidden as a child of this window. Commands go to the editor first and reach PopupWindow only if
 * the editor does not take them.
 */
#include "ui/mastereditor/MasterEditorWindow.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ui/mainpanel/PanelPopups.h"
#include "ui/mastereditor/MasterArpsWindow.h"
#include "ui/widgets/ControlHost.h"

namespace tonarch {

MasterEditorWindow::MasterEditorWindow(ControlListener& panel, Proteus& proteus, QWidget* parent)
    : PopupWindow(std::make_unique<MasterPopup>(panel, proteus), parent) {
    setWindowTitle(QStringLiteral("Master Settings"));
    Host().SetTooltipId(MasterPopup::kTooltip);
    // Placed before LayOut, which looks the widgets up by item.
    widgets_ = PlaceMasterWidgets(Editor().Controls(), Host());
    LayOut();
    MasterPopup& editor = Editor();
    // The name is ignored: the only window this editor opens is the arps and beats window.
    editor.InitialiseWindow([this, &editor, &proteus](const std::string&) {
        auto* window = new MasterArpsWindow(editor, proteus, this);
        window->hide();
        return std::make_unique<QtPanelPopup>(window);
    });
    Initialise();
}

MasterEditorWindow::~MasterEditorWindow() {
    // The arps and beats window goes before the editor it is registered with.
    Editor().DestroyWindow();
}

QWidget* MasterEditorWindow::WidgetOf(int item) const {
    const auto found = widgets_.find(item);
    return found == widgets_.end() ? nullptr : found->second;
}

// Rows from top to bottom: MIDI, Tempo, and Output and Editing at 1:1:2; Controller Numbers in
// four columns; FX A and FX B in equal halves; then a stretch and the button row.
void MasterEditorWindow::LayOut() {
    const auto table = MasterControlTable();
    QWidget* host = &Host();
    const auto group = [&](std::string_view heading, int columns) {
        return MasterGroupBox(MasterGroup(table, heading), columns, widgets_, host);
    };
    auto* top = new QHBoxLayout;
    top->setSpacing(18);
    top->addLayout(group("MIDI", 1), 1);
    top->addLayout(group("Tempo", 1), 1);
    top->addLayout(group("Output and Editing", 2), 2);

    auto* effects = new QHBoxLayout;
    effects->setSpacing(18);
    effects->addLayout(group("FX A", 2), 1);
    effects->addLayout(group("FX B", 2), 1);

    auto* buttons = new QHBoxLayout;
    // The switch, Undo and Redo must be among the placed widgets, because the widths below are set
    // through the pointers WidgetOf returns.
    buttons->addWidget(WidgetOf(master_item::kArpsSwitch));
    buttons->addStretch(1);
    buttons->addWidget(WidgetOf(master_item::kUndo));
    buttons->addWidget(WidgetOf(master_item::kRedo));
    // Undo and Redo get the same minimum width: the sample text's width in this window's font plus
    // 16 pixels.
    for (const int item : {master_item::kUndo, master_item::kRedo}) {
        WidgetOf(item)->setMinimumWidth(
            fontMetrics().horizontalAdvance(QStringLiteral("Redo MASTER_MIDI_TEMPO_CONTROL_DOWN")) +
            16);
    }

    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(12);
    layout->addLayout(top);
    layout->addLayout(group("Controller Numbers", 4));
    layout->addLayout(effects);
    // The stretch keeps the button row at the bottom when the window grows taller.
    layout->addStretch(1);
    layout->addLayout(buttons);
    ShowMasterWidgets(Editor().Controls(), widgets_);
    // The hook sets the widgets' visibility again whenever the editor calls it.
    Editor().SetLayoutHook([this] { ShowMasterWidgets(Editor().Controls(), widgets_); });
}

bool MasterEditorWindow::OnCommand(int command) {
    // Short-circuit: PopupWindow sees the command only when the editor returns false.
    return Editor().OnCommand(command) || PopupWindow::OnCommand(command);
}

}  // namespace tonarch
