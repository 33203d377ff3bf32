#pragma once

#include "gallery/windows/LibrarianGallery.h"

namespace tonarch {

// File > Open Scene...'s question, saying what differs from the module and what loading sends.
void PictureSceneQuestion(MainWindow& window, const PictureWindow& picture);

}  // namespace tonarch
