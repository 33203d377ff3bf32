#include "ui/preseteditor/PresetEditorLayout.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <string_view>

#include "ui/Style.h"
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

// A group under its heading: its controls in table order, columns to a row, wide ones alone.
QVBoxLayout* GroupBox(const EditControlGroup& group, int columns, const Widgets& widgets,
                      QWidget* host) {
    auto* box = new QVBoxLayout;
    box->setSpacing(4);
    box->addWidget(GroupHeading(group.heading, host));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    int row = 0;
    int column = 0;
    for (const EditControlRow& control : group.rows) {
        QLayoutItem* item = Captioned(control, widgets.at(control.item), host);
        if (Wide(control)) {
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
    box->addLayout(grid);
    box->addStretch(1);
    return box;
}

// The layer strip: everything that says which layer is edited and how it is mixed, in a row.
QHBoxLayout* LayerStrip(const Widgets& widgets, QWidget* host) {
    const EditControlGroup& group = Group("LAYER");
    auto* strip = new QHBoxLayout;
    strip->setSpacing(6);
    for (const EditControlRow& row : group.rows) {
        strip->addItem(Captioned(row, widgets.at(row.item), host));
        if (row.item == edit_item::kInstrument || row.item == edit_item::kFirstMute + 3) {
            strip->addSpacing(10);
        }
    }
    strip->addStretch(1);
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
    // The selected layer's voice: each stage of the sound a column, as on the module's pages.
    auto* voice = new QHBoxLayout;
    voice->setSpacing(14);
    voice->addLayout(GroupBox(Group("AMPLIFIER"), 1, widgets, host), 1);
    voice->addLayout(GroupBox(Group("FILTER"), 1, widgets, host), 1);
    auto* auxiliaryAndSample = new QVBoxLayout;
    auxiliaryAndSample->addLayout(GroupBox(Group("AUXILIARY ENVELOPE"), 1, widgets, host));
    auxiliaryAndSample->addLayout(GroupBox(Group("SAMPLE"), 1, widgets, host));
    voice->addLayout(auxiliaryAndSample, 1);
    voice->addLayout(GroupBox(Group("PITCH"), 1, widgets, host), 1);
    voice->addLayout(GroupBox(Group("LFO 1"), 1, widgets, host), 1);
    voice->addLayout(GroupBox(Group("LFO 2"), 1, widgets, host), 1);

    // The preset as a whole: its settings, the controllers' initial amounts, the effects.
    auto* preset = new QHBoxLayout;
    preset->setSpacing(14);
    preset->addLayout(PresetBox(widgets, host), 2);
    preset->addLayout(GroupBox(Group("CONTROLLERS"), 4, widgets, host), 5);
    preset->addLayout(GroupBox(Group("EFFECT A"), 2, widgets, host), 3);
    preset->addLayout(GroupBox(Group("EFFECT B"), 2, widgets, host), 3);

    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(10);
    layout->addLayout(LayerStrip(widgets, host));
    layout->addLayout(voice);
    layout->addLayout(preset);
    layout->addLayout(ButtonRow(widgets));
    return layout;
}

}  // namespace tonarch
