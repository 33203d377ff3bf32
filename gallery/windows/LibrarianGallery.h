#pragma once

#include <QWidget>
#include <functional>
#include <string>

namespace tonarch {

class MainWindow;

// Pictures a shown window under a name.
using PictureWindow = std::function<void(const std::string& name, QWidget& window)>;

// The librarian's windows as a user meets them: a layer copy, an export, a dump, the layer
// question, backup and restore (over a backup the gallery makes in the data folder), the
// instrument definition's save dialog, and the main window with its File menu open.
void PictureLibrarianWindows(MainWindow& window, const PictureWindow& picture);

}  // namespace tonarch
