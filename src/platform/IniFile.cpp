// INI file access with Windows profile semantics on CP932 files.
//
// The file is handled as a list of raw byte lines so that a write re-emits
// every untouched line byte for byte. Names are decoded for comparison; a
// value is trimmed and cut on its CP932 bytes before it is decoded. Bytes
// that matter for the layout (LF, CR, "=", blanks, quotes) never occur as
// the second byte of a CP932 double-byte character, so splitting on them
// is safe; "[" and "]" may, so section headers are parsed on decoded text.
#include "platform/IniFile.h"

#include <QFile>
#include <QList>
#include <QSaveFile>

#include <optional>

#include "platform/Cp932.h"

namespace rv {

namespace {

struct Lines {
  QList<QByteArray> lines;  // without line ends
  QByteArray eol = "\n";  // CRLF when the file already uses it
};

// Reads the file as lines; nullopt when it does not exist, `ok` false when
// it exists but cannot be read.
std::optional<Lines> readLines(const QString& filePath, bool* ok = nullptr) {
  if (ok) *ok = true;
  QFile file(filePath);
  if (!file.exists()) return std::nullopt;
  if (!file.open(QIODevice::ReadOnly)) {
    if (ok) *ok = false;
    return std::nullopt;
  }
  const QByteArray all = file.readAll();
  Lines result;
  result.lines = all.split('\n');
  if (all.endsWith('\n')) result.lines.removeLast();
  if (all.isEmpty()) result.lines.clear();
  bool crlf = false;
  for (QByteArray& line : result.lines) {
    if (line.endsWith('\r')) {
      line.chop(1);
      crlf = true;
    }
  }
  if (crlf) result.eol = "\r\n";
  return result;
}

QByteArray trimBlanks(const QByteArray& bytes) {
  qsizetype start = 0;
  qsizetype end = bytes.size();
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (start < end && blank(bytes.at(start))) ++start;
  while (end > start && blank(bytes.at(end - 1))) --end;
  return bytes.mid(start, end - start);
}

// The section name of a header line, or nullopt when the line is no header.
std::optional<QString> sectionOf(const QByteArray& line) {
  const QByteArray t = trimBlanks(line);
  if (!t.startsWith('[')) return std::nullopt;
  const QString text = fromCp932(t);
  const qsizetype close = text.indexOf(QLatin1Char(']'));
  if (close < 0) return std::nullopt;
  return text.mid(1, close - 1).trimmed();
}

bool isComment(const QByteArray& line) { return trimBlanks(line).startsWith(';'); }

// The key name of a "key=value" line and the byte offset of its "=".
std::optional<std::pair<QString, qsizetype>> keyOf(const QByteArray& line) {
  if (isComment(line)) return std::nullopt;
  const qsizetype eq = line.indexOf('=');
  if (eq < 0) return std::nullopt;
  return std::make_pair(fromCp932(trimBlanks(line.left(eq))), eq);
}

bool sameName(const QString& a, const QString& b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Raw value bytes of the key (trimmed, quotes dropped), nullopt when missing.
std::optional<QByteArray> rawValue(const QString& section, const QString& key,
                                   const QString& filePath) {
  const std::optional<Lines> file = readLines(filePath);
  if (!file) return std::nullopt;
  bool inSection = false;
  for (const QByteArray& line : file->lines) {
    if (const std::optional<QString> name = sectionOf(line)) {
      if (inSection) break;  // only the first matching section counts
      inSection = sameName(*name, section.trimmed());
      continue;
    }
    if (!inSection) continue;
    const auto k = keyOf(line);
    if (!k || !sameName(k->first, key.trimmed())) continue;
    QByteArray value = trimBlanks(line.mid(k->second + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
      value = value.mid(1, value.size() - 2);
    return value;
  }
  return std::nullopt;
}

}  // namespace

QString iniReadString(const QString& section, const QString& key, const QString& defaultValue,
                      const QString& filePath) {
  const std::optional<QByteArray> value = rawValue(section, key, filePath);
  const QByteArray bytes = value ? *value : toCp932(defaultValue);
  return fromCp932(cutCp932(bytes, kIniMaxValueBytes));
}

int iniReadInt(const QString& section, const QString& key, int defaultValue,
               const QString& filePath) {
  const std::optional<QByteArray> value = rawValue(section, key, filePath);
  if (!value || value->isEmpty()) return defaultValue;
  const QByteArray& s = *value;
  qsizetype i = 0;
  while (i < s.size() && (s.at(i) == ' ' || s.at(i) == '\t')) ++i;
  bool negative = false;
  if (i < s.size() && (s.at(i) == '+' || s.at(i) == '-')) {
    negative = s.at(i) == '-';
    ++i;
  }
  unsigned base = 10;
  if (i + 1 < s.size() && s.at(i) == '0') {
    const char p = static_cast<char>(s.at(i + 1) | 0x20);
    if (p == 'x') base = 16;
    if (p == 'o') base = 8;
    if (p == 'b') base = 2;
    if (base != 10) i += 2;
  }
  quint32 result = 0;
  for (; i < s.size(); ++i) {
    const char c = s.at(i);
    unsigned digit;
    if (c >= '0' && c <= '9')
      digit = static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f')
      digit = static_cast<unsigned>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F')
      digit = static_cast<unsigned>(c - 'A' + 10);
    else
      break;
    if (digit >= base) break;
    result = result * base + digit;
  }
  if (negative) result = 0u - result;
  return static_cast<int>(result);
}

bool iniWriteString(const QString& section, const QString& key, const QString& value,
                    const QString& filePath) {
  bool readable = true;
  std::optional<Lines> existing = readLines(filePath, &readable);
  if (!readable) return false;
  Lines file = existing ? *existing : Lines{};

  QString safeValue = value;
  safeValue.replace(QLatin1Char('\r'), QLatin1Char(' '));
  safeValue.replace(QLatin1Char('\n'), QLatin1Char(' '));
  const QString sectionName = section.trimmed();
  const QString keyName = key.trimmed();
  const QByteArray keyLine = toCp932(keyName) + '=' + toCp932(safeValue);

  // Find the first matching section, its key line and its last non-blank line.
  qsizetype sectionLine = -1;
  qsizetype lastContent = -1;
  qsizetype keyIndex = -1;
  for (qsizetype i = 0; i < file.lines.size(); ++i) {
    const QByteArray& line = file.lines.at(i);
    if (const std::optional<QString> name = sectionOf(line)) {
      if (sectionLine >= 0) break;
      if (sameName(*name, sectionName)) {
        sectionLine = i;
        lastContent = i;
      }
      continue;
    }
    if (sectionLine < 0) continue;
    if (!trimBlanks(line).isEmpty()) lastContent = i;
    if (keyIndex < 0) {
      const auto k = keyOf(line);
      if (k && sameName(k->first, keyName)) keyIndex = i;
    }
  }

  if (keyIndex >= 0) {
    // Keep the key's spelling and any blanks before "=" as they stand.
    const QByteArray& old = file.lines.at(keyIndex);
    file.lines[keyIndex] = old.left(old.indexOf('=') + 1) + toCp932(safeValue);
  } else if (sectionLine >= 0) {
    file.lines.insert(lastContent + 1, keyLine);
  } else {
    file.lines.append('[' + toCp932(sectionName) + ']');
    file.lines.append(keyLine);
  }

  QByteArray out;
  for (const QByteArray& line : file.lines) out += line + file.eol;

  QSaveFile save(filePath);
  if (!save.open(QIODevice::WriteOnly)) return false;
  if (save.write(out) != out.size()) {
    save.cancelWriting();
    return false;
  }
  return save.commit();
}

bool iniWriteInt(const QString& section, const QString& key, int value, const QString& filePath) {
  return iniWriteString(section, key, QString::number(value), filePath);
}

}  // namespace rv
