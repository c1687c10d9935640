// A database file in Access (Jet 3, Jet 4 or ACE) format, read through
// libmdb: its user tables with their columns and indexes, the file's
// summary and user-defined properties, and the rows of a table streamed
// one at a time with exact values (Null apart from a zero-length text,
// dates before 1899-12-30, characters outside the BMP).
//
// Only this folder links libmdb; the engine layer never sees these files.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rv::accessimport {

// Field types of the Access format, numbered as the format numbers them.
enum class AccessType {
  Boolean = 1, Byte = 2, Integer = 3, Long = 4, Currency = 5, Single = 6,
  Double = 7, DateTime = 8, Binary = 9, Text = 10, Ole = 11, Memo = 12,
  ReplicationId = 15, Numeric = 16, Complex = 18,
};

struct AccessColumn {
  QString name;
  AccessType type = AccessType::Text;
  int textSize = 0;         // characters of a Text column
  bool autoNumber = false;  // a Long AutoNumber
  bool required = false;
};

struct AccessIndexColumn {
  QString column;
  bool descending = false;
};

struct AccessIndex {
  QString name;
  bool primary = false;
  bool unique = false;
  std::vector<AccessIndexColumn> columns;
};

struct AccessTable {
  QString name;
  std::vector<AccessColumn> columns;
  std::vector<AccessIndex> indexes;
  qint64 rowCount = 0;  // the count the file keeps for the table
};

// One value of a row, reused from row to row.
struct CellValue {
  enum class Kind : unsigned char { Null, Integer, Real, Text, Blob };
  Kind kind = Kind::Null;
  qint64 integer = 0;
  double real = 0;
  std::u16string text;  // UTF-16, as the file holds it
  QByteArray blob;
};

class AccessFile {
 public:
  // Opens `path` for reading; null with `error` set when it is no Access
  // file that libmdb can read.
  static std::unique_ptr<AccessFile> open(const QString& path, QString& error);
  ~AccessFile();
  AccessFile(const AccessFile&) = delete;
  AccessFile& operator=(const AccessFile&) = delete;

  QString path() const { return m_path; }
  QString formatName() const;  // "Jet 3", "Jet 4", "ACE"
  QStringList tableNames() const { return m_tables; }

  // The summary properties, then the user-defined ones, in file order.
  QList<QPair<QString, QString>> properties() const { return m_properties; }

  // The definition of a table; false with `error` when it cannot be read.
  bool describe(const QString& table, AccessTable& out, QString& error) const;

  // Calls `onRow` with every row of `table` in file order (stops early when
  // it returns false). `rowsRead` counts the rows handed over. False with
  // `error` when the table cannot be read to its end.
  using RowHandler = std::function<bool(const std::vector<CellValue>&)>;
  bool readRows(const QString& table, const RowHandler& onRow, qint64& rowsRead, QString& error) const;

 private:
  struct Handle;
  explicit AccessFile(QString path, std::unique_ptr<Handle> handle);
  void readCatalog();

  QString m_path;
  std::unique_ptr<Handle> m_handle;
  QStringList m_tables;
  QList<QPair<QString, QString>> m_properties;
};

// True when the file at `path` carries the Access signature.
bool isAccessFile(const QString& path);

}  // namespace rv::accessimport
