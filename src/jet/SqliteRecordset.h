// The recordset of the engine layer: the rows of a SELECT read into memory
// (snapshot and dynaset alike), with field names and types; a dynaset over
// one table or link also writes added and edited rows back by rowid.
//
// No statement stays open between calls, so an open recordset holds no
// lock on the files. A large result is read in two steps: the first rows
// when it is opened, the rest when a move first needs them; the record
// count of a result not yet read in full comes from a count query, so an
// existence check on a large table stays cheap.
#pragma once

#include "jet/Connection.h"
#include "jet/Database.h"
#include "jet/Recordset.h"

#include <QHash>
#include <QVector>

#include <memory>

namespace jet {

class SqliteRecordset : public Recordset {
 public:
  // Runs `translation` (a Rows translation) on `connection`.
  static std::unique_ptr<SqliteRecordset> open(std::shared_ptr<Connection> connection, const Translation& translation,
                                               RecordsetType type, Error& err);

  int fieldCount() const override { return static_cast<int>(m_names.size()); }
  QString fieldName(int index) const override;
  FieldType fieldType(int index) const override;
  int fieldIndex(const QString& name) const override;

  bool bof() const override;
  bool eof() const override;
  Error moveFirst() override;
  Error moveLast() override;
  Error moveNext() override;
  long long recordCount() const override;

  QVariant value(int index, Error& err) const override;
  QVariant value(const QString& name, Error& err) const override;

  Error addNew() override;
  Error edit() override;
  Error setValue(const QString& name, const QVariant& value) override;
  Error update() override;
  void cancelUpdate() override;
  void close() override;

 private:
  struct TargetColumn {
    QString name;
    FieldType type;
    int size;
  };
  enum class EditMode { None, Add, Edit };

  // Reads rows from the start; with `limit` >= 0 at most that many, and
  // sets m_complete when no row is left.
  Error readRows(int limit) const;
  Error readAll() const;

  std::shared_ptr<Connection> m_connection;
  QString m_sql;
  bool m_withRowid = false;
  QStringList m_names;
  mutable QVector<FieldType> m_types;
  mutable QVector<bool> m_typeKnown;
  mutable QVector<QVector<QVariant>> m_rows;
  mutable QVector<qlonglong> m_rowids;  // dynaset over one table: rowid of each row
  mutable bool m_complete = false;
  mutable long long m_count = -1;       // from the count query while not complete
  int m_pos = 0;
  bool m_editable = false;
  QString m_targetName;  // table or link written by edits
  QVector<TargetColumn> m_targetColumns;
  EditMode m_mode = EditMode::None;
  QVector<std::pair<int, QVariant>> m_pending;  // target column index -> stored value
  bool m_closed = false;
};

}  // namespace jet
