#pragma once

#include "gallery/windows/LibrarianGallery.h"

namespace tonarch {

class MainWindow;

// "Controllers and Triggers" opened by the panel's switch, with a beat riff on the beat
// channel, parts 3 and 7 on and controller A renamed by the mappings; then the beat editor on
// its own, standing on part 5. What they changed is taken back afterwards.
void PictureControllerWindows(MainWindow& window, const PictureWindow& picture);

}  // namespace tonarch
