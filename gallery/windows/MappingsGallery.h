#pragma once

#include "gallery/windows/LibrarianGallery.h"

namespace tonarch {

class Proteus;

// "Edit Mappings" over mappings with a kind's mapping, a ROM's fixed name and the controllers
// ("Mappings"), and "Edit Names" over a value list with two names ("Names"), each opened
// without its modal loop and closed once pictured.
void PictureMappingDialogs(const Proteus& module, const PictureWindow& picture);

}  // namespace tonarch
