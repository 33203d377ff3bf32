#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CacheFixture.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "emulator/FaultPlan.h"
#include "emulator/VirtualModule.h"
#include "emulator/model/NameGenerator.h"
#include "module/librarian/keymaps/KeyMapData.h"

namespace tonarch {

// The virtual module's drum kits named key by key, as a user would put them in the data folder.
inline const std::filesystem::path kVirtualKeymaps = TONARCH_VIRTUAL_KEYMAPS;

// A module with arps and beats, small ROMs and few user presets, so that a collection reads a
// few hundred sections.
inline emulator::ModuleProfile KeymapProfile(int romPresets) {
    emulator::ModuleProfile profile = emulator::ArpModuleProfile();
    profile.roms = {{3, "CORE", romPresets, 16, 5, 2, 24}, {9, "BEAT", 10, 12, 4, 1, 16}};
    profile.userPresets = 8;
    return profile;
}

// The module object connected to that module, with its ROM names read and the resource
// documents of a data folder that holds the drum kits' keymaps.
class KeymapTest : public CacheTest {
protected:
    void SetUp() override {
        CacheTest::SetUp();
        std::filesystem::create_directories(DataFolder());
        std::filesystem::copy_file(kVirtualKeymaps, DataFolder() / "Keymaps.xml");
        AddModule(KeymapProfile(RomPresets()));
        resources = std::make_unique<GlobalResources>(GetConfigurations(), GetSettingsStore());
        resources->Init();
        messages.Answer(kButtonOk);  // the first connection's notice
        ConnectCaching();
        ASSERT_TRUE(cached->IsUsable());
        ASSERT_TRUE(cached->HasCapability(kCapabilitySectionDumps));
        port->Traffic().Clear();
    }

    // How many presets ROM 3 has.
    virtual int RomPresets() const { return 40; }

    std::filesystem::path KeymapCacheFile() const { return DataFolder() / "KeymapCache.xml"; }

    // Requests of the sections that hold a stored preset's layer data and riff. (Each read of
    // another preset than the channel's is followed by a read of an edit buffer section.)
    std::size_t SectionRequests() {
        std::size_t count = 0;
        for (const auto& bytes : port->Traffic().Received()) {
            if (const auto request = DecodePresetDumpRequest(bytes)) {
                count +=
                    request->preset >= 0 && (request->subCode == 0x21 || request->subCode == 0x10);
            }
        }
        return count;
    }
    std::size_t DumpRequests() { return Sent(ProteusCommand::kPresetDumpRequest); }

    // The preset as the virtual module keeps it.
    emulator::PresetData StoredPreset(int romId, int preset) {
        return port->WithModule(0, [&](emulator::VirtualModule& module) {
            return *module.Model().PresetAt(romId, preset);
        });
    }

    // The first preset of a ROM for which test says yes; -1 when there is none.
    template <typename Test>
    int FindPreset(int romId, int count, Test test) {
        for (int preset = 0; preset < count; ++preset) {
            if (test(StoredPreset(romId, preset))) {
                return preset;
            }
        }
        return -1;
    }

    // The text each key of a collected preset plays.
    static KeyNames KeyTexts(const PresetKeymaps& keymaps, int romId, int preset) {
        KeyNames texts;
        const auto found = keymaps.find(PresetKeymapKey(romId, preset));
        if (found != keymaps.end()) {
            found->second->Keymap().GetKeyNames(texts);
        }
        return texts;
    }
};

}  // namespace tonarch
