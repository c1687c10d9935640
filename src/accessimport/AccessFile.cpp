// Reading Access files through libmdb (see AccessFile.h).
//
// Rows are read page by page with libmdb's row-level calls (find the row on
// its data page, split it into fields) rather than through bound columns:
// a bound column gives a text for every value and so cannot tell Null from
// a zero-length text. Values are then taken from the raw field bytes:
// numbers as stored, dates from their day number with this system's own
// conversion (also before 1899-12-30), texts from their UTF-16 form (with
// the format's compression undone) so that no character is lost.
#include "accessimport/AccessFile.h"

#include "jet/Connection.h"
#include "jet/DateConvert.h"
#include "platform/Cp932.h"
#include "platform/Log.h"

#include <mdbtools.h>

#include <QFile>

#include <cstring>
#include <iconv.h>

namespace rv::accessimport {

namespace {

const QString kSource = QStringLiteral("AccessFile");

// The value that mdb_find_row gives for a row's start carries flag bits above the offset; masking
// with 0x1fff keeps the offset within the page, e.g. 0x2123 becomes 0x0123, and a start with the
// 0x4000 bit set is a deleted row that readRows skips.
constexpr int kRowOffsetMask = 0x1fff;
constexpr int kDeletedRow = 0x4000;
// A Memo or OLE field begins with a 12-byte header: the first four bytes hold the length and two
// flag bits, the next four the page and row of the data; data kept in the row follows the twelfth
// byte.
constexpr int kLongValueHeader = 12;

// Assembles a little-endian 32-bit value byte by byte, so host byte order and alignment do not
// matter; e.g. 01 00 00 80 gives 0x80000001, a negative qint32.
qint32 int32At(const unsigned char* p) {
  return static_cast<qint32>(static_cast<quint32>(p[0]) | static_cast<quint32>(p[1]) << 8 |
                             static_cast<quint32>(p[2]) << 16 | static_cast<quint32>(p[3]) << 24);
}

// Text of a Jet 4 / ACE field: UTF-16LE, or, after the marker FF FE,
// "compressed" runs of one-byte characters (the high byte zero) and of
// plain UTF-16 characters, each 00 byte switching between the two.
void decodeUnicodeText(const unsigned char* p, size_t n, std::u16string& out) {
  // `out` is reused from field to field, so it is emptied before either branch fills it.
  out.clear();
  if (n >= 2 && p[0] == 0xff && p[1] == 0xfe) {
    // Decoding after the marker starts in one-byte mode.
    bool compressed = true;
    size_t i = 2;
    while (i < n) {
      // A 00 byte only switches mode and adds no character.
      if (p[i] == 0) {
        compressed = !compressed;
        ++i;
      } else if (compressed) {
        // In one-byte mode each byte is a whole character with a zero high byte, e.g. 0x41 gives
        // 'A'.
        out.push_back(static_cast<char16_t>(p[i]));
        ++i;
      } else if (i + 1 < n) {
        out.push_back(static_cast<char16_t>(p[i] | p[i + 1] << 8));
        i += 2;
      } else {
        break;
      }
    }
    return;
  }
  // Plain UTF-16LE: n / 2 units, so an odd last byte is dropped, e.g. n = 5 gives two characters.
  out.resize(n / 2);
  for (size_t i = 0; i < n / 2; ++i) out[i] = static_cast<char16_t>(p[2 * i] | p[2 * i + 1] << 8);
}

// Text of a Jet 3 field in the file's code page.
void decodeCodePageText(const unsigned char* p, size_t n, int codePage, std::u16string& out) {
  const QByteArray bytes(reinterpret_cast<const char*>(p), static_cast<qsizetype>(n));
  QString text;
  // Code page 932, or 0 when the file names none, goes through this system's own CP932 conversion.
  if (codePage == 932 || codePage == 0) {
    text = fromCp932(bytes);
  } else {
    // Any other code page is handed to iconv by name, e.g. 1252 becomes "CP1252".
    const QByteArray name = "CP" + QByteArray::number(codePage);
    iconv_t cd = iconv_open("UTF-16LE", name.constData());
    // When iconv knows no such code page, each byte is taken as the Latin-1 character of the same
    // number.
    if (cd == reinterpret_cast<iconv_t>(-1)) {
      text = QString::fromLatin1(bytes);
    } else {
      // A copy, since iconv takes a non-const input pointer and moves it.
      QByteArray in = bytes;
      QByteArray buffer(static_cast<qsizetype>(n) * 4 + 4, '\0');
      char* inPtr = in.data();
      size_t inLeft = n;
      char* outPtr = buffer.data();
      size_t outLeft = static_cast<size_t>(buffer.size());
      iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
      iconv_close(cd);
      // The text's length comes from how far iconv filled the buffer: (size - outLeft) / 2 units,
      // e.g. three CP1252 bytes fill six bytes, three characters.
      text = QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer.constData()),
                                static_cast<qsizetype>((buffer.size() - outLeft) / 2));
    }
  }
  out.assign(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
}

}  // namespace

