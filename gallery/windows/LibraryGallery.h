#pragma once

#include "gallery/windows/LibrarianGallery.h"

namespace tonarch {

class MainWindow;

// The "Library" window as a musician meets it: a library of a few presets from files and a
// backup, "pad" typed in the search, and the details of a pad that needs a ROM the module lacks.
void PictureLibraryWindow(MainWindow& window, const PictureWindow& picture);

}  // namespace tonarch
