/*
 * Wraps one SQLite connection with its prepared statements and transactions so that nothing
 * throws: each failure answers false and leaves a message in lastError_ and a kind in
 * lastFailure_, which statements and transactions also write through friendship. Every Execute and
 * every Step first passes the gate, so an injected fault looks like a failed write. A statement or
 * transaction holds a reference to its database, which must outlive it. A transaction begins when
 * it is made and is rolled back when it ends, unless Commit succeeded.
 */
#include "library/database/SqliteDatabase.h"

#include <sqlite3.h>

#include "platform/text/Format.h"
#include "services/Logger.h"

namespace tonarch {
namespace {

// A busy file (another program writing) is waited for this long before a step fails.
constexpr int kBusyWaitMs = 2000;

}  // namespace

// Open reads busyWaitMs_, so SetBusyWait takes effect only from the next Open.
SqliteDatabase::SqliteDatabase() : busyWaitMs_(kBusyWaitMs) {}

SqliteDatabase::~SqliteDatabase() {
    Close();
}

bool SqliteDatabase::Open(const std::filesystem::path& file) {
    Close();
    // With NOMUTEX, SQLite does not serialise this connection; it must not be used from two
    // threads at once.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    // sqlite3_open_v2 can hand back a handle even when it fails, so Fail reads that handle's
    // message before Close releases it.
    if (sqlite3_open_v2(file.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        Fail("open");
        Close();
        return false;
    }
    // Extended codes are turned on here, which is why NoteFailure masks them down to the primary
    // code.
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, busyWaitMs_);
    // SQLite keeps foreign keys off on each new connection, so the schema's ON DELETE CASCADE
    // works only once this has run.
    return Execute("PRAGMA foreign_keys = ON");
}

void SqliteDatabase::Close() {
    if (db_ != nullptr) {
        // If statements are still unfinalised, close_v2 defers the real close until they are
        // finalised.
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

bool SqliteDatabase::Execute(const char* sql) {
    if (db_ == nullptr) {
        lastError_ = "the library is not open";
        lastFailure_ = SqliteFailure::kOther;
        return false;
    }
    if (!PassGate()) {
        return false;
    }
    char* message = nullptr;
    if (const int code = sqlite3_exec(db_, sql, nullptr, nullptr, &message); code != SQLITE_OK) {
        NoteFailure(code);
        // The message from sqlite3_exec is preferred; sqlite3_free ignores a null pointer.
        lastError_ = message != nullptr ? message : sqlite3_errmsg(db_);
        sqlite3_free(message);
        TONARCH_LOG(kLogWarning, "Library: %s", lastError_);
        return false;
    }
    return true;
}

std::int64_t SqliteDatabase::LastInsertId() const {
    return db_ != nullptr ? sqlite3_last_insert_rowid(db_) : 0;
}

void SqliteDatabase::NoteFailure(int code) {
    // For example, 517 (SQLITE_BUSY_SNAPSHOT) & 0xFF is 5, SQLITE_BUSY, so it counts as kBusy.
    switch (code & 0xFF) {  // the primary code under an extended one
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            lastFailure_ = SqliteFailure::kCorrupt;
            break;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            lastFailure_ = SqliteFailure::kBusy;
            break;
        default:
            lastFailure_ = SqliteFailure::kOther;
            break;
    }
}

bool SqliteDatabase::Fail(std::string_view what) {
    // With no handle at all, the failure is reported as out of memory and counts as kOther.
    NoteFailure(db_ != nullptr ? sqlite3_extended_errcode(db_) : SQLITE_NOMEM);
    lastError_ =
        Format("%s: %s", std::string(what), db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory");
    TONARCH_LOG(kLogWarning, "Library: %s", lastError_);
    return false;
}

bool SqliteDatabase::PassGate() {
    // An unset gate lets every step through.
    if (gate_ && !gate_()) {
        lastError_ = "disk I/O error (injected)";
        lastFailure_ = SqliteFailure::kOther;
        return false;
    }
    return true;
}

SqliteStatement::SqliteStatement(SqliteDatabase& db, const char* sql) : db_(db) {
    if (db.db_ == nullptr) {
        db.lastError_ = "the library is not open";
        return;
    }
    // A length of -1 reads the SQL up to its terminating nul. On failure, statement_ stays null,
    // so every Bind marks a failure and Step returns false.
    if (sqlite3_prepare_v2(db.db_, sql, -1, &statement_, nullptr) != SQLITE_OK) {
        db.Fail("prepare");
        statement_ = nullptr;
    }
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(statement_);
}

SqliteStatement& SqliteStatement::Bind(int index, std::int64_t value) {
    // A bind failure is only noted here and reported at Step, so a chain of Binds needs one check
    // at the end.
    if (statement_ == nullptr || sqlite3_bind_int64(statement_, index, value) != SQLITE_OK) {
        bindFailed_ = true;
    }
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::string_view text) {
    if (statement_ == nullptr || sqlite3_bind_text64(statement_, index, text.data(), text.size(),
                                                     SQLITE_TRANSIENT, SQLITE_UTF8) != SQLITE_OK) {
        bindFailed_ = true;
    }
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::span<const std::uint8_t> blob) {
    // An empty blob is bound as a zero-length blob, never as NULL.
    static const std::uint8_t kNothing = 0;
    // SQLite would bind a null data pointer as NULL, so an empty blob points at a real byte
    // instead.
    const void* data = blob.empty() ? &kNothing : blob.data();
    if (statement_ == nullptr ||
        sqlite3_bind_blob64(statement_, index, data, blob.size(), SQLITE_TRANSIENT) != SQLITE_OK) {
        bindFailed_ = true;
    }
    return *this;
}

SqliteStatement& SqliteStatement::BindNull(int index) {
    if (statement_ == nullptr || sqlite3_bind_null(statement_, index) != SQLITE_OK) {
        bindFailed_ = true;
    }
    return *this;
}

bool SqliteStatement::Step() {
    // Cleared first, so that after a failed step the column readers return empty values.
    hasRow_ = false;
    if (statement_ == nullptr) {
        return false;
    }
    if (bindFailed_) {
        return db_.Fail("bind");
    }
    if (!db_.PassGate()) {
        return false;
    }
    const int result = sqlite3_step(statement_);
    if (result == SQLITE_ROW) {
        hasRow_ = true;
        return true;
    }
    if (result == SQLITE_DONE) {
        return true;
    }
    db_.Fail("step");
    // Resetting after an error lets the statement be stepped again.
    sqlite3_reset(statement_);
    return false;
}

bool SqliteStatement::Run() {
    // Any rows are stepped past and dropped; this suits statements that return nothing.
    do {
        if (!Step()) {
            return false;
        }
    } while (hasRow_);
    return true;
}

void SqliteStatement::Reset() {
    hasRow_ = false;
    if (statement_ != nullptr) {
        sqlite3_reset(statement_);
    }
}

std::int64_t SqliteStatement::Integer(int column) const {
    // With no current row, 0 is returned and no column is read.
    return hasRow_ ? sqlite3_column_int64(statement_, column) : 0;
}

std::string SqliteStatement::Text(int column) const {
    if (!hasRow_) {
        return {};
    }
    const auto* text = sqlite3_column_text(statement_, column);
    // The size is taken after the text, so it is the length of the UTF-8 form; an embedded nul is
    // kept.
    const int size = sqlite3_column_bytes(statement_, column);
    return text != nullptr
               ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size))
               : std::string();
}

std::vector<std::uint8_t> SqliteStatement::Blob(int column) const {
    if (!hasRow_) {
        return {};
    }
    // A zero-length blob comes back as a null pointer, which gives an empty vector.
    const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_, column));
    const int size = sqlite3_column_bytes(statement_, column);
    return data != nullptr ? std::vector<std::uint8_t>(data, data + size)
                           : std::vector<std::uint8_t>();
}

bool SqliteStatement::IsNull(int column) const {
    return !hasRow_ || sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

SqliteTransaction::SqliteTransaction(SqliteDatabase& db) : db_(db) {
    // IMMEDIATE takes the write lock at once; a busy file is waited for, then the begin fails,
    // begun_ stays false and Commit returns false.
    begun_ = db_.Execute("BEGIN IMMEDIATE");
}

SqliteTransaction::~SqliteTransaction() {
    if (begun_ && db_.db_ != nullptr) {
        // Not through the gate: a rollback must run even when the disk refuses writes.
        sqlite3_exec(db_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

bool SqliteTransaction::Commit() {
    if (!begun_) {
        return false;
    }
    if (!db_.Execute("COMMIT")) {
        return false;
    }
    // Only after a successful COMMIT is the rollback in the destructor skipped; a failed COMMIT
    // leaves begun_ true, so the destructor still rolls back.
    begun_ = false;
    return true;
}

}  // namespace tonarch
