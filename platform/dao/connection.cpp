/*
 * Wraps one SQLite connection: opening the file, running scripts, and a cache of prepared
 * statements keyed by their SQL text. StatementUse borrows a cached statement for one use,
 * binding, stepping and reading columns. Its destructor resets the statement and clears its
 * bindings, so the next Prepare of the same text gets it fresh. Every failure ends in Throw or
 * ThrowFor. These raise DaoError, or DatabaseFull when SQLite reports a full database.
 */
#include "platform/dao/connection.h"

#include <sys/statvfs.h>

namespace altimar::dao {

namespace {
// SQLite's own page limit when none is set.
constexpr sqlite3_int64 kDefaultMaxPageCount = 1073741823;

[[noreturn]] void Throw(std::string_view operation, const char* message) {
  throw DaoError(std::string(operation) + ": " + (message ? message : "unknown SQLite error"));
}

// A write that found no room tells whether the disk or the size limit set
// on the file was full: with room left on the disk, it was the limit.
[[noreturn]] void ThrowFor(sqlite3* db, std::string_view operation, const char* message) {
  // Masking the extended code to its primary code catches SQLITE_FULL in every variant.
  if ((sqlite3_extended_errcode(db) & 0xFF) == SQLITE_FULL) {
    sqlite3_int64 limit = 0;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA max_page_count", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
      limit = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    const char* file = sqlite3_db_filename(db, "main");
    std::string folder = file ? file : "";
    // Keeps the path up to and including the last '/': "/data/a.db" gives "/data/". Without a '/',
    // npos + 1 wraps to 0, the folder is empty and "." is checked.
    folder = folder.substr(0, folder.find_last_of('/') + 1);
    struct statvfs disk {};
    const bool diskHasRoom =
        ::statvfs(folder.empty() ? "." : folder.c_str(), &disk) == 0 &&
        static_cast<std::uint64_t>(disk.f_bavail) * disk.f_frsize >= (4u << 20);
    // The limit is blamed only when one below the default was set and the disk had room.
    // Otherwise, including when statvfs fails, the message says the disk is full.
    const bool limitReached = limit > 0 && limit < kDefaultMaxPageCount && diskHasRoom;
    throw DatabaseFull(
        std::string(operation) + ": " +
            (limitReached ? "the database reached its size limit" : "the disk is full"),
        limitReached);
  }
  Throw(operation, message);
}
}  // namespace

Connection::Connection(const std::string& path, int flags, std::string_view operation) {
  const int rc = sqlite3_open_v2(path.c_str(), &db_, flags | SQLITE_OPEN_NOFOLLOW, nullptr);
  if (rc != SQLITE_OK) {
    // The handle can be set even when opening fails; its message is taken first, then it is closed
    // before throwing.
    const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    sqlite3_close(db_);
    db_ = nullptr;
    throw DaoError(std::string(operation) + " '" + path + "': " + message);
  }
}

Connection::~Connection() {
  // Cached statements are finalised before the connection is closed.
  for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
  sqlite3_close_v2(db_);
}

sqlite3_stmt* Connection::Prepare(const std::string& sql, std::string_view operation) {
  // The same text returns the same statement object, so one use must end, reset by StatementUse,
  // before another use of that text begins.
  if (auto it = statements_.find(sql); it != statements_.end()) return it->second;
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                         &statement, nullptr) != SQLITE_OK) {
    // Fail throws, so only statements that prepared successfully enter the cache.
    Fail(operation);
  }
  statements_.emplace(sql, statement);
  return statement;
}

void Connection::Exec(const std::string& sql, std::string_view operation) {
  char* message = nullptr;
  // sqlite3_exec runs every statement of a script in turn; its error text is copied before being
  // freed.
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    const std::string text = message ? message : sqlite3_errmsg(db_);
    sqlite3_free(message);
    ThrowFor(db_, operation, text.c_str());
  }
}

std::int64_t Connection::LastInsertRowid() const {
  return sqlite3_last_insert_rowid(db_);
}
std::int64_t Connection::Changes() const {
  return sqlite3_changes64(db_);
}
bool Connection::Autocommit() const {
  return sqlite3_get_autocommit(db_) != 0;
}
void Connection::Fail(std::string_view operation) const {
  ThrowFor(db_, operation, sqlite3_errmsg(db_));
}

// Resetting and clearing bindings readies the cached statement for its next use.
StatementUse::~StatementUse() {
  sqlite3_reset(s_);
  sqlite3_clear_bindings(s_);
}

void StatementUse::Bind(int parameter, const Value& value) {
  int rc = SQLITE_OK;
  if (const auto* i = std::get_if<std::int64_t>(&value)) {
    rc = sqlite3_bind_int64(s_, parameter, *i);
  } else if (const auto* d = std::get_if<double>(&value)) {
    rc = sqlite3_bind_double(s_, parameter, *d);
  } else if (const auto* s = std::get_if<std::string>(&value)) {
    // With SQLITE_STATIC, SQLite does not copy the text, so the caller's string must outlive the
    // step.
    rc = sqlite3_bind_text64(s_, parameter, s->data(), s->size(), SQLITE_STATIC, SQLITE_UTF8);
  } else {
    rc = sqlite3_bind_null(s_, parameter);
  }
  if (rc != SQLITE_OK) Throw(operation_, sqlite3_errmsg(sqlite3_db_handle(s_)));
}

void StatementUse::Bind(int parameter, std::int64_t value) {
  if (sqlite3_bind_int64(s_, parameter, value) != SQLITE_OK) {
    Throw(operation_, sqlite3_errmsg(sqlite3_db_handle(s_)));
  }
}

// True for a row and false when done; any other result code throws through ThrowFor.
bool StatementUse::Step() {
  const int rc = sqlite3_step(s_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  ThrowFor(sqlite3_db_handle(s_), operation_, sqlite3_errmsg(sqlite3_db_handle(s_)));
}

Value StatementUse::Column(int column) const {
  switch (sqlite3_column_type(s_, column)) {
    case SQLITE_INTEGER:
      return std::int64_t{sqlite3_column_int64(s_, column)};
    case SQLITE_FLOAT:
      return sqlite3_column_double(s_, column);
    case SQLITE_NULL:
      return std::monostate{};
    // TEXT and BLOB columns both come back as strings. Their length comes from
    // sqlite3_column_bytes, so embedded NULs are kept.
    default: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s_, column));
      const int bytes = sqlite3_column_bytes(s_, column);
      return std::string(text ? text : "", static_cast<std::size_t>(bytes));
    }
  }
}

}  // namespace altimar::dao
