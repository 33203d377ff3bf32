/*
 * Builds the beat editor's popup window on a BeatEditPopup that it creates. A grid holds the part
 * label, the latch switch and four trackers, and the trigger list sits under it, taking all extra
 * height. Initialise runs only after every widget is placed. MakeBeatEditorPopup creates the
 * window hidden and hands it back wrapped in a QtPanelPopup.
 */
#include "ui/beateditor/BeatEditorWindow.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "controls/kinds/ButtonCtrls.h"
#include "controls/kinds/TrackerCtrl.h"
#include "controls/kinds/ValueCtrls.h"
#include "ui/mainpanel/PanelPopups.h"
#include "ui/widgets/ControlHost.h"
#include "ui/widgets/ControlWidgets.h"

namespace tonarch {

namespace {

// This is the minimum width of the part label and of every tracker, so the grid columns line up.
constexpr int kBeatSliderWidth = 170;

}  // namespace

BeatEditorWindow::BeatEditorWindow(ControlListener& owner, Proteus& proteus, QWidget* parent)
    : PopupWindow(std::make_unique<BeatEditPopup>(owner, proteus), parent) {
    setWindowTitle(QString::fromUtf8(BeatEditPopup::kCaption));
    BeatEditPopup& editor = Editor();
    ControlHost& host = Host();

    // The trigger's name with its key and latch, then the settings only the parts have.
    auto* part = host.Place<LabelWidget>(static_cast<LabelCtrl&>(editor.Control(beat_item::kPart)));
    part->setMinimumWidth(kBeatSliderWidth);
    auto* latch = host.Place<ButtonWidget>(editor.LatchSwitch());
    latch->SetLamp(true);
    latch->setMinimumWidth(latch->sizeHint().width() + 20);
    // The object name is the item number in decimal, as for the trackers below.
    latch->setObjectName(QString::number(beat_item::kLatch));
    auto* settings = new QGridLayout;
    settings->setHorizontalSpacing(12);
    settings->setVerticalSpacing(4);
    settings->addWidget(part, 0, 0);
    settings->addWidget(latch, 0, 2, Qt::AlignLeft);
    // Each entry pairs an item with its (row, column) in the grid. For example, kKey goes to (0,
    // 1), between the part label at (0, 0) and the latch at (0, 2), and the other three fill row
    // 1.
    const std::pair<int, std::pair<int, int>> sliders[] = {
        {beat_item::kKey, {0, 1}},
        {beat_item::kVelocity, {1, 0}},
        {beat_item::kTranspose, {1, 1}},
        {beat_item::kGroup, {1, 2}},
    };
    for (const auto& [item, place] : sliders) {
        // The pointer from Tracker(item) is dereferenced, so each of these four items must have a
        // tracker.
        auto* slider = host.Place<TrackerWidget>(*editor.Tracker(item));
        slider->setMinimumWidth(kBeatSliderWidth);
        slider->setObjectName(QString::number(item));
        settings->addWidget(slider, place.first, place.second);
    }

    list_ = host.Place<ListViewWidget>(editor.List());
    list_->setObjectName(QStringLiteral("BeatList"));
    // Half the triggers in sight: the parts of one bank at a time.
    list_->setMinimumSize(list_->SizeFor(12));

    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(8);
    layout->addLayout(settings);
    // Stretch 1 gives the list all the height the settings grid does not need.
    layout->addWidget(list_, 1);
    Initialise();
}

std::unique_ptr<PanelPopup> MakeBeatEditorPopup(ControlListener& owner, Proteus& proteus,
                                                QWidget* parent) {
    auto* window = new BeatEditorWindow(owner, proteus, parent);
    // The window is hidden before it is wrapped, so it appears only when the popup is shown.
    window->hide();
    return std::make_unique<QtPanelPopup>(window);
}

}  // namespace tonarch
