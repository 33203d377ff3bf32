// Where the cache files are: the configuration's name in the data folder, a copy of an installed
// file, and no user cache without a data folder.
#include "CacheFixture.h"
#include "module/names/CacheFiles.h"

namespace tonarch {
namespace {

// Each case sets only the configuration file option and reads both paths back. The user cache name
// is the cache name with "User" in front, as in "Studio.xml" and "UserStudio.xml". A name with a
// parent-folder part and an empty name both fall back to Default.xml and UserDefault.xml in the
// data folder.
TEST_F(CacheTest, CacheFilesAreNamedByTheConfigurationInTheDataFolder) {
    struct Case {
        const char* configFile;
        const char* cache;
        const char* userCache;
    };
    const Case cases[] = {
        {"Default.xml", "Default.xml", "UserDefault.xml"},
        {"Studio.xml", "Studio.xml", "UserStudio.xml"},
        {"../Elsewhere.xml", "Default.xml", "UserDefault.xml"},
        {"", "Default.xml", "UserDefault.xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.configFile);
        GetConfigurations().SetText(ConfigOption::ConfigFile, c.configFile);
        EXPECT_EQ(LocateConfigurationCache(), DataFolder() / c.cache);
        EXPECT_EQ(UserCachePath(), DataFolder() / c.userCache);
    }
}

TEST_F(CacheTest, InstalledCacheIsCopiedIntoTheDataFolderAndUsedFromThere) {
    // The first connection builds Default.xml in the data folder; it is then moved into the
    // installed folder so that the second connection finds only the installed file.
    AddModule(SmallProfile());
    messages.Answer(kButtonOk);
    ConnectCaching();
    Disconnect();
    const std::filesystem::path installed = InstalledFolder() / "Default.xml";
    std::filesystem::create_directories(InstalledFolder());
    std::filesystem::rename(CacheFile(), installed);
    // The installed file is made owner-read-only so the last check can show that the copy gets
    // owner write permission rather than keeping the installed file's permissions.
    std::filesystem::permissions(installed, std::filesystem::perms::owner_read);

    ConnectCaching();
    ASSERT_TRUE(cached->IsUsable());
    // No name or arp dump request is sent, so the copy is loaded rather than built again from the
    // module.
    EXPECT_EQ(NameRequests(), 0u);
    EXPECT_EQ(ReadFile(CacheFile()), ReadFile(installed));
    EXPECT_NE(
        std::filesystem::status(CacheFile()).permissions() & std::filesystem::perms::owner_write,
        std::filesystem::perms::none);
}

TEST_F(CacheTest, WithoutADataFolderTheInstalledCacheIsUsedAndNoUserCacheIsKept) {
    // A plain file stands where a folder would have to be, so the data folder below it cannot be
    // created.
    WriteFile(scratch.Path() / "not-a-folder", "x");
    environment.Set("TONARCH_DATA_DIR", (scratch.Path() / "not-a-folder" / "Tonarch").string());
    EXPECT_EQ(LocateConfigurationCache(), InstalledFolder() / "Default.xml");
    EXPECT_TRUE(UserCachePath().empty());

    // A program folder the user may write to keeps the file the first connection builds.
    std::filesystem::create_directories(InstalledFolder());
    AddModule(SmallProfile());
    messages.Answer(kButtonOk);
    ConnectCaching();
    ASSERT_TRUE(cached->IsUsable());
    EXPECT_TRUE(std::filesystem::exists(InstalledFolder() / "Default.xml"));
    // Without a user cache path, saving and loading the user cache both report failure.
    EXPECT_FALSE(cached->Caches().SaveUserCache());
    EXPECT_FALSE(cached->Caches().LoadUserCache());
}

}  // namespace
}  // namespace tonarch
