/*
 * Builds the modal About dialog. It shows the program icon beside a bold version line, a module
 * line that appears only once the module is identified, and a list of capability lines sized to
 * show every row without scrolling; OK accepts the dialog. All texts come from the About
 * presenter's functions; this code only places them.
 */
#include "ui/about/AboutWindow.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "module/Proteus.h"
#include "ui/style/QtConversions.h"
#include "windows/about/AboutPresenter.h"

// Outside any namespace, as Qt's macro asks.
static void InitialiseProgramIcons() {
    // Registers the compiled resource so that the ":/icons/" paths resolve; ProgramIcon calls it
    // before reading them.
    Q_INIT_RESOURCE(ProgramIcons);
}

namespace tonarch {

namespace {

constexpr int kIconSize = 64;

}  // namespace

QIcon ProgramIcon() {
    InitialiseProgramIcons();
    QIcon icon;
    // Each size is added as its own file, so the icon can hand out the picture made for the size
    // asked for.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/icons/tonarch-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

AboutWindow::AboutWindow(Proteus* module, QWidget* parent)
    : QDialog(parent),
      version_(new QLabel(this)),
      module_(new QLabel(this)),
      capabilities_(new QListWidget(this)) {
    setWindowTitle(QString::fromUtf8(kAboutTitle));
    setModal(true);
    auto* icon = new QLabel(this);
    icon->setPixmap(ProgramIcon().pixmap(kIconSize, kIconSize));
    icon->setAlignment(Qt::AlignTop);
    version_->setText(Text(AboutVersionLine(BuildArchitecture())));
    QFont bold = version_->font();
    bold.setBold(true);
    version_->setFont(bold);
    // The module's name and system are known once it has been identified.
    if (module != nullptr && module->IsInitialised()) {
        const HardwareConfig& hardware = module->Hardware();
        module_->setText(
            Text(AboutModuleLine(module->MemberName(hardware.member), hardware.revision)));
    }
    // Hidden when empty, so the layout keeps no blank row for a missing module.
    module_->setVisible(!module_->text().isEmpty());
    // With no module, the capability mask is 0.
    const std::uint32_t capabilities = module != nullptr ? module->Capabilities() : 0;
    for (const std::string& line : AboutCapabilityLines(capabilities)) {
        capabilities_->addItem(Text(line));
    }
    capabilities_->setSelectionMode(QAbstractItemView::NoSelection);
    capabilities_->setFocusPolicy(Qt::NoFocus);
    // Every line shows without scrolling.
    const int rows = capabilities_->count();
    // With rows 18 pixels high, 5 lines and a frame of 1, the height is 18 × 5 + 2 + 4 = 96.
    capabilities_->setFixedHeight(capabilities_->sizeHintForRow(0) * rows +
                                  2 * capabilities_->frameWidth() + 4);
    capabilities_->setMinimumWidth(capabilities_->sizeHintForColumn(0) +
                                   2 * capabilities_->frameWidth() + 8);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* text = new QVBoxLayout;
    text->addWidget(version_);
    text->addWidget(module_);
    text->addSpacing(6);
    text->addWidget(capabilities_, 1);
    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addSpacing(8);
    top->addLayout(text, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(buttons);
    // The dialog is fixed at its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace tonarch
