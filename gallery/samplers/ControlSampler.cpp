/*
 * Builds one window that shows every kind of control in the three looks a column can give, for
 * pictures and for checking the style. Each row's factory is called once per column, so every row
 * holds three separate controls bound to the same record. Records are either copies of the
 * module's parameters or locally registered system parameters. All of them live in the inherited
 * deque, whose elements never move as it grows, so the references and pointers handed to the
 * controls stay valid. A second block of vertical sliders spans every control row at the right.
 */
#include "gallery/samplers/ControlSampler.h"

#include <QGridLayout>

#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/ModuleRoot.h"
#include "controls/SystemParameters.h"
#include "module/Proteus.h"
#include "ui/style/Style.h"
#include "ui/widgets/ControlWidgets.h"

namespace tonarch {

namespace {

// The column index is also the look index passed to Look; the grid puts looks in columns 1 to 3
// and keeps column 0 for each row's kind label.
constexpr int kColumns = 3;  // enabled, disabled, focused

// A look a column gives its control.
void Look(ControlWidget* widget, int column) {
    // Column 0 is left as built, which is the enabled look.
    if (column == 1) {
        widget->setEnabled(false);
    } else if (column == 2) {
        widget->SetShowFocus(true);
    }
}

}  // namespace

ControlSampler::ControlSampler(ModuleRoot& root, QWidget* parent)
    : HostedDialog("Control Sampler", false, &root, parent) {
    setWindowFlag(Qt::Window);
    Proteus& proteus = *root.GetProteus();
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    const char* headings[] = {"Enabled", "Disabled", "Focused"};
    for (int column = 0; column < kColumns; ++column) {
        // Headings go in row 0 and are shifted one column right, above the looks rather than above
        // the kind labels.
        grid->addWidget(AddLabel(QString::fromLatin1(headings[column]), true), 0, column + 1);
    }
    int row = 1;
    // make is a factory, not a widget: it is called three times, so the same kind appears as three
    // independent controls. Rows are numbered from 1, and row ends one past the last filled row,
    // which the vertical sliders use below.
    const auto addRow = [&](const char* kind, auto make) {
        grid->addWidget(AddLabel(QString::fromLatin1(kind)), row, 0);
        for (int column = 0; column < kColumns; ++column) {
            ControlWidget* widget = make();
            Look(widget, column);
            grid->addWidget(widget, row, column + 1);
        }
        ++row;
    };

    // value 0 with a maximum of 1 gives the button a two-state record that is not the module's.
    Parameter& audition = OwnRecord(AUDITION_BUTTON, 0, 1);
    addRow("Button", [&] {
        auto* view = Add<ButtonWidget, ButtonCtrl>(
            [&](ButtonCtrl& model) { model.BindOne(nullptr, 0, audition); });
        view->SetCaption(QStringLiteral("&Audition"));
        return view;
    });
    Parameter& bypass = ModuleRecord(MASTER_FX_BYPASS);
    addRow("Switch", [&] {
        auto* view = Add<ButtonWidget, SwitchCtrl>(
            [&](SwitchCtrl& model) { model.BindOne(&proteus.MasterDependencies(), 0, bypass); });
        view->SetCaption(QStringLiteral("FX &Bypass"));
        return view;
    });
    Parameter& arp = ModuleRecord(MASTER_ARP_STATUS);
    addRow("Lit switch", [&] {
        auto* view = Add<ButtonWidget, SwitchCtrl>(
            [&](SwitchCtrl& model) { model.BindOne(&proteus.MasterDependencies(), 0, arp); });
        view->SetLamp(true);
        view->SetCaption(QStringLiteral("   &Arp"));
        return view;
    });
    Parameter& keyboard = OwnRecord(9021, 0, 1);  // KEYBOARD_LATCH_BUTTON
    addRow("Picture button", [&] {
        auto* view = Add<ButtonWidget, ButtonCtrl>(
            [&](ButtonCtrl& model) { model.BindOne(nullptr, 0, keyboard); });
        view->SetImage(KeyboardImage());
        view->SetCaption(QStringLiteral("&Keyboard"));
        return view;
    });
    // OPTIONS_FOREGROUND: the options dialog's swatch of the foreground colour.
    Parameter& colour =
        OwnRecord(9333, static_cast<std::int32_t>(Style::Current().Colours().foreground), 0xFFFFFF);
    // The swatch starts at the style's current foreground colour, and its maximum of 0xFFFFFF
    // allows any 24-bit colour.
    addRow("Colour", [&] {
        return Add<SwatchWidget, ColourSwatchCtrl>(
            [&](ColourSwatchCtrl& model) { model.BindOne(nullptr, 0, colour); });
    });
    Parameter& frequency = ModuleRecord(LAYER_FILT_FREQ);
    addRow("Slider", [&] {
        auto* view = Add<TrackerWidget, TrackerCtrl>([&](TrackerCtrl& model) {
            model.BindOne(&proteus.LayerDependencies(), 0, frequency);
            model.Setup(0, {.undoGrouping = true});
        });
        view->SetCaption(QStringLiteral("Filter &Frequency"));
        return view;
    });
    Parameter& filterType = ModuleRecord(LAYER_FILT_TYPE);
    addRow("Value menu", [&] {
        auto* view = Add<MenuWidget, MenuCtrl>([&](MenuCtrl& model) {
            model.BindOne(&proteus.LayerDependencies(), 0, filterType);
            model.Setup(MenuCtrl::kWithOther, &proteus.ValueNames(ValueNameList::FILTER_NAME), 0);
        });
        view->SetCaption(QStringLiteral("Filter &Type"));
        return view;
    });
    Parameter& glide = ModuleRecord(LAYER_GLIDE_CURVE);
    addRow("Picture menu", [&] {
        auto* view = Add<MenuWidget, MenuCtrl>([&](MenuCtrl& model) {
            model.BindOne(&proteus.LayerDependencies(), 0, glide);
            model.Setup(MenuCtrl::kPlain, &proteus.ValueNames(ValueNameList::LAYER_GLIDE_CURVE), 0);
            model.SetPictures(MenuPictureSet::kGlideCurves);
        });
        view->SetCaption(QStringLiteral("&Glide Curve"));
        return view;
    });
    Parameter& curve = ModuleRecord(MASTER_VEL_CURVE);
    addRow("List", [&] {
        return Add<ComboWidget, ComboCtrl>([&](ComboCtrl& model) {
            model.BindOne(&proteus.MasterDependencies(), 0, curve);
            model.SetNames(&proteus.ValueNames(ValueNameList::MASTER_VELOCITY_CURVE));
        });
    });
    Parameter& mode = ModuleRecord(MASTER_MIDI_MODE);
    addRow("List box", [&] {
        return Add<ListWidget, ListBoxCtrl>([&](ListBoxCtrl& model) {
            model.BindOne(&proteus.MasterDependencies(), 0, mode);
            model.SetNames(&proteus.ValueNames(ValueNameList::MASTER_MIDI_MODE));
        });
    });
    // Number and Spin share this one record, so six controls are bound to it and an edit in any of
    // them reaches the others through the shared record.
    Parameter& transpose = ModuleRecord(MASTER_TRANSPOSE);
    addRow("Number", [&] {
        return Add<FieldWidget, EditCtrl>([&](EditCtrl& model) {
            model.SetNumeric(true);
            model.BindOne(&proteus.MasterDependencies(), 0, transpose);
        });
    });
    addRow("Spin", [&] {
        return Add<SpinWidget, SpinButtonCtrl>([&](SpinButtonCtrl& model) {
            model.BindOne(&proteus.MasterDependencies(), 0, transpose);
        });
    });
    std::vector<Parameter*> name;
    // Collects one record for every number from PRESET_NAME_CHAR_0 through PRESET_NAME_CHAR_15, in
    // that order, so the name control sees the characters left to right.
    for (std::int32_t n = PRESET_NAME_CHAR_0; n <= PRESET_NAME_CHAR_15; ++n) {
        name.push_back(&ModuleRecord(n));
    }
    addRow("Name", [&] {
        auto* view = Add<FieldWidget, NameCtrl>(
            [&](NameCtrl& model) { model.Bind(&proteus.PresetDependencies(), 0, name); });
        view->SetCaption(QStringLiteral("Preset Name"));
        return view;
    });
    addRow("Progress", [&] {
        // The progress bar is bound to no record; it is fixed at 60 of a 0 to 100 range so the
        // picture shows a partly filled bar.
        return Add<ProgressWidget, ProgressCtrl>([](ProgressCtrl& model) {
            model.SetRange(0, 100);
            model.SetPosition(60);
        });
    });
    addRow("Label", [&] {
        auto* label = AddLabel(QStringLiteral("Text on the &background"));
        // Pinning the minimum width to the size hint keeps the grid from squeezing the label
        // narrower than its text.
        label->setMinimumWidth(label->sizeHint().width());
        return label;
    });

    // Vertical sliders stand at the right, one per look.
    Parameter& volume = ModuleRecord(LAYER_VOLUME);
    // The heading starts at column kColumns + 1, which is 4, and spans three columns, one per
    // slider look.
    grid->addWidget(AddLabel(QStringLiteral("Vertical"), true), 0, kColumns + 1, 1, kColumns);
    for (int column = 0; column < kColumns; ++column) {
        auto* view = Add<TrackerWidget, TrackerCtrl>([&](TrackerCtrl& model) {
            model.BindOne(&proteus.LayerDependencies(), 0, volume);
            model.Setup(0, {});
        });
        view->SetCaption(QStringLiteral("&Volume"));
        view->setFixedWidth(64);
        view->setMinimumHeight(200);
        Look(view, column);
        // Each slider starts in row 1 and spans row - 1 rows: with fifteen rows added above, row
        // is 16, so each slider is as tall as all fifteen control rows.
        grid->addWidget(view, 1, kColumns + 1 + column, row - 1, 1);
    }
    // Columns 1 to 3 hold the horizontal controls, so each look column is at least 200 pixels wide
    // whatever its content.
    grid->setColumnMinimumWidth(1, 200);
    grid->setColumnMinimumWidth(2, 200);
    grid->setColumnMinimumWidth(3, 200);
}

Parameter& ControlSampler::ModuleRecord(std::int32_t number) {
    Parameter record = Parent()->GetProteus()->FindParameter(number);
    ParameterRequestWithMinMax(record);
    // Deque push_back never moves existing elements, so references returned earlier, and those
    // already captured by controls, stay valid as more records are added.
    records.push_back(record);
    return records.back();
}

Parameter& ControlSampler::OwnRecord(std::int32_t number, std::int32_t value,
                                     std::int32_t maximum) {
    // The system parameter supplies the record's identity; its value and maximum are then replaced
    // by the caller's.
    Parameter record = SystemParameter(number);
    record.value = value;
    record.maximum = maximum;
    records.push_back(record);
    // Registering the deque element rather than the local copy gives the host the address that
    // lives as long as the window.
    RegisterParameter(records.back());
    return records.back();
}

}  // namespace tonarch
