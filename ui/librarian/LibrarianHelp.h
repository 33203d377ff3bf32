#pragma once

class QWidget;

namespace tonarch {

// F1 in a librarian window without control logic opens the librarian's help page.
void AddLibrarianHelpKey(QWidget& window);

}  // namespace tonarch
