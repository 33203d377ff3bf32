/*
 * Builds the options dialog from OptionsPresenter's item table and runs it. The constructor adds
 * each control through the host, binds its model to the presenter's record for that item and
 * registers the item's tooltip. It then stacks the sections: colour swatches, the picture field
 * with its browse button, four switches, three tool buttons, then OK and Cancel. accept passes the
 * field's text to the presenter's Ok and closes only when that returns true. RunOptions assembles
 * the tools and gives RunOptionsCommand two callbacks: one shows this window, the other reloads
 * the style.
 */
#include "ui/options/OptionsWindow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "controls/ControlTexts.h"
#include "controls/kinds/ButtonCtrls.h"
#include "controls/kinds/ValueCtrls.h"
#include "services/GlobalConfigurations.h"
#include "ui/style/Style.h"
#include "ui/widgets/ControlHost.h"
#include "ui/widgets/ControlWidgets.h"
#include "windows/options/DocumentTextEditor.h"
#include "windows/options/OptionsCommand.h"

namespace tonarch {

namespace {

// Swatches per grid row. Each swatch takes two grid columns, one for the swatch and one for its
// name label.
constexpr int kSwatchColumns = 3;
// Minimum width of the picture field, in pixels.
constexpr int kFieldMinimumWidth = 300;

// Linear lookup by record. A record missing from kItems falls back to the first item.
const OptionsPresenter::Item& ItemOf(std::int32_t record) {
    for (const OptionsPresenter::Item& item : OptionsPresenter::kItems) {
        if (item.record == record) {
            return item;
        }
    }
    return OptionsPresenter::kItems.front();
}

}  // namespace

OptionsWindow::OptionsWindow(OptionsPresenter& dialog, QWidget* parent)
    : ModalDialogWindow(dialog, parent) {
    setWindowTitle(QString::fromUtf8(OptionsPresenter::kTitle));
    ControlHost& host = Host();
    host.SetTooltipId(0);
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(12, 12, 12, 4);
    layout->setSpacing(6);

    // The model and the widget get the same enabled state from the presenter, so they cannot
    // disagree. Only addButton calls this; switches are left enabled.
    const auto enable = [&dialog](ControlWidget* view, std::int32_t record) {
        const bool enabled = dialog.IsItemEnabled(record);
        view->Model().SetEnabled(enabled);
        view->setEnabled(enabled);
    };
    // Each switch is a lit button bound to its record, with its lamp turned on.
    const auto addSwitch = [&](std::int32_t record) {
        const OptionsPresenter::Item& item = ItemOf(record);
        // The options' lit style: a lamp at the left that is bright while on.
        auto* view = host.Add<ButtonWidget, LitButtonCtrl>([&](LitButtonCtrl& model) {
            model.BindOne(nullptr, 0, dialog.Record(record));
            model.Register(item.tooltip);
        });
        view->SetCaption(QString::fromUtf8(item.caption));
        view->SetLamp(true);
        return view;
    };
    const auto addButton = [&](std::int32_t record) {
        const OptionsPresenter::Item& item = ItemOf(record);
        auto* view = host.Add<ButtonWidget, ButtonCtrl>([&](ButtonCtrl& model) {
            model.BindOne(nullptr, 0, dialog.Record(record));
            model.Register(item.tooltip);
        });
        view->SetCaption(QString::fromUtf8(item.caption));
        enable(view, record);
        return view;
    };

    layout->addWidget(host.AddLabel(QString::fromUtf8(OptionsPresenter::kColoursHeading), true));
    auto* colours = new QGridLayout;
    colours->setHorizontalSpacing(10);
    colours->setVerticalSpacing(6);
    // Colour records are consecutive from kFirstColour. Since % and * bind left to right, column
    // is (i % 3) * 2. Example: i = 4 gives row 1, swatch in column 2, label in column 3.
    for (int i = 0; i < static_cast<int>(OptionsValues::kColours); ++i) {
        const std::int32_t record = OptionsPresenter::kFirstColour + i;
        const OptionsPresenter::Item& item = ItemOf(record);
        auto* swatch = host.Add<SwatchWidget, ColourSwatchCtrl>([&](ColourSwatchCtrl& model) {
            model.BindOne(nullptr, 0, dialog.Record(record));
            model.Register(item.tooltip);
        });
        swatch->SetCaption(QString::fromUtf8(item.caption) +
                           QString::fromUtf8(OptionsPresenter::kSwatchSuffix));
        const int row = i / kSwatchColumns;
        const int column = i % kSwatchColumns * 2;
        colours->addWidget(swatch, row, column);
        colours->addWidget(host.AddLabel(QString::fromUtf8(item.caption)), row, column + 1);
    }
    // The last label column (5) takes any spare width, so the swatches stay packed at the left.
    colours->setColumnStretch(kSwatchColumns * 2 - 1, 1);
    layout->addLayout(colours);

    const OptionsPresenter::Item& fieldItem = ItemOf(OptionsPresenter::kBitmap);
    auto* picture = new QHBoxLayout;
    picture->addWidget(host.AddLabel(QString::fromUtf8(fieldItem.caption)));
    // The field is text only, and its editor is kept in bitmap_ for accept to read.
    auto* field = host.Add<FieldWidget, EditCtrl>([&](EditCtrl& model) {
        model.BindOne(nullptr, 0, dialog.Record(OptionsPresenter::kBitmap));
        model.SetTextOnly(true);
        model.Register(fieldItem.tooltip);
    });
    field->SetCaption(QString::fromUtf8(fieldItem.caption));
    field->setMinimumWidth(kFieldMinimumWidth);
    // bitmap_ is set here, and accept dereferences it later.
    bitmap_ = field->Editor();
    picture->addWidget(field, 1);
    // The browse button is fixed at 32 pixels wide.
    auto* browse = addButton(OptionsPresenter::kBrowse);
    browse->setFixedWidth(32);
    picture->addWidget(browse);
    layout->addLayout(picture);

    layout->addSpacing(6);
    layout->addWidget(host.AddLabel(QString::fromUtf8(OptionsPresenter::kBehaviourHeading), true));
    auto* switches = new QGridLayout;
    switches->setHorizontalSpacing(10);
    // The four switches sit in a 2 by 2 grid, two to a row.
    switches->addWidget(addSwitch(OptionsPresenter::kScreenReader), 0, 0);
    switches->addWidget(addSwitch(OptionsPresenter::kSkipLcd), 0, 1);
    switches->addWidget(addSwitch(OptionsPresenter::kCacheUserData), 1, 0);
    switches->addWidget(addSwitch(OptionsPresenter::kTradNames), 1, 1);
    layout->addLayout(switches);

    layout->addSpacing(6);
    layout->addWidget(host.AddLabel(QString::fromUtf8(OptionsPresenter::kNamesHeading), true));
    auto* tools = new QHBoxLayout;
    tools->setSpacing(10);
    // The three tool buttons go in one row. Each is enabled or disabled by the presenter through
    // enable.
    for (const std::int32_t record : {OptionsPresenter::kRecreate, OptionsPresenter::kEditMappings,
                                      OptionsPresenter::kEditNames}) {
        tools->addWidget(addButton(record));
    }
    layout->addLayout(tools);
    // OK and Cancel come after every section.
    AddOkCancel();
}

// The logic passed to the constructor is an OptionsPresenter, so this downcast holds.
OptionsPresenter& OptionsWindow::Presenter() const {
    return static_cast<OptionsPresenter&>(Logic());
}

// When Ok returns false the dialog stays open with its current entries.
void OptionsWindow::accept() {
    if (Presenter().Ok(bitmap_->text().toStdString())) {
        ModalDialogWindow::accept();
    }
}

// The window lives on the stack; exec blocks until it closes.
bool RunOptionsWindow(OptionsPresenter& dialog, QWidget* parent) {
    OptionsWindow window(dialog, parent);
    return window.exec() == QDialog::Accepted;
}

// A fresh Tools is built on every call, from the module, the resource and text editors and the
// file chooser.
bool RunOptions(ControlListener& owner, Proteus* module, FileChooser* files, QWidget* parent) {
    const OptionsPresenter::Tools tools{.module = module,
                                        .resources = ControlResources(),
                                        .mappings = MappingsTextEditor(),
                                        .names = NamesTextEditor(),
                                        .files = files};
    // The dialog and the style reload run only when RunOptionsCommand calls these callbacks.
    return RunOptionsCommand(
        owner, GetConfigurations(), tools,
        {.run = [parent](OptionsPresenter& dialog) { return RunOptionsWindow(dialog, parent); },
         .reloadStyle = [] { Style::Current().ReloadStyle(); }});
}

}  // namespace tonarch
