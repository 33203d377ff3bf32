/*
 * Builds the Copy Preset dialog over a presenter that the caller keeps, and keeps its three lists
 * in step with that presenter in both directions. A choice made in a combo box is passed to the
 * presenter as an index. The presenter's changed hook calls ShowLists, which writes the
 * presenter's indices back into the boxes and shows or hides the two layer rows. The destructor
 * clears the hook, so the presenter can no longer call into a destroyed window.
 */
#include "ui/copypreset/CopyPresetWindow.h"

#include <QComboBox>
#include <QFormLayout>

#include "ui/librarian/LibrarianWidgets.h"
#include "ui/widgets/ControlHost.h"

namespace tonarch {

CopyPresetWindow::CopyPresetWindow(CopyPresetPresenter& dialog, QWidget* parent)
    : ModalDialogWindow(dialog, parent), dialog_(dialog) {
    ControlHost& host = Host();
    form_ = new QFormLayout(&host);
    AddRow(host, *form_, QString::fromUtf8(CopyPresetPresenter::kSourceLabel),
           AddPicker(host, dialog.Source(),
                     {1, false, true, "PresetSelection", CopyPresetPresenter::kSourceCaption,
                      CopyPresetPresenter::kSourceTooltip}));
    // form_ is kept as a member because ShowLists toggles rows by their field widget.
    what_ = ChoiceBox(kCopyChoices, &host);
    AddRow(host, *form_, QString::fromUtf8(CopyPresetPresenter::kWhatLabel), what_);
    sourceLayer_ = ChoiceBox(kLayerChoices, &host);
    AddRow(host, *form_, QString::fromUtf8(CopyPresetPresenter::kSourceLayerLabel), sourceLayer_);
    AddRow(host, *form_, QString::fromUtf8(CopyPresetPresenter::kDestinationLabel),
           AddPicker(host, dialog.Destination(),
                     {1, true, true, "PresetSelection", CopyPresetPresenter::kDestinationCaption,
                      CopyPresetPresenter::kDestinationTooltip}));
    destinationLayer_ = ChoiceBox(kSingleLayerChoices, &host);
    AddRow(host, *form_, QString::fromUtf8(CopyPresetPresenter::kDestinationLayerLabel),
           destinationLayer_);
    AddOkCancel();
    // ShowLists' setCurrentIndex emits currentIndexChanged only when the index actually differs,
    // and the value passed back is the one the presenter just reported.
    connect(what_, &QComboBox::currentIndexChanged, this,
            [this](int index) { dialog_.ChooseItem(static_cast<std::size_t>(index)); });
    connect(sourceLayer_, &QComboBox::currentIndexChanged, this,
            [this](int index) { dialog_.ChooseSourceLayer(static_cast<std::size_t>(index)); });
    connect(destinationLayer_, &QComboBox::currentIndexChanged, this,
            [this](int index) { dialog_.ChooseDestinationLayer(static_cast<std::size_t>(index)); });
    dialog_.SetChangedHook([this] { ShowLists(); });
    // The first call brings the boxes and row visibility in line with the presenter before the
    // dialog is shown.
    ShowLists();
}

CopyPresetWindow::~CopyPresetWindow() {
    dialog_.SetChangedHook(nullptr);
}

void CopyPresetWindow::ShowLists() {
    what_->setCurrentIndex(static_cast<int>(dialog_.ChosenItem()));
    sourceLayer_->setCurrentIndex(static_cast<int>(dialog_.SourceLayerItem()));
    destinationLayer_->setCurrentIndex(static_cast<int>(dialog_.DestinationLayerItem()));
    form_->setRowVisible(sourceLayer_, dialog_.SourceLayerListShown());
    form_->setRowVisible(destinationLayer_, dialog_.DestinationLayerListShown());
    // The dialog grows or shrinks to fit after layer rows appear or disappear.
    adjustSize();
}

}  // namespace tonarch
