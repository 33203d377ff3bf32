/*
 * Keeps one parsed copy of the settings file in memory and keeps it in step with the disk for many
 * threads and processes. Every public operation runs inside Run, which holds the mutex, clears
 * lastError_, gathers problem reports in a list and gives them to the reporter only after
 * unlocking. Reads call RefreshLocked, which reparses the file only when its identity changed.
 * Changes go through CommitLocked, which takes the flock, rereads, applies the change to a copy,
 * sets a damaged file aside, replaces the file atomically and then adopts the new tree and
 * identity.
 */
#include "platform/settings/SettingsStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <utility>

#include "platform/files/Folders.h"
#include "platform/settings/SettingsFile.h"

namespace tonarch {

namespace {

// More would bury the first lines of a badly broken file in a long report.
constexpr std::size_t kMaxReportedLines = 20;

// The default reporter: each problem becomes one line on stderr behind a fixed prefix.
void WriteToStandardError(const std::string& message) {
    std::fprintf(stderr, "tonarch settings: %s\n", message.c_str());
}

// Appends to the whole file name instead of replacing its extension: "settings.conf" with ".lock"
// gives "settings.conf.lock", not "settings.lock".
std::filesystem::path WithSuffix(const std::filesystem::path& file, const char* suffix) {
    return std::filesystem::path(file.string() + suffix);
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Reads errno, so it must be built right after the system call that failed.
std::string SystemError(const std::string& what, const std::filesystem::path& file) {
    return what + " " + file.string() + ": " + std::strerror(errno);
}

// An exclusive flock on the lock file beside the settings, held while the object lives. The
// settings file itself cannot carry the lock: every write replaces it with a new file.
class FileLock {
public:
    // Creates the lock file when needed and blocks until the exclusive lock is held; a wait cut
    // short by a signal (EINTR) simply starts again. O_CLOEXEC keeps the descriptor, and so the
    // lock, out of programs started by exec.
    bool Acquire(const std::filesystem::path& lockFile, std::string& error) {
        fd_.Reset(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
        if (!fd_.IsOpen()) {
            error = SystemError("cannot open the lock file", lockFile);
            return false;
        }
        while (::flock(fd_.Get(), LOCK_EX) != 0) {
            if (errno != EINTR) {
                error = SystemError("cannot lock", lockFile);
                return false;
            }
        }
        return true;
    }

private:
    UniqueFd fd_;  // closing it releases the lock
};

}  // namespace

SettingsStore::SettingsStore(std::filesystem::path file)
    : path_(std::move(file)), reporter_(WriteToStandardError) {}

std::filesystem::path SettingsStore::DefaultPath() {
    const char* file = std::getenv("TONARCH_SETTINGS");
    if (file != nullptr && *file != '\0') {
        return std::filesystem::path(file);
    }
    return ConfigFolder() / "settings.conf";
}

// Body gets the report list and returns the Result; a std::exception thrown from it becomes
// lastError_, one more report and the failure value. Because lastError_ is cleared before the body
// runs, a call that succeeds leaves it empty.
template <typename Result, typename Body>
Result SettingsStore::Run(Result failure, Body&& body) {
    Reports reports;
    std::function<void(const std::string&)> reporter;
    Result result = failure;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        try {
            // The reporter is copied under the lock, so a SetErrorReporter from another thread
            // affects only later calls, never reports that are already being delivered.
            reporter = reporter_;
            lastError_.clear();
            result = body(reports);
        } catch (const std::exception& exception) {
            lastError_ = std::string("settings store failed: ") + exception.what();
            reports.push_back(lastError_);
            result = failure;
        }
    }
    // Outside the lock, so that a reporter may use the store.
    for (const std::string& report : reports) {
        try {
            if (reporter) {
                reporter(report);
            }
        } catch (...) {
            // A failing reporter must not turn a finished operation into a failure.
        }
    }
    return result;
}

// The copy of the old file is dropped so the next call reads the new one, and lastLoadProblem_ is
// cleared so a problem with the new file is reported even when its text matches an earlier one.
void SettingsStore::SetPath(std::filesystem::path file) {
    std::lock_guard<std::mutex> lock(mutex_);
    path_ = std::move(file);
    ForgetLocked();
    lastLoadProblem_.clear();
}

std::filesystem::path SettingsStore::Path() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return path_;
}

std::string SettingsStore::LastError() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lastError_;
}

void SettingsStore::SetErrorReporter(std::function<void(const std::string&)> reporter) {
    std::lock_guard<std::mutex> lock(mutex_);
    reporter_ = std::move(reporter);
}

