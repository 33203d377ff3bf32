#pragma once

#include "gallery/windows/LibrarianGallery.h"

namespace tonarch {

class MainWindow;

// "Test MIDI Link" after a quick run against the built-in virtual module, with the read window
// set deeper than the in-process link keeps up with, so that the window suggests an option.
void PictureLinkDoctorWindow(MainWindow& window, const PictureWindow& picture);

}  // namespace tonarch
