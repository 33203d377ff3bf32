/*
 * Places the bank map presenter's controls on a ControlHost. A grid holds kLines rows of label,
 * program number and preset selector, followed by the page buttons with the page label, then OK
 * and Cancel. Each placed widget takes its presenter item number, in decimal, as its object name.
 * selectors_ keeps the selectors in line order, for SelectorWidget(line) and for the starting
 * focus.
 */
#include "ui/bankmap/BankMapWindow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "controls/kinds/ButtonCtrls.h"
#include "controls/kinds/SelectCtrl.h"
#include "controls/kinds/ValueCtrls.h"
#include "ui/dialogs/NameSelectionPopup.h"
#include "ui/widgets/ControlHost.h"
#include "ui/widgets/ControlWidgets.h"

namespace tonarch {

namespace {

// Room for a preset's bank, number, name and ROM on each selector.
constexpr int kBankMapSelectorWidth = 300;

}  // namespace

BankMapWindow::BankMapWindow(BankMapPresenter& dialog, QWidget* parent)
    : ModalDialogWindow(dialog, parent) {
    setWindowTitle(QString::fromStdString(dialog.Title()));
    ControlHost& host = Host();
    host.SetTooltipId(BankMapPresenter::kTooltip);
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(12, 12, 12, 4);
    layout->setSpacing(8);
    auto* lines = new QGridLayout;
    lines->setHorizontalSpacing(6);
    lines->setVerticalSpacing(3);
    // Row equals line. Column 0 holds the fixed label, column 1 the number label and column 2 the
    // selector.
    for (int line = 0; line < BankMapPresenter::kLines; ++line) {
        lines->addWidget(host.AddLabel(QString::fromUtf8(BankMapPresenter::kProgramLabel)), line,
                         0);
        auto* number = host.Place<LabelWidget>(dialog.Label(line));
        // Three digits wide, so that the selectors stand in one column on every page.
        number->setMinimumWidth(number->fontMetrics().horizontalAdvance(QStringLiteral("128")) + 4);
        // at() throws std::out_of_range if the item table is shorter than kLines.
        number->setObjectName(
            QString::number(BankMapPresenter::kLabelItems.at(static_cast<std::size_t>(line))));
        lines->addWidget(number, line, 1);
        auto* selector = host.Place<SelectWidget>(dialog.Selector(line));
        selector->setMinimumWidth(kBankMapSelectorWidth);
        selector->setObjectName(
            QString::number(BankMapPresenter::kSelectorItems.at(static_cast<std::size_t>(line))));
        selector->setAccessibleName(QString::fromStdString(BankMapPresenter::SelectorName(line)));
        lines->addWidget(selector, line, 2);
        selectors_.push_back(selector);
    }
    // Only the selector column stretches, so extra width goes to the selectors while the labels
    // keep their minimum.
    lines->setColumnStretch(2, 1);
    layout->addLayout(lines);
    auto* pages = new QHBoxLayout;
    // Both page buttons share one loop. Comparing the pointer with Previous() picks the item
    // number, and each button gets 16 px more than its size hint.
    for (ButtonCtrl* button : {&dialog.Previous(), &dialog.Next()}) {
        auto* widget = host.Place<ButtonWidget>(*button);
        widget->setMinimumWidth(widget->sizeHint().width() + 16);
        widget->setObjectName(QString::number(button == &dialog.Previous()
                                                  ? BankMapPresenter::kPreviousItem
                                                  : BankMapPresenter::kNextItem));
        pages->addWidget(widget);
    }
    auto* page = host.Place<LabelWidget>(dialog.PageLabel());
    // The label is sized for the widest page text plus 8 px, so the row keeps its width whichever
    // page is shown.
    page->setMinimumWidth(page->fontMetrics().horizontalAdvance(
                              QString::fromStdString(BankMapPresenter::WidestPageText())) +
                          8);
    pages->addWidget(page);
    pages->addStretch(1);
    layout->addLayout(pages);
    AddOkCancel();
    // Focus starts on the first line's selector. front() relies on the loop having added at least
    // one.
    selectors_.front()->setFocus();
}

}  // namespace tonarch
