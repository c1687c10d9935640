// table_digest FOLDER_OR_FILE...: one line per table of each database file
// ("file<TAB>table<TAB>rows<TAB>digest"), the digest covering the column
// names and declared types in order and every value of every row (rows in
// sorted order, so that it does not depend on the order rows were
// written), then the lines "file<TAB>#property<TAB>name<TAB>value" of the
// properties Subject, DeRuzSeed and DeRuzWeek. The expected lines of a
// converted VOZA folder are kept beside its test, so the conversion is
// checked against files this system's own data manager wrote.
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string text(sqlite3_stmt* st, int i) {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
  return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(st, i))) : std::string();
}

// Builds the text that stands for one value in the digest, marked by its storage class so that the
// integer 5, the real 5.0 and the text "5" hash differently: NULL is \N, an integer is "i" plus
// digits, a real is "r", a blob is "x" plus lowercase hex, and text is "t" with backslash, tab,
// newline and CR escaped, so that no value can imitate the tab between columns or the newline
// between rows.
std::string canonical(sqlite3_stmt* st, int i, bool single) {
  char buf[64];
  switch (sqlite3_column_type(st, i)) {
    case SQLITE_NULL: return "\\N";
    case SQLITE_INTEGER: return "i" + std::to_string(sqlite3_column_int64(st, i));
    case SQLITE_FLOAT:
      // A SINGLE column is narrowed to float and printed with 9 significant digits, enough to
      // round-trip a float, so doubles that round to the same float print alike; any other real
      // gets 17 digits, enough to round-trip a double.
      if (single)
        std::snprintf(buf, sizeof buf, "r%.9g", static_cast<double>(static_cast<float>(sqlite3_column_double(st, i))));
      else
        std::snprintf(buf, sizeof buf, "r%.17g", sqlite3_column_double(st, i));
      return buf;
    case SQLITE_BLOB: {
      const auto* p = static_cast<const unsigned char*>(sqlite3_column_blob(st, i));
      std::string out = "x";
      for (int k = 0; k < sqlite3_column_bytes(st, i); ++k) {
        std::snprintf(buf, sizeof buf, "%02x", p[k]);
        out += buf;
      }
      return out;
    }
    default: {
      std::string out = "t";
      for (char c : text(st, i)) {
        if (c == '\\') out += "\\\\";
        else if (c == '\t') out += "\\t";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
      }
      return out;
    }
  }
}

// Prints one file's lines and returns false when the file cannot be opened or one of its tables
// cannot be read; the file is opened read-only.
bool digestFile(const QString& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "table_digest: cannot open %s\n", path.toUtf8().constData());
    return false;
  }
  const std::string file = QFileInfo(path).fileName().toStdString();
  std::vector<std::string> tables;
  sqlite3_stmt* st = nullptr;
  // Lists the user tables in the order they were created (rowid of sqlite_master) and leaves out
  // SQLite's own tables and the _jet_ tables; the underscores are escaped because LIKE would
  // otherwise read each one as a one-character wildcard.
  sqlite3_prepare_v2(db,
                     "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE '\\_jet\\_%' ESCAPE '\\' "
                     "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid",
                     -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW) tables.push_back(text(st, 0));
  sqlite3_finalize(st);
  bool ok = true;
  for (const std::string& table : tables) {
    // Quotes the name as an SQL identifier, doubling any inner double quote, so names with spaces,
    // quotes or non-ASCII characters can be queried.
    std::string quoted = "\"";
    for (char c : table) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    quoted += "\"";
    QCryptographicHash hash(QCryptographicHash::Sha1);
    std::vector<bool> single;
    // table_info gives each column's name (column 1) and declared type (column 2) in order; both
    // are hashed before any row, so renaming or retyping a column changes the digest even when the
    // table is empty, and the SINGLE flags are kept for canonical.
    sqlite3_prepare_v2(db, ("PRAGMA table_info(" + quoted + ")").c_str(), -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
      const std::string type = text(st, 2);
      single.push_back(type == "SINGLE");
      hash.addData(QByteArray::fromStdString(text(st, 1) + " " + type + "\n"));
    }
    sqlite3_finalize(st);
    std::vector<std::string> rows;
    // A table that cannot be selected gets no output line and makes the run's result false; the
    // loop goes on with the next table.
    if (sqlite3_prepare_v2(db, ("SELECT * FROM " + quoted).c_str(), -1, &st, nullptr) != SQLITE_OK) {
      ok = false;
      continue;
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::string row;
      for (int i = 0; i < sqlite3_column_count(st); ++i) {
        if (i) row += '\t';
        // single is indexed by position, which relies on SELECT * returning the columns in
        // table_info order; a column past its end is treated as not SINGLE.
        row += canonical(st, i, i < static_cast<int>(single.size()) && single[static_cast<size_t>(i)]);
      }
      rows.push_back(std::move(row));
    }
    sqlite3_finalize(st);
    // Sorting the row texts makes the digest independent of storage order; duplicate rows are
    // kept, so they still count.
    std::sort(rows.begin(), rows.end());
    for (const std::string& r : rows) hash.addData(QByteArray::fromStdString(r + "\n"));
    std::printf("%s\t%s\t%zu\t%s\n", file.c_str(), table.c_str(), rows.size(), hash.result().toHex().constData());
  }
  // If _jet_properties is absent, the prepare fails and no property lines are printed, without
  // making the result false.
  if (sqlite3_prepare_v2(db,
                         "SELECT name, value FROM _jet_properties WHERE name IN ('Subject', 'DeRuzSeed', 'DeRuzWeek') "
                         "ORDER BY name",
                         -1, &st, nullptr) == SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW)
      std::printf("%s\t#property\t%s\t%s\n", file.c_str(), text(st, 0).c_str(), text(st, 1).c_str());
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  bool ok = true;
  for (const QString& arg : app.arguments().mid(1)) {
    if (QFileInfo(arg).isDir()) {
      for (const QFileInfo& f : QDir(arg).entryInfoList({QStringLiteral("*.mdb")}, QDir::Files, QDir::Name))
        ok = digestFile(f.absoluteFilePath()) && ok;
    } else {
      ok = digestFile(arg) && ok;
    }
  }
  // Exit code 1 when any file or table failed, 0 otherwise.
  return ok ? 0 : 1;
}
