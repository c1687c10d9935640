// The recordset of the engine layer: the rows of a SELECT read into memory
// when it is opened (snapshot and dynaset alike), with field names and
// types; a dynaset over one table or link also writes added and edited rows
// back by rowid.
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

  bool bof() const override { return m_rows.isEmpty() || m_pos < 0; }
  bool eof() const override { return m_rows.isEmpty() || m_pos >= m_rows.size(); }
  Error moveFirst() override;
  Error moveLast() override;
  Error moveNext() override;
  long long recordCount() const override { return m_rows.size(); }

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

  std::shared_ptr<Connection> m_connection;
  QStringList m_names;
  QVector<FieldType> m_types;
  QVector<QVector<QVariant>> m_rows;
  QVector<qlonglong> m_rowids;  // dynaset over one table: rowid of each row
  int m_pos = 0;
  bool m_editable = false;
  QString m_targetName;  // table or link written by edits
  QVector<TargetColumn> m_targetColumns;
  EditMode m_mode = EditMode::None;
  QVector<std::pair<int, QVariant>> m_pending;  // target column index -> stored value
  bool m_closed = false;
};

}  // namespace jet
