/*
 * Builds common pieces of the librarian dialogs: drop-downs filled with string-table texts, record
 * pickers made inside a ControlHost, and labelled form rows.
 */
#include "ui/librarian/LibrarianWidgets.h"

#include <QComboBox>
#include <QFormLayout>

#include "controls/kinds/SelectCtrl.h"
#include "services/StringTable.h"
#include "ui/dialogs/NameSelectionPopup.h"
#include "ui/widgets/ControlHost.h"

namespace tonarch {

QComboBox* ChoiceBox(std::span<const LibrarianChoice> choices, QWidget* parent) {
    auto* box = new QComboBox(parent);
    for (const LibrarianChoice& choice : choices) {
        // Each item carries the choice's value as its data, so callers can read the value rather
        // than rely on the item's position.
        box->addItem(QString::fromStdString(StringText(choice.textId)), choice.value);
    }
    return box;
}

QWidget* AddPicker(ControlHost& host, Parameter& record, const PickerSpec& spec) {
    auto* widget = host.Add<SelectWidget, SelectCtrl>([&](SelectCtrl& model) {
        // The picker is bound to the single record, with no owner and index 0, and is then set up
        // entirely from the spec.
        model.BindOne(nullptr, 0, record);
        model.Setup(spec.kind, spec.userOnly, spec.showRom, spec.popupName,
                    StringText(spec.captionId), spec.tooltipId, {});
    });
    widget->setMinimumSize(280, 26);
    return widget;
}

void AddRow(ControlHost& host, QFormLayout& form, const QString& label, QWidget* field) {
    form.addRow(host.AddLabel(label), field);
}

}  // namespace tonarch
