/*
 * Makes the widget for one control built from a table row. It tries the control's kinds in a fixed
 * order and places the first one present on the host; the caller then keeps the widget's height
 * and names it by item.
 */
#include "ui/widgets/TableWidgets.h"

#include <algorithm>

#include "controls/graphs/EnvGraphCtrl.h"
#include "controls/kinds/ButtonCtrls.h"
#include "controls/kinds/MenuCtrl.h"
#include "controls/kinds/SelectCtrl.h"
#include "controls/kinds/TrackerCtrl.h"
#include "controls/kinds/ValueCtrls.h"
#include "ui/dialogs/NameSelectionPopup.h"
#include "ui/widgets/ControlHost.h"
#include "ui/widgets/ControlWidgets.h"
#include "ui/widgets/EnvGraphWidget.h"

namespace tonarch {

ControlWidget* PlaceTableWidget(ControlHost& host, ControlClass kind, const ControlKinds& kinds) {
    // The first non-null kind wins, so a control with both a tracker and a menu becomes a slider;
    // name and number fields both become a FieldWidget.
    if (kinds.tracker != nullptr) {
        return host.Place<TrackerWidget>(*kinds.tracker);
    }
    if (kinds.menu != nullptr) {
        return host.Place<MenuWidget>(*kinds.menu);
    }
    if (kinds.selector != nullptr) {
        return host.Place<SelectWidget>(*kinds.selector);
    }
    if (kinds.envelope != nullptr) {
        return host.Place<EnvGraphWidget>(*kinds.envelope);
    }
    if (kinds.name != nullptr) {
        return host.Place<FieldWidget>(*kinds.name);
    }
    if (kinds.field != nullptr) {
        return host.Place<FieldWidget>(*kinds.field);
    }
    if (kinds.button != nullptr) {
        auto* button = host.Place<ButtonWidget>(*kinds.button);
        // Only the lit and unlit button classes get a lamp; other button classes are placed
        // without one.
        button->SetLamp(kind == ControlClass::kLitButton || kind == ControlClass::kUnLitButton);
        return button;
    }
    if (kinds.label != nullptr) {
        return host.Place<LabelWidget>(*kinds.label);
    }
    return nullptr;
}

void NameTableWidget(QWidget& widget, int item) {
    // The minimum height only grows, up to the size hint; the object name is the item number in
    // decimal, "12" for item 12.
    widget.setMinimumHeight(std::max(widget.minimumHeight(), widget.sizeHint().height()));
    widget.setObjectName(QString::number(item));
}

}  // namespace tonarch
