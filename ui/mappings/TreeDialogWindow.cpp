/*
 * Builds the modal tree dialog over a DocumentTree: a tree widget whose label edits follow the
 * tree's rules, a value field that mirrors the current item, and OK and Cancel. Moving to another
 * item refills the field through ShowValue, and typing in the field writes through TypeValue. Only
 * a MappingTree gets a context menu; its chosen command runs on the tree, then the view is rebuilt
 * and the field refilled. TreeDocumentEditors registers the mappings and names dialogs while it
 * lives and clears them when it goes.
 */
#include "ui/mappings/TreeDialogWindow.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

#include "controls/ControlTexts.h"
#include "ui/style/Style.h"
#include "ui/widgets/ControlHost.h"
#include "ui/widgets/TreeWidget.h"

namespace tonarch {

namespace {

constexpr int kMinimumWidth = 320;
constexpr int kMinimumHeight = 360;

// Made as a free function so the logic exists before the ModalDialogWindow base is built from it.
std::unique_ptr<ModalDialog> LogicOf(const TreeDialogTexts& texts) {
    auto logic = std::make_unique<ModalDialog>(texts.title, true, nullptr, texts.helpTopic);
    logic->SetTooltipId(texts.tooltip);
    return logic;
}

}  // namespace

TreeDialogWindow::TreeDialogWindow(DocumentTree& tree, const TreeDialogTexts& texts,
                                   QWidget* parent)
    : ModalDialogWindow(LogicOf(texts), parent), tree_(tree) {
    setWindowTitle(QString::fromUtf8(texts.caption));
    setSizeGripEnabled(true);
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    ControlHost& host = Host();
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(10, 10, 10, 4);
    layout->setSpacing(6);

    TreeLabelRules rules;
    // The rules capture the tree by reference, so the tree must outlive the tree widget.
    rules.canEdit = [&tree](const TreeItem& item) { return tree.CanEditLabel(item); };
    rules.digitsOnly = [&tree](const TreeItem& item) { return tree.DigitsOnlyLabel(item); };
    rules.endEdit = [&tree](TreeItem& item, std::string_view text) {
        return tree.EndLabelEdit(item, text);
    };
    treeView_ = new TreeWidget(tree.Tree(), std::move(rules), &host);
    treeView_->setToolTip(QString::fromStdString(ControlTooltip(texts.treeTooltip)));
    layout->addWidget(treeView_, 1);

    auto* label = new QLabel(QString::fromUtf8(TreeDialogTexts::kValueLabel), &host);
    layout->addWidget(label);
    value_ = new QLineEdit(&host);
    value_->setToolTip(QString::fromStdString(ControlTooltip(texts.valueTooltip)));
    label->setBuddy(value_);
    layout->addWidget(value_);
    AddOkCancel();

    // A new current item refills the field; setText does not emit textEdited, so the refill does
    // not write the value back.
    connect(treeView_, &QTreeWidget::currentItemChanged, this, [this] { ShowValue(); });
    // Only the user's typing writes the element; filling the field from it does not.
    connect(value_, &QLineEdit::textEdited, this,
            [this](const QString& text) { tree_.TypeValue(text.toStdString()); });
    // The custom policy makes Qt emit customContextMenuRequested instead of showing a default
    // menu.
    if (dynamic_cast<MappingTree*>(&tree) != nullptr) {
        treeView_->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(treeView_, &QWidget::customContextMenuRequested, this,
                [this](const QPoint& at) { OpenContextMenu(at); });
    }
    ShowValue();
    // The window is at least 320 by 360: a size hint of 300 by 400 gives 320 by 400.
    resize(sizeHint().expandedTo(QSize(kMinimumWidth, kMinimumHeight)));
}

void TreeDialogWindow::ShowValue() {
    value_->setEnabled(tree_.ValueEnabled());
    value_->setText(QString::fromStdString(tree_.ValueText()));
}

void TreeDialogWindow::OpenContextMenu(const QPoint& at) {
    auto* mappings = dynamic_cast<MappingTree*>(&tree_);
    if (mappings == nullptr) {
        return;
    }
    // The menu acts on the selected item, not on the one under the pointer.
    const std::vector<ContextMenuItem> items = mappings->ContextMenu();
    // With no items, no menu opens.
    if (items.empty()) {
        return;
    }
    QMenu menu(this);
    for (const ContextMenuItem& item : items) {
        // Id 0 marks a separator, so no command can use id 0.
        if (item.id == 0) {
            menu.addSeparator();
            continue;
        }
        const QString text = QString::fromStdString(item.text);
        // Only the part before the first tab is shown: "Delete\tDel" becomes "Delete".
        QAction* action = menu.addAction(text.section(QLatin1Char('\t'), 0, 0));
        // The id is stored on the action and read back once exec returns the chosen action.
        action->setData(item.id);
    }
    // The request gives the point in the viewport's coordinates, so it is mapped from the
    // viewport, not from the widget.
    QAction* chosen = menu.exec(treeView_->viewport()->mapToGlobal(at));
    // A menu dismissed without a choice returns null, and nothing runs.
    if (chosen == nullptr) {
        return;
    }
    mappings->RunCommand(chosen->data().toInt());
    // The command may have changed the tree's items, so the view is built again before the field
    // is refilled.
    treeView_->Rebuild();
    ShowValue();
}

bool QtTreeDialogView::Run(DocumentTree& tree, const TreeDialogTexts& texts) {
    // Parented to the active window so that it opens over it; only OK gives Accepted.
    TreeDialogWindow window(tree, texts, QApplication::activeWindow());
    return window.exec() == QDialog::Accepted;
}

TreeDocumentEditors::TreeDocumentEditors(const Proteus* module)
    : mappings_(view_, [module] { return MappingContextOf(module); }), names_(view_) {
    // Registered for this object's lifetime; the destructor clears both again.
    SetDocumentTextEditors(&mappings_, &names_);
}

TreeDocumentEditors::~TreeDocumentEditors() {
    SetDocumentTextEditors(nullptr, nullptr);
}

}  // namespace tonarch
