#pragma once

#include <QColor>
#include <QPixmap>

#include "controls/kinds/MenuPictures.h"

namespace tonarch {

// The side of a picker's picture in device-independent pixels.
inline constexpr int kMenuPictureSize = 16;

// A picker's 16-pixel picture drawn in ink on a transparent ground, sharp at the pixel ratio.
// The glide curves: the pitch's way from the old note (bottom left) to the new (top right).
QPixmap DrawMenuPicture(const MenuPicture& picture, const QColor& ink, qreal pixelRatio);

}  // namespace tonarch
