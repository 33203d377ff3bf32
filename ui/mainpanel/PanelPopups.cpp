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

namespace tonarch {

namespace {

// What each editor's window says until the editor is there.
QString EditorTitle(const std::string& name) {
    if (name == "Master") {
        return QStringLiteral("Master Settings Editor");
    }
    if (name == "Edit") {
        return QStringLiteral("Preset Editor");
    }
    if (name == "Controllers") {
        return QStringLiteral("MIDI Controllers");
    }
    if (name == "ArpEdit") {
        return QStringLiteral("Arp Editor");
    }
    if (name == "SetupInfo") {
        return QStringLiteral("Setup Info Editor");
    }
    // The preset editor's own popups.
    if (name == "PresetPatchCords") {
        return QStringLiteral("Preset Patch Cords");
    }
    if (name == "PresetLinks") {
        return QStringLiteral("Preset Links");
    }
    if (name == "LayerPatchCords") {
        return QStringLiteral("Layer Patch Cords");
    }
    if (name == "PresetArp") {
        return QStringLiteral("Preset Arp Settings");
    }
    if (name == "Tuning") {
        return QStringLiteral("Tuning Editor");
    }
    // The master arps and beats window's own.
    if (name == "BeatEdit") {
        return QStringLiteral("Beat Editor");
    }
    return QString::fromStdString(name);
}

}  // namespace

EditorPlaceholder::EditorPlaceholder(const std::string& name, ControlListener& owner,
                                     QWidget* parent, bool topLevel)
    : PopupWindow(std::make_unique<tonarch::Popup>(name, topLevel, &owner), parent) {
    const QString title = EditorTitle(name);
    setWindowTitle(title);
    auto* text = new QLabel(
        QStringLiteral("The %1 is coming in a later version.\nUntil then this window only opens "
                       "and closes with its switch.")
            .arg(title),
        &Host());
    text->setWordWrap(true);
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, Style::Current().Foreground());
    text->setPalette(palette);
    auto* layout = new QVBoxLayout(&Host());
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(text);
    resize(360, 120);
    Initialise();
}

QtPanelPopup::~QtPanelPopup() {
    delete window_.data();
}

void QtPanelPopup::TakeFocus() {
    if (window_ == nullptr) {
        return;
    }
    window_->raise();
    window_->activateWindow();
    window_->setFocus(Qt::TabFocusReason);
}

QtPanelPopups::QtPanelPopups(QWidget* parent, Proteus& proteus)
    : parent_(parent), proteus_(proteus), source_(proteus) {}

std::unique_ptr<PanelPopup> QtPanelPopups::MakeSelectionPopup(const std::string& name, int kind) {
    auto* window = new NameSelectionPopup(name, kind, *owner_, source_, parent_);
    window->hide();
    return std::make_unique<QtPanelPopup>(window);
}

std::unique_ptr<PanelPopup> QtPanelPopups::MakeEditorPopup(const std::string& name) {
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
    auto* window = new EditorPlaceholder(name, *owner_, parent_);
    window->hide();
    return std::make_unique<QtPanelPopup>(window);
}

}  // namespace tonarch
