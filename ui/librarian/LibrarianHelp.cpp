/*
 * Binds the librarian help topic to a window through the shared help-key helper.
 */
#include "ui/librarian/LibrarianHelp.h"

#include "ui/help/HelpWindow.h"
#include "windows/librarian/LocalRecordDialog.h"

namespace tonarch {

void AddLibrarianHelpKey(QWidget& window) {
    AddHelpKey(window, kLibrarianHelpTopic);
}

}  // namespace tonarch
