// The whole user memory of the full module backed up and restored once without a fault: the
// module ends as it was, the backup folder holds one whole file for each object and nothing
// else, and the module answers the next request.
#include <gtest/gtest.h>

#include <set>

#include "FaultTable.h"
#include "emulator/model/ParameterTable.h"
#include "platform/text/Format.h"

namespace tonarch::faults {
namespace {

class FullProfile : public FaultCheck {
protected:
    emulator::ModuleProfile Profile() const override { return emulator::ArpModuleProfile(); }
};

// The files a whole backup of the module writes, by name.
std::set<std::string> BackupFileNames(const emulator::ModuleProfile& profile) {
    std::set<std::string> names = {"BankMap.sysex", "TonarchBackup.txt"};
    for (int b = 0; b < 64; ++b) {
        names.insert(Format("Setup%d.sysex", b));
    }
    for (int i = 0; i < profile.UserPresets(); ++i) {
        names.insert(Format("Preset%d.sysex", i));
    }
    for (int k = 0; k < profile.UserArps(); ++k) {
        names.insert(Format("Arp%d.sysex", k));
    }
    for (int k = 0; k < 12; ++k) {
        names.insert(Format("Tuning%d.sysex", k));
    }
    return names;
}

TEST_F(FullProfile, OneBackupAndRestoreLeaveTheModuleAsItWasAndOnlyWholeFiles) {
    const ModuleMemory before = Memory();
    const FolderFiles filesBefore = Files();
    ASSERT_TRUE(FindOperation("Backup")->run(*this)) << Module().Backup().StopWarning();
    EXPECT_TRUE(Memory() == before) << "a backup changed the module";

    // Every file is as it was, or one of the backup's and not empty; nothing else is left.
    const FolderFiles backedUp = Files();
    std::set<std::string> written;
    for (const auto& [name, contents] : backedUp) {
        const auto old = filesBefore.find(name);
        if (old != filesBefore.end() && old->second == contents) {
            continue;
        }
        const std::filesystem::path path(name);
        EXPECT_EQ(path.parent_path(), std::filesystem::path("files") / "backup") << name;
        EXPECT_FALSE(contents.empty()) << name;
        // A whole dump ends with its end-of-SysEx byte; the marker is text.
        if (path.extension() == ".sysex") {
            EXPECT_EQ(static_cast<unsigned char>(contents.back()), 0xF7) << name;
        }
        written.insert(path.filename().string());
    }
    const emulator::ModuleProfile profile = Profile();
    EXPECT_EQ(written, BackupFileNames(profile));

    Scramble(*this);
    ASSERT_FALSE(Memory() == before);
    ASSERT_TRUE(FindOperation("Restore")->run(*this)) << Module().Backup().StopWarning();
    EXPECT_TRUE(Memory() == before) << "the restore left another memory than the backup's";
    EXPECT_TRUE(Files() == backedUp) << "a restore changed a file";

    std::int32_t value = -1;
    EXPECT_TRUE(Module().LowLevelParameterRequest(emulator::ParameterNumber::kBasicChannel, value))
        << "the next request is not answered";
}

}  // namespace
}  // namespace tonarch::faults
