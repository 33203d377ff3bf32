#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "controls/dialogs/BasicDialog.h"
#include "controls/dialogs/DialogRelay.h"
#include "ui/widgets/ControlWidget.h"

namespace tonarch {

// The base of every window's client area: paints the background picture, shows the window's
// own tooltip where no control is, keeps the window's controls (their logic and their widgets)
// and registers them with the window's listener, and hears their commands.
class ControlHost : public QWidget {
public:
    ControlHost(ControlListener& listener, QWidget* parent);
    ~ControlHost() override;

    ControlListener& Listener() const { return listener_; }
    // The window's own tooltip (0: none).
    void SetTooltipId(int id) { tooltipId_ = id; }

    // Makes a control of kind Model and its widget of kind View in this window; the control is
    // registered with the listener after bind runs.
    template <typename View, typename Model, typename Bind>
    View* Add(Bind bind) {
        auto model = std::make_unique<Model>(listener_);
        bind(*model);
        auto* view = new View(*model, this);
        Adopt(std::move(model), view);
        return view;
    }
    // A widget of kind Widget over a control another object owns and has registered (the main
    // panel's controls): it draws the control and hands it the user's input.
    template <typename Widget, typename Model>
    Widget* Place(Model& model) {
        auto* widget = new Widget(model, this);
        AdoptWidget(model, widget);
        return widget;
    }
    // A text without id: a label on the background.
    ControlWidget* AddLabel(const QString& text, bool group = false);

    // Every control widget, in the order they were added (the tab order).
    const std::vector<ControlWidget*>& Widgets() const { return widgets_; }

    // A control reported a user action (the button-clicked command).
    std::function<void(ControlBase&)> onCommand;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void Adopt(std::unique_ptr<ControlBase> model, ControlWidget* view);
    // The command hook, the tab order and the list, for a widget over any control.
    void AdoptWidget(ControlBase& model, ControlWidget* view);

    ControlListener& listener_;
    int tooltipId_ = 0;
    std::vector<std::unique_ptr<ControlBase>> models_;
    std::vector<ControlWidget*> widgets_;
};

// A dialog or popup: its own routing (a BasicDialog) over a host, and its relay among the
// controls of the window that opened it, so that it follows the module's changes.
class HostedDialog : public BasicDialog, public ControlHost {
public:
    HostedDialog(const std::string& title, bool topLevel, ControlListener* parent,
                 QWidget* parentWidget);
    ~HostedDialog() override;

private:
    std::unique_ptr<DialogRelay> relay_;
};

}  // namespace tonarch
