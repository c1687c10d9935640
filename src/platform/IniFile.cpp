// INI file access with Windows profile semantics on CP932 files.
//
// A file is handled as its raw bytes split into lines, so that a write
// re-emits every untouched line byte for byte. Names are decoded for
// comparison; a value is trimmed and cut on its CP932 bytes before it is
// decoded. Bytes that matter for the layout (LF, CR, "=", blanks, quotes)
// never occur as the second byte of a CP932 double-byte character, so
// splitting on them is safe; "[" and "]" may, so section headers are parsed
// on decoded text.
//
// Reads go through a process-wide cache of parsed files: a file is read and
// split into sections once and read again only when its identity on disk
// (device, inode, size, modification time) differs from the one seen when
// it was parsed. A write through this module puts what it wrote into the
// cache. File times are coarse (a clock tick, seconds on some file
// systems), so another writer could change a file without changing its
// size or time when it writes within the same tick as our read; a file
// whose modification time lies less than kRacyWindowNs before the moment it
// was read is therefore checked against its bytes at every read until it
// is older than that. A file this module has just written is not: its
// bytes are known.
#include "platform/IniFile.h"

#include "platform/DurableFile.h"

#include <QByteArrayView>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSaveFile>

#include <cstring>
#include <memory>
#include <optional>

#include <sys/stat.h>
#include <time.h>

#include "platform/Cp932.h"