// Owns the libmdb handle, closed when the Handle is destroyed, and turns the raw fields of the
// current data page into CellValues.
struct AccessFile::Handle {
  MdbHandle* mdb = nullptr;
  ~Handle() {
    if (mdb) mdb_close(mdb);
  }

  // Searches the catalog in order for a table object whose name matches the UTF-8 bytes exactly;
  // null when there is none or no catalog was read.
  MdbCatalogEntry* entry(const QString& table) const {
    const QByteArray name = table.toUtf8();
    for (guint i = 0; mdb->catalog && i < mdb->catalog->len; ++i) {
      auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
      if (e->object_type == MDB_TABLE && name == e->object_name) return e;
    }
    return nullptr;
  }

  // Decides both how texts are decoded and, in describe, whether a text column's size is counted
  // in bytes or in UTF-16 units.
  bool jet3() const { return mdb->f->jet_version == MDB_VER_JET3; }

  // The bytes of a long value (Memo, OLE) whose 12-byte header is at `p`.
  bool longValue(const unsigned char* p, int size, QByteArray& out) const {
    out.clear();
    // A field shorter than its header counts as a zero-length value and succeeds.
    if (size < kLongValueHeader) return true;  // a zero-length value
    const quint32 header = static_cast<quint32>(int32At(p));
    // The low 30 bits are the length; bit 31 and bit 30 choose where the data is.
    const quint32 length = header & 0x3fffffff;
    // Bit 31: the data follows the header in this row, and its size comes from the field, not from
    // `length`.
    if (header & 0x80000000) {  // kept in the row itself
      out = QByteArray(reinterpret_cast<const char*>(p + kLongValueHeader), size - kLongValueHeader);
      return true;
    }
    qint32 pageRow = int32At(p + 4);
    // Bit 30: the data is a single row elsewhere, cut to `length` when the row is longer.
    if (header & 0x40000000) {  // one row of one long-value page
      void* buf = nullptr;
      int start = 0;
      size_t len = 0;
      // mdb_find_pg_row loads the page that holds the row; a failure means the value cannot be
      // read.
      if (mdb_find_pg_row(mdb, pageRow, &buf, &start, &len) != 0) return false;
      out = QByteArray(static_cast<const char*>(buf) + start, static_cast<qsizetype>(std::min<size_t>(len, length)));
      return true;
    }
    if ((header & 0xc0000000) != 0) return false;
    // A chain of long-value rows, each beginning with the next one's place.
    int hops = 0;
    // Otherwise the rows are chained: each starts with the four-byte place of the next, and the
    // walk stops at place 0 or once `length` bytes are gathered.
    while (pageRow != 0 && static_cast<quint32>(out.size()) < length) {
      void* buf = nullptr;
      int start = 0;
      size_t len = 0;
      if (mdb_find_pg_row(mdb, pageRow, &buf, &start, &len) != 0 || len < 4) return false;
      const auto* row = static_cast<const unsigned char*>(buf) + start;
      out.append(reinterpret_cast<const char*>(row + 4), static_cast<qsizetype>(len - 4));
      pageRow = int32At(row);
      // A chain longer than 1,048,576 rows is taken as damaged, so a chain that loops back on
      // itself still ends.
      if (++hops > 1 << 20) return false;
    }
    // Too few bytes is a failure; extra bytes of the last row are cut off, e.g. length 5000 from
    // rows of 2000 data bytes gives 6000, kept as 5000.
    if (static_cast<quint32>(out.size()) < length) return false;
    out.truncate(static_cast<qsizetype>(length));
    return true;
  }

