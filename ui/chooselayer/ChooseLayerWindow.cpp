/*
 * Shows the presenter's prompt over a combo box of the single layers, with OK and Cancel. Choosing
 * an entry passes its index to ChooseLayer.
 */
#include "ui/chooselayer/ChooseLayerWindow.h"

#include <QComboBox>
#include <QVBoxLayout>

#include "ui/librarian/LibrarianWidgets.h"
#include "ui/widgets/ControlHost.h"

namespace tonarch {

ChooseLayerWindow::ChooseLayerWindow(ChooseLayerPresenter& dialog, QWidget* parent)
    : ModalDialogWindow(dialog, parent) {
    ControlHost& host = Host();
    auto* layout = new QVBoxLayout(&host);
    layout->addWidget(host.AddLabel(QString::fromUtf8(ChooseLayerPresenter::kPrompt)));
    layer_ = ChoiceBox(kSingleLayerChoices, &host);
    // The starting index is set before the connect below, so setting it does not call ChooseLayer.
    layer_->setCurrentIndex(static_cast<int>(dialog.LayerItem()));
    layout->addWidget(layer_);
    AddOkCancel();
    connect(layer_, &QComboBox::currentIndexChanged, this,
            [&dialog](int index) { dialog.ChooseLayer(static_cast<std::size_t>(index)); });
}

}  // namespace tonarch