// Needs mutex_ held. With loaded_ false the next RefreshLocked reads the file again; resetting
// loadedFile_ lets go of the old inode.
void SettingsStore::ForgetLocked() {
    tree_ = SettingsTree();
    loaded_ = false;
    loadedIdentity_ = FileIdentity();
    loadedFile_.Reset();
    damagedText_.reset();
}

// Sets lastError_ but adds no report: a bad key path is the caller's mistake, not a problem with
// the file.
std::optional<SettingsTree::KeyPath> SettingsStore::SplitKeyLocked(std::string_view key) {
    std::optional<SettingsTree::KeyPath> path = SettingsTree::SplitKeyPath(key);
    if (!path) {
        lastError_ = "not a valid key path: " + Quoted(key);
    }
    return path;
}

// Returns false so callers can return its result directly. When two calls in a row fail with the
// same message, only the first adds a report.
bool SettingsStore::LoadFailedLocked(std::string problem, Reports& reports) {
    if (problem != lastLoadProblem_) {
        reports.push_back(problem);
        lastLoadProblem_ = std::move(problem);
    }
    return false;
}

// Returns false only when the file exists but cannot be read; tree_ then keeps the previous copy,
// empty if nothing was ever loaded. Readers ignore the result and answer from that copy.
bool SettingsStore::RefreshLocked(Reports& reports) {
    struct stat status {};
    if (::stat(path_.c_str(), &status) != 0) {
        if (errno != ENOENT) {
            return LoadFailedLocked(SystemError("cannot read", path_), reports);
        }
        // Resets only when the file has newly gone missing or nothing is loaded yet; a file that
        // stays missing keeps its empty tree without further work.
        if (!loaded_ || loadedIdentity_.exists) {
            ForgetLocked();  // a missing file holds no settings
            loaded_ = true;
        }
        lastLoadProblem_.clear();
        return true;
    }
    // A stat by path is the cheap check; the file is opened and parsed only when its identity
    // differs from that of the loaded copy.
    if (loaded_ && FileIdentity::Of(status) == loadedIdentity_) {
        return true;
    }

    // The identity comes from fstat on the opened descriptor, not from the earlier stat, because
    // the path may have been replaced in between and the identity must describe the file actually
    // read.
    UniqueFd file(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat opened {};
    if (!file.IsOpen() || ::fstat(file.Get(), &opened) != 0) {
        return LoadFailedLocked(SystemError("cannot read", path_), reports);
    }
    // A directory or device at the path counts as a load failure, not as an empty file.
    if (!S_ISREG(opened.st_mode)) {
        return LoadFailedLocked("cannot read " + path_.string() + ": not a regular file", reports);
    }
    // The identity is taken before reading: a change made while reading then shows at the next
    // comparison instead of hiding behind the identity of the newer version.
    std::string error;
    std::optional<std::string> text = ReadWholeFile(file.Get(), kMaxFileBytes, error);
    if (!text) {
        return LoadFailedLocked("cannot read " + path_.string() + ": " + error, reports);
    }

    // Parsing never fails as a whole: the lines that parsed become the new tree, even when other
    // lines were damaged.
    ParsedSettings parsed = ParseSettingsFile(*text);
    tree_ = std::move(parsed.tree);
    loaded_ = true;
    loadedIdentity_ = FileIdentity::Of(opened);
    // Holding the descriptor open keeps the inode in use, so its number cannot pass to a later
    // file that would then look unchanged.
    loadedFile_ = std::move(file);
    lastLoadProblem_.clear();
    damagedText_.reset();
    // With 25 damaged lines the reports are the summary, the first 20 lines with their numbers,
    // then "and 5 more damaged line(s)".
    if (!parsed.problems.empty()) {
        damagedText_ = std::move(*text);
        reports.push_back(path_.string() +
                          " is damaged: " + std::to_string(parsed.problems.size()) +
                          " line(s) ignored, the other values are used; before it is next written "
                          "it is copied to " +
                          WithSuffix(path_, ".damaged").string());
        for (std::size_t i = 0; i < parsed.problems.size() && i < kMaxReportedLines; ++i) {
            reports.push_back(path_.string() + ":" + std::to_string(parsed.problems[i].line) +
                              ": " + parsed.problems[i].message);
        }
        if (parsed.problems.size() > kMaxReportedLines) {
            reports.push_back(path_.string() + ": and " +
                              std::to_string(parsed.problems.size() - kMaxReportedLines) +
                              " more damaged line(s)");
        }
    }
    return true;
}

// The damaged text is cleared only after it was written, so one copy is made per damaged load, and
// a failed copy blocks every rewrite so the lines that did not parse are not lost.
bool SettingsStore::SaveDamagedCopyLocked(Reports& reports) {
    const std::filesystem::path copy = WithSuffix(path_, ".damaged");
    std::string error;
    if (!ReplaceFileAtomically(copy, *damagedText_, error)) {
        lastError_ =
            "cannot keep a copy of the damaged settings, so they are not rewritten: " + error;
        reports.push_back(lastError_);
        return false;
    }
    reports.push_back("kept a copy of the damaged " + path_.string() + " as " + copy.string());
    damagedText_.reset();
    return true;
}

// The steps run in this order: folder, lock, reread, change on a copy, size check, damaged copy,
// replace. tree_ is replaced only after the file is, so any failure leaves memory matching the
// disk. A change that returns Failed sets lastError_ itself.
bool SettingsStore::CommitLocked(const std::function<Change(SettingsTree&)>& change,
                                 Reports& reports) {
    const std::filesystem::path folder = path_.parent_path();
    if (!folder.empty() && !EnsureFolder(folder)) {
        lastError_ = "cannot create the folder " + folder.string();
        reports.push_back(lastError_);
        return false;
    }
    FileLock lock;
    std::string error;
    if (!lock.Acquire(WithSuffix(path_, ".lock"), error)) {
        lastError_ = error;
        reports.push_back(error);
        return false;
    }
    // Another process may have written since this one last looked; its values must survive.
    if (!RefreshLocked(reports)) {
        // RefreshLocked fails only through LoadFailedLocked, so lastLoadProblem_ holds the reason
        // here; its report is not repeated.
        lastError_ = lastLoadProblem_ + "; not writing over it";
        return false;
    }

    SettingsTree next = tree_;
    switch (change(next)) {
        case Change::Failed:
            return false;
        case Change::Unchanged:
            return true;
        case Change::Changed:
            break;
    }
    // The size is checked after formatting and before anything is written, so an oversized tree
    // reaches neither the file nor the damaged copy.
    const std::string text = WriteSettingsFile(next);
    if (text.size() > kMaxFileBytes) {
        lastError_ = "the settings would grow beyond " + std::to_string(kMaxFileBytes) + " bytes";
        return false;
    }
    if (damagedText_ && !SaveDamagedCopyLocked(reports)) {
        return false;
    }
    std::optional<UniqueFd> written = ReplaceFileAtomically(path_, text, error);
    if (!written) {
        lastError_ = error;
        reports.push_back(error);
        return false;
    }
    tree_ = std::move(next);
    struct stat status {};
    // Taking the identity of the file just written keeps the next RefreshLocked from reparsing
    // this process's own write.
    if (::fstat(written->Get(), &status) == 0) {
        loadedIdentity_ = FileIdentity::Of(status);
        loadedFile_ = std::move(*written);
    } else {
        // tree_ already holds the new values; only the identity is unknown, so the next call reads
        // the file again to learn it.
        loaded_ = false;  // read it back next time rather than trust an unknown identity
    }
    return true;
}

bool SettingsStore::CreateKey(std::string_view key) {
    return Run(false, [&](Reports& reports) {
        const std::optional<SettingsTree::KeyPath> path = SplitKeyLocked(key);
        if (!path) {
            return false;
        }
        // The result is not checked: when the file cannot be read, CommitLocked rereads under the
        // lock and refuses to write.
        RefreshLocked(reports);
        if (tree_.KeyExists(*path)) {
            return true;
        }
        return CommitLocked(
            [&](SettingsTree& tree) {
                return tree.CreateKey(*path) ? Change::Changed : Change::Unchanged;
            },
            reports);
    });
}

bool SettingsStore::KeyExists(std::string_view key) {
    return Run(false, [&](Reports& reports) {
        const std::optional<SettingsTree::KeyPath> path = SplitKeyLocked(key);
        if (!path) {
            return false;
        }
        // When the file cannot be read, the answer comes from the last copy that was loaded.
        RefreshLocked(reports);
        return tree_.KeyExists(*path);
    });
}

std::optional<SettingValue> SettingsStore::Read(std::string_view key, std::string_view name) {
    return Run(std::optional<SettingValue>(), [&](Reports& reports) -> std::optional<SettingValue> {
        const std::optional<SettingsTree::KeyPath> path = SplitKeyLocked(key);
        if (!path) {
            return std::nullopt;
        }
        RefreshLocked(reports);
        if (const SettingValue* value = tree_.Find(*path, name)) {
            return *value;
        }
        // The two messages tell a missing key from a missing value in a key that exists.
        lastError_ = tree_.KeyExists(*path) ? "no value " + Quoted(name) + " in key " + Quoted(key)
                                            : "no key " + Quoted(key);
        return std::nullopt;
    });
}

bool SettingsStore::Write(std::string_view key, std::string_view name, const SettingValue& value) {
    return Run(false, [&](Reports& reports) {
        const std::optional<SettingsTree::KeyPath> path = SplitKeyLocked(key);
        if (!path) {
            return false;
        }
        // The root is refused before the file is touched; SettingsTree::Set would create nothing
        // there and report no change.
        if (path->empty()) {
            lastError_ = "a value must be written in a key, not at the root";
            return false;
        }
        if (!SettingsTree::IsValidValueName(name)) {
            lastError_ = "the value name is too long";
            return false;
        }
        RefreshLocked(reports);
        const SettingValue* current = tree_.Find(*path, name);
        // An equal value already stored means success without creating the folder, taking the lock
        // or rewriting the file.
        if (current != nullptr && *current == value) {
            return true;
        }
        return CommitLocked(
            [&](SettingsTree& tree) {
                return tree.Set(*path, name, value) ? Change::Changed : Change::Unchanged;
            },
            reports);
    });
}

bool SettingsStore::DeleteValue(std::string_view key, std::string_view name) {
    return Run(false, [&](Reports& reports) {
        const std::optional<SettingsTree::KeyPath> path = SplitKeyLocked(key);
        if (!path) {
            return false;
        }
        const std::string missing = "no value " + Quoted(name) + " in key " + Quoted(key);
        // Deleting what is not there need not create the folder and lock file.
        if (RefreshLocked(reports) && tree_.Find(*path, name) == nullptr) {
            lastError_ = missing;
            return false;
        }
        return CommitLocked(
            [&](SettingsTree& tree) {
                // Checked again after the locked reread, since another process may have deleted
                // the value in between.
                if (tree.DeleteValue(*path, name)) {
                    return Change::Changed;
                }
                lastError_ = missing;
                return Change::Failed;
            },
            reports);
    });
}

bool SettingsStore::DeleteKey(std::string_view key) {
    return Run(false, [&](Reports& reports) {
        const std::optional<SettingsTree::KeyPath> path = SplitKeyLocked(key);
        if (!path) {
            return false;
        }
        if (path->empty()) {
            lastError_ = "the root key cannot be deleted";
            return false;
        }
        // As in DeleteValue, only a successful reread can settle that the key is missing; a failed
        // one falls through to CommitLocked.
        if (RefreshLocked(reports) && !tree_.KeyExists(*path)) {
            lastError_ = "no key " + Quoted(key);
            return false;
        }
        return CommitLocked(
            [&](SettingsTree& tree) {
                if (tree.DeleteKey(*path)) {
                    return Change::Changed;
                }
                lastError_ = "no key " + Quoted(key);
                return Change::Failed;
            },
            reports);
    });
}

std::vector<std::string> SettingsStore::ValueNames(std::string_view key) {
    return Run(std::vector<std::string>(), [&](Reports& reports) {
        const std::optional<SettingsTree::KeyPath> path = SplitKeyLocked(key);
        if (!path) {
            return std::vector<std::string>();
        }
        RefreshLocked(reports);
        // A missing key sets lastError_ yet the call still returns the empty list, so only
        // LastError() tells it apart from a key with no values.
        if (!tree_.KeyExists(*path)) {
            lastError_ = "no key " + Quoted(key);
        }
        return tree_.ValueNames(*path);
    });
}

std::vector<std::string> SettingsStore::SubkeyNames(std::string_view key) {
    return Run(std::vector<std::string>(), [&](Reports& reports) {
        const std::optional<SettingsTree::KeyPath> path = SplitKeyLocked(key);
        if (!path) {
            return std::vector<std::string>();
        }
        RefreshLocked(reports);
        // The root always exists, so the empty path lists the top-level keys.
        if (!tree_.KeyExists(*path)) {
            lastError_ = "no key " + Quoted(key);
        }
        return tree_.SubkeyNames(*path);
    });
}

SettingsStore& GetSettingsStore() {
    // Never destroyed: other objects that live until the process ends still read their options.
    static SettingsStore* const store = new SettingsStore(SettingsStore::DefaultPath());
    return *store;
}

void SetSettingsStorePath(std::filesystem::path file) {
    GetSettingsStore().SetPath(std::move(file));
}

}  // namespace tonarch