  void text(const unsigned char* p, size_t n, CellValue& v) const {
    v.kind = CellValue::Kind::Text;
    if (jet3())
      decodeCodePageText(p, n, mdb->f->code_page, v.text);
    else
      decodeUnicodeText(p, n, v.text);
  }

  // Fills `v` from one field of the current row; false for a long value
  // that cannot be read.
  bool value(const MdbColumn* col, const MdbField& f, CellValue& v) const {
    const auto* p = static_cast<const unsigned char*>(f.value);
    // A Boolean has no stored bytes: it is the null-mask bit, so it is never Null and reads as -1
    // when set and 0 when not.
    if (col->col_type == MDB_BOOL) {  // kept in the null mask: set is Yes
      v.kind = CellValue::Kind::Integer;
      v.integer = f.is_null ? 0 : -1;
      return true;
    }
    if (f.is_null) {
      // Only `kind` changes; the other members keep earlier rows' values, so readers must go by
      // `kind`.
      v.kind = CellValue::Kind::Null;
      return true;
    }
    switch (col->col_type) {
      // Byte is unsigned, 0 to 255.
      case MDB_BYTE: v.kind = CellValue::Kind::Integer; v.integer = p[0]; return true;
      case MDB_INT:
        v.kind = CellValue::Kind::Integer;
        // The 16-bit value is sign-extended, e.g. FF FF gives -1.
        v.integer = static_cast<qint16>(p[0] | p[1] << 8);
        return true;
      case MDB_LONGINT: case MDB_COMPLEX:
        v.kind = CellValue::Kind::Integer;
        v.integer = int32At(p);
        return true;
      // Currency is a 64-bit count of ten-thousandths, e.g. 123450000 gives 12345.0.
      case MDB_MONEY: {
        qint64 units = 0;
        std::memcpy(&units, p, 8);
        v.kind = CellValue::Kind::Real;
        v.real = static_cast<double>(units) / 10000.0;
        return true;
      }
      case MDB_FLOAT: {
        float x = 0;
        std::memcpy(&x, p, 4);
        v.kind = CellValue::Kind::Real;
        v.real = x;
        return true;
      }
      case MDB_DOUBLE: {
        v.kind = CellValue::Kind::Real;
        std::memcpy(&v.real, p, 8);
        return true;
      }
      // A date is a day number; it goes through this system's conversion and is kept as the
      // engine's stored text, not as a number.
      case MDB_DATETIME: {
        double days = 0;
        std::memcpy(&days, p, 8);
        const QString stored = jet::storageText(jet::fromDayNumber(days));
        v.kind = CellValue::Kind::Text;
        v.text.assign(reinterpret_cast<const char16_t*>(stored.utf16()), static_cast<size_t>(stored.size()));
        return true;
      }
      case MDB_TEXT: text(p, static_cast<size_t>(f.siz), v); return true;
      // A Memo is gathered as a long value, then decoded like a Text field; a long value that
      // cannot be read fails the row.
      case MDB_MEMO: {
        QByteArray bytes;
        if (!longValue(p, f.siz, bytes)) return false;
        text(reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<size_t>(bytes.size()), v);
        return true;
      }
      case MDB_OLE:
        v.kind = CellValue::Kind::Blob;
        return longValue(p, f.siz, v.blob);
      case MDB_BINARY:
        v.kind = CellValue::Kind::Blob;
        v.blob = QByteArray(reinterpret_cast<const char*>(p), f.siz);
        return true;
      // The replication id is formatted as text by libmdb from the page buffer at the field's
      // start; g_free releases libmdb's string.
      case MDB_REPID: {
        char* s = mdb_uuid_to_string(mdb->pg_buf, f.start);
        const QString t = QString::fromLatin1(s);
        g_free(s);
        v.kind = CellValue::Kind::Text;
        v.text.assign(reinterpret_cast<const char16_t*>(t.utf16()), static_cast<size_t>(t.size()));
        return true;
      }
      case MDB_NUMERIC: {
        // libmdb formats the decimal with the column's scale and precision, and the text is parsed
        // into a double, e.g. "12.345" gives 12.345.
        char* s = mdb_numeric_to_string(mdb, f.start, col->col_scale, col->col_prec);
        v.kind = CellValue::Kind::Real;
        v.real = QString::fromLatin1(s).toDouble();
        g_free(s);
        return true;
      }
      // Any other field type is read as Null.
      default:
        v.kind = CellValue::Kind::Null;
        return true;
    }
  }
};

