/*
 * Builds the controllers-and-triggers popup on a ControllerPopup editor. PlaceWidgets turns each
 * editor row into a table widget and stores it in widgets_ under its item number. LayOut then
 * looks those widgets up by fixed item numbers and arranges them in two columns. Visibility
 * follows the editor's IsShown, both through the layout hook and through one direct ShowLayout
 * call before Initialise. Widgets must exist before LayOut reads them, and commands go to the
 * editor before the common popup handling.
 */
#include "ui/controllers/ControllerWindow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "controls/kinds/ValueCtrls.h"
#include "ui/widgets/ControlHost.h"
#include "ui/widgets/ControlWidgets.h"
#include "ui/widgets/TableWidgets.h"

namespace tonarch {

namespace {

// Minimum widths in pixels for slider, pad and label controls; kPadColumns is the pad grid's
// width, so the sixteen parts fill four rows.
constexpr int kSliderWidth = 150;
constexpr int kPadWidth = 74;
constexpr int kLabelWidth = 190;
constexpr int kPadColumns = 4;

}  // namespace

ControllerWindow::ControllerWindow(ControlListener& panel, Proteus& proteus, QWidget* parent)
    : PopupWindow(std::make_unique<ControllerPopup>(panel, proteus), parent) {
    setWindowTitle(QStringLiteral("Controllers and Triggers"));
    Host().SetTooltipId(ControllerPopup::kEditorTooltip);
    PlaceWidgets();
    LayOut();
    // The hook is set only after LayOut, so every widget already sits in a layout when the editor
    // first changes what is shown.
    Editor().SetLayoutHook([this] { ShowLayout(); });
    ShowLayout();
    Initialise();
}

// Returns nullptr for any item PlaceWidgets did not store, including rows whose widget could not
// be made.
QWidget* ControllerWindow::WidgetOf(int item) const {
    const auto found = widgets_.find(item);
    return found == widgets_.end() ? nullptr : found->second;
}

void ControllerWindow::PlaceWidgets() {
    ControlHost& host = Host();
    // Rows for which PlaceTableWidget returns null never enter widgets_; LayOut requires every
    // item it names to be present.
    for (const auto& [row, control] : Editor().ControlsInOrder()) {
        const ControllerControl& kinds = Editor().Made(row->item);
        ControlWidget* widget = PlaceTableWidget(host, row->kind, kinds);
        if (widget == nullptr) {
            continue;
        }
        // The tests run in this order, so a control that has both a tracker and a button is sized
        // as a slider.
        if (kinds.tracker != nullptr) {
            widget->setMinimumWidth(kSliderWidth);
        } else if (kinds.button != nullptr) {
            // The pads are the switches, lit while they play.
            const bool pad = kinds.toggle != nullptr;
            // A pad with a 50-pixel size hint gets max(74, 70) = 74; one with a 60-pixel hint gets
            // 80; a plain button with a 50-pixel hint gets 58.
            widget->setMinimumWidth(
                std::max(pad ? kPadWidth : 0, widget->sizeHint().width() + (pad ? 20 : 8)));
        } else if (kinds.label != nullptr) {
            // The texts change with the beat channel: room for a preset's and a riff's name.
            widget->setMinimumWidth(kLabelWidth);
        }
        NameTableWidget(*widget, row->item);
        // Only widgets stored here are laid out, shown or hidden, and returned by WidgetOf.
        widgets_[row->item] = widget;
    }
}

void ControllerWindow::LayOut() {
    ControlHost& host = Host();
    // map::at throws std::out_of_range for an item with no widget, rather than placing a null
    // widget in a layout.
    const auto at = [this](int item) { return widgets_.at(item); };

    // The controllers: A to H and I to P side by side, as the module lists them in two pages.
    auto* controllers = new QVBoxLayout;
    controllers->setSpacing(4);
    controllers->addWidget(host.AddLabel(QStringLiteral("CONTROLLERS"), true));
    auto* sliders = new QGridLayout;
    sliders->setHorizontalSpacing(12);
    sliders->setVerticalSpacing(4);
    // Controllers 0 to 7 run down column 0 and 8 to 15 down column 1: controller 10 lands at row
    // 2, column 1.
    for (int controller = 0; controller < 16; ++controller) {
        sliders->addWidget(at(controller_item::SliderItem(controller)), controller % 8,
                           controller / 8);
    }
    controllers->addLayout(sliders);
    controllers->addSpacing(6);
    controllers->addWidget(host.AddLabel(QStringLiteral("PERFORMANCE"), true));
    auto* performance = new QGridLayout;
    performance->setHorizontalSpacing(12);
    performance->setVerticalSpacing(4);
    performance->addWidget(at(controller_item::kModulation), 0, 0);
    performance->addWidget(at(controller_item::kExpression), 0, 1);
    performance->addWidget(at(controller_item::kPortamento), 1, 0);
    controllers->addLayout(performance);
    // The footswitches in a row of their own: the mappings may give them long names.
    auto* footswitches = new QHBoxLayout;
    footswitches->setSpacing(6);
    for (int footswitch = 0; footswitch < 3; ++footswitch) {
        QWidget* button = at(controller_item::kFirstFootswitch + footswitch);
        // All three footswitches are at least as wide as the text "Portamento Pedal" plus 36
        // pixels, whatever their current labels.
        button->setMinimumWidth(
            button->fontMetrics().horizontalAdvance(QStringLiteral("Portamento Pedal")) + 36);
        footswitches->addWidget(button);
    }
    footswitches->addStretch(1);
    controllers->addLayout(footswitches);
    controllers->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(at(controller_item::kReset));
    buttons->addStretch(1);
    buttons->addWidget(at(controller_item::kUndo));
    buttons->addWidget(at(controller_item::kRedo));
    controllers->addLayout(buttons);

    // The beat triggers as a pad grid: the sixteen parts, then the groups, then the riff's own.
    auto* triggers = new QVBoxLayout;
    triggers->setSpacing(4);
    triggers->addWidget(host.AddLabel(QStringLiteral("BEAT TRIGGERS"), true));
    auto* pads = new QGridLayout;
    pads->setHorizontalSpacing(6);
    pads->setVerticalSpacing(6);
    // Part 6 goes to row 1, column 2; rows 0 to 3 hold the sixteen parts.
    for (int part = 0; part < 16; ++part) {
        pads->addWidget(at(controller_item::TriggerItem(part)), part / kPadColumns,
                        part % kPadColumns);
    }
    // Trigger items 16 to 19 fill row 4, and items 20 to 22 fill the first three columns of row 5.
    for (int group = 0; group < 4; ++group) {
        pads->addWidget(at(controller_item::TriggerItem(16 + group)), 4, group);
    }
    for (int riff = 0; riff < 3; ++riff) {
        pads->addWidget(at(controller_item::TriggerItem(20 + riff)), 5, riff);
    }
    triggers->addLayout(pads);
    triggers->addWidget(at(controller_item::kVelocity));
    triggers->addSpacing(6);
    for (const int item : {controller_item::kBeatChannel, controller_item::kTriggerChannel,
                           controller_item::kBeatPreset, controller_item::kBeatRiff}) {
        triggers->addWidget(at(item));
    }
    triggers->addStretch(1);

    // Giving the layout &host makes it the host's top-level layout, so the widgets in the nested
    // layouts end up as children of the host.
    auto* layout = new QHBoxLayout(&host);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(20);
    layout->addLayout(controllers);
    layout->addLayout(triggers);
}

void ControllerWindow::ShowLayout() {
    // Only stored widgets are touched; an item the editor reports on but that has no widget is
    // ignored.
    for (const auto& [item, widget] : widgets_) {
        widget->setVisible(Editor().IsShown(item));
    }
}

// The base handler sees only the commands the editor declined.
bool ControllerWindow::OnCommand(int command) {
    return Editor().OnCommand(command) || PopupWindow::OnCommand(command);
}

}  // namespace tonarch
