#pragma once

#include "gallery/windows/LibrarianGallery.h"

namespace tonarch {

class MainWindow;

// The staff display's cases ("Staff") and Setup > Options as the menu opens it ("Options"),
// cancelled once pictured.
void PictureOptionsAndStaff(MainWindow& window, const PictureWindow& picture);

}  // namespace tonarch