namespace rv {

namespace {

constexpr qint64 kRacyWindowNs = 2'000'000'000;

// One line of a file's bytes: [begin, end) without its line end (LF, or
// CR LF), `next` where the following line starts.
struct LineSpan {
  qsizetype begin, end, next;
  bool crlf;
};

// Calls `f(const LineSpan&)` for every line of `all[from, to)`; lines split
// as QByteArray::split('\n') does, without the empty piece after a final LF.
template <typename F>
void forEachLine(const QByteArray& all, qsizetype from, qsizetype to, F f) {
  const char* data = all.constData();
  qsizetype pos = from;
  while (pos < to) {
    const void* hit = std::memchr(data + pos, '\n', static_cast<size_t>(to - pos));
    const qsizetype nl = hit ? static_cast<const char*>(hit) - data : to;
    LineSpan line{pos, nl, hit ? nl + 1 : to, false};
    if (line.end > line.begin && data[line.end - 1] == '\r') {
      --line.end;
      line.crlf = true;
    }
    f(line);
    pos = line.next;
  }
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

QByteArrayView trimBlanks(QByteArrayView bytes) {
  qsizetype start = 0;
  qsizetype end = bytes.size();
  while (start < end && isBlank(bytes.at(start))) ++start;
  while (end > start && isBlank(bytes.at(end - 1))) --end;
  return bytes.sliced(start, end - start);
}

// The section name of a header line, or nullopt when the line is no header.
std::optional<QString> sectionOf(QByteArrayView line) {
  const QByteArrayView t = trimBlanks(line);
  if (!t.startsWith('[')) return std::nullopt;
  const QString text = fromCp932(t.toByteArray());
  const qsizetype close = text.indexOf(QLatin1Char(']'));
  if (close < 0) return std::nullopt;
  return text.mid(1, close - 1).trimmed();
}

bool isComment(QByteArrayView line) { return trimBlanks(line).startsWith(';'); }

// The key name of a "key=value" line and the byte offset of its "=".
std::optional<std::pair<QString, qsizetype>> keyOf(QByteArrayView line) {
  if (isComment(line)) return std::nullopt;
  const qsizetype eq = line.indexOf('=');
  if (eq < 0) return std::nullopt;
  return std::make_pair(fromCp932(trimBlanks(line.first(eq)).toByteArray()), eq);
}

// Names compare without regard to letter case: hashed in folded form.
QString nameKey(const QString& name) { return name.trimmed().toCaseFolded(); }

// A parsed file: its bytes and, per section name, the lines of the first
// section of that name. The keys of a section are indexed when the section
// is first asked for (a shared file may hold big sections of other programs
// that this program never reads).
class ParsedIni {
 public:
  explicit ParsedIni(QByteArray content) : m_content(std::move(content)) {
    std::optional<QString> open;  // the section whose lines are being delimited
    forEachLine(m_content, 0, m_content.size(), [&](const LineSpan& line) {
      const QByteArrayView text(m_content.constData() + line.begin, line.end - line.begin);
      const QByteArrayView trimmed = trimBlanks(text);
      if (trimmed.isEmpty() || trimmed.front() != '[') return;
      const std::optional<QString> name = sectionOf(text);
      if (!name) return;
      if (open) m_sections[*open].end = line.begin;
      open.reset();
      const QString key = nameKey(*name);
      if (m_sections.contains(key)) return;  // only the first section of a name counts
      m_sections.insert(key, Section{line.next, m_content.size(), {}, false});
      open = key;
    });
  }

  const QByteArray& content() const { return m_content; }

  // Raw value bytes of the key (trimmed, quotes dropped), nullopt when missing.
  std::optional<QByteArray> value(const QString& section, const QString& key) {
    auto it = m_sections.find(nameKey(section));
    if (it == m_sections.end()) return std::nullopt;
    Section& s = *it;
    if (!s.indexed) {
      forEachLine(m_content, s.begin, s.end, [&](const LineSpan& line) {
        const QByteArrayView text(m_content.constData() + line.begin, line.end - line.begin);
        const auto k = keyOf(text);
        if (!k) return;
        const QString name = nameKey(k->first);
        if (s.keys.contains(name)) return;  // the first key of a name counts
        QByteArrayView value = trimBlanks(text.sliced(k->second + 1));
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
          value = value.sliced(1, value.size() - 2);
        s.keys.insert(name, value.toByteArray());
      });
      s.indexed = true;
    }
    auto k = s.keys.constFind(nameKey(key));
    if (k == s.keys.constEnd()) return std::nullopt;
    return *k;
  }

 private:
  struct Section {
    qsizetype begin, end;  // byte range of the section's lines after its header
    QHash<QString, QByteArray> keys;
    bool indexed;
  };
  QByteArray m_content;
  QHash<QString, Section> m_sections;
};

// What identifies a version of a file on disk.
struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  qint64 size = 0;
  qint64 modifiedNs = 0;
  bool operator==(const FileStamp&) const = default;
};

std::optional<FileStamp> stampOf(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return FileStamp{st.st_dev, st.st_ino, static_cast<qint64>(st.st_size),
                   static_cast<qint64>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

// True while a file of this stamp could still be changed within the same
// tick of the file system's clock without its time changing.
bool isRacy(const FileStamp& stamp) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const qint64 nowNs = static_cast<qint64>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
  return nowNs - stamp.modifiedNs < kRacyWindowNs;
}

struct CacheEntry {
  FileStamp stamp;
  std::shared_ptr<ParsedIni> parsed;
  bool racy = false;
};

QMutex g_cacheLock;
QHash<QString, CacheEntry>& cache() {
  static QHash<QString, CacheEntry> entries;
  return entries;
}

// Reads all bytes of a file; nullopt when it cannot be opened.
std::optional<QByteArray> readAllBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return file.readAll();
}

// The parsed file at `path`, from the cache while the file is unchanged;
// null when the file does not exist or cannot be read. Callers hold
// g_cacheLock.
std::shared_ptr<ParsedIni> parsedFile(const QString& path) {
  const QString key = QFileInfo(path).absoluteFilePath();
  const std::optional<FileStamp> stamp = stampOf(path);
  if (!stamp) {
    cache().remove(key);
    return nullptr;
  }
  auto it = cache().find(key);
  const bool sameStamp = it != cache().end() && it->stamp == *stamp;
  if (sameStamp && !it->racy) return it->parsed;
  // The stamp is taken before the bytes are read: a change made while they
  // are read gives the file a stamp that the next read does not know.
  std::optional<QByteArray> bytes = readAllBytes(path);
  if (!bytes) {
    cache().remove(key);
    return nullptr;
  }
  if (sameStamp && *bytes == it->parsed->content()) {
    it->racy = isRacy(*stamp);
    return it->parsed;
  }
  auto parsed = std::make_shared<ParsedIni>(std::move(*bytes));
  cache().insert(key, CacheEntry{*stamp, parsed, isRacy(*stamp)});
  return parsed;
}

// Raw value bytes of the key (trimmed, quotes dropped), nullopt when missing.
std::optional<QByteArray> rawValue(const QString& section, const QString& key,
                                   const QString& filePath) {
  QMutexLocker lock(&g_cacheLock);
  const std::shared_ptr<ParsedIni> file = parsedFile(filePath);
  if (!file) return std::nullopt;
  return file->value(section, key);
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

namespace {

// `all` with `key`=`value` written into `section`: the key's line changed in
// place, or a new line after the last line of the section, or a new section
// at the end of the text.
QByteArray withKeyWritten(const QByteArray& all, const QString& section, const QString& key,
                          const QString& value) {
  QString safeValue = value;
  safeValue.replace(QLatin1Char('\r'), QLatin1Char(' '));
  safeValue.replace(QLatin1Char('\n'), QLatin1Char(' '));
  const QString sectionName = section.trimmed();
  const QString keyName = key.trimmed();
  const QByteArray valueBytes = toCp932(safeValue);
  const QByteArray keyLine = toCp932(keyName) + '=' + valueBytes;

  // Find the first matching section, its key line and its last non-blank
  // line; the file keeps one kind of line end (CR LF when any line has it).
  qsizetype index = 0;
  qsizetype sectionLine = -1;
  qsizetype lastContent = -1;
  qsizetype keyIndex = -1;
  qsizetype keyEquals = -1;  // offset of the key line's "=" within the line
  bool sectionDone = false;
  bool crlf = false;
  forEachLine(all, 0, all.size(), [&](const LineSpan& span) {
    const qsizetype i = index++;
    if (span.crlf) crlf = true;
    if (sectionDone) return;
    const QByteArrayView line(all.constData() + span.begin, span.end - span.begin);
    const QByteArrayView trimmed = trimBlanks(line);
    if (!trimmed.isEmpty() && trimmed.front() == '[') {
      if (const std::optional<QString> name = sectionOf(line)) {
        if (sectionLine >= 0) {
          sectionDone = true;
        } else if (name->compare(sectionName, Qt::CaseInsensitive) == 0) {
          sectionLine = i;
          lastContent = i;
        }
        return;
      }
    }
    if (sectionLine < 0) return;
    if (!trimmed.isEmpty()) lastContent = i;
    if (keyIndex < 0) {
      const auto k = keyOf(line);
      if (k && k->first.compare(keyName, Qt::CaseInsensitive) == 0) {
        keyIndex = i;
        keyEquals = k->second;
      }
    }
  });

  const QByteArray eol = crlf ? QByteArray("\r\n") : QByteArray("\n");
  QByteArray out;
  out.reserve(all.size() + keyLine.size() + toCp932(sectionName).size() + 8);
  index = 0;
  forEachLine(all, 0, all.size(), [&](const LineSpan& span) {
    const qsizetype i = index++;
    if (i == keyIndex) {
      // Keep the key's spelling and any blanks before "=" as they stand.
      out.append(all.constData() + span.begin, keyEquals + 1);
      out.append(valueBytes);
    } else {
      out.append(all.constData() + span.begin, span.end - span.begin);
    }
    out.append(eol);
    if (keyIndex < 0 && i == lastContent) out.append(keyLine).append(eol);
  });
  if (sectionLine < 0) out.append('[' + toCp932(sectionName) + ']').append(eol).append(keyLine).append(eol);
  return out;
}

// Replaces the file with `out` (a unique temporary file synced to disk, then
// renamed over it, then the folder synced, so that a crash leaves the old or
// the new file whole) and updates the cache. Called with g_cacheLock held.
bool storeFile(const QString& filePath, QByteArray out) {
  QSaveFile save(filePath);
  if (!save.open(QIODevice::WriteOnly)) return false;
  // The new file takes the old one's mode (QSaveFile copies it); a file
  // with passwords is made owner-only before a byte of it is written.
  if (iniFileHoldsSecrets(filePath) && ::fchmod(save.handle(), S_IRUSR | S_IWUSR) != 0) {
    save.cancelWriting();
    return false;
  }
  if (save.write(out) != out.size()) {
    save.cancelWriting();
    return false;
  }
  if (!save.commit()) return false;
  syncFolderOf(filePath);
  const QString cacheKey = QFileInfo(filePath).absoluteFilePath();
  // What was just written is known byte for byte, so the entry needs no
  // check by content: another writer in the same clock tick would race with
  // this write anyway (profile writes read, change and replace the file).
  if (const std::optional<FileStamp> stamp = stampOf(filePath))
    cache().insert(cacheKey, CacheEntry{*stamp, std::make_shared<ParsedIni>(std::move(out)), false});
  else
    cache().remove(cacheKey);
  return true;
}

}  // namespace

bool iniFileHoldsSecrets(const QString& filePath) {
  const QString name = QFileInfo(filePath).fileName();
  return name.compare(QStringLiteral("VOZA.INI"), Qt::CaseInsensitive) == 0 ||
         name.compare(QStringLiteral("RV.INI"), Qt::CaseInsensitive) == 0;
}

bool iniWriteStrings(const QString& filePath, const QList<IniEntry>& entries) {
  QMutexLocker lock(&g_cacheLock);
  // A write always starts from the bytes on disk, never from the cache.
  QByteArray before;
  const bool existed = QFileInfo::exists(filePath);
  if (existed) {
    std::optional<QByteArray> bytes = readAllBytes(filePath);
    if (!bytes) return false;
    before = std::move(*bytes);
  }
  QByteArray all = before;
  for (const IniEntry& e : entries) all = withKeyWritten(all, e.section, e.key, e.value);
  // Values that the file holds already (a start publishing the same folder
  // again) change no byte: the file is left alone, with no rename and no
  // sync. Its parsed form is dropped, so that the next read sees these
  // bytes even when another writer changed them unseen by the cache.
  if (existed && all == before) {
    cache().remove(QFileInfo(filePath).absoluteFilePath());
    // A file with passwords that an older version left readable to others
    // is still made owner-only.
    if (iniFileHoldsSecrets(filePath)) ::chmod(QFile::encodeName(filePath).constData(), S_IRUSR | S_IWUSR);
    return true;
  }
  return storeFile(filePath, std::move(all));
}

bool iniWriteString(const QString& section, const QString& key, const QString& value,
                    const QString& filePath) {
  return iniWriteStrings(filePath, {IniEntry{section, key, value}});
}

bool iniWriteInt(const QString& section, const QString& key, int value, const QString& filePath) {
  return iniWriteString(section, key, QString::number(value), filePath);
}

}  // namespace rv
