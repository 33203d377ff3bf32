// The librarian's windows offscreen over their logic: the lists they show follow the choices,
// OK in "Backup Module" waits for a usable name and says why, and the file dialogs' pane
// describes the name typed.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/FakeListener.h"
#include "services/StringTable.h"
#include "support/ScratchFolder.h"
#include "ui/backupmodule/BackupModuleWindow.h"
#include "ui/chooselayer/ChooseLayerWindow.h"
#include "ui/exportdata/ExportDataWindow.h"
#include "ui/filedialogs/QtFileChooser.h"
#include "windows/filedialogs/FileDlg.h"

namespace tonarch {
namespace {

// The panel as the windows see it: the channel plays preset 5 of ROM 3.
class ChannelOwner : public FakeListener {
public:
    // Registering the preset parameter under MULTIMODE_PRESET lets the windows read the channel's
    // preset 5 (its last value 3 being the ROM) from this owner.
    ChannelOwner() { others[MULTIMODE_PRESET] = &preset; }
    Parameter preset{"MULTIMODE_PRESET", MULTIMODE_PRESET, 5, 0, 4095, 0, false, 3};
};

TEST(LibrarianWindowsTest, ExportShowsTheLayerListOrTheClosedLoopSwitchByThePart) {
    ChannelOwner owner;
    ExportDataPresenter logic("Export Preset", &owner);
    ExportDataWindow window(logic, nullptr);
    EXPECT_TRUE(window.LayerBox().isHidden());
    // Only this choice shows the layer list.
    window.WhatBox().setCurrentIndex(8);  // Layer Filter
    EXPECT_FALSE(window.LayerBox().isHidden());
    window.LayerBox().setCurrentIndex(2);
    // The 3 and 5 come from the owner's preset parameter, and the 2 from the layer box just set.
    EXPECT_EQ(logic.Ok(), (PresetExport{0x22, 3, 5, 2}));
    // Starting again puts the lists back.
    logic.Start();
    EXPECT_EQ(window.WhatBox().currentIndex(), 0);
    EXPECT_TRUE(window.LayerBox().isHidden());
}

TEST(LibrarianWindowsTest, ChooseLayerStartsOnTheLayerGivenAndTakesTheChoice) {
    ChannelOwner owner;
    // The last argument, 2, is the layer the box opens on.
    ChooseLayerPresenter logic("Choose Layer", &owner, 2);
    ChooseLayerWindow window(logic, nullptr);
    EXPECT_EQ(window.LayerBox().currentIndex(), 2);
    window.LayerBox().setCurrentIndex(3);
    EXPECT_EQ(logic.Ok(), 3);
}

TEST(LibrarianWindowsTest, BackupOkWaitsForAUsableNameAndSaysWhy) {
    ScratchFolder scratch;
    BackupModulePresenter logic(scratch.Path(), 0x0F00);
    BackupModuleWindow window(logic, nullptr);
    // With no name typed, OK is off.
    EXPECT_FALSE(window.OkButton().isEnabled());
    // A name with a leading dot is refused. The test does not know which label gives the reason,
    // so it looks through every label for "dot".
    window.NameField().setText(QStringLiteral(".hidden"));
    EXPECT_FALSE(window.OkButton().isEnabled());
    bool said = false;
    for (QLabel* label : window.findChildren<QLabel*>()) {
        said = said || label->text().contains(QStringLiteral("dot"));
    }
    EXPECT_TRUE(said);
    window.NameField().setText(QStringLiteral("Evening"));
    EXPECT_TRUE(window.OkButton().isEnabled());
    // The presenter holds the name as typed in the field.
    EXPECT_EQ(logic.Name(), "Evening");
}

TEST(LibrarianWindowsTest, TheFileDialogsPaneDescribesTheNameTyped) {
    const FileRequest request = FileDlg(true, {});
    FileDialogWindow dialog(request, nullptr);
    QPlainTextEdit* pane = dialog.DescriptionPane();
    ASSERT_NE(pane, nullptr);
    // The pane text follows the extension typed. No name, .syx and .xml each give a different
    // string table entry.
    EXPECT_EQ(pane->toPlainText().toStdString(), StringText(141));
    // The file name edit inside the dialog, found by its object name.
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(QStringLiteral("pad.syx"));
    EXPECT_EQ(pane->toPlainText().toStdString(), StringText(138));
    name->setText(QStringLiteral("pad.xml"));
    EXPECT_EQ(pane->toPlainText().toStdString(), StringText(134));
    // Picking the second filter makes TypeIndex report 2.
    dialog.selectNameFilter(QString::fromStdString(request.filters[1]));
    EXPECT_EQ(dialog.TypeIndex(), 2);
}

}  // namespace
}  // namespace tonarch
