/*
 * Fills the default library file with a few presets and pictures the library window on a search,
 * with a row selected. Each GalleryPreset becomes PresetData and is encoded as a whole preset dump
 * through the dump codec. It is then read back by ReadSoundFromFile as an imported file would be,
 * and recorded by Library::Add with the place where it was seen. The main window then opens its
 * library, the search text is typed, and matching rows are selected before the picture.
 */
#include "gallery/windows/LibraryGallery.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTableView>
#include <string_view>

#include "catalogue/parameters/ParameterNumbers.h"
#include "emulator/dumps/PresetDump.h"
#include "emulator/model/ModuleProfile.h"
#include "emulator/model/PresetData.h"
#include "library/Library.h"
#include "library/database/LibraryFile.h"
#include "platform/files/Folders.h"
#include "protocol/PresetDumpCodec.h"
#include "ui/library/LibraryWindow.h"
#include "ui/mainpanel/MainWindow.h"

namespace tonarch {

namespace {

// One preset for the library: its name, the ROM of each layer, and the kind, location and slot of
// the place it was seen. The file entries use slot -1.
struct GalleryPreset {
    const char* name;
    std::array<int, 4> layerRoms;  // the ROM of each layer's instrument; 0 none
    const char* kind;              // where it was seen
    const char* location;
    int slot;
};

// The messages of a whole preset dump of the virtual module, one after another.
std::vector<std::uint8_t> DumpOf(const GalleryPreset& made) {
    emulator::PresetData preset;
    preset.SetName(made.name);
    for (int layer = 0; layer < 4; ++layer) {
        const int rom = made.layerRoms[static_cast<std::size_t>(layer)];
        // Instruments by the name, so that two presets of one name are one sound.
        const int instrument = static_cast<int>(std::string_view(made.name).size()) + layer;
        preset.Set(LAYER_INSTRUMENT, layer, rom != 0 ? instrument : 0);
        preset.Set(LAYER_INST_ROM_ID, layer, rom);
    }
    PresetDumpHeader header;
    header.subCode = 0x01;
    // A negative slot, as the file entries have, becomes preset 0 in the header; the place keeps
    // -1.
    header.preset = made.slot < 0 ? 0 : made.slot;
    // One set of counts, from TinyArpProfile, sizes both the header and the encoded data.
    header.counts = emulator::CountsFor(emulator::TinyArpProfile());
    const auto data = emulator::PresetDumpData(preset, header.counts);
    header.dataLength = static_cast<std::uint32_t>(data.size());
    std::vector<std::uint8_t> bytes;
    // The dump is several messages, joined end to end into one byte buffer as a file would hold
    // them.
    for (const auto& message : BuildWholePresetDump(0x10, true, header, data)) {
        bytes.insert(bytes.end(), message.begin(), message.end());
    }
    return bytes;
}

// Where the musician's backup lies, as the library remembers it.
constexpr const char* kBackup = "/home/alex/Documents/Tonarch/Before the gig";

// A library in the data folder, as imports and backups leave it.
void FillGalleryLibrary() {
    const GalleryPreset presets[] = {
        {"Pad:Warm Analog", {3, 3, 0, 0}, "file", "/home/alex/SysEx/pads.syx", -1},
        {"Pad:Warm Analog", {3, 3, 0, 0}, "backup", kBackup, 12},
        {"Pad:Choir Air", {3, 4, 0, 0}, "file", "/home/alex/SysEx/friends/choir.syx", -1},
        {"Pad:Glass Bells", {3, 9, 0, 0}, "backup", kBackup, 13},
        {"Pad:Slow Sweep", {3, 0, 0, 0}, "file", "/home/alex/SysEx/sweep.syx", -1},
        {"Bass:Deep Sub", {9, 0, 0, 0}, "file", "/home/alex/SysEx/bass.syx", -1},
        {"Lead:Saw Solo", {3, 0, 0, 0}, "backup", kBackup, 20},
    };
    SqliteDatabase db;
    // When the library file does not open, nothing is added and the window shows whatever the file
    // already held.
    if (!OpenLibraryFile(db, DefaultLibraryFile()).ok) {
        return;
    }
    Library library(db);
    for (const GalleryPreset& made : presets) {
        // A dump that does not read back as a sound is skipped.
        const auto record = ReadSoundFromFile(DumpOf(made));
        if (!record) {
            continue;
        }
        SoundPlace place;
        place.kind = made.kind;
        place.location = made.location;
        place.slot = made.slot;
        // Every place gets the same fixed seen time, so the pictures are the same from run to run.
        place.seen = "2026-12-12 21:40:00";
        // Only the entry whose layer 1 ROM is 4 gets a tag and a note, and only when Add returns a
        // record.
        if (const auto added = library.Add(*record, place); added && made.layerRoms[1] == 4) {
            library.SetTag(added->id, "Choir", true);
            library.SetNote(added->id, "From Anna's set, needs the Composer ROM");
        }
    }
}

}  // namespace

void PictureLibraryWindow(MainWindow& window, const PictureWindow& picture) {
    FillGalleryLibrary();
    window.ShowLibrary();
    LibraryWindow* library = window.Library();
    // When the main window made no library window, nothing is pictured.
    if (library == nullptr) {
        return;
    }
    library->SearchField().setText(QStringLiteral("pad"));
    QTableView& table = library->Table();
    // Each row whose first column contains "Choir" is selected with ClearAndSelect, so when
    // several rows match, only the last one stays selected.
    for (int row = 0; row < table.model()->rowCount(); ++row) {
        if (table.model()->index(row, 0).data().toString().contains(QStringLiteral("Choir"))) {
            table.selectionModel()->select(
                table.model()->index(row, 0),
                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        }
    }
    // Pending events are processed so the search text and the selection reach the view before the
    // picture.
    QApplication::processEvents();
    picture("Library", *library);
    library->hide();
}

}  // namespace tonarch
