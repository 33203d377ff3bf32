/*
 * Runs a quick link test against the module to its end and pictures its window. For the run, the
 * read window depth is set to 16, and the old value is put back after.
 */
#include "gallery/windows/LinkDoctorGallery.h"

#include "document/Document.h"
#include "services/GlobalConfigurations.h"
#include "ui/linkdoctor/LinkDoctorWindow.h"
#include "ui/mainpanel/MainWindow.h"

namespace tonarch {

void PictureLinkDoctorWindow(MainWindow& window, const PictureWindow& picture) {
    GlobalConfigurations& options = GetConfigurations();
    const std::uint32_t depthBefore = options.GetNumber(ConfigOption::ReadWindowDepth);
    // Deeper than the ten input buffers of the in-process port: the bursts find fewer.
    options.SetNumber(ConfigOption::ReadWindowDepth, 16);
    Proteus& module = *window.Presenter().GetProteus();
    LinkDoctorPresenter logic(module, options);
    logic.SetQuick(true);
    LinkDoctorWindow dialog(logic, &window);
    logic.Start();
    // RunNextStep is called until it returns false, so the whole test finishes here, before the
    // dialog is sized and pictured.
    while (logic.RunNextStep()) {
    }
    dialog.adjustSize();
    dialog.show();
    picture("TestMidiLink", dialog);
    dialog.hide();
    // Restores the depth read at the start, so later pictures see the option as it was.
    options.SetNumber(ConfigOption::ReadWindowDepth, depthBefore);
}

}  // namespace tonarch
