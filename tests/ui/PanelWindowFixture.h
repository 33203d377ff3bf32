#pragma once

#include <QWidget>
#include <memory>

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
