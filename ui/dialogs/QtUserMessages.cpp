/*
 * Shows one modal Qt message box for the platform's message calls and turns its answer into the
 * platform's button codes. The caption and text come from UTF-8 strings. The type word gives both
 * the icon and the set of buttons.
 */
#include "ui/dialogs/QtUserMessages.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>

namespace tonarch {

// Picks the box's parent in order: the caller's owner, which is an opaque pointer taken as a
// QWidget, then the active window, then the fallback owner. For example, kMessageBoxYesNoCancel |
// kMessageBoxIconExclamation gives a warning icon with Yes, No and Cancel buttons. Any other
// button code gives Ok alone. Any answer that is not Yes, No or Cancel returns kButtonOk.
int QtUserMessages::Show(void* owner, const std::string& caption, const std::string& text,
                         std::uint32_t type) {
    QWidget* parent =
        owner != nullptr ? static_cast<QWidget*>(owner) : QApplication::activeWindow();
    if (parent == nullptr) {
        parent = fallbackOwner_;
    }
    QMessageBox box(parent);
    box.setWindowTitle(QString::fromStdString(caption));
    box.setText(QString::fromStdString(text));
    // The warning icon is used only when every bit of the exclamation flag is set.
    box.setIcon((type & kMessageBoxIconExclamation) == kMessageBoxIconExclamation
                    ? QMessageBox::Warning
                    : QMessageBox::Information);
    switch (type & kMessageBoxButtonsMask) {
        case kMessageBoxYesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
        case kMessageBoxYesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        default:
            box.setStandardButtons(QMessageBox::Ok);
            break;
    }
    switch (box.exec()) {
        case QMessageBox::Yes:
            return kButtonYes;
        case QMessageBox::No:
            return kButtonNo;
        case QMessageBox::Cancel:
            return kButtonCancel;
        default:
            return kButtonOk;
    }
}

}  // namespace tonarch
