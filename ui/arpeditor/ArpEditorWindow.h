#pragma once

#include <QPointer>
#include <map>
#include <memory>

#include "ui/dialogs/DialogWindows.h"
#include "ui/filedialogs/QtFileChooser.h"
#include "windows/arpeditor/ArpEditPopup.h"

namespace tonarch {

class ButtonWidget;
class GlobalResources;
class ListViewWidget;
class StackWaitCursor;
class StaffWidget;

// The arp editor's window ("Edit Arp"): the pattern and its name at the top, the step list
// with the staff beside it, the selected step's controls under them and the buttons. The staff
// (named "StaffArea") shows the pattern and the selected step the presenter gives through its
// staff hook. Ctrl+Z and Ctrl+Y act on the editor's own history.
class ArpEditorWindow : public PopupWindow {
public:
    ArpEditorWindow(ControlListener& panel, Proteus& proteus, GlobalResources* resources,
                    QWidget* parent);
    ~ArpEditorWindow() override;

    ArpEditPopup& Editor() const { return static_cast<ArpEditPopup&>(Popup()); }
    ListViewWidget* StepList() const { return stepList_; }
    ButtonWidget* ButtonOf(std::int32_t number) const { return buttons_.at(number); }
    // The pattern on a grand staff, beside the step list.
    StaffWidget* Staff() const { return staff_; }

    bool OnCommand(int command) override;

private:
    void PlaceWidgets();
    std::optional<ArpSource> RunCopyArp(const ArpSource& current);
    std::optional<std::vector<ImportedStep>> RunImportMidi();

    QtFileChooser files_;
    ListViewWidget* stepList_ = nullptr;
    StaffWidget* staff_ = nullptr;
    std::map<std::int32_t, ButtonWidget*> buttons_;
    std::unique_ptr<StackWaitCursor> waitCursor_;
};

}  // namespace tonarch
