#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tonarch {

// What kind of failure the last one of a connection was: the file is damaged or no database at
// all; another connection holds it (busy, locked); or anything else (no permission, a full disk,
// a statement of ours).
enum class SqliteFailure { kNone, kCorrupt, kBusy, kOther };

// One connection to an SQLite database file. SQL text comes only from the program's own
// literals: anything from outside (names, paths, tags) goes in through a statement's bound
// parameters. Nothing throws; failures are answered with false and kept as LastError.
class SqliteDatabase {
public:
    SqliteDatabase();
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // Opens (or creates) the file, with foreign keys on and a wait for a busy file.
    bool Open(const std::filesystem::path& file);
    // How long a busy file is waited for, from the next Open (tests wait for nothing).
    void SetBusyWait(int milliseconds) { busyWaitMs_ = milliseconds; }
    void Close();
    bool IsOpen() const { return db_ != nullptr; }

    // Runs SQL of the program's own that binds nothing (several statements at once).
    bool Execute(const char* sql);
    const std::string& LastError() const { return lastError_; }
    SqliteFailure LastFailure() const { return lastFailure_; }
    std::int64_t LastInsertId() const;

    // Called before each step of a statement; a false answer fails the step as a write error
    // would. Tests inject faults between statements with it.
    void SetStepGate(std::function<bool()> gate) { gate_ = std::move(gate); }

private:
    friend class SqliteStatement;
    friend class SqliteTransaction;
    bool Fail(std::string_view what);
    bool PassGate();
    void NoteFailure(int code);

    sqlite3* db_ = nullptr;
    std::string lastError_;
    SqliteFailure lastFailure_ = SqliteFailure::kNone;
    int busyWaitMs_;
    std::function<bool()> gate_;
};

// A prepared statement, finalised when it ends. Parameters are numbered from 1 as SQLite
// numbers them; columns from 0.
class SqliteStatement {
public:
    SqliteStatement(SqliteDatabase& db, const char* sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    bool IsValid() const { return statement_ != nullptr; }
    SqliteStatement& Bind(int index, std::int64_t value);
    SqliteStatement& Bind(int index, std::string_view text);
    SqliteStatement& Bind(int index, std::span<const std::uint8_t> blob);
    SqliteStatement& BindNull(int index);

    // One step: true with a row to read (HasRow) or when the statement is done; false on an
    // error (the database's LastError says which).
    bool Step();
    bool HasRow() const { return hasRow_; }
    // Steps to the end; false on an error.
    bool Run();
    // Back to the start with the bindings kept, for the next row of a loop.
    void Reset();

    std::int64_t Integer(int column) const;
    std::string Text(int column) const;
    std::vector<std::uint8_t> Blob(int column) const;
    bool IsNull(int column) const;

private:
    SqliteDatabase& db_;
    sqlite3_stmt* statement_ = nullptr;
    bool hasRow_ = false;
    bool bindFailed_ = false;
};

// Every change in a transaction: begun when made (taking the write lock at once), rolled back
// when it ends without Commit.
class SqliteTransaction {
public:
    explicit SqliteTransaction(SqliteDatabase& db);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    bool IsBegun() const { return begun_; }
    bool Commit();

private:
    SqliteDatabase& db_;
    bool begun_ = false;
};

}  // namespace tonarch
