/*
 * Pictures the arp editor and its MIDI import dialog. PictureArpWindows opens the editor through
 * the main panel's switch, types a fixed phrase into it through the editor's own edit path,
 * pictures it, then pictures the import dialog over a freshly written MIDI file. Afterwards it
 * undoes every edit still in the editor's history and clicks the switch again, so the document is
 * returned to its state before the gallery.
 */
#include "gallery/windows/ArpGallery.h"

#include <QApplication>
#include <cstdlib>
#include <filesystem>

#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/kinds/PopupSwitchCtrl.h"
#include "document/Document.h"
#include "module/Proteus.h"
#include "ui/arpeditor/ArpEditorWindow.h"
#include "ui/importmidi/ImportMidiFileWindow.h"
#include "ui/mainpanel/MainWindow.h"
#include "ui/mainpanel/PanelPopups.h"
#include "windows/mainpanel/PanelControls.h"

namespace tonarch {

namespace {

// A phrase that shows every kind of step: notes, a skip, a rest, a tie and the end.
struct GalleryStep {
    std::int32_t keyOffset;
    std::int32_t velocity;
    std::int32_t duration;
    std::int32_t repeat;
};
constexpr GalleryStep kGallerySteps[] = {
    {0, 100, 7, 0}, {7, 90, 7, 0}, {12, 110, 4, 1}, {-51, 64, 4, 0},   {5, 80, 10, 0},
    {-50, 0, 7, 0}, {3, 96, 7, 0}, {-49, 0, 7, 0},  {-12, 120, 13, 0}, {-52, 0, 1, 0},
};

// The row is selected first so each of the four edits lands on that step; each value goes through
// a fresh record from the module and the editor's ParameterEdit, as a user's edit would.
void EditStep(Proteus& proteus, ArpEditor& editor, int row, const GalleryStep& step) {
    editor.SelectRow(row);
    const std::pair<std::int32_t, std::int32_t> values[] = {{ARP_STEP_KEY_OFFSET, step.keyOffset},
                                                            {ARP_STEP_VELOCITY, step.velocity},
                                                            {ARP_STEP_DURATION, step.duration},
                                                            {ARP_STEP_REPEAT, step.repeat}};
    for (const auto& [number, value] : values) {
        Parameter edit = proteus.FindParameter(number);
        edit.ChangeValue(value);
        editor.ParameterEdit(edit);
    }
}

// A MIDI file of a short riff with a gap, in the musician's own Music folder (the gallery runs
// under a made-up home; the system's temporary folder when there is no home).
std::filesystem::path WriteGalleryRiff() {
    MidiFile file;
    MidiTrack track;
    const std::int32_t keys[] = {60, 63, 67, 70, 72, 70, 67, 63, 65, 62};
    std::int32_t start = 5;
    for (std::size_t n = 0; n < std::size(keys); ++n) {
        // Notes are 48 ticks apart from a start of 5, so the first five start at 5, 53, 101, 149
        // and 197; the fourth field rises by 4 per note, 70 to 106.
        track.notes.push_back({start, 0, keys[n], 70 + static_cast<std::int32_t>(n) * 4, 40});
        // After the fifth note the step is 144 instead of 48, so the sixth note starts at 341,
        // leaving the gap.
        start += n == 4 ? 144 : 48;
    }
    file.tracks.push_back(std::move(track));
    const char* home = std::getenv("HOME");
    std::filesystem::path folder = std::filesystem::temp_directory_path();
    if (home != nullptr && *home != '\0') {
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(home) / "Music", ignored);
        // An existing Music folder raises no error; only a failure to create it keeps the
        // temporary folder.
        if (!ignored) {
            folder = std::filesystem::path(home) / "Music";
        }
    }
    const auto path = folder / "Minor Riff.mid";
    std::string error;
    // A write error is left in error and not checked; the path is returned either way.
    file.Write(path, error);
    return path;
}

void PictureImport(ArpEditorWindow& arp, const PictureWindow& picture) {
    const auto path = WriteGalleryRiff();
    ImportMidiFilePresenter dialog(&arp.Editor(), arp.Editor().Editor().StepKeyOffsetRange());
    dialog.SetPath(path.string());
    ImportMidiFileWindow window(dialog, &arp);
    // The path is set before the file is loaded, and the quantum is chosen before Prepare so the
    // prepared note list uses it.
    dialog.LoadFile();
    dialog.SelectQuantum(MidiImport::QuantumIndexOf("Quaver"));
    dialog.Prepare();
    for (const int row : {0, 1, 2, 3}) {
        // The first click is plain and the next three hold shift, so the picture shows four rows
        // together.
        dialog.NoteList().Click(row, {.shift = row > 0});
    }
    window.adjustSize();
    window.show();
    picture("ImportMidi", window);
    // The dialog is closed and its file removed once the picture is taken.
    window.reject();
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

}  // namespace

void PictureArpWindows(Document& document, MainWindow& window, const PictureWindow& picture) {
    MainPanelPresenter& panel = window.Presenter();
    PopupSwitchCtrl& arpSwitch = panel.PopupSwitch(panel_item::kEditArp);
    arpSwitch.Click();
    auto* made = dynamic_cast<QtPanelPopup*>(panel.FindPanelPopup(ArpEditPopup::kName));
    auto* shown = made != nullptr ? dynamic_cast<ArpEditorWindow*>(made->Window()) : nullptr;
    // If the switch did not produce an arp editor window, no pictures are taken and the switch is
    // left as clicked.
    if (shown == nullptr) {
        return;
    }
    ArpEditor& editor = shown->Editor().Editor();
    for (int row = 0; row < static_cast<int>(std::size(kGallerySteps)); ++row) {
        EditStep(document.Module(), editor, row, kGallerySteps[row]);
    }
    Parameter loop = document.Module().FindParameter(ARP_PATTERN_LOOP_POINT);
    // With ten gallery steps the loop point becomes 8.
    loop.ChangeValue(static_cast<std::int32_t>(std::size(kGallerySteps)) - 2);
    editor.ParameterEdit(loop);
    editor.SelectRow(4);
    shown->adjustSize();
    picture("ArpEditor", *shown);
    PictureImport(*shown, picture);
    // Undoing until the history is empty also reverses the loop point and step edits made above.
    while (editor.History().CanUndo()) {
        editor.Undo();
    }
    arpSwitch.Click();
}

}  // namespace tonarch
