#pragma once

#include <QImage>
#include <string>

class QWidget;

namespace tonarch {

class Document;
class MainWindow;

// Why a picture of a window is no good: empty, or one colour all over; empty when it is fine.
std::string PictureFault(const QImage& picture);

// The gallery: pictures of every window, connected to the module, written as NAME + suffix +
// ".png" into folder. Returns the program's exit status: 0 when every window was built, shown
// and pictured; otherwise each fault is printed on standard error.
int WriteGallery(Document& document, MainWindow& window, const std::string& folder,
                 const std::string& suffix);

}  // namespace tonarch
