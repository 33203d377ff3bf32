#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Folders.h"
#include "support/ScopedEnvironment.h"
#include "support/ScratchFolder.h"

namespace tonarch {
namespace {

using Variables = std::vector<std::pair<std::string, std::optional<std::string>>>;

struct FolderCase {
    const char* what;
    std::function<std::filesystem::path()> folder;
    Variables variables;
    std::string expected;
};

TEST(Folders, FollowTheEnvironment) {
    const auto config = [] { return ConfigFolder(); };
    const auto data = [] { return DataFolder(); };
    const std::vector<FolderCase> cases = {
        {"config from XDG", config, {{"XDG_CONFIG_HOME", "/x/cfg"}}, "/x/cfg/tonarch"},
        {"config from home", config, {{"XDG_CONFIG_HOME", std::nullopt}}, "/h/.config/tonarch"},
        {"empty XDG config", config, {{"XDG_CONFIG_HOME", ""}}, "/h/.config/tonarch"},
        {"relative XDG config", config, {{"XDG_CONFIG_HOME", "cfg"}}, "/h/.config/tonarch"},
        {"data from TONARCH_DATA_DIR",
         data,
         {{"TONARCH_DATA_DIR", "/d/mine"}, {"XDG_DATA_HOME", "/x/data"}},
         "/d/mine"},
        {"data from XDG",
         data,
         {{"TONARCH_DATA_DIR", std::nullopt}, {"XDG_DATA_HOME", "/x/data"}},
         "/x/data/tonarch"},
        {"data from home",
         data,
         {{"TONARCH_DATA_DIR", ""}, {"XDG_DATA_HOME", std::nullopt}},
         "/h/.local/share/tonarch"},
    };
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedEnvironment environment;
        environment.Set("HOME", "/h");
        for (const auto& [name, value] : c.variables) {
            environment.Set(name, value);
        }
        EXPECT_EQ(c.folder(), std::filesystem::path(c.expected));
    }
}

mode_t ModeOf(const std::filesystem::path& folder) {
    struct stat status {};
    EXPECT_EQ(::stat(folder.c_str(), &status), 0);
    return status.st_mode & 07777;
}

TEST(Folders, RuntimeFolderIsPrivateToTheUser) {
    ScratchFolder scratch;
    const std::string perUser = "tonarch-" + std::to_string(::geteuid());
    ScopedEnvironment environment;
    environment.Set("TMPDIR", scratch.Path().string());

    environment.Set("XDG_RUNTIME_DIR", scratch.Path().string());
    EXPECT_EQ(RuntimeFolder(), scratch.Path() / "tonarch");
    EXPECT_EQ(ModeOf(scratch.Path() / "tonarch"), 0700u);

    environment.Set("XDG_RUNTIME_DIR", std::nullopt);
    ASSERT_TRUE(std::filesystem::create_directory(scratch.Path() / perUser));
    ::chmod((scratch.Path() / perUser).c_str(), 0755);  // left open by someone: closed again
    EXPECT_EQ(RuntimeFolder(), scratch.Path() / perUser);
    EXPECT_EQ(ModeOf(scratch.Path() / perUser), 0700u);

    // A name taken by something that is not a folder is refused rather than used.
    std::filesystem::remove(scratch.Path() / perUser);
    std::filesystem::create_symlink(scratch.Path(), scratch.Path() / perUser);
    EXPECT_TRUE(RuntimeFolder().empty());
}

TEST(Folders, EnsureFolderCreatesParentsAndFailsUnderAFile) {
    ScratchFolder scratch;
    const std::filesystem::path nested = scratch.Path() / "a" / "b" / "c";
    EXPECT_TRUE(EnsureFolder(nested));
    EXPECT_TRUE(std::filesystem::is_directory(nested));
    EXPECT_TRUE(EnsureFolder(nested));  // already there

    std::ofstream(scratch.Path() / "file") << "x";
    EXPECT_FALSE(EnsureFolder(scratch.Path() / "file"));
    EXPECT_FALSE(EnsureFolder(scratch.Path() / "file" / "below"));
    EXPECT_FALSE(EnsureFolder({}));
}

}  // namespace
}  // namespace tonarch
