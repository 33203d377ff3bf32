#pragma once

#include "gallery/windows/LibrarianGallery.h"

namespace tonarch {

class MainWindow;

// The tuning editor opened by the preset editor's "Edit Tuning" over the first user tuning,
// replicate off, on the keys 60 to 71. The tuning chosen for it is taken back afterwards.
void PictureTuningEditor(MainWindow& window, const PictureWindow& picture);

}  // namespace tonarch