namespace {

// Frees a table definition of libmdb at the end of a scope.
struct TableDef {
  MdbTableDef* def = nullptr;
  // Frees the definition on every return from describe and readRows, including the early ones.
  ~TableDef() {
    if (def) mdb_free_tabledef(def);
  }
};

}  // namespace

bool isAccessFile(const QString& path) { return jet::isAccessFormatFile(path); }

AccessFile::AccessFile(QString path, std::unique_ptr<Handle> handle)
    : m_path(std::move(path)), m_handle(std::move(handle)) {}

AccessFile::~AccessFile() = default;

// Each failure gets its own message; only the two libmdb failures are logged, with number 3343.
std::unique_ptr<AccessFile> AccessFile::open(const QString& path, QString& error) {
  if (!QFile::exists(path)) {
    error = QStringLiteral("%1: the file does not exist").arg(path);
    return nullptr;
  }
  if (!isAccessFile(path)) {
    error = QStringLiteral("%1: not an Access file").arg(path);
    return nullptr;
  }
  // Held in a unique_ptr so that a failed step below closes the libmdb handle through ~Handle.
  auto handle = std::make_unique<Handle>();
  handle->mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
  if (!handle->mdb) {
    error = QStringLiteral("%1: the file cannot be read as an Access file (damaged or encrypted)").arg(path);
    logError(kSource, 3343, error);
    return nullptr;
  }
  // MDB_ANY reads entries of every object type, which readCatalog needs for the property entries
  // as well as the tables.
  if (!mdb_read_catalog(handle->mdb, MDB_ANY)) {
    error = QStringLiteral("%1: the list of tables cannot be read (damaged or encrypted)").arg(path);
    logError(kSource, 3343, error);
    return nullptr;
  }
  // make_unique cannot reach the private constructor.
  std::unique_ptr<AccessFile> file(new AccessFile(path, std::move(handle)));
  // Runs only after the catalog is read; the table list and properties are fixed from here on.
  file->readCatalog();
  return file;
}

