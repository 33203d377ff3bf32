/*
 * Creates the master window's widgets from its control set, lays its groups out and shows or hides
 * its widgets. PlaceMasterWidgets asks the host for a widget for each control, sizes it by which
 * kind pointer the control carries, and stores it in a map keyed by item. MasterGroupBox reads
 * that map to put a group's rows into a grid under a heading, and ShowMasterWidgets sets
 * visibility from the set. PlaceMasterWidgets must run first, because MasterGroupBox uses map::at,
 * which throws std::out_of_range for an item that got no widget.
 */
#include "ui/mastereditor/MasterLayout.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "controls/kinds/MenuCtrl.h"
#include "controls/kinds/SelectCtrl.h"
#include "controls/kinds/TrackerCtrl.h"
#include "ui/dialogs/NameSelectionPopup.h"
#include "ui/style/QtConversions.h"
#include "ui/style/Style.h"
#include "ui/widgets/ControlHost.h"
#include "ui/widgets/ControlWidgets.h"
#include "ui/widgets/TableWidgets.h"
#include "windows/mastereditor/MasterControlSet.h"

namespace tonarch {

namespace {

// Minimum width of a slider, in pixels.
constexpr int kMasterSliderWidth = 128;
// Upper bound on the width FitMasterMenu may ask for.
constexpr int kMasterWidestMenu = 170;
constexpr int kMasterSelectWidth = 200;

// Every '&' is removed so no mnemonic marker is shown. A heading goes through SectionHeading; a
// plain label is painted in the current style's foreground colour.
QLabel* MasterText(std::string_view text, QWidget* host, bool heading) {
    QString shown = QString::fromUtf8(text.data(), static_cast<int>(text.size()));
    shown.remove(QLatin1Char('&'));
    if (heading) {
        return SectionHeading(shown, host);
    }
    auto* label = new QLabel(shown, host);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Style::Current().Foreground());
    label->setPalette(palette);
    return label;
}

// A menu is as wide as the longest name it offers (and its picture), up to the widest.
void FitMasterMenu(MenuWidget& widget, MenuCtrl& model) {
    // Each entry needs its text advance plus 36, plus 22 when the menu has pictures. The widest
    // entry wins, capped at kMasterWidestMenu. Example: a 100-px name in a menu with pictures
    // gives 158; a 150-px name would give 208, which the cap brings down to 170.
    int needed = 0;
    const int picture = model.Pictures() == MenuPictureSet::kNone ? 0 : 22;
    for (const MenuCtrlItem& entry : model.Items()) {
        needed = std::max(needed,
                          widget.fontMetrics().horizontalAdvance(Text(entry.text)) + 36 + picture);
    }
    widget.setMinimumWidth(std::min(needed, kMasterWidestMenu));
}

// These kinds get a caption label at their left in MasterGroupBox; all others go into the grid
// bare.
bool CaptionedBeside(MasterClass kind) {
    return kind == MasterClass::kMenu || kind == MasterClass::kFxMenu ||
           kind == MasterClass::kFxMenuWithOther || kind == MasterClass::kNumericEdit;
}

}  // namespace

MasterWidgets PlaceMasterWidgets(const MasterControlSet& controls, ControlHost& host) {
    MasterWidgets widgets;
    // Controls are taken in the set's order. A control whose widget comes back null is skipped and
    // has no entry in the map.
    for (const MasterControl& made : controls.InOrder()) {
        ControlWidget* widget = PlaceTableWidget(host, made.row->kind, made);
        if (widget == nullptr) {
            continue;
        }
        // The first non-null kind pointer decides the sizing. A field is capped at the width of
        // "0000" plus 16.
        if (made.tracker != nullptr) {
            widget->setMinimumWidth(kMasterSliderWidth);
        } else if (made.menu != nullptr) {
            FitMasterMenu(static_cast<MenuWidget&>(*widget), *made.menu);
        } else if (made.selector != nullptr) {
            widget->setMinimumWidth(kMasterSelectWidth);
        } else if (made.field != nullptr) {
            widget->setMaximumWidth(
                widget->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 16);
        } else if (made.button != nullptr) {
            // A lit button gets 20 extra pixels so its lamp fits beside the text; other buttons
            // get 8.
            const bool lamp = made.row->kind == MasterClass::kLitButton;
            widget->setMinimumWidth(widget->sizeHint().width() + (lamp ? 20 : 8));
        }
        NameTableWidget(*widget, made.row->item);
        // The map is keyed by item, so a repeated item would replace the earlier widget.
        widgets[made.row->item] = widget;
    }
    return widgets;
}

QVBoxLayout* MasterGroupBox(const MasterControlGroup& group, int columns,
                            const MasterWidgets& widgets, QWidget* host) {
    auto* box = new QVBoxLayout;
    box->setSpacing(4);
    box->addWidget(MasterText(group.heading, host, true));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(4);
    int at = 0;
    for (const MasterControlRow& row : group.rows) {
        QWidget* widget = widgets.at(row.item);
        const int line = at / columns;
        const int column = at % columns;
        if (CaptionedBeside(row.kind)) {
            auto* pair = new QHBoxLayout;
            pair->setSpacing(4);
            pair->addWidget(MasterText(row.caption, host, false));
            pair->addWidget(widget, 1);
            grid->addLayout(pair, line, column);
        } else {
            grid->addWidget(widget, line, column);
        }
        ++at;
    }
    box->addLayout(grid);
    // The stretch keeps the grid at the top when the box is taller than its contents.
    box->addStretch(1);
    return box;
}

// Linear search by heading. When nothing matches it falls back to the first group, so the table
// must not be empty.
const MasterControlGroup& MasterGroup(std::span<const MasterControlGroup> table,
                                      std::string_view heading) {
    for (const MasterControlGroup& group : table) {
        if (group.heading == heading) {
            return group;
        }
    }
    return table.front();
}

// Every placed widget gets its visibility from IsShown, including widgets hidden earlier.
void ShowMasterWidgets(const MasterControlSet& controls, const MasterWidgets& widgets) {
    for (const auto& [item, widget] : widgets) {
        widget->setVisible(controls.IsShown(item));
    }
}

}  // namespace tonarch
