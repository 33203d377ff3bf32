/*
 * Wraps the ArpEditPopup presenter in a popup window. The constructor first hands the presenter
 * its callbacks: the file chooser, the copy-source and MIDI-import dialogs, and the hooks that
 * bracket bulk edits. It then lays out widgets bound to the presenter's controls and calls
 * Initialise. The pattern row sits on top; the step list, with the staff and the step and file
 * buttons beside it, sits in the middle; the selected step's values sit at the bottom. Commands go
 * to the presenter first, then to PopupWindow.
 */
#include "ui/arpeditor/ArpEditorWindow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/kinds/ButtonCtrls.h"
#include "ui/copyarp/CopyArpWindow.h"
#include "ui/dialogs/NameSelectionPopup.h"
#include "ui/importmidi/ImportMidiFileWindow.h"
#include "ui/staff/StaffWidget.h"
#include "ui/style/Style.h"
#include "ui/widgets/ControlHost.h"
#include "ui/widgets/ControlWidgets.h"
#include "ui/widgets/ListViewWidget.h"

namespace tonarch {

namespace {

constexpr int kArpVisibleSteps = 12;
constexpr int kArpSliderWidth = 150;

}  // namespace

ArpEditorWindow::ArpEditorWindow(ControlListener& panel, Proteus& proteus,
                                 GlobalResources* resources, QWidget* parent)
    : PopupWindow(std::make_unique<ArpEditPopup>(panel, proteus, resources), parent) {
    setWindowTitle(QString::fromUtf8(ArpEditPopup::kCaption));
    ArpEditPopup& editor = Editor();
    editor.SetFileChooser(&files_);
    // The current source passed in is not used; the choice comes only from the dialog.
    editor.SetChooseCopySource([this](const ArpSource& current) { return RunCopyArp(current); });
    editor.SetRunImport([this] { return RunImportMidi(); });
    // A structural operation draws nothing until it ends, under the wait cursor; the presenter
    // pairs every start with its end.
    editor.SetBulkEditHooks(
        [this] {
            // Repainting is suspended and the wait cursor held for the whole operation; the end
            // hook drops the cursor, turns updates back on and asks for a single repaint.
            Host().setUpdatesEnabled(false);
            waitCursor_ = std::make_unique<StackWaitCursor>();
        },
        [this] {
            waitCursor_.reset();
            Host().setUpdatesEnabled(true);
            Host().update();
        });
    PlaceWidgets();
    Initialise();
}

ArpEditorWindow::~ArpEditorWindow() = default;

void ArpEditorWindow::PlaceWidgets() {
    ControlHost& host = Host();
    ArpEditPopup& editor = Editor();
    // Each button's minimum width is its size hint, so its text is not clipped, and it is stored
    // in buttons_ under its parameter number.
    const auto button = [&](std::int32_t number) {
        auto* made = host.Place<ButtonWidget>(editor.Button(number));
        made->setMinimumWidth(made->sizeHint().width());
        buttons_[number] = made;
        return made;
    };
    const auto slider = [&](TrackerCtrl& model) {
        auto* made = host.Place<TrackerWidget>(model);
        made->setMinimumWidth(kArpSliderWidth);
        return made;
    };
    // The caption keeps its natural width; the widget takes the stretch.
    const auto captioned = [&](const QString& caption, QWidget* widget) {
        auto* pair = new QHBoxLayout;
        pair->setSpacing(4);
        pair->addWidget(host.AddLabel(caption));
        pair->addWidget(widget, 1);
        return pair;
    };

    // The pattern as a whole: which one, its name, where it loops, its note and copies.
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    auto* selector = host.Place<SelectWidget>(editor.PatternSelector());
    selector->setMinimumWidth(220);
    top->addWidget(selector);
    auto* name = host.Place<FieldWidget>(editor.Name());
    name->setFixedWidth(150);
    top->addLayout(captioned(QStringLiteral("Name"), name));
    top->addSpacing(12);
    top->addWidget(slider(editor.LoopPoint()));
    top->addStretch(1);
    top->addWidget(button(EDIT_TOOLTIP_BUTTON));
    top->addWidget(button(COPY_ARP_BUTTON));

    stepList_ = host.Place<ListViewWidget>(editor.StepList());
    // The list is sized by SizeFor for 12 visible steps, whatever the pattern's length.
    stepList_->setFixedSize(stepList_->SizeFor(kArpVisibleSteps));
    // The staff shows the pattern as the presenter last gave it: after each read, at the end of
    // each change and as the selected row moves.
    staff_ = host.Add<StaffWidget, StaffCtrl>([&editor](StaffCtrl& staff) {
        staff.SetPattern(editor.StaffPattern());
        staff.SetSelectedStep(editor.StaffSelectedStep());
    });
    staff_->setObjectName(QStringLiteral("StaffArea"));
    // Later changes reach the staff through this hook, which sets the pattern and selection on the
    // existing staff control.
    editor.SetStaffHook([this](const ArpPattern& pattern, int selectedStep) {
        staff_->Staff().SetPattern(pattern);
        staff_->Staff().SetSelectedStep(selectedStep);
    });

    // Beside the list: the staff, then what changes the steps as a whole, then the files.
    auto* right = new QVBoxLayout;
    right->addWidget(staff_);
    auto* structure = new QHBoxLayout;
    structure->addWidget(host.AddLabel(QStringLiteral("Steps:"), true));
    for (const std::int32_t number : {INSERT_BUTTON, DELETE_BUTTON, CLEAR_ARP_BUTTON}) {
        structure->addWidget(button(number));
    }
    structure->addStretch(1);
    structure->addWidget(button(UNDO_PARAMETER_BUTTON));
    structure->addWidget(button(REDO_PARAMETER_BUTTON));
    right->addLayout(structure);
    auto* files = new QHBoxLayout;
    files->addWidget(host.AddLabel(QStringLiteral("MIDI file:"), true));
    files->addWidget(button(IMPORT_MIDI_FILE_BUTTON));
    files->addWidget(button(EXPORT_MIDI_FILE_BUTTON));
    files->addStretch(1);
    right->addLayout(files);
    right->addStretch(1);

    auto* middle = new QHBoxLayout;
    middle->addWidget(stepList_, 0, Qt::AlignTop);
    middle->addLayout(right);

    // The selected step's values, in the order of the list's columns.
    auto* step = new QHBoxLayout;
    step->setSpacing(12);
    step->addWidget(slider(editor.StepTracker()));
    auto* keyOffset = host.Place<MenuWidget>(editor.KeyOffset());
    keyOffset->setFixedWidth(96);
    step->addLayout(captioned(QStringLiteral("Key Offset"), keyOffset));
    step->addWidget(slider(editor.Velocity()));
    auto* duration = host.Place<MenuWidget>(editor.Duration());
    duration->setFixedWidth(160);
    step->addLayout(captioned(QStringLiteral("Duration"), duration));
    step->addWidget(slider(editor.Repeat()));
    step->addStretch(1);

    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);
    layout->addLayout(top);
    layout->addLayout(middle);
    layout->addLayout(step);
    // Each control widget's minimum height is raised to its size hint, so the layouts cannot
    // squeeze it below that height.
    for (ControlWidget* widget : host.Widgets()) {
        widget->setMinimumHeight(std::max(widget->minimumHeight(), widget->sizeHint().height()));
    }
}

bool ArpEditorWindow::OnCommand(int command) {
    // The presenter handles the command first; only commands it declines reach PopupWindow.
    return Editor().OnCommand(command) || PopupWindow::OnCommand(command);
}

// A cancelled dialog gives no source; OK gives the ROM id and number picked.
std::optional<ArpSource> ArpEditorWindow::RunCopyArp(const ArpSource&) {
    CopyArpPresenter dialog("Copy Arp", &Editor());
    CopyArpWindow window(dialog, this);
    if (window.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    const PickedObject picked = dialog.Ok();
    return ArpSource{picked.romId, picked.number};
}

std::optional<std::vector<ImportedStep>> ArpEditorWindow::RunImportMidi() {
    // The import presenter gets the step key offset range from the editor; its result is returned
    // only when the dialog is accepted.
    ImportMidiFilePresenter dialog(&Editor(), Editor().Editor().StepKeyOffsetRange());
    ImportMidiFileWindow window(dialog, this);
    if (window.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.Result();
}

}  // namespace tonarch