void AccessFile::readCatalog() {
  MdbHandle* mdb = m_handle->mdb;
  QList<QPair<QString, QString>> summary, userDefined;
  for (guint i = 0; mdb->catalog && i < mdb->catalog->len; ++i) {
    auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
    const QString name = QString::fromUtf8(e->object_name);
    if (mdb_is_user_table(e)) {
      m_tables << name;
      continue;
    }
    // System tables and entries without properties add nothing.
    if (e->object_type == MDB_TABLE || !e->props) continue;
    QList<QPair<QString, QString>>* target = nullptr;
    if (name == u"SummaryInfo") target = &summary;
    if (name == u"UserDefined") target = &userDefined;
    if (!target) continue;
    for (guint j = 0; j < e->props->len; ++j) {
      auto* props = static_cast<MdbProperties*>(g_ptr_array_index(e->props, j));
      if (!props || !props->hash) continue;
      GHashTableIter it;
      gpointer key = nullptr, value = nullptr;
      g_hash_table_iter_init(&it, props->hash);
      QList<QPair<QString, QString>> found;
      while (g_hash_table_iter_next(&it, &key, &value))
        found << qMakePair(QString::fromUtf8(static_cast<const char*>(key)),
                           QString::fromUtf8(static_cast<const char*>(value)));
      // Hash-table order is unspecified; sorting by name, then value, makes each property set come
      // out the same on every run.
      std::sort(found.begin(), found.end());
      *target << found;
    }
  }
  // Summary properties come first whatever the catalog order.
  m_properties = summary + userDefined;
}

QString AccessFile::formatName() const {
  switch (m_handle->mdb->f->jet_version) {
    case MDB_VER_JET3: return QStringLiteral("Jet 3");
    case MDB_VER_JET4: return QStringLiteral("Jet 4");
    // Any version other than Jet 3 or Jet 4 is reported as ACE.
    default: return QStringLiteral("ACE");
  }
}

bool AccessFile::describe(const QString& table, AccessTable& out, QString& error) const {
  MdbCatalogEntry* entry = m_handle->entry(table);
  if (!entry) {
    error = QStringLiteral("%1: table %2 not found").arg(m_path, table);
    return false;
  }
  TableDef t{mdb_read_table(entry)};
  if (!t.def || !mdb_read_columns(t.def)) {
    error = QStringLiteral("%1: the definition of table %2 cannot be read (damaged)").arg(m_path, table);
    logError(QStringLiteral("AccessFile::describe"), 3343, error);
    return false;
  }
  // Indexes are read after the columns because their keys name columns by number.
  mdb_read_indices(t.def);
  out = AccessTable{};
  out.name = table;
  // The count the file keeps, not a count of rows.
  out.rowCount = t.def->num_rows;
  const bool jet3 = m_handle->jet3();
  for (guint i = 0; i < t.def->columns->len; ++i) {
    auto* col = static_cast<MdbColumn*>(g_ptr_array_index(t.def->columns, i));
    AccessColumn c;
    c.name = QString::fromUtf8(col->name);
    c.type = static_cast<AccessType>(col->col_type);
    // Jet 3 sizes are in one-byte characters; later formats store UTF-16, so e.g. 100 bytes is 50
    // characters.
    c.textSize = jet3 ? col->col_size : col->col_size / 2;
    c.autoNumber = col->is_long_auto != 0;
    const char* required = mdb_col_get_prop(col, "Required");
    // Required only when the property is exactly "yes".
    c.required = required && std::strcmp(required, "yes") == 0;
    out.columns.push_back(c);
  }
  for (guint i = 0; t.def->indices && i < t.def->indices->len; ++i) {
    auto* idx = static_cast<MdbIndex*>(g_ptr_array_index(t.def->indices, i));
    // Type 1 marks the primary key.
    if (idx->index_type == 2) continue;  // the other side of a relationship
    AccessIndex index;
    index.name = QString::fromUtf8(idx->name);
    index.primary = idx->index_type == 1;
    index.unique = (idx->flags & MDB_IDX_UNIQUE) != 0;
    for (unsigned k = 0; k < idx->num_keys && k < MDB_MAX_IDX_COLS; ++k) {
      // Key column numbers start at 1; one out of range is skipped, and an index left with no
      // column is dropped.
      const int n = idx->key_col_num[k] - 1;
      if (n < 0 || n >= static_cast<int>(t.def->columns->len)) continue;
      auto* col = static_cast<MdbColumn*>(g_ptr_array_index(t.def->columns, n));
      index.columns.push_back({QString::fromUtf8(col->name), idx->key_col_order[k] == MDB_DESC});
    }
    if (!index.columns.empty()) out.indexes.push_back(index);
  }
  return true;
}

