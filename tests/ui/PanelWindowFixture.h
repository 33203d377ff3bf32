#pragma once

#include <QWidget>
#include <memory>
#include <string>

#include "module/EmulatorProteusFixture.h"
#include "ui/mainpanel/MainPanel.h"
#include "ui/mainpanel/PanelPopups.h"
#include "windows/mainpanel/MainPanelPresenter.h"

namespace tonarch {

// The main panel offscreen over the connected module, built as the editor builds it: the
// popups' windows, the presenter that owns them and the panel's widget. A test connects the
// module its own way, mounts the panel, then starts it; the widgets go before the controls they
// draw, the popups' windows with the panel.
class PanelWindowTest : public EmulatorProteusTest {
protected:
    void MountPanel() {
        popups = std::make_unique<QtPanelPopups>(&window, *proteus);
        view = std::make_unique<MainPanelPresenter>(*proteus, nullptr, *popups);
        popups->SetOwner(view.get());
        panel = std::make_unique<MainPanel>(*view, *proteus, &window);
    }
    void StartPanel() {
        view->OnWindowCreated();
        view->OnModuleConnected();
        Settle();
    }
    // The window the panel's switch opens, as the user opens it; null when it is not of kind W.
    template <typename W>
    W* OpenFromPanel(int switchItem, const std::string& popupName) {
        view->PopupSwitch(switchItem).Click();
        Settle();
        auto* made = dynamic_cast<QtPanelPopup*>(view->FindPanelPopup(popupName));
        return made != nullptr ? dynamic_cast<W*>(made->Window()) : nullptr;
    }
    void UnmountPanel() {
        panel.reset();
        view.reset();
        popups.reset();
    }

    QWidget window;
    std::unique_ptr<QtPanelPopups> popups;
    std::unique_ptr<MainPanelPresenter> view;
    std::unique_ptr<MainPanel> panel;
};

}  // namespace tonarch
