// Raw SQLite access with the shared-lock open protocol of the engine layer.
#include "SqliteFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace deruz {

// Closing releases the connection, the main file's flock and every flock taken by attach.
SqliteFile::~SqliteFile() { close(); }

namespace {

// Opens `path` and takes the shared flock, waiting up to `lockWaitMs` while a
// compaction holds the exclusive one. Returns the descriptor or -1.
int openLocked(const std::string& path, int flags, int lockWaitMs, std::string& error) {
  // With Mode::CreateNew the flags include O_CREAT|O_EXCL, so an existing file fails here. The
  // mode 0644 applies only to a newly created file.
  const int fd = ::open(path.c_str(), flags, 0644);
  if (fd < 0) {
    error = path + ": " + std::strerror(errno);
    return -1;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(lockWaitMs);
  // Polls the non-blocking shared lock every 100 ms and retries on EINTR. With lockWaitMs 0 the
  // deadline has already passed after the first refusal, so only one attempt is made.
  while (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) {
      error = path + ": " + std::strerror(errno);
      ::close(fd);
      return -1;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      error = path + ": the file is locked by another program (compaction in progress?)";
      ::close(fd);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return fd;
}

}  // namespace

bool SqliteFile::open(const std::string& path, Mode mode, int lockWaitMs) {
  // Reopening first drops the previous connection and locks, so a SqliteFile holds at most one
  // main file.
  close();
  m_path = path;
  m_error.clear();
  const int flags = O_RDWR | O_CLOEXEC | (mode == Mode::CreateNew ? O_CREAT | O_EXCL : 0);
  m_lockFd = openLocked(path, flags, lockWaitMs, m_error);
  if (m_lockFd < 0) return false;
  // One connection per thread: SQLite's own mutexes are not needed.
  const int rc = sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    // A failed open can still leave a handle, which carries the more specific message. Without a
    // handle, the result code is turned into text.
    m_error = path + ": " + (m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc));
    close();
    return false;
  }
  // SQLite's own lock waits use the same limit as the flock wait.
  sqlite3_busy_timeout(m_db, lockWaitMs);
  if (mode == Mode::OpenExisting) {
    // The engine layer's journal: readers of the file never block this
    // program's writes, nor its writes the readers.
    exec("PRAGMA journal_mode=WAL");
    // A file that is no SQLite database fails here, not halfway through.
    bool ok = false;
    scalar("SELECT count(*) FROM sqlite_master", &ok);
    if (!ok) {
      // The new message wraps SQLite's reason, which is taken from m_error before that field is
      // overwritten.
      const std::string why = m_error;
      close();
      m_error = path + ": not a database file of this system (" + why + ")";
      return false;
    }
  }
  return true;
}

void SqliteFile::close() {
  if (m_db) {
    // The connection closes before the descriptor, so the shared flock is held for as long as the
    // database is open.
    sqlite3_close_v2(m_db);
    m_db = nullptr;
  }
  if (m_lockFd >= 0) {
    ::close(m_lockFd);  // releases the flock
    m_lockFd = -1;
  }
  for (int fd : m_attachedLockFds) ::close(fd);
  m_attachedLockFds.clear();
}

bool SqliteFile::attach(const std::string& path, const std::string& schema, int lockWaitMs) {
  // The attached file gets its own shared flock. Its descriptor is kept until close(), even when
  // the ATTACH statement then fails.
  const int fd = openLocked(path, O_RDWR | O_CLOEXEC, lockWaitMs, m_error);
  if (fd < 0) return false;
  m_attachedLockFds.push_back(fd);
  // Single quotes in the path are doubled for the SQL string literal, e.g. o'b becomes 'o''b'.
  std::string quoted = "'";
  for (char c : path) {
    if (c == '\'') quoted += '\'';
    quoted += c;
  }
  return exec("ATTACH DATABASE " + quoted + "' AS " + quoteName(schema));
}

bool SqliteFile::exec(const std::string& sql) {
  char* msg = nullptr;
  if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &msg) != SQLITE_OK) {
    m_error = std::string(msg ? msg : "SQL error") + " [" + sql.substr(0, 200) + "]";
    sqlite3_free(msg);
    return false;
  }
  return true;
}

std::string SqliteFile::scalar(const std::string& sql, bool* ok) {
  // " LIMIT 1" is appended, so `sql` must not end in a LIMIT clause of its own. No row and a NULL
  // value both come back as "", and only `ok` tells a failure apart.
  std::vector<std::string> rows = column(sql + " LIMIT 1", ok);
  return rows.empty() ? std::string() : rows.front();
}

std::vector<std::string> SqliteFile::column(const std::string& sql, bool* ok) {
  std::vector<std::string> rows;
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(m_db, sql.c_str(), -1, &st, nullptr);
  if (rc == SQLITE_OK) {
    // Only the first column is read, and a NULL value becomes an empty string.
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      const unsigned char* v = sqlite3_column_text(st, 0);
      rows.emplace_back(v ? reinterpret_cast<const char*>(v) : "");
    }
  }
  // Success means the steps ended in SQLITE_DONE. A failed prepare leaves rc other than
  // SQLITE_DONE, so it counts as failure too.
  const bool good = rc == SQLITE_DONE;
  if (!good) m_error = std::string(sqlite3_errmsg(m_db)) + " [" + sql.substr(0, 200) + "]";
  sqlite3_finalize(st);
  if (ok) *ok = good;
  return rows;
}

