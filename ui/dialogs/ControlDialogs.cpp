/*
 * Supplies Qt versions of three control services: colour picking, tooltip editing and an
 * "Other..." slider dialog. ControlDialogs registers its three members through the Set functions
 * when it is constructed and sets each back to null when it is destroyed. The registrations
 * therefore last exactly as long as that object.
 */
#include "ui/dialogs/ControlDialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QInputDialog>
#include <QVBoxLayout>

#include "controls/ControlTexts.h"
#include "controls/dialogs/ModalDialog.h"
#include "services/StringTable.h"
#include "ui/dialogs/DialogWindows.h"
#include "ui/style/Style.h"
#include "ui/widgets/ControlHost.h"
#include "ui/widgets/ControlWidgets.h"

namespace tonarch {

namespace {

// The slider dialog's records are its own: EDIT_TRACKER is never sent.
class TrackerDialogListener : public ModalDialog {
public:
    // Every request is accepted without reaching a module, and there is no Proteus or alternate
    // port, so the slider edits only the registered parameter.
    TrackerDialogListener() : ModalDialog("PopupTrackerDlg", false, nullptr) {}
    bool ParameterEdit(Parameter& parameter) override {
        (void)parameter;
        return true;
    }
    bool ParameterRequest(Parameter&) override { return true; }
    bool ParameterRequestWithMinMax(Parameter&) override { return true; }
    Parameter* GetParameter(std::int32_t number) override { return OwnParameter(number); }
    Proteus* GetProteus() override { return nullptr; }
    MidiPort* GetAltPort() override { return nullptr; }
};

QColor FromScheme(std::uint32_t colour) {
    return SchemeColour(colour);
}

}  // namespace

std::optional<std::uint32_t> QtColourPicker::Pick(std::uint32_t initial) {
    const QColor chosen = QColorDialog::getColor(FromScheme(initial), QApplication::activeWindow());
    if (!chosen.isValid()) {
        return std::nullopt;
    }
    // Red goes in the low byte, green in the next, and blue in bits 16 to 23: pure red gives
    // 0x0000FF, pure blue 0xFF0000. A cancelled dialog yields an invalid colour, which becomes
    // nullopt.
    return static_cast<std::uint32_t>(chosen.red()) |
           (static_cast<std::uint32_t>(chosen.green()) << 8) |
           (static_cast<std::uint32_t>(chosen.blue()) << 16);
}

bool QtTooltipEditor::Edit(std::string& text) {
    bool accepted = false;
    const QString edited = QInputDialog::getMultiLineText(
        QApplication::activeWindow(), QStringLiteral("Tip Editor"),
        QStringLiteral("Input the new tooltip data:"), QString::fromStdString(text), &accepted);
    // On Cancel, text keeps its old contents.
    if (accepted) {
        text = edited.toStdString();
    }
    return accepted;
}

std::optional<std::int32_t> QtOtherValueDialog::Run(Parameter& editTracker,
                                                    const std::string& caption) {
    auto logic = std::make_unique<TrackerDialogListener>();
    // Registering the parameter is what lets GetParameter find it through OwnParameter, so the
    // slider's reads and writes land in editTracker.
    logic->RegisterParameter(editTracker);
    // The window takes ownership of the logic; both are destroyed when Run returns.
    ModalDialogWindow dialog(std::move(logic), QApplication::activeWindow());
    dialog.setWindowTitle(QString::fromStdString(caption));
    auto* hostLayout = new QVBoxLayout(&dialog.Host());
    auto* slider = dialog.Host().Add<TrackerWidget, TrackerCtrl>([&](TrackerCtrl& model) {
        model.BindOne(nullptr, 0, editTracker);
        model.Setup(0, {});
    });
    slider->SetCaption(QString::fromStdString(caption));
    slider->setMinimumWidth(280);
    hostLayout->addWidget(slider);
    dialog.AddOkCancel();
    slider->setFocus();
    // exec blocks in a local event loop; on OK the value the slider last wrote into editTracker is
    // returned.
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return editTracker.value;
}

ControlDialogs::ControlDialogs() {
    SetColourPicker(&colours_);
    SetTooltipEditor(&tooltips_);
    SetOtherValueDialog(&others_);
}

ControlDialogs::~ControlDialogs() {
    SetColourPicker(nullptr);
    SetTooltipEditor(nullptr);
    SetOtherValueDialog(nullptr);
}

}  // namespace tonarch
