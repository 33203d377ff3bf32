/*
 * Lays out the "Export Data" dialog and keeps it in step with its presenter. The two combo boxes
 * push the user's choices into the presenter. The presenter's changed hook calls ShowLists, which
 * copies its current items back and shows or hides the layer row and closed-loop row. The hook is
 * set in the constructor and cleared in the destructor, so the presenter never calls into a window
 * that is gone.
 */
#include "ui/exportdata/ExportDataWindow.h"

#include <QComboBox>
#include <QFormLayout>

#include "controls/kinds/ButtonCtrls.h"
#include "ui/librarian/LibrarianWidgets.h"
#include "ui/widgets/ControlHost.h"
#include "ui/widgets/ControlWidgets.h"

namespace tonarch {

ExportDataWindow::ExportDataWindow(ExportDataPresenter& dialog, QWidget* parent)
    : ModalDialogWindow(dialog, parent), dialog_(dialog) {
    ControlHost& host = Host();
    form_ = new QFormLayout(&host);
    AddRow(host, *form_, QString::fromUtf8(ExportDataPresenter::kPresetLabel),
           AddPicker(host, dialog.Preset(),
                     {1, false, true, "PresetSelection", ExportDataPresenter::kPresetCaption,
                      ExportDataPresenter::kPresetTooltip}));
    what_ = ChoiceBox(kExportChoices, &host);
    AddRow(host, *form_, QString::fromUtf8(ExportDataPresenter::kWhatLabel), what_);
    layer_ = ChoiceBox(kSingleLayerChoices, &host);
    AddRow(host, *form_, QString::fromUtf8(ExportDataPresenter::kLayerLabel), layer_);
    // The lit button's control is bound to the presenter's closed-loop value. It gets an empty
    // label, so it sits under the other rows.
    closedLoop_ = host.Add<ButtonWidget, LitButtonCtrl>([&](LitButtonCtrl& model) {
        model.BindOne(nullptr, 0, dialog.ClosedLoop());
        model.Register(ExportDataPresenter::kClosedLoopTooltip);
    });
    closedLoop_->SetCaption(QString::fromUtf8(ExportDataPresenter::kClosedLoopText));
    closedLoop_->SetLamp(true);
    closedLoop_->setMinimumSize(120, 24);
    form_->addRow(QString(), closedLoop_);
    AddOkCancel();
    connect(what_, &QComboBox::currentIndexChanged, this,
            [this](int index) { dialog_.ChooseItem(static_cast<std::size_t>(index)); });
    connect(layer_, &QComboBox::currentIndexChanged, this,
            [this](int index) { dialog_.ChooseLayer(static_cast<std::size_t>(index)); });
    // ShowLists runs once here so the boxes and row visibility match the presenter before the
    // window is first shown.
    dialog_.SetChangedHook([this] { ShowLists(); });
    ShowLists();
}

ExportDataWindow::~ExportDataWindow() {
    dialog_.SetChangedHook(nullptr);
}

void ExportDataWindow::ShowLists() {
    // QComboBox signals only when its index actually changes. So setting the index the presenter
    // already holds does not call ChooseItem or ChooseLayer back, and the echo stops here.
    what_->setCurrentIndex(static_cast<int>(dialog_.ChosenItem()));
    layer_->setCurrentIndex(static_cast<int>(dialog_.LayerItem()));
    form_->setRowVisible(layer_, dialog_.LayerListShown());
    form_->setRowVisible(closedLoop_, dialog_.ClosedLoopShown());
    closedLoop_->update();
    // Rows are hidden and shown, so the window is resized to fit the rows now visible.
    adjustSize();
}

}  // namespace tonarch