bool AccessFile::readRows(const QString& table, const RowHandler& onRow, qint64& rowsRead, QString& error) const {
  rowsRead = 0;
  MdbCatalogEntry* entry = m_handle->entry(table);
  // A table that is not in the catalog gets the same "damaged" error as one whose definition
  // cannot be read.
  TableDef t{entry ? mdb_read_table(entry) : nullptr};
  if (!t.def || !mdb_read_columns(t.def)) {
    error = QStringLiteral("%1: table %2 cannot be read (damaged)").arg(m_path, table);
    logError(QStringLiteral("AccessFile::readRows"), 3343, error);
    return false;
  }
  MdbHandle* mdb = m_handle->mdb;
  const guint columns = t.def->num_cols;
  std::vector<MdbField> fields(columns);
  // Allocated once: the handler gets the same vector for every row, so it must copy what it keeps.
  std::vector<CellValue> row(columns);
  // Data pages are loaded one by one into mdb->pg_buf, which mdb_find_row and mdb_crack_row then
  // read.
  mdb_rewind_table(t.def);
  while (mdb_read_next_dpg(t.def)) {
    // The number of row slots comes from the page header at the format's offset.
    const int rows = mdb_get_int16(mdb->pg_buf, mdb->fmt->row_count_offset);
    for (int r = 0; r < rows; ++r) {
      int start = 0;
      size_t size = 0;
      // A slot that cannot be found or is empty is skipped, and is not counted.
      if (mdb_find_row(mdb, r, &start, &size) == -1 || size == 0) continue;
      if (start & kDeletedRow) continue;
      start &= kRowOffsetMask;
      // A row that splits into fewer fields than the table has columns stops the whole read.
      const int n = mdb_crack_row(t.def, start, size, fields.data());
      if (n < 0 || static_cast<guint>(n) < columns) {
        error = QStringLiteral("%1: table %2: row %3 cannot be read (damaged)").arg(m_path, table).arg(rowsRead + 1);
        logError(QStringLiteral("AccessFile::readRows"), 3343, error);
        return false;
      }
      for (guint i = 0; i < columns; ++i) {
        // Each field says which column it belongs to; one outside the table is ignored and that
        // cell keeps its previous value.
        const int at = fields[i].colnum;
        if (at < 0 || static_cast<guint>(at) >= columns) continue;
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(t.def->columns, at));
        if (!m_handle->value(col, fields[i], row[static_cast<size_t>(at)])) {
          error = QStringLiteral("%1: table %2: a long value of column %3 in row %4 cannot be read (damaged)")
                      .arg(m_path, table, QString::fromUtf8(col->name))
                      .arg(rowsRead + 1);
          logError(QStringLiteral("AccessFile::readRows"), 3343, error);
          return false;
        }
      }
      ++rowsRead;
      // Counted before the handler, so the row it refuses counts; stopping early is success and
      // skips the count check below.
      if (!onRow(row)) return true;
    }
  }
  // A full read must hand over as many rows as the file records, e.g. 998 of 1000 fails after all
  // 998 were handed over.
  if (rowsRead != static_cast<qint64>(t.def->num_rows)) {
    error = QStringLiteral("%1: table %2: %3 of %4 rows could be read (damaged)")
                .arg(m_path, table)
                .arg(rowsRead)
                .arg(t.def->num_rows);
    logError(QStringLiteral("AccessFile::readRows"), 3343, error);
    return false;
  }
  return true;
}

}  // namespace rv::accessimport
