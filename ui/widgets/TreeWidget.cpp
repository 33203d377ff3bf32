/*
 * Mirrors a TreeCtrl's items in a one-column QTreeWidget and sends the user's selection, expanding
 * and collapsing, and label edits back to the model. Each view item carries a raw pointer to its
 * model item under kItemRole, which ModelOf reads and ViewOf searches for. Rebuild drops every
 * view item and adds them again from the model with rebuilding_ set, so the signals this raises
 * are not written back. Which labels are editable, digit-only or accepted comes from the
 * TreeLabelRules functions, and a missing function counts as false.
 */
#include "ui/widgets/TreeWidget.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>

#include "ui/style/Style.h"

namespace tonarch {

namespace {

// The role under which each view item holds the address of its model item.
constexpr int kItemRole = Qt::UserRole + 1;

// Edits a label in a field that takes digits only where the window says so.
class LabelDelegate : public QStyledItemDelegate {
public:
    LabelDelegate(const TreeLabelRules& rules, QObject* parent)
        : QStyledItemDelegate(parent), rules_(rules) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        auto* field = qobject_cast<QLineEdit*>(editor);
        const auto* item = static_cast<const TreeItem*>(index.data(kItemRole).value<void*>());
        // The validator is added only when the default editor is a QLineEdit and digitsOnly is set
        // and says yes; the pattern accepts an empty text as well as any run of digits.
        if (field != nullptr && item != nullptr && rules_.digitsOnly && rules_.digitsOnly(*item)) {
            field->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("[0-9]*")), field));
        }
        return editor;
    }

private:
    const TreeLabelRules& rules_;
};

}  // namespace

TreeWidget::TreeWidget(TreeCtrl& model, TreeLabelRules rules, QWidget* parent)
    : QTreeWidget(parent), model_(model), rules_(std::move(rules)) {
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    // Editing starts on a click on the item already selected or on the edit key, never on a
    // double-click.
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    setItemDelegate(new LabelDelegate(rules_, this));
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Style::Current().Backdrop());
    colours.setColor(QPalette::Text, Style::Current().Foreground());
    setPalette(colours);
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) { OnCurrentChanged(current); });
    connect(this, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* item, int) { OnItemChanged(item); });
    // The user's expanding and collapsing is stored in the model so Rebuild can restore it; the
    // setExpanded calls in AddItems emit these signals too, and the guard ignores them.
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        if (TreeItem* each = ModelOf(item); each != nullptr && !rebuilding_) {
            each->SetExpanded(true);
        }
    });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        if (TreeItem* each = ModelOf(item); each != nullptr && !rebuilding_) {
            each->SetExpanded(false);
        }
    });
    Rebuild();
}

TreeItem* TreeWidget::ModelOf(const QTreeWidgetItem* view) {
    return view != nullptr ? static_cast<TreeItem*>(view->data(0, kItemRole).value<void*>())
                           : nullptr;
}

void TreeWidget::Rebuild() {
    // clear and setCurrentItem emit currentItemChanged, and AddItems emits expand signals; with
    // rebuilding_ set none of these reach the model, so a rebuild never changes its selection or
    // expansion.
    rebuilding_ = true;
    clear();
    for (const auto& root : model_.Roots()) {
        AddItems(nullptr, *root);
    }
    QTreeWidgetItem* selected = ViewOf(model_.Selected());
    setCurrentItem(selected);
    if (selected != nullptr) {
        scrollToItem(selected);
    }
    rebuilding_ = false;
}

void TreeWidget::AddItems(QTreeWidgetItem* parent, const TreeItem& item) {
    auto* view = parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    view->setText(0, QString::fromStdString(item.Label()));
    view->setData(0, kItemRole,
                  QVariant::fromValue(static_cast<void*>(const_cast<TreeItem*>(&item))));
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // An item is editable only when canEdit exists and returns true for it.
    if (rules_.canEdit && rules_.canEdit(item)) {
        flags |= Qt::ItemIsEditable;
    }
    view->setFlags(flags);
    for (const auto& child : item.Children()) {
        AddItems(view, *child);
    }
    // Expansion is applied after the children are added, from the state the model stores.
    view->setExpanded(item.IsExpanded());
}

QTreeWidgetItem* TreeWidget::ViewOf(const TreeItem* item) const {
    if (item == nullptr) {
        return nullptr;
    }
    // A pre-order walk over every view item, so a lookup takes time in proportion to the tree's
    // size.
    for (QTreeWidgetItemIterator it(const_cast<TreeWidget*>(this)); *it != nullptr; ++it) {
        if (ModelOf(*it) == item) {
            return *it;
        }
    }
    return nullptr;
}

void TreeWidget::OnCurrentChanged(QTreeWidgetItem* current) {
    if (!rebuilding_) {
        model_.Select(ModelOf(current));
    }
}

void TreeWidget::OnItemChanged(QTreeWidgetItem* view) {
    TreeItem* item = ModelOf(view);
    // itemChanged fires on any data change, the role set in AddItems included, so only a text that
    // differs from the model's label counts as an edit.
    if (rebuilding_ || item == nullptr) {
        return;
    }
    const std::string text = view->text(0).toStdString();
    if (text == item->Label()) {
        return;
    }
    // Without endEdit, every new label is refused.
    const bool taken = rules_.endEdit && rules_.endEdit(*item, text);
    if (!taken) {
        // The label stays as it was.
        rebuilding_ = true;
        // setText emits itemChanged again; the guard stops that from being taken as a second edit.
        view->setText(0, QString::fromStdString(item->Label()));
        rebuilding_ = false;
    }
}

}  // namespace tonarch
