#include "library/database/LibraryFile.h"

#include <array>
#include <system_error>

#include "platform/files/Folders.h"
#include "platform/text/Format.h"
#include "services/Logger.h"

namespace tonarch {
namespace {

namespace fs = std::filesystem;

constexpr const char* kLibraryFileName = "Library.sqlite";

// The files SQLite keeps beside a database in write-ahead mode.
constexpr std::array<const char*, 2> kCompanions = {"-wal", "-shm"};

fs::path WithSuffix(const fs::path& file, const std::string& suffix) {
    return file.parent_path() / (file.stem().string() + suffix + file.extension().string());
}

// The first free name "Library.damaged-N.sqlite" beside file.
fs::path FreeDamagedName(const fs::path& file) {
    for (int n = 1;; ++n) {
        const fs::path candidate = WithSuffix(file, Format(".damaged-%d", n));
        std::error_code error;
        if (!fs::exists(candidate, error)) {
            return candidate;
        }
    }
}

// What SQLite's quick check of the open file says: whole ("ok"); damaged (SQLite calls the file
// corrupt or no database, or the check finds faults in it); or not to be read now (another
// program holds it, no permission, an I/O error), which says nothing about the file itself.
enum class FileState { kWhole, kDamaged, kUnreadable };

FileState CheckFile(SqliteDatabase& db) {
    SqliteStatement check(db, "PRAGMA quick_check");
    if (check.IsValid() && check.Step()) {
        return check.HasRow() && check.Text(0) == "ok" ? FileState::kWhole : FileState::kDamaged;
    }
    return db.LastFailure() == SqliteFailure::kCorrupt ? FileState::kDamaged
                                                       : FileState::kUnreadable;
}

// Why a file that could not be read or written is left as it is, for the user.
std::string UnreadableText(const SqliteDatabase& db, const fs::path& file) {
    if (db.LastFailure() == SqliteFailure::kBusy) {
        return Format("the library %s is in use by another program (%s): it is left as it is",
                      file.string(), db.LastError());
    }
    return Format("the library %s cannot be used (%s): it is left as it is", file.string(),
                  db.LastError());
}

bool SetAside(const fs::path& file, LibraryOpening& opening) {
    const fs::path aside = FreeDamagedName(file);
    std::error_code error;
    fs::rename(file, aside, error);
    if (error) {
        opening.error = Format("the damaged library %s could not be set aside: %s", file.string(),
                               error.message());
        return false;
    }
    for (const char* companion : kCompanions) {
        const fs::path from = file.string() + companion;
        if (fs::exists(from, error)) {
            fs::rename(from, aside.string() + companion, error);
        }
    }
    opening.notices.push_back(
        Format("The library %s was damaged: it was set aside as %s and a new one was built.",
               file.string(), aside.string()));
    return true;
}

// With the log, a commit waits for the disk only at a checkpoint: a crash of the program loses
// no committed change, and a loss of power at worst the last ones, never the file's order.
bool SetWriteAheadLogging(SqliteDatabase& db) {
    SqliteStatement wal(db, "PRAGMA journal_mode = WAL");
    return wal.Step() && db.Execute("PRAGMA synchronous = NORMAL");
}

int SchemaVersion(SqliteDatabase& db) {
    SqliteStatement read(db, "PRAGMA user_version");
    return read.Step() && read.HasRow() ? static_cast<int>(read.Integer(0)) : -1;
}

// A copy of the database as it is, beside it, before its schema changes.
bool CopyBeforeMigration(SqliteDatabase& db, const fs::path& file, int version, int newest,
                         LibraryOpening& opening) {
    const fs::path copy = WithSuffix(file, Format(".before-v%d", version + 1));
    std::error_code error;
    fs::remove(copy, error);
    SqliteStatement vacuum(db, "VACUUM INTO ?1");
    if (!vacuum.Bind(1, copy.string()).Run()) {
        opening.error = Format(
            "no copy of the library could be set aside before its schema "
            "changed: %s",
            db.LastError());
        return false;
    }
    opening.notices.push_back(
        Format("The library's schema was brought from version %d to %d; the old file was kept "
               "as %s.",
               version, newest, copy.string()));
    return true;
}

bool Migrate(SqliteDatabase& db, const LibraryMigration& migration) {
    SqliteTransaction transaction(db);
    // The version is the program's own number, never outside text.
    const std::string setVersion = Format("PRAGMA user_version = %d", migration.version);
    return transaction.IsBegun() && db.Execute(migration.sql) && db.Execute(setVersion.c_str()) &&
           transaction.Commit();
}

LibraryOpening OpenChecked(SqliteDatabase& db, const fs::path& file,
                           std::span<const LibraryMigration> migrations) {
    LibraryOpening opening;
    if (!file.parent_path().empty() && !EnsureFolder(file.parent_path())) {
        opening.error = Format("the folder %s cannot be made", file.parent_path().string());
        return opening;
    }
    if (!db.Open(file)) {
        opening.error = UnreadableText(db, file);
        return opening;
    }
    // Only a file SQLite finds damaged is set aside: a locked or unreadable one may be whole.
    switch (CheckFile(db)) {
        case FileState::kWhole:
            break;
        case FileState::kUnreadable:
            opening.error = UnreadableText(db, file);
            return opening;
        case FileState::kDamaged:
            db.Close();
            if (!SetAside(file, opening)) {
                return opening;
            }
            if (!db.Open(file)) {
                opening.error = db.LastError();
                return opening;
            }
            break;
    }
    // The version is read before anything is written, so that a newer file stays untouched.
    const int version = SchemaVersion(db);
    const int newest = migrations.empty() ? 0 : migrations.back().version;
    if (version < 0) {
        opening.error = UnreadableText(db, file);
        return opening;
    }
    if (version > newest) {
        opening.error = Format(
            "the library %s has schema version %d, newer than this program's "
            "%d: it is left as it is",
            file.string(), version, newest);
        return opening;
    }
    if (!SetWriteAheadLogging(db)) {
        opening.error = UnreadableText(db, file);
        return opening;
    }
    if (version > 0 && version < newest &&
        !CopyBeforeMigration(db, file, version, newest, opening)) {
        return opening;
    }
    for (const LibraryMigration& migration : migrations) {
        if (migration.version > version && !Migrate(db, migration)) {
            opening.error = Format("the library's schema could not be brought to version %d: %s",
                                   migration.version, db.LastError());
            return opening;
        }
    }
    opening.ok = true;
    return opening;
}

}  // namespace

fs::path DefaultLibraryFile() {
    return DataFolder() / kLibraryFileName;
}

LibraryOpening OpenLibraryFile(SqliteDatabase& db, const fs::path& file,
                               std::span<const LibraryMigration> migrations) {
    LibraryOpening opening = OpenChecked(db, file, migrations);
    for (const std::string& notice : opening.notices) {
        TONARCH_LOG(kLogWarning, "%s", notice);
    }
    if (!opening.ok) {
        // Nothing may write into a library that failed its opening (a newer schema, a lock).
        db.Close();
    }
    return opening;
}

}  // namespace tonarch