bool SqliteFile::createCatalog() {
  // IF NOT EXISTS makes repeated calls harmless on a file that already has the catalog.
  return exec(
      "CREATE TABLE IF NOT EXISTS \"_jet_catalog\" (\"name\" TEXT PRIMARY KEY COLLATE NOCASE, "
      "\"kind\" TEXT NOT NULL, \"source_path\" TEXT, \"source_table\" TEXT, \"sql\" TEXT);"
      "CREATE TABLE IF NOT EXISTS \"_jet_properties\" (\"name\" TEXT PRIMARY KEY COLLATE NOCASE, "
      "\"value\" TEXT);");
}

bool SqliteFile::setProperty(const std::string& name, const std::string& value) {
  Statement st(*this, "INSERT OR REPLACE INTO \"_jet_properties\" (\"name\", \"value\") VALUES (?, ?)");
  if (!st.ok()) return false;
  st.text(1, name).text(2, value);
  // An INSERT yields no row, so step() returns false after resetting, and success rests on done().
  return st.step() || st.done();
}

std::string SqliteFile::property(const std::string& name) {
  Statement st(*this, "SELECT \"value\" FROM \"_jet_properties\" WHERE \"name\" = ?");
  if (!st.ok()) return {};
  st.text(1, name);
  // A missing name and a NULL value both give "".
  return st.step() ? st.columnText(0) : std::string();
}

Statement::Statement(SqliteFile& db, const std::string& sql) {
  if (sqlite3_prepare_v3(db.handle(), sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &m_st,
                         nullptr) != SQLITE_OK) {
    m_st = nullptr;
    return;
  }
  // Holds one buffer per parameter, so that text() can bind without SQLite making its own copy.
  m_texts.resize(static_cast<size_t>(sqlite3_bind_parameter_count(m_st)));
}

Statement::~Statement() { sqlite3_finalize(m_st); }

Statement& Statement::text(int i, std::string_view v) {
  // Parameters are 1-based, hence i - 1. SQLITE_STATIC is valid because the buffer lives in
  // m_texts until this slot is bound again or the statement is destroyed.
  std::string& buffer = m_texts[static_cast<size_t>(i - 1)];
  buffer.assign(v.data(), v.size());
  sqlite3_bind_text(m_st, i, buffer.data(), static_cast<int>(buffer.size()), SQLITE_STATIC);
  return *this;
}

Statement& Statement::textOrNull(int i, std::string_view v) {
  // An empty string is stored as NULL, never as ''.
  return v.empty() ? null(i) : text(i, v);
}

Statement& Statement::integer(int i, long long v) {
  sqlite3_bind_int64(m_st, i, v);
  return *this;
}

Statement& Statement::real(int i, double v) {
  sqlite3_bind_double(m_st, i, v);
  return *this;
}

Statement& Statement::null(int i) {
  sqlite3_bind_null(m_st, i);
  return *this;
}

bool Statement::step() {
  // Any result other than a row resets the statement and clears its bindings, ready for fresh
  // binds. After SQLITE_ROW it stays positioned for reading the columns.
  m_lastRc = sqlite3_step(m_st);
  if (m_lastRc == SQLITE_ROW) return true;
  reset();
  return false;
}

void Statement::reset() {
  sqlite3_reset(m_st);
  // Cleared bindings are NULL, so a parameter left unbound on the next use is inserted as NULL.
  sqlite3_clear_bindings(m_st);
}

std::string Statement::columnText(int i) const {
  const unsigned char* v = sqlite3_column_text(m_st, i);
  return v ? reinterpret_cast<const char*>(v) : "";
}

double Statement::columnReal(int i) const { return sqlite3_column_double(m_st, i); }
long long Statement::columnInt(int i) const { return sqlite3_column_int64(m_st, i); }
bool Statement::columnIsNull(int i) const { return sqlite3_column_type(m_st, i) == SQLITE_NULL; }

std::string quoteName(const std::string& name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string insertSql(const std::string& table, const std::vector<std::string>& columns,
                      const std::string& conflict) {
  // For example, insertSql("T", {"a", "b"}, "OR IGNORE") gives INSERT OR IGNORE INTO "T" ("a",
  // "b") VALUES (?, ?).
  std::string sql = "INSERT " + (conflict.empty() ? "" : conflict + " ") + "INTO " +
                    quoteName(table) + " (";
  std::string values;
  for (size_t i = 0; i < columns.size(); ++i) {
    if (i) {
      sql += ", ";
      values += ", ";
    }
    sql += quoteName(columns[i]);
    values += "?";
  }
  return sql + ") VALUES (" + values + ")";
}

}  // namespace deruz
