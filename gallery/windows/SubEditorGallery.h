#pragma once

#include "gallery/windows/LibrarianGallery.h"

namespace tonarch {

class Document;
class MainWindow;

// The preset editor's smaller popups opened by its switches (link 2 given a preset, the layer
// cords scrolled to their end), and the bank map on its second page. What they change is taken
// back afterwards.
void PictureSubEditors(Document& document, MainWindow& window, const PictureWindow& picture);

}  // namespace tonarch
