// FieldRecord: an ordered name-to-text record for one database row.
#include "platform/FieldRecord.h"

namespace rv {

// A linear scan with a case-insensitive compare where the first match wins, so Value and SetValue
// act on the same pair; -1 means absent.
int FieldRecord::indexOf(const QString& name) const {
  for (int i = 0; i < m_pairs.size(); ++i)
    if (m_pairs.at(i).first.compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// Positions are 1-based: position 1 reads m_pairs[0], while 0, negatives and Count()+1 give empty
// text.
QString FieldRecord::Name(int position) const {
  if (position < 1 || position > m_pairs.size()) return QString();
  return m_pairs.at(position - 1).first;
}

QString FieldRecord::Value(const QString& name) const {
  const int i = indexOf(name);
  return i < 0 ? QString() : m_pairs.at(i).second;
}

void FieldRecord::SetValue(const QString& name, const QString& value) {
  const int i = indexOf(name);
  if (i < 0)
    m_pairs.push_back({name, value});
  else
    m_pairs[i].second = value;
}

}  // namespace rv
