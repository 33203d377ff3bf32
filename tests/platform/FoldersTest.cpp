/*
 * Tests the folder lookups against a set environment and scratch folders. Each case starts a fresh
 * ScopedEnvironment with HOME at /h and then sets only its own variables. ConfigFolder and
 * DataFolder follow XDG_CONFIG_HOME and TONARCH_DATA_DIR. DocumentsFolder follows the
 * user-dirs.dirs file in the config folder. RuntimeFolder follows XDG_RUNTIME_DIR and TMPDIR and
 * refuses a folder it did not make private. EnsureFolder is checked with nested and blocked paths.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/Folders.h"
#include "support/ScopedEnvironment.h"
#include "support/ScratchFolder.h"

namespace tonarch {
namespace {

using Variables = std::vector<std::pair<std::string, std::optional<std::string>>>;

// One row of FollowTheEnvironment: a label for SCOPED_TRACE, the lookup to call, the variables to
// set (nullopt unsets one) and the expected path.
struct FolderCase {
    const char* what;
    std::function<std::filesystem::path()> folder;
    Variables variables;
    std::string expected;
};

// XDG_CONFIG_HOME counts only when it is absolute and non-empty; otherwise the config folder is
// HOME/.config/tonarch. TONARCH_DATA_DIR is taken as it is when non-empty; otherwise data goes to
// Tonarch in the documents folder.
TEST(Folders, FollowTheEnvironment) {
    const auto config = [] { return ConfigFolder(); };
    const auto data = [] { return DataFolder(); };
    // In the data cases XDG_CONFIG_HOME points at /nowhere, so no user-dirs.dirs is found and the
    // documents folder falls back to HOME/Documents.
    const std::vector<FolderCase> cases = {
        {"config from XDG", config, {{"XDG_CONFIG_HOME", "/x/cfg"}}, "/x/cfg/tonarch"},
        {"config from home", config, {{"XDG_CONFIG_HOME", std::nullopt}}, "/h/.config/tonarch"},
        {"empty XDG config", config, {{"XDG_CONFIG_HOME", ""}}, "/h/.config/tonarch"},
        {"relative XDG config", config, {{"XDG_CONFIG_HOME", "cfg"}}, "/h/.config/tonarch"},
        {"data from TONARCH_DATA_DIR", data, {{"TONARCH_DATA_DIR", "/d/mine"}}, "/d/mine"},
        {"data in the documents folder",
         data,
         {{"TONARCH_DATA_DIR", std::nullopt}, {"XDG_CONFIG_HOME", "/nowhere"}},
         "/h/Documents/Tonarch"},
        {"empty TONARCH_DATA_DIR",
         data,
         {{"TONARCH_DATA_DIR", ""}, {"XDG_CONFIG_HOME", "/nowhere"}},
         "/h/Documents/Tonarch"},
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

struct UserDirsCase {
    const char* what;
    std::string content;
    std::string expected;
};

// user-dirs.dirs is read as data: only "$HOME/..." and absolute values count, the last one wins,
// and nothing a shell would expand is expanded.
TEST(Folders, DocumentsFolderComesFromUserDirs) {
    // The 70000-byte case has a valid line at its end, yet it expects the fallback: a file over
    // the reader's size limit is ignored whole, not read up to the limit.
    const std::vector<UserDirsCase> cases = {
        {"below home", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", "/h/Dokumente"},
        {"absolute", "XDG_DOCUMENTS_DIR=\"/srv/docs\"\n", "/srv/docs"},
        {"home itself", "XDG_DOCUMENTS_DIR=\"$HOME/\"\n", "/h"},
        {"among others with blanks and comments",
         "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
         "  XDG_DOCUMENTS_DIR = \"$HOME/Papers\"\r\nXDG_MUSIC_DIR=\"$HOME/Music\"\n",
         "/h/Papers"},
        {"last one wins", "XDG_DOCUMENTS_DIR=\"$HOME/First\"\nXDG_DOCUMENTS_DIR=\"$HOME/Second\"\n",
         "/h/Second"},
        {"escaped quote and backslash", "XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\\\"\n",
         "/h/My \"Docs\\"},
        {"commented out", "#XDG_DOCUMENTS_DIR=\"/srv/docs\"\n", "/h/Documents"},
        {"relative value", "XDG_DOCUMENTS_DIR=\"docs\"\n", "/h/Documents"},
        {"command substitution is not run", "XDG_DOCUMENTS_DIR=\"$(touch /tmp/x)\"\n",
         "/h/Documents"},
        {"another variable", "XDG_DOCUMENTS_DIR=\"$HOMEDIR/docs\"\n", "/h/Documents"},
        {"a longer name", "XDG_DOCUMENTS_DIRS=\"/srv/docs\"\n", "/h/Documents"},
        {"unquoted", "XDG_DOCUMENTS_DIR=/srv/docs\n", "/h/Documents"},
        {"no closing quote", "XDG_DOCUMENTS_DIR=\"/srv/docs\n", "/h/Documents"},
        {"empty file", "", "/h/Documents"},
        {"larger than any such file", std::string(70000, '#') + "\nXDG_DOCUMENTS_DIR=\"/srv\"\n",
         "/h/Documents"},
    };
    for (const UserDirsCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder config;
        // Written in binary mode so that the \r\n line ending in one case reaches the reader
        // unchanged.
        std::ofstream(config.Path() / "user-dirs.dirs", std::ios::binary) << c.content;
        ScopedEnvironment environment;
        environment.Set("HOME", "/h");
        environment.Set("XDG_CONFIG_HOME", config.Path().string());
        environment.Set("TONARCH_DATA_DIR", std::nullopt);
        EXPECT_EQ(DocumentsFolder(), std::filesystem::path(c.expected));
        // With TONARCH_DATA_DIR unset, the data folder is Tonarch inside whatever documents folder
        // the file yields.
        EXPECT_EQ(DataFolder(), std::filesystem::path(c.expected) / "Tonarch");
    }
}

// Without XDG_CONFIG_HOME the file is looked for in HOME/.config, and $HOME in it becomes that
// home.
TEST(Folders, UserDirsIsReadFromTheHomeConfigWithoutXdgConfigHome) {
    ScratchFolder home;
    std::filesystem::create_directories(home.Path() / ".config");
    std::ofstream(home.Path() / ".config" / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/D\"\n";
    ScopedEnvironment environment;
    environment.Set("HOME", home.Path().string());
    environment.Set("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_EQ(DocumentsFolder(), home.Path() / "D");
}

// Returns a folder's permission bits together with the set-id and sticky bits. Masking with 07777
// drops the file-type bits, so the result compares directly with 0700. A failed stat fails the
// test, and the zeroed status then yields 0.
mode_t ModeOf(const std::filesystem::path& folder) {
    struct stat status {};
    EXPECT_EQ(::stat(folder.c_str(), &status), 0);
    return status.st_mode & 07777;
}

// Even under a umask of 077 the folder must come out as exactly 0700. With XDG_RUNTIME_DIR set,
// the folder is tonarch inside it. Unset, it is tonarch-<effective uid> inside TMPDIR, made
// without any refusal message.
TEST(Folders, RuntimeFolderIsMadePrivateToTheUser) {
    ScratchFolder scratch;
    const std::string perUser = "tonarch-" + std::to_string(::geteuid());
    ScopedEnvironment environment;
    environment.Set("TMPDIR", scratch.Path().string());
    const mode_t mask = ::umask(077);  // a strict umask must not leave the folder unusable
    environment.Set("XDG_RUNTIME_DIR", scratch.Path().string());
    EXPECT_EQ(RuntimeFolder(), scratch.Path() / "tonarch");
    EXPECT_EQ(ModeOf(scratch.Path() / "tonarch"), 0700u);

    environment.Set("XDG_RUNTIME_DIR", std::nullopt);
    std::string refusal;
    EXPECT_EQ(RuntimeFolder(&refusal), scratch.Path() / perUser);
    EXPECT_EQ(ModeOf(scratch.Path() / perUser), 0700u);
    EXPECT_TRUE(refusal.empty());
    EXPECT_EQ(RuntimeFolder(), scratch.Path() / perUser);  // and taken as it is next time
    ::umask(mask);
}

// What another user may have put in the shared temporary folder under the program's name is
// refused, with a message, for a folder in the user's own cache folder.
TEST(Folders, ARuntimeFolderMadeByAnyoneElseIsRefused) {
    // make plants something at the per-user path in the shared folder; says is the reason the
    // refusal message must contain.
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> make;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"left open to others",
         [](const std::filesystem::path& folder) {
             std::filesystem::create_directory(folder);
             ::chmod(folder.c_str(), 0755);
         },
         "its mode is 0755, not 0700"},
        {"a link to elsewhere",
         [](const std::filesystem::path& folder) {
             // The link points at an existing folder, yet the expected reason is that it is not a
             // folder, so the link itself is what gets checked.
             std::filesystem::create_directory_symlink(folder.parent_path(), folder);
         },
         "it is not a folder"},
        {"a file", [](const std::filesystem::path& folder) { std::ofstream(folder) << "x"; },
         "it is not a folder"},
        {"another user's",
         [](const std::filesystem::path& folder) {
             std::filesystem::create_directory(folder);
             ::chmod(folder.c_str(), 0700);
             if (::geteuid() == 0) {
                 // As root, gives the folder a different uid and gid, so its owner is not the
                 // effective user.
                 EXPECT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
             }
         },
         "it belongs to another user"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (std::string(c.what) == "another user's" && ::geteuid() != 0) {
            continue;  // only the superuser can give a folder away
        }
        ScratchFolder scratch;
        // TMPDIR is pointed at this folder, and the planted entry sits at the exact per-user name
        // RuntimeFolder looks for there.
        const std::filesystem::path shared = scratch.Path() / "tmp";
        std::filesystem::create_directory(shared);
        const std::filesystem::path planted = shared / ("tonarch-" + std::to_string(::geteuid()));
        c.make(planted);
        ScopedEnvironment environment;
        environment.Set("TMPDIR", shared.string());
        environment.Set("XDG_RUNTIME_DIR", std::nullopt);
        environment.Set("XDG_CACHE_HOME", (scratch.Path() / "cache").string());
        std::string refusal;
        const std::filesystem::path chosen = RuntimeFolder(&refusal);
        // With the shared choice refused and XDG_RUNTIME_DIR unset, the folder falls back to
        // tonarch/run under XDG_CACHE_HOME, made 0700.
        EXPECT_EQ(chosen, scratch.Path() / "cache" / "tonarch" / "run");
        EXPECT_EQ(ModeOf(chosen), 0700u);
        // The message must name the refused path, the reason, and the folder used instead.
        EXPECT_NE(refusal.find(planted.string()), std::string::npos) << refusal;
        EXPECT_NE(refusal.find(c.says), std::string::npos) << refusal;
        EXPECT_NE(refusal.find(chosen.string() + " is used instead"), std::string::npos) << refusal;
    }
}

// EnsureFolder creates missing parents and succeeds again on an existing folder. It fails for an
// existing file, a path below a file and an empty path.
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
