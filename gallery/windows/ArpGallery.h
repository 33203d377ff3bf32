#pragma once

#include "gallery/windows/LibrarianGallery.h"

namespace tonarch {

class Document;
class MainWindow;

// The arp editor opened by the panel's switch on a pattern of Tie, Rest, Skip and End with a
// row selected, and the MIDI import with a file loaded and prepared, some rows selected. What
// the pictures change on the module is taken back.
void PictureArpWindows(Document& document, MainWindow& window, const PictureWindow& picture);

}  // namespace tonarch
