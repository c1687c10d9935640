// A VOZA database file opened through the raw SQLite interface, with the
// engine layer's open protocol: while the file is open this process holds a
// shared flock() on it, so that a compaction (which needs the exclusive
// lock) never swaps the file away underneath. Also a small prepared INSERT
// helper that binds values by position.
#pragma once

#include <sqlite3.h>

#include <string>
#include <string_view>
#include <vector>

namespace deruz {

class SqliteFile {
 public:
  enum class Mode { CreateNew, OpenExisting };

  SqliteFile() = default;
  ~SqliteFile();
  SqliteFile(const SqliteFile&) = delete;
  SqliteFile& operator=(const SqliteFile&) = delete;

  // Opens (or creates) the file and takes the shared lock, waiting up to
  // `lockWaitMs`. False with error() set on failure; nothing is left open.
  bool open(const std::string& path, Mode mode, int lockWaitMs = 5000);
  void close();

  sqlite3* handle() const { return m_db; }
  const std::string& path() const { return m_path; }
  const std::string& error() const { return m_error; }
  void setError(std::string text) { m_error = std::move(text); }

  // Attaches another database file under `schema`, holding the shared lock
  // on it as well.
  bool attach(const std::string& path, const std::string& schema, int lockWaitMs = 5000);

  // Runs statements without results; false with error() set on failure.
  bool exec(const std::string& sql);
  // First column of the first row as text ("" when no row or NULL).
  std::string scalar(const std::string& sql, bool* ok = nullptr);
  // All rows' first column as text.
  std::vector<std::string> column(const std::string& sql, bool* ok = nullptr);

  // Engine catalog tables (links, queries, summary properties).
  bool createCatalog();
  bool setProperty(const std::string& name, const std::string& value);
  std::string property(const std::string& name);

 private:
  sqlite3* m_db = nullptr;
  int m_lockFd = -1;
  std::vector<int> m_attachedLockFds;
  std::string m_path;
  std::string m_error;
};

// A prepared statement bound by position (1-based in order of the columns
// given); step() runs it and resets the bindings to NULL.
class Statement {
 public:
  Statement(SqliteFile& db, const std::string& sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool ok() const { return m_st != nullptr; }
  Statement& text(int i, std::string_view v);
  Statement& textOrNull(int i, std::string_view v);  // empty -> NULL
  Statement& integer(int i, long long v);
  Statement& real(int i, double v);
  Statement& null(int i);
  // Runs the statement; for queries true while a row is available.
  bool step();
  bool done() const { return m_lastRc == SQLITE_DONE || m_lastRc == SQLITE_ROW; }
  void reset();
  std::string columnText(int i) const;
  double columnReal(int i) const;
  long long columnInt(int i) const;
  bool columnIsNull(int i) const;
  sqlite3_stmt* raw() const { return m_st; }

 private:
  sqlite3_stmt* m_st = nullptr;
  int m_lastRc = SQLITE_OK;
  // Text values are copied here (one buffer per parameter, reused from row
  // to row) so that SQLite can take them without a copy of its own.
  std::vector<std::string> m_texts;
};

// INSERT INTO table (columns...) VALUES (?...) with an optional conflict
// clause ("OR IGNORE", "OR REPLACE").
std::string insertSql(const std::string& table, const std::vector<std::string>& columns,
                      const std::string& conflict = "");
std::string quoteName(const std::string& name);

}  // namespace deruz
