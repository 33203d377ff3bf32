#include "ui/librarian/LibrarianHelp.h"

#include <QKeySequence>
#include <QShortcut>

#include "ui/help/HelpWindow.h"
#include "windows/librarian/LocalRecordDialog.h"

namespace tonarch {

void AddLibrarianHelpKey(QWidget& window) {
    auto* key = new QShortcut(QKeySequence(Qt::Key_F1), &window);
    key->setContext(Qt::WindowShortcut);
    QObject::connect(key, &QShortcut::activated, &window,
                     [&window] { ShowHelp(kLibrarianHelpTopic, &window); });
}

}  // namespace tonarch
