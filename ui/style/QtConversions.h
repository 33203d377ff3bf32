#pragma once

#include <QRect>
#include <QString>

#include <string>

#include "controls/ControlInput.h"

namespace tonarch {

// Our UTF-8 texts as Qt's.
inline QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// A control's rectangle in Qt's terms.
inline QRect ToQt(const ControlRect& r) {
    return {r.left, r.top, r.Width(), r.Height()};
}

}  // namespace tonarch
