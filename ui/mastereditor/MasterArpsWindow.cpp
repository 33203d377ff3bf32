/*
 * Lays out the arps and beats window from two groups of the master arps control table and gives
 * its popup logic a factory for the beat editor window. The widgets are placed once.
 * ShowMasterWidgets sets which of them are visible, at construction and again whenever the editor
 * calls the layout hook.
 */
#include "ui/mastereditor/MasterArpsWindow.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ui/beateditor/BeatEditorWindow.h"
#include "ui/mainpanel/PanelPopups.h"
#include "ui/widgets/ControlHost.h"

namespace tonarch {

std::unique_ptr<PanelPopup> MakeBeatEditorWindow(MasterArpsPopup& owner, Proteus& proteus,
                                                 QWidget* parent) {
    return MakeBeatEditorPopup(owner, proteus, parent);
}

MasterArpsWindow::MasterArpsWindow(MasterPopup& master, Proteus& proteus, QWidget* parent)
    : PopupWindow(std::make_unique<MasterArpsPopup>(master, proteus), parent) {
    setWindowTitle(QStringLiteral("Master Arps and Beats Settings"));
    Host().SetTooltipId(MasterArpsPopup::kTooltip);
    MasterArpsPopup& editor = Editor();
    widgets_ = PlaceMasterWidgets(editor.Controls(), Host());
    const auto table = MasterArpsControlTable();
    QWidget* host = &Host();
    auto* layout = new QHBoxLayout(host);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(18);
    // Stretch 2 to 1 follows the column counts: the two-column arpeggiator group gets twice the
    // width of the one-column beats group.
    layout->addLayout(MasterGroupBox(MasterGroup(table, "Master Arpeggiator"), 2, widgets_, host),
                      2);
    layout->addLayout(MasterGroupBox(MasterGroup(table, "Beats"), 1, widgets_, host), 1);
    ShowMasterWidgets(editor.Controls(), widgets_);
    editor.SetLayoutHook([this] { ShowMasterWidgets(Editor().Controls(), widgets_); });
    // The factory ignores the name it is given and always makes the beat editor, with this window
    // as its parent.
    editor.InitialiseWindow([this, &editor, &proteus](const std::string&) {
        return MakeBeatEditorWindow(editor, proteus, this);
    });
    Initialise();
}

MasterArpsWindow::~MasterArpsWindow() {
    // The beat editor goes before the window it is registered with.
    Editor().DestroyWindow();
}

QWidget* MasterArpsWindow::WidgetOf(int item) const {
    // An item with no placed widget gives null.
    const auto found = widgets_.find(item);
    return found == widgets_.end() ? nullptr : found->second;
}

}  // namespace tonarch
