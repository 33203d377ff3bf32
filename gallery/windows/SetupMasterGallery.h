#pragma once

#include "gallery/windows/LibrarianGallery.h"

namespace tonarch {

class MainWindow;

// The setup editor on the second page of a 32-channel module with "Select Setup" over it, and
// the master editor with its arps and beats window, each opened by the panel's switch.
void PictureSetupAndMasterEditors(MainWindow& window, const PictureWindow& picture);

}  // namespace tonarch
