/*
 * Builds the main panel's popups as Qt windows and wraps each one in a QtPanelPopup that the
 * presenter holds. The factory picks the window class by the popup's name and falls back to a
 * placeholder for any other name. Every window is made hidden, with the main window as its parent
 * and the owner given to SetOwner, so SetOwner must come before any Make call. A QtPanelPopup
 * reaches its window through a QPointer, so a window deleted elsewhere reads as null instead of
 * dangling.
 */
#include "ui/mainpanel/PanelPopups.h"

#include <QLabel>
#include <QVBoxLayout>

#include "controls/ControlTexts.h"
#include "module/Proteus.h"
#include "ui/arpeditor/ArpEditorWindow.h"
#include "ui/controllers/ControllerWindow.h"
#include "ui/dialogs/NameSelectionPopup.h"
#include "ui/mastereditor/MasterEditorWindow.h"
#include "ui/preseteditor/PresetEditorWindow.h"
#include "ui/setupeditor/SetupEditorWindow.h"
#include "ui/style/Style.h"
#include "ui/widgets/ControlHost.h"
#include "windows/mainpanel/PanelTexts.h"

namespace tonarch {

// The name gives both the title, through PlaceholderTitle, and the Popup logic, which reports to
// the owner.
EditorPlaceholder::EditorPlaceholder(const std::string& name, ControlListener& owner,
                                     QWidget* parent, bool topLevel)
    : PopupWindow(std::make_unique<tonarch::Popup>(name, topLevel, &owner), parent) {
    const std::string title = PlaceholderTitle(name);
    setWindowTitle(QString::fromStdString(title));
    // The label and the layout are children of the host, so they are deleted with the window.
    auto* text = new QLabel(QString::fromStdString(PlaceholderText(title)), &Host());
    text->setWordWrap(true);
    QPalette palette = text->palette();
    // The text colour comes from the current style, not from the system palette.
    palette.setColor(QPalette::WindowText, Style::Current().Foreground());
    text->setPalette(palette);
    auto* layout = new QVBoxLayout(&Host());
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(text);
    resize(360, 120);
    Initialise();
}

QtPanelPopup::~QtPanelPopup() {
    // If the window is already gone, data() is null and the delete does nothing.
    delete window_.data();
}

void QtPanelPopup::TakeFocus() {
    // The window may have been destroyed elsewhere; then there is nothing to focus.
    if (window_ == nullptr) {
        return;
    }
    // First it is stacked above the others, then activated, then given the keyboard focus, so the
    // keys reach it at once.
    window_->raise();
    window_->activateWindow();
    window_->setFocus(Qt::TabFocusReason);
}

QtPanelPopups::QtPanelPopups(QWidget* parent, Proteus& proteus)
    : parent_(parent), proteus_(proteus), source_(proteus) {}

std::unique_ptr<PanelPopup> QtPanelPopups::MakeSelectionPopup(const std::string& name, int kind) {
    // Made hidden: it appears only when the presenter shows it.
    auto* window = new NameSelectionPopup(name, kind, *owner_, source_, parent_);
    window->hide();
    return std::make_unique<QtPanelPopup>(window);
}

std::unique_ptr<PanelPopup> QtPanelPopups::MakeEditorPopup(const std::string& name) {
    // Each name is compared with one popup's kName, and the first match wins; only the arp editor
    // also takes the control resources.
    if (name == EditPopup::kName) {
        auto* editor = new PresetEditorWindow(*owner_, proteus_, parent_);
        editor->hide();
        return std::make_unique<QtPanelPopup>(editor);
    }
    if (name == MasterPopup::kName) {
        auto* editor = new MasterEditorWindow(*owner_, proteus_, parent_);
        editor->hide();
        return std::make_unique<QtPanelPopup>(editor);
    }
    if (name == SetupInfoPopup::kName) {
        auto* editor = new SetupEditorWindow(*owner_, proteus_, parent_);
        editor->hide();
        return std::make_unique<QtPanelPopup>(editor);
    }
    if (name == ArpEditPopup::kName) {
        auto* editor = new ArpEditorWindow(*owner_, proteus_, ControlResources(), parent_);
        editor->hide();
        return std::make_unique<QtPanelPopup>(editor);
    }
    if (name == ControllerPopup::kName) {
        auto* controllers = new ControllerWindow(*owner_, proteus_, parent_);
        controllers->hide();
        return std::make_unique<QtPanelPopup>(controllers);
    }
    // Any name without an editor gets the placeholder, which is top-level by default.
    auto* window = new EditorPlaceholder(name, *owner_, parent_);
    window->hide();
    return std::make_unique<QtPanelPopup>(window);
}

}  // namespace tonarch
