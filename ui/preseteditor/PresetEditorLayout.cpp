#include "ui/preseteditor/PresetEditorLayout.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "catalogue/parameters/ParameterNumbers.h"
#include "ui/style/Style.h"
#include "windows/preseteditor/EditControls.h"

namespace tonarch {

namespace {

using Widgets = std::map<int, QWidget*>;

QLabel* GroupHeading(std::string_view text, QWidget* host) {
    return SectionHeading(QString::fromUtf8(text.data(), static_cast<int>(text.size())), host);
}

// The caption a menu shows beside it (a menu's face shows only its value).
QLabel* MenuCaption(std::string_view caption, QWidget* host) {
    QString text = QString::fromUtf8(caption.data(), static_cast<int>(caption.size()));
    text.remove(QLatin1Char('&'));
    auto* label = new QLabel(text, host);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Style::Current().Foreground());
    label->setPalette(palette);
    return label;
}

bool IsMenu(const EditControlRow& row) {
    return row.kind == EditClass::kMenu || row.kind == EditClass::kMenuWithOther ||
           row.kind == EditClass::kFxMenu || row.kind == EditClass::kFxMenuWithOther;
}

// A menu with its caption at its left; any other control as it is.
QLayoutItem* Captioned(const EditControlRow& row, QWidget* widget, QWidget* host) {
    if (!IsMenu(row)) {
        return new QWidgetItem(widget);
    }
    auto* pair = new QHBoxLayout;
    pair->setSpacing(4);
    pair->addWidget(MenuCaption(row.caption, host));
    pair->addWidget(widget, 1);
    return pair;
}

const EditControlGroup& Group(std::string_view heading) {
    for (const EditControlGroup& group : EditControlTable()) {
        if (group.heading == heading) {
            return group;
        }
    }
    return EditControlTable().front();
}

// Whether a row takes the whole width of its group: the envelopes and the effects' types.
bool Wide(const EditControlRow& row) {
    return row.kind == EditClass::kEnvelope || row.item == edit_item::kFxAType ||
           row.item == edit_item::kFxBType;
}

using Rows = std::vector<const EditControlRow*>;

Rows RowsOf(const EditControlGroup& group) {
    Rows rows;
    for (const EditControlRow& row : group.rows) {
        rows.push_back(&row);
    }
    return rows;
}

// The layer's submix, which the amplifier shows beside volume and pan, as the module's own
// amplifier page does, rather than in the layer strip.
bool IsSubmix(const EditControlRow& row) {
    return row.record == LAYER_SUBMIX;
}

// The amplifier: volume, pan and submix, then the volume envelope and its mode.
Rows AmplifierRows() {
    Rows rows;
    for (const EditControlRow& row : Group("AMPLIFIER").rows) {
        rows.push_back(&row);
        if (row.record == LAYER_PAN) {
            for (const EditControlRow& layer : Group("LAYER").rows) {
                if (IsSubmix(layer)) {
                    rows.push_back(&layer);
                }
            }
        }
    }
    return rows;
}

// A group under its heading: its controls in order, columns to a row, wide ones alone.
QVBoxLayout* GroupBox(std::string_view heading, const Rows& rows, int columns,
                      const Widgets& widgets, QWidget* host) {
    auto* box = new QVBoxLayout;
    box->setSpacing(4);
    box->addWidget(GroupHeading(heading, host));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    int row = 0;
    int column = 0;
    for (const EditControlRow* control : rows) {
        QLayoutItem* item = Captioned(*control, widgets.at(control->item), host);
        if (Wide(*control)) {
            if (column != 0) {
                ++row;
            }
            grid->addItem(item, row++, 0, 1, columns);
            column = 0;
            continue;
        }
        grid->addItem(item, row, column);
        if (++column == columns) {
            column = 0;
            ++row;
        }
    }
    for (int c = 0; c < columns; ++c) {
        grid->setColumnStretch(c, 1);
    }
    box->addLayout(grid);
    box->addStretch(1);
    return box;
}

QVBoxLayout* GroupBox(const EditControlGroup& group, int columns, const Widgets& widgets,
                      QWidget* host) {
    return GroupBox(group.heading, RowsOf(group), columns, widgets, host);
}

// Groups one above the other in one column.
QVBoxLayout* Stacked(std::initializer_list<QLayout*> groups) {
    auto* column = new QVBoxLayout;
    column->setSpacing(10);
    for (QLayout* group : groups) {
        column->addLayout(group);
    }
    column->addStretch(1);
    return column;
}

// The layer strip: everything that says which layer is edited and how it is mixed, in a row.
QHBoxLayout* LayerStrip(const Widgets& widgets, QWidget* host) {
    const EditControlGroup& group = Group("LAYER");
    auto* strip = new QHBoxLayout;
    strip->setSpacing(6);
    for (const EditControlRow& row : group.rows) {
        if (IsSubmix(row)) {
            continue;
        }
        // The instrument takes the room the strip has left, so that its name shows whole.
        strip->addItem(Captioned(row, widgets.at(row.item), host));
        if (row.item == edit_item::kInstrument) {
            strip->setStretch(strip->count() - 1, 1);
        }
        if (row.item == edit_item::kInstrument || row.item == edit_item::kFirstMute + 3) {
            strip->addSpacing(10);
        }
    }
    return strip;
}

// The preset: its name (three characters, ":", twelve) above its settings and switches.
QVBoxLayout* PresetBox(const Widgets& widgets, QWidget* host) {
    const EditControlGroup& group = Group("PRESET");
    auto* box = new QVBoxLayout;
    box->setSpacing(4);
    box->addWidget(GroupHeading(group.heading, host));
    auto* name = new QHBoxLayout;
    name->setSpacing(2);
    auto* switches = new QGridLayout;
    switches->setHorizontalSpacing(6);
    switches->setVerticalSpacing(4);
    int placed = 0;
    for (const EditControlRow& row : group.rows) {
        QWidget* widget = widgets.at(row.item);
        if (row.kind == EditClass::kName || row.kind == EditClass::kLabel) {
            name->addWidget(widget, row.characters);
        } else if (row.kind == EditClass::kPopupSwitch) {
            switches->addWidget(widget, placed / 2, placed % 2);
            ++placed;
        } else {
            box->addItem(Captioned(row, widget, host));
        }
    }
    box->insertLayout(1, name);
    box->addLayout(switches);
    box->addStretch(1);
    return box;
}

// The editor's own buttons in one row at the bottom.
QHBoxLayout* ButtonRow(const Widgets& widgets) {
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    for (const EditControlGroup& group : EditControlTable()) {
        if (!group.heading.empty()) {
            continue;
        }
        for (const EditControlRow& control : group.rows) {
            row->addWidget(widgets.at(control.item));
        }
    }
    row->addStretch(1);
    return row;
}

}  // namespace

