#pragma once

#include <QPointer>
#include <map>
#include <memory>

#include "ui/DialogWindows.h"
#include "ui/filedialogs/QtFileChooser.h"
#include "windows/arpeditor/ArpEditPopup.h"

namespace tonarch {

class ButtonWidget;
class GlobalResources;
class ListViewWidget;
class StackWaitCursor;

// The arp editor's window ("Edit Arp"): the pattern and its name at the top, the step list
// with the staff area beside it, the selected step's controls under them and the buttons. The
// staff area is a place held for the staff view, named "StaffArea"; the presenter gives the
// staff's pattern and selected step through its staff hook. Ctrl+Z and Ctrl+Y act on the
// editor's own history.
class ArpEditorWindow : public PopupWindow {
public:
    static constexpr int kStaffWidth = 562;
    static constexpr int kStaffHeight = 120;

    ArpEditorWindow(ControlListener& panel, Proteus& proteus, GlobalResources* resources,
                    QWidget* parent);
    ~ArpEditorWindow() override;

    ArpEditPopup& Editor() const { return static_cast<ArpEditPopup&>(Popup()); }
    ListViewWidget* StepList() const { return stepList_; }
    ButtonWidget* ButtonOf(std::int32_t number) const { return buttons_.at(number); }
    // The place the staff view will take, beside the step list.
    QWidget* StaffArea() const { return staffArea_; }

    bool OnCommand(int command) override;

private:
    void PlaceWidgets();
    std::optional<ArpSource> RunCopyArp(const ArpSource& current);
    std::optional<std::vector<ImportedStep>> RunImportMidi();

    QtFileChooser files_;
    ListViewWidget* stepList_ = nullptr;
    QWidget* staffArea_ = nullptr;
    std::map<std::int32_t, ButtonWidget*> buttons_;
    std::unique_ptr<StackWaitCursor> waitCursor_;
};

}  // namespace tonarch
