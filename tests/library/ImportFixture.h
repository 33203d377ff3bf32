#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "LibraryFixture.h"
#include "library/Library.h"
#include "library/LibraryImport.h"
#include "library/LibraryQueries.h"
#include "library/database/LibraryFile.h"
#include "support/ScratchFolder.h"

namespace tonarch {

// A library on a scratch file and a folder of SysEx files to import: a backup with two presets
// and a bank map, loose files in two folders (one the backup's first preset under another
// name), a preset that shares a name with a different sound, and a file cut short.
class ImportTest : public ::testing::Test {
protected:
    static constexpr const char* kNow = "2026-12-14 08:00:00";

    void SetUp() override {
        const LibraryOpening opening = OpenLibraryFile(db, folder.Path() / "Library.sqlite");
        ASSERT_TRUE(opening.ok) << opening.error;
        const auto backup = Source() / "backup";
        std::filesystem::create_directories(backup);
        Write(backup / "TonarchBackup.txt", {'x'});
        Write(backup / "Preset0.sysex", FileBytesOf(PresetDumpOf(NamedPreset("Pad:Warm Pad"), 0)));
        Write(backup / "Preset1.sysex",
              FileBytesOf(PresetDumpOf(NamedPreset("Bass:Deep", {2, 2, 0, 0}), 1)));
        Write(backup / "BankMap.sysex", {0xF0, 0x18, 0x0F, 0x10, 0x55, 0x16, 0x00, 0xF7});
        std::filesystem::create_directories(Source() / "loose" / "friends");
        Write(Source() / "loose" / "mine.syx", FileBytesOf(PresetDumpOf(NamedPreset("My Pad"), 7)));
        Write(Source() / "loose" / "friends" / "Lead.SYX",
              FileBytesOf(PresetDumpOf(NamedPreset("Lead:Saw", {3, 0, 0, 0}, 4), 2)));
        Write(Source() / "loose" / "friends" / "OtherBass.syx",
              FileBytesOf(PresetDumpOf(NamedPreset("Bass:Deep", {3, 0, 0, 0}), 9)));
        auto cut = FileBytesOf(PresetDumpOf(NamedPreset("Brass:Cut"), 3));
        cut.resize(cut.size() - 20);
        Write(Source() / "loose" / "broken.syx", cut);
        Write(Source() / "loose" / "notes.txt", {'n'});
    }

    std::filesystem::path Source() const { return folder.Path() / "source"; }

    static void Write(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }

    // The names of the objects found, in the order found.
    std::vector<std::string> Names(const std::optional<std::vector<std::int64_t>>& ids) {
        std::vector<std::string> names;
        for (const std::int64_t id : ids.value_or(std::vector<std::int64_t>{})) {
            names.push_back(LoadEntry(db, id)->name);
        }
        return names;
    }

    ScratchFolder folder;
    SqliteDatabase db;
    Library library{db};
};

}  // namespace tonarch
