#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "library/Library.h"
#include "library/LibraryFixture.h"
#include "library/LibraryQueries.h"
#include "library/database/LibraryFile.h"
#include "library/sounds/RomNeeds.h"
#include "module/EmulatorProteusFixture.h"
#include "module/transfers/DumpTransfers.h"
#include "support/ScratchFolder.h"

namespace tonarch {

// The arp module of the virtual module (ROMs 3 and 9) connected, and a library on a scratch
// file with five names of four sounds: two pads (one also seen as "My Pad" in a backup), the
// strings tagged "Live" with a layer of ROM 9, a lead that needs ROM 4, and a bass of ROM 9.
class LibraryWindowFixture : public EmulatorProteusTest {
protected:
    void SetUp() override {
        EmulatorProteusTest::SetUp();
        AddModule(emulator::ArpModuleProfile());
        Connect();
        ASSERT_TRUE(proteus->IsInitialised());
        const LibraryOpening opening = OpenLibraryFile(db, scratch.Path() / "Library.sqlite");
        ASSERT_TRUE(opening.ok) << opening.error;
        Add("Pad:Warm Pad", {3, 0, 0, 0}, "file", "/sounds/warm.syx");
        Add("My Pad", {3, 0, 0, 0}, "backup", "/backups/Evening", 4);
        Add("Pad:Strings", {3, 9, 0, 0}, "file", "/sounds/strings.syx");
        Add("Lead:Odd ROM", {3, 4, 0, 0}, "file", "/friends/odd.syx");
        Add("Bass:Deep", {9, 0, 0, 0}, "file", "/sounds/bass.syx");
        Library(db).SetTag(IdOf("Pad:Strings"), "Live", true);
    }

    void Add(const std::string& name, std::vector<int> roms, const std::string& kind,
             const std::string& location, int slot = -1) {
        SoundPlace place;
        place.kind = kind;
        place.location = location;
        place.slot = slot;
        const auto record =
            ReadSound(MessagesOf(PresetDumpOf(NamedPreset(name, std::move(roms)), 7)));
        ASSERT_TRUE(record);
        place.seen = "2026-12-14 08:00:00";
        ASSERT_TRUE(Library(db).Add(*record, place));
    }
    std::int64_t IdOf(const std::string& name) {
        LibrarySearch search;
        search.text = name;
        return FindSounds(db, search)->front();
    }
    // The values of the preset the module holds in the edit buffer (-1) or a user slot, as a
    // download of it reads them.
    std::optional<PresetValues> ModulePreset(std::int32_t preset) {
        DumpList dump;
        EXPECT_TRUE(proteus->Dumps().DownloadPreset(0x02, 0, preset, -1, false, dump));
        std::vector<std::uint8_t> bytes;
        for (const auto& block : dump) {
            bytes.insert(bytes.end(), block->Bytes().begin(), block->Bytes().end());
        }
        return ReadPresetValuesFromBytes(bytes);
    }
    // Its name.
    std::string ModuleName(std::int32_t preset) {
        const auto values = ModulePreset(preset);
        return values ? values->name : "(none)";
    }
    // The ROMs it needs.
    std::vector<std::int32_t> ModuleRoms(std::int32_t preset) {
        const auto values = ModulePreset(preset);
        return values ? RomsNeeded(*values) : std::vector<std::int32_t>{};
    }

    ScratchFolder scratch;
    SqliteDatabase db;
};

}  // namespace tonarch
