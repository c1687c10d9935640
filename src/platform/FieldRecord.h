// An ordered list of (field name, value text) pairs that carries one
// database row by column name. Names match without regard to letter case.
#pragma once

#include <QString>
#include <QVector>
#include <utility>

namespace rv {

class FieldRecord {
 public:
  int Count() const { return static_cast<int>(m_pairs.size()); }
  // Name of the pair at 1-based `position`; empty when out of range.
  QString Name(int position) const;
  // Value text for `name`; empty when absent.
  QString Value(const QString& name) const;
  // Sets the value for `name`, adding the pair at the end when absent.
  void SetValue(const QString& name, const QString& value);

 private:
  int indexOf(const QString& name) const;
  QVector<std::pair<QString, QString>> m_pairs;
};

}  // namespace rv