QLayout* LayOutPresetEditor(const Widgets& widgets, QWidget* host) {
    // One grid of five columns, so that the groups line up. Above, the selected layer's voice,
    // each stage of the sound a column as on the module's pages: amplifier, filter, auxiliary
    // envelope with the sample, pitch, and the two LFOs one above the other. Below, the preset
    // as a whole: its settings, the controllers' initial amounts, the two effects.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(12);
    grid->addLayout(GroupBox("AMPLIFIER", AmplifierRows(), 1, widgets, host), 0, 0);
    grid->addLayout(GroupBox(Group("FILTER"), 1, widgets, host), 0, 1);
    grid->addLayout(Stacked({GroupBox(Group("AUXILIARY ENVELOPE"), 1, widgets, host),
                             GroupBox(Group("SAMPLE"), 1, widgets, host)}),
                    0, 2);
    grid->addLayout(GroupBox(Group("PITCH"), 1, widgets, host), 0, 3);
    grid->addLayout(Stacked({GroupBox(Group("LFO 1"), 1, widgets, host),
                             GroupBox(Group("LFO 2"), 1, widgets, host)}),
                    0, 4);
    grid->addLayout(PresetBox(widgets, host), 1, 0);
    grid->addLayout(GroupBox(Group("CONTROLLERS"), 4, widgets, host), 1, 1, 1, 2);
    grid->addLayout(GroupBox(Group("EFFECT A"), 2, widgets, host), 1, 3);
    grid->addLayout(GroupBox(Group("EFFECT B"), 2, widgets, host), 1, 4);
    for (int column = 0; column < 5; ++column) {
        grid->setColumnStretch(column, 1);
    }

    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(10);
    layout->addLayout(LayerStrip(widgets, host));
    layout->addLayout(grid);
    layout->addLayout(ButtonRow(widgets));
    return layout;
}

}  // namespace tonarch
