#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/AtomicFile.h"
#include "platform/settings/SettingValue.h"
#include "platform/settings/SettingsTree.h"
#include "platform/text/ExpandText.h"

namespace tonarch {

// The system's options in registry-like keys ("Software\Quillmarsh\Tonarch\Trace"), kept in a
// text file the user can edit by hand (see SettingsFile.h for its form).
//
// Every change rewrites the file atomically, under a mutex for the threads of this process and an
// flock on "<file>.lock" for other processes; the file is reread under that lock first when it
// changed on disk, so processes writing different values all keep theirs. A read rereads the file
// when its identity (inode, size, times) changed, else it uses the parsed copy.
//
// A file with lines that do not parse is reported with their line numbers; the lines that parsed
// are used, and before the first change the file is copied to "<file>.damaged".
//
// Problems with the file go to the error reporter (stderr by default: the logger cannot be used,
// it reads its own level from here). LastError() tells why the most recent call failed and is
// empty after one that succeeded. Thread-safe.
class SettingsStore {
public:
    // Nothing is read or created until the first call.
    explicit SettingsStore(std::filesystem::path file);
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // $TONARCH_SETTINGS, else settings.conf in ConfigFolder().
    static std::filesystem::path DefaultPath();

    // Points the store at another file and forgets the copy of the old one.
    void SetPath(std::filesystem::path file);
    std::filesystem::path Path() const;

    // Opens or creates the key with its parents. The empty path is the root, which always exists.
    bool CreateKey(std::string_view key);
    bool KeyExists(std::string_view key);
    // nullopt when the key or the value is missing (LastError says which).
    std::optional<SettingValue> Read(std::string_view key, std::string_view name);
    // Creates the key when needed; the root holds no values.
    bool Write(std::string_view key, std::string_view name, const SettingValue& value);
    // False when there was no such value.
    bool DeleteValue(std::string_view key, std::string_view name);
    // Deletes the key with all its subkeys. False when there was no such key.
    bool DeleteKey(std::string_view key);
    // Names as first written, in case-insensitive order; empty when the key is missing.
    std::vector<std::string> ValueNames(std::string_view key);
    std::vector<std::string> SubkeyNames(std::string_view key);

    std::string LastError() const;
    // reporter receives each problem as one line of text, outside the store's lock, so it may
    // call the store. An empty function silences reports.
    void SetErrorReporter(std::function<void(const std::string&)> reporter);

    // A file larger than this is not read, and not overwritten either.
    static constexpr std::size_t kMaxFileBytes = 16 * 1024 * 1024;

private:
    enum class Change { Failed, Unchanged, Changed };
    using Reports = std::vector<std::string>;

    template <typename Result, typename Body>
    Result Run(Result failure, Body&& body);
    std::optional<SettingsTree::KeyPath> SplitKeyLocked(std::string_view key);
    bool RefreshLocked(Reports& reports);
    bool LoadFailedLocked(std::string problem, Reports& reports);
    bool CommitLocked(const std::function<Change(SettingsTree&)>& change, Reports& reports);
    bool SaveDamagedCopyLocked(Reports& reports);
    void ForgetLocked();

    mutable std::mutex mutex_;
    std::filesystem::path path_;
    std::function<void(const std::string&)> reporter_;
    std::string lastError_;

    // The parsed copy and the version of the file it came from. loadedFile_ stays open so that
    // the inode number in loadedIdentity_ is not reused by a later version of the file.
    SettingsTree tree_;
    bool loaded_ = false;
    FileIdentity loadedIdentity_;
    UniqueFd loadedFile_;
    // The text of the loaded file when some of its lines did not parse, to be copied aside.
    std::optional<std::string> damagedText_;
    std::string lastLoadProblem_;  // so a file that stays unreadable is reported once
};

// The store of the process, on DefaultPath() unless SetSettingsStorePath chose another file.
// Never destroyed.
SettingsStore& GetSettingsStore();
void SetSettingsStorePath(std::filesystem::path file);

}  // namespace tonarch
