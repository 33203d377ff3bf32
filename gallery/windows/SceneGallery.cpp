/*
 * Pictures the Open Scene question as a message box shown without a modal loop. Its text comes
 * from SceneDifferencesText over a fixed three-step plan.
 */
#include "gallery/windows/SceneGallery.h"

#include <QMessageBox>

#include "ui/mainpanel/MainWindow.h"
#include "windows/scenes/SceneCommands.h"

namespace tonarch {

void PictureSceneQuestion(MainWindow& window, const PictureWindow& picture) {
    // A song's scene whose setup and a user preset the module no longer holds.
    ScenePlan plan;
    // The setup and edit-buffer steps carry -1 where the preset step carries slot 5; the last
    // field is true for the first and third steps.
    plan.steps = {{SceneStep::Kind::kSetup, -1, "Song: Night Walk", true},
                  {SceneStep::Kind::kPreset, 5, "Pad:Warm Strings", false},
                  {SceneStep::Kind::kEditBuffer, -1, "Ld:Sync Lead", true}};
    QMessageBox box(&window);
    box.setWindowTitle(QString::fromUtf8(kSceneCaption));
    box.setText(QString::fromStdString(SceneDifferencesText("Night Walk.tonarch-scene", plan)));
    box.setIcon(QMessageBox::Information);
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    // show is used in place of exec, so no modal loop runs; the box is hidden after the picture.
    box.show();
    picture("OpenScene", box);
    box.hide();
}

}  // namespace tonarch
