#pragma once

#include <QPointer>
#include <memory>
#include <string>

#include "controls/dialogs/ItemListModel.h"
#include "ui/dialogs/DialogWindows.h"
#include "windows/mainpanel/MainPanelPresenter.h"

namespace tonarch {

class Proteus;

// A top-level window standing in for an editor still to come: it tells so, and opens, closes,
// remembers its place and takes the focus as the editor will.
class EditorPlaceholder : public PopupWindow {
public:
    // topLevel false: a popup of another editor, whose edits would go through that editor.
    EditorPlaceholder(const std::string& name, ControlListener& owner, QWidget* parent,
                      bool topLevel = true);
};

// A popup window of the main panel; deleting it deletes the window.
class QtPanelPopup : public PanelPopup {
public:
    explicit QtPanelPopup(PopupWindow* window) : window_(window) {}
    ~QtPanelPopup() override;
    PopupBase& Logic() override { return window_->Popup(); }
    bool IsShown() const override { return window_ != nullptr && window_->isVisible(); }
    void TakeFocus() override;
    PopupWindow* Window() const { return window_; }

private:
    QPointer<PopupWindow> window_;
};

// Makes the main panel's popups as windows of the main window.
class QtPanelPopups : public PanelPopupFactory {
public:
    QtPanelPopups(QWidget* parent, Proteus& proteus);
    // The panel the popups belong to, once it exists.
    void SetOwner(ControlListener* owner) { owner_ = owner; }

    std::unique_ptr<PanelPopup> MakeSelectionPopup(const std::string& name, int kind) override;
    std::unique_ptr<PanelPopup> MakeEditorPopup(const std::string& name) override;

private:
    QWidget* parent_;
    Proteus& proteus_;
    ControlListener* owner_ = nullptr;
    ProteusNameSource source_;
};

}  // namespace tonarch
