#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "controls/ControlNotification.h"
#include "controls/dialogs/BasicDialog.h"
#include "controls/dialogs/DialogRelay.h"
#include "controls/dialogs/PopupPlacement.h"

namespace tonarch {

// Whoever opened a popup: a switch, a selector or a command.
class PopupListener {
public:
    virtual ~PopupListener() = default;
    // The user closes the popup; false keeps it open.
    virtual bool OnPopupClosing() = 0;
    // The user picked an object in the popup; false refuses the pick.
    virtual bool OnSelect(int kind, std::int32_t simmId, std::int32_t number) {
        (void)kind;
        (void)simmId;
        (void)number;
        return true;
    }
};

// What a popup's window does for it. The window may not exist yet: the logic works without.
class PopupView {
public:
    virtual ~PopupView() = default;
    virtual void SetWindowTitle(const std::string& title) = 0;
    // Brings the window to the top and shows it.
    virtual void ShowOnTop() = 0;
    virtual void HideWindow() = 0;
    virtual PlacementRect WindowRect() const = 0;
    // The screen the window is on (its available area).
    virtual PlacementRect ScreenRect() const = 0;
    // Moves the window, resizing it too when withSize; the z-order is left alone.
    virtual void PlaceWindow(const PlacementRect& rect, bool withSize) = 0;
};

// A modeless window opened and closed on request of a PopupListener and reused: it is a control
// of its owner (it follows the module's changes only while someone holds it open) and is found
// by its name in the owner's popup registry. Its name is also the settings value of its
// placement; the title an opener gives is only the caption.
class PopupBase : public BasicDialog, public ControlNotification {
public:
    PopupBase(std::string name, bool topLevel, ControlListener* parent, std::string helpTopic = {});
    ~PopupBase() override;
    PopupBase(const PopupBase&) = delete;
    PopupBase& operator=(const PopupBase&) = delete;

    void SetView(PopupView* view) { view_ = view; }
    PopupView* View() const { return view_; }

    // Initialisation once the window exists: the remembered placement, then the registry.
    void Initialise();
    // Before the window goes: out of the registry, the placement remembered.
    void Destroy();

    // Opening with a requester (another one holding the popup is told it lost it) shows the
    // popup reloaded; opening with none hides it without asking anyone.
    virtual void Open(PopupListener* requester, const std::string& title);
    // Cancel, Escape or the close box: the requester may refuse. True when the popup hid.
    bool Close();
    PopupListener* Requester() const { return requester_; }

    virtual bool IsResizable() const { return false; }
    virtual void UpdateState() {}
    // Run whenever the popup hides.
    virtual void OnHide() {}

    // Without a requester the popup's controls are not told: the reload at Open catches up.
    void DistributeChange(const Parameter& changed) override;

    void OnParameterChanged(const Parameter& changed) override { DistributeChange(changed); }
    void Refresh() override { RefreshControls(); }
    void Stop() override { StopControls(); }

private:
    void Hide();

    PopupView* view_ = nullptr;
    PopupListener* requester_ = nullptr;
    std::unique_ptr<DialogRelay> relay_;
    bool registered_ = false;
};

class Popup : public PopupBase {
public:
    using PopupBase::PopupBase;
};

// A dialog's size in pixels for a design given in dialog units: lettersWidth is the width of
// the 52 letters A-Z a-z in the dialog font, fontHeight its height; each capped to the screen.
struct DesignSize {
    int width = 0;
    int height = 0;
    bool operator==(const DesignSize&) const = default;
};
DesignSize DialogUnitsToPixels(int unitsWidth, int unitsHeight, int lettersWidth, int fontHeight,
                               int screenWidth, int screenHeight);

// What the window measures for GetDesignSize.
struct DesignMetrics {
    int lettersWidth = 0;
    int fontHeight = 0;
    int screenWidth = 0;
    int screenHeight = 0;
    int workAreaHeight = 0;
};

// A popup the user resizes: its width stays the design width, its height may shrink below the
// design height but never grow past it.
class ResizingPopup : public Popup {
public:
    using Popup::Popup;

    bool IsResizable() const override { return true; }
    // The size limits, computed once at the first question.
    DesignSize GetDesignSize(const DesignMetrics& metrics);

protected:
    // The window's design in dialog units.
    virtual DesignSize DesignUnits() const = 0;
    // The height limit; the design height unless a window says otherwise.
    virtual int HeightLimit(const DesignSize& design, const DesignMetrics& metrics) const {
        (void)metrics;
        return design.height;
    }

private:
    std::optional<DesignSize> designSize_;
};

}  // namespace tonarch
