/*
 * Holds a window's controls and their widgets. Add makes a control with the host's listener, binds
 * it, wraps it in a widget and registers it; Place only wraps a control owned elsewhere. Both pass
 * through AdoptWidget, which routes the control's command hook to onCommand and chains the tab
 * order in the order widgets arrive. The destructor clears hooks, deletes the widgets and then
 * unregisters the controls this host owns. HostedDialog makes a dialog its own listener and
 * registers a relay with the opening window's listener.
 */
#include "ui/widgets/ControlHost.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QShortcut>
#include <QToolTip>

#include "controls/ControlTexts.h"
#include "controls/Tooltips.h"
#include "controls/kinds/ValueCtrls.h"
#include "ui/style/Style.h"
#include "ui/widgets/ControlWidgets.h"

namespace tonarch {

ControlHost::ControlHost(ControlListener& listener, QWidget* parent)
    : QWidget(parent), listener_(listener) {
    // The background is painted over the whole area each time, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Shift+F2 edits the tooltip of the control with the focus, while long tooltips are chosen.
    auto* editTooltip = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F2), this);
    editTooltip->setContext(Qt::WidgetWithChildrenShortcut);
    connect(editTooltip, &QShortcut::activated, this, [this] {
        // The shortcut does nothing in any other tooltip mode.
        if (TooltipMode() != 2) {
            return;
        }
        // Walks up from the focus widget, so focus on a child inside a control's widget still
        // reaches that control.
        for (QWidget* focused = QApplication::focusWidget(); focused != nullptr;
             focused = focused->parentWidget()) {
            if (auto* control = dynamic_cast<ControlWidget*>(focused)) {
                control->Model().OnContextCommand(kEditTooltipCommand);
                return;
            }
        }
    });
}

ControlHost::~ControlHost() {
    // The widgets go with the window; their logic is dropped first so no hook outlives them.
    for (ControlWidget* widget : widgets_) {
        widget->Model().SetRedrawHook(nullptr);
        widget->Model().SetCommandHook(nullptr);
        delete widget;
    }
    // Only the controls this host made are unregistered here; the vector's unique_ptrs then free
    // them after the body.
    for (const auto& model : models_) {
        listener_.UnregisterControl(*model);
    }
}

void ControlHost::Adopt(std::unique_ptr<ControlBase> model, ControlWidget* view) {
    // The widget's address serves as the control's key.
    model->Register(model->TooltipId(), reinterpret_cast<ControlKey>(view));
    listener_.RegisterControl(*model);
    AdoptWidget(*model, view);
    models_.push_back(std::move(model));
}

void ControlHost::AdoptWidget(ControlBase& model, ControlWidget* view) {
    model.SetCommandHook([this](ControlBase& control) {
        if (onCommand) {
            onCommand(control);
        }
    });
    view->UpdateAccessibility();
    // Example: after widgets A (focusable) and L (a label with NoFocus), a focusable B is chained
    // after A, skipping L.
    if (!widgets_.empty() && view->focusPolicy() != Qt::NoFocus) {
        for (auto it = widgets_.rbegin(); it != widgets_.rend(); ++it) {
            if ((*it)->focusPolicy() != Qt::NoFocus) {
                setTabOrder(*it, view);
                break;
            }
        }
    }
    widgets_.push_back(view);
}

ControlWidget* ControlHost::AddLabel(const QString& text, bool group) {
    // The group flag is set through Add's bind, so it holds before the label is registered.
    auto* label = Add<LabelWidget, LabelCtrl>([group](LabelCtrl& model) { model.group = group; });
    if (group) {
        // A group's label is its heading, drawn as every heading is.
        label->setFont(HeadingFont(label->font()));
    }
    label->SetCaption(text);
    return label;
}

void ControlHost::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Style::Current().PaintBackground(painter, *this);
}

bool ControlHost::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        // No control is passed, so only the window's own tooltip id is resolved. The event is
        // consumed whether or not a tip shows.
        const auto shown = ResolveTooltip(nullptr, 0, tooltipId_, width());
        if (shown) {
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(),
                               QString::fromStdString(shown->text).toHtmlEscaped(), this);
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QWidget::event(event);
}

HostedDialog::HostedDialog(const std::string& title, bool topLevel, ControlListener* parent,
                           QWidget* parentWidget)
    : BasicDialog(title, topLevel, parent), ControlHost(*this, parentWidget) {
    setWindowTitle(QString::fromStdString(title));
    if (parent != nullptr) {
        relay_ = std::make_unique<DialogRelay>(*parent, *this);
        // The relay is keyed by the dialog's widget address, as Adopt keys each control by its
        // widget.
        relay_->Register(0, reinterpret_cast<ControlKey>(static_cast<QWidget*>(this)));
        parent->RegisterControl(*relay_);
    }
}

HostedDialog::~HostedDialog() {
    // Unregisters only when a relay was made and a parent is still known.
    if (relay_ != nullptr && Parent() != nullptr) {
        Parent()->UnregisterControl(*relay_);
    }
}

}  // namespace tonarch
