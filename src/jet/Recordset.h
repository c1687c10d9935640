// A recordset: the rows of a table, linked table, saved query or SELECT.
// Snapshot = read-only copy; dynaset = rows that can be edited and added
// when the source is a single table or linked table.
#pragma once

#include "jet/JetError.h"

#include <QString>
#include <QVariant>

namespace jet {

// Field types with DAO's numbers.
enum class FieldType {
  Boolean = 1, Byte = 2, Integer = 3, Long = 4, Currency = 5,
  Single = 6, Double = 7, Date = 8, Text = 10, Memo = 12,
};

class Recordset {
 public:
  virtual ~Recordset() = default;

  virtual int fieldCount() const = 0;
  virtual QString fieldName(int index) const = 0;         // 0-based
  virtual FieldType fieldType(int index) const = 0;
  virtual int fieldIndex(const QString& name) const = 0;  // -1 when absent; case-insensitive

  virtual bool bof() const = 0;
  virtual bool eof() const = 0;
  virtual Error moveFirst() = 0;
  virtual Error moveLast() = 0;
  virtual Error moveNext() = 0;
  virtual long long recordCount() const = 0;  // all rows of the recordset

  // Value of a field of the current row; a null is an invalid QVariant.
  // 3265 for an unknown name, 3021 when there is no current row.
  virtual QVariant value(int index, Error& err) const = 0;
  virtual QVariant value(const QString& name, Error& err) const = 0;

  // Editing (dynaset on a table or linked table only; otherwise 3027).
  virtual Error addNew() = 0;
  virtual Error edit() = 0;
  virtual Error setValue(const QString& name, const QVariant& value) = 0;  // 3265 unknown name
  virtual Error update() = 0;
  virtual void cancelUpdate() = 0;

  virtual void close() = 0;
};

}  // namespace jet
