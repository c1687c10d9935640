// Implementation of the dialect's functions for SQLite (see SqlFunctions.h).
#include "jet/SqlFunctions.h"

#include "jet/DateConvert.h"
#include "jet/FieldTypes.h"
#include "jet/Format.h"
#include "jet/LikePattern.h"
#include "jet/NumberConvert.h"
#include "jet/TextConvert.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace jet {

namespace {

QVariant argValue(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return QVariant(static_cast<qlonglong>(sqlite3_value_int64(v)));
    case SQLITE_FLOAT: return QVariant(sqlite3_value_double(v));
    case SQLITE_TEXT:
      return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v)));
    case SQLITE_BLOB:
      return QVariant(QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v)));
    default: return {};
  }
}

void resultText(sqlite3_context* ctx, const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  sqlite3_result_text(ctx, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

void resultError(sqlite3_context* ctx, const Error& err) {
  const QByteArray msg = QStringLiteral("jet:%1:%2").arg(err.number).arg(err.text).toUtf8();
  sqlite3_result_error(ctx, msg.constData(), static_cast<int>(msg.size()));
}

bool anyNull(int argc, sqlite3_value** argv) {
  for (int i = 0; i < argc; ++i)
    if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return true;
  return false;
}

// "&": a NULL side reads as empty text; numbers in their text form.
void concatFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (std::all_of(argv, argv + argc, [](sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; })) {
    sqlite3_result_null(ctx);  // Null & Null is Null; Null & 'a' is 'a'
    return;
  }
  QString out;
  for (int i = 0; i < argc; ++i) {
    const int type = sqlite3_value_type(argv[i]);
    if (type == SQLITE_NULL) continue;
    if (type == SQLITE_TEXT) out += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[i])),
                                                       sqlite3_value_bytes(argv[i]));
    else out += textOf(argValue(argv[i]));
  }
  resultText(ctx, out);
}

// Operands of "\" and Mod: numbers rounded half to even.
bool roundedOperands(sqlite3_context* ctx, sqlite3_value** argv, qint64& a, qint64& b) {
  const auto x = toNumber(argValue(argv[0]));
  const auto y = toNumber(argValue(argv[1]));
  if (!x || !y) {
    resultError(ctx, Error::make(kTypeMismatch, QStringLiteral("Type mismatch in \\ or Mod")));
    return false;
  }
  a = static_cast<qint64>(roundHalfEven(*x));
  b = static_cast<qint64>(roundHalfEven(*y));
  return true;
}

void idivFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  qint64 a, b;
  if (!roundedOperands(ctx, argv, a, b)) return;
  if (b == 0) return resultError(ctx, Error::make(kDivisionByZero, QStringLiteral("Division by zero")));
  sqlite3_result_int64(ctx, a / b);
}

void modFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  qint64 a, b;
  if (!roundedOperands(ctx, argv, a, b)) return;
  if (b == 0) return resultError(ctx, Error::make(kDivisionByZero, QStringLiteral("Division by zero")));
  sqlite3_result_int64(ctx, a % b);
}

// A value read as a number where the dialect computes with numbers: a
// number as it is; a text that reads as a number (toNumber: blanks around
// it allowed) as that number; anything else (a text that is no number, an
// empty text, a blob) nullopt, so that it is left out like a Null instead
// of counting as 0 as SQLite's own conversion would have it.
std::optional<double> numericValue(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: case SQLITE_FLOAT: return sqlite3_value_double(v);
    case SQLITE_TEXT:
      return toNumber(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v)));
    default: return std::nullopt;
  }
}

// jet_num(x): x as a number, or Null when it is no number (see above).
void numFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const int type = sqlite3_value_type(argv[0]);
  if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) return sqlite3_result_value(ctx, argv[0]);
  const auto n = numericValue(argv[0]);
  if (!n) return sqlite3_result_null(ctx);
  sqlite3_result_double(ctx, *n);
}

void powFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  const auto x = numericValue(argv[0]), y = numericValue(argv[1]);
  if (!x || !y) return sqlite3_result_null(ctx);
  sqlite3_result_double(ctx, std::pow(*x, *y));
}

void likeFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  auto* pattern = static_cast<LikePattern*>(sqlite3_get_auxdata(ctx, 1));
  if (!pattern) {
    pattern = new LikePattern(argValue(argv[1]).toString());
    sqlite3_set_auxdata(ctx, 1, pattern, [](void* p) { delete static_cast<LikePattern*>(p); });
    pattern = static_cast<LikePattern*>(sqlite3_get_auxdata(ctx, 1));
    if (!pattern) return sqlite3_result_error_nomem(ctx);
  }
  sqlite3_result_int(ctx, pattern->matches(textOf(argValue(argv[0]))) ? 1 : 0);
}

template <QString (*F)(const QString&)>
void textFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  resultText(ctx, F(textOf(argValue(argv[0]))));
}

void rightFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  resultText(ctx, textOf(argValue(argv[0])).right(std::max<qint64>(0, sqlite3_value_int64(argv[1]))));
}

void formatFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  Error err;
  const QString out = format(argValue(argv[0]), argValue(argv[1]).toString(), err);
  if (err) return resultError(ctx, err);
  resultText(ctx, out);
}

void dateValueFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  const auto dt = toDateTime(argValue(argv[0]));
  if (!dt)
    return resultError(ctx, Error::make(kTypeMismatch,
                                        QStringLiteral("Type mismatch: '%1' is not a date").arg(textOf(argValue(argv[0])))));
  resultText(ctx, storageText(QDateTime(dt->date(), QTime(0, 0))));
}

void cintFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  Error err;
  const qint16 v = cint(argValue(argv[0]), err);
  if (err) return resultError(ctx, err);
  sqlite3_result_int(ctx, v);
}

void clngFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  Error err;
  const qint32 v = clng(argValue(argv[0]), err);
  if (err) return resultError(ctx, err);
  sqlite3_result_int(ctx, v);
}

void cstrFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv))
    return resultError(ctx, Error::make(kInvalidUseOfNull, QStringLiteral("Invalid use of Null")));
  resultText(ctx, textOf(argValue(argv[0])));
}

void cdblFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv))
    return resultError(ctx, Error::make(kInvalidUseOfNull, QStringLiteral("Invalid use of Null")));
  const auto n = toNumber(argValue(argv[0]));
  if (!n) return resultError(ctx, Error::make(kTypeMismatch, QStringLiteral("Type mismatch: not a number")));
  sqlite3_result_double(ctx, *n);
}

// Sample and population variance by Welford's method: one pass, stable.
struct Welford {
  qint64 count;
  double mean;
  double m2;
};

// Values that are no number are left out, as Nulls are.
void welfordStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const auto value = numericValue(argv[0]);
  if (!value) return;
  auto* acc = static_cast<Welford*>(sqlite3_aggregate_context(ctx, sizeof(Welford)));
  if (!acc) return sqlite3_result_error_nomem(ctx);
  const double x = *value;
  ++acc->count;
  const double delta = x - acc->mean;
  acc->mean += delta / static_cast<double>(acc->count);
  acc->m2 += delta * (x - acc->mean);
}

template <bool Sample, bool Root>
void welfordFinal(sqlite3_context* ctx) {
  auto* acc = static_cast<Welford*>(sqlite3_aggregate_context(ctx, 0));
  const qint64 minimum = Sample ? 2 : 1;
  if (!acc || acc->count < minimum) return sqlite3_result_null(ctx);
  const double variance = acc->m2 / static_cast<double>(Sample ? acc->count - 1 : acc->count);
  sqlite3_result_double(ctx, Root ? std::sqrt(variance) : variance);
}

// Characters of UTF-8 text counted as the engine counts them (UTF-16 units).
qint64 utf16Length(const unsigned char* p, int bytes) {
  qint64 n = 0;
  for (int i = 0; i < bytes; ++i) {
    if ((p[i] & 0xC0) != 0x80) ++n;
    if ((p[i] & 0xF8) == 0xF0) ++n;  // outside the basic plane: a surrogate pair
  }
  return n;
}

// jet_store(value, field type number, text size): the value an action query
// writes into a field of that declaration (the field rules are listed in
// SqliteGenerator.cpp). A value that cannot be converted becomes Null; a
// text longer than the field fails the statement with 3163.
void storeFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const int valueType = sqlite3_value_type(argv[0]);
  if (valueType == SQLITE_NULL) return sqlite3_result_null(ctx);
  const auto type = static_cast<FieldType>(sqlite3_value_int(argv[1]));
  const int size = sqlite3_value_int(argv[2]);
  // The common cases without a detour through QVariant.
  if ((type == FieldType::Text || type == FieldType::Memo) && valueType == SQLITE_TEXT) {
    const auto* text = sqlite3_value_text(argv[0]);
    const int bytes = sqlite3_value_bytes(argv[0]);
    if (type == FieldType::Text && size > 0 && bytes > size && utf16Length(text, bytes) > size) {
      return resultError(ctx, Error::make(kFieldTooSmall,
                                          QStringLiteral("The field is too small to accept the amount of data "
                                                         "(%1 > %2 characters)")
                                              .arg(utf16Length(text, bytes))
                                              .arg(size)));
    }
    return sqlite3_result_value(ctx, argv[0]);
  }
  if (valueType == SQLITE_INTEGER && (type == FieldType::Byte || type == FieldType::Integer || type == FieldType::Long)) {
    const qint64 n = sqlite3_value_int64(argv[0]);
    const auto [low, high] = integerRange(type);
    if (n < low || n > high) return sqlite3_result_null(ctx);
    return sqlite3_result_int64(ctx, n);
  }
  if ((valueType == SQLITE_FLOAT || valueType == SQLITE_INTEGER) && (type == FieldType::Double || type == FieldType::Single)) {
    const double x = sqlite3_value_double(argv[0]);
    if (type == FieldType::Double) return sqlite3_result_value(ctx, argv[0]);
    if (!std::isfinite(x) || std::fabs(x) > std::numeric_limits<float>::max()) return sqlite3_result_null(ctx);
    return sqlite3_result_double(ctx, static_cast<double>(static_cast<float>(x)));
  }
  Error err;
  const QVariant stored = valueForStorage(type, size, argValue(argv[0]), err);
  if (err.number == kFieldTooSmall) return resultError(ctx, err);
  if (err || stored.isNull()) return sqlite3_result_null(ctx);  // a type conversion failure sets Null
  switch (stored.typeId()) {
    case QMetaType::LongLong: case QMetaType::Int: return sqlite3_result_int64(ctx, stored.toLongLong());
    case QMetaType::Double: return sqlite3_result_double(ctx, stored.toDouble());
    default: return resultText(ctx, stored.toString());
  }
}

// jet_fits(value, n, value, n, ...): 1 when each value passes the check of
// a TEXT(n) field of a table made by the engine (its length, as SQLite's
// length() counts it once the field's text affinity has made numbers
// text, is at most n), else 0. Statements that write such a field with the
// table's checks off filter their rows with it.
void fitsFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  for (int i = 0; i + 1 < argc; i += 2) {
    const int valueType = sqlite3_value_type(argv[i]);
    if (valueType == SQLITE_NULL) continue;
    const qint64 size = sqlite3_value_int64(argv[i + 1]);
    qint64 length = 0;
    if (valueType == SQLITE_BLOB) {
      length = sqlite3_value_bytes(argv[i]);
    } else {
      const auto* text = sqlite3_value_text(argv[i]);
      const int bytes = sqlite3_value_bytes(argv[i]);
      for (int b = 0; b < bytes; ++b)
        if ((text[b] & 0xC0) != 0x80) ++length;
    }
    if (length > size) return sqlite3_result_int(ctx, 0);
  }
  sqlite3_result_int(ctx, 1);
}

using ScalarFn = void (*)(sqlite3_context*, int, sqlite3_value**);

struct ScalarEntry {
  const char* name;
  int args;  // -1: any number
  ScalarFn fn;
};

//  SQL name          args  implementation
const ScalarEntry kScalars[] = {
    {"jet_concat",    -1,   concatFn},
    {"jet_idiv",       2,   idivFn},
    {"jet_mod",        2,   modFn},
    {"jet_pow",        2,   powFn},
    {"jet_num",        1,   numFn},
    {"jet_like",       2,   likeFn},
    {"jet_trim",       1,   textFn<trim>},
    {"jet_ltrim",      1,   textFn<ltrim>},
    {"jet_rtrim",      1,   textFn<rtrim>},
    {"jet_right",      2,   rightFn},
    {"jet_format",     2,   formatFn},
    {"jet_datevalue",  1,   dateValueFn},
    {"jet_cint",       1,   cintFn},
    {"jet_clng",       1,   clngFn},
    {"jet_cstr",       1,   cstrFn},
    {"jet_cdbl",       1,   cdblFn},
    {"jet_store",      3,   storeFn},
    {"jet_fits",      -1,   fitsFn},
};

}  // namespace

bool registerSqlFunctions(sqlite3* db) {
  const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
  for (const ScalarEntry& e : kScalars)
    if (sqlite3_create_function_v2(db, e.name, e.args, flags, nullptr, e.fn, nullptr, nullptr, nullptr) != SQLITE_OK)
      return false;
  struct Aggregate {
    const char* name;
    void (*final)(sqlite3_context*);
  };
  const Aggregate aggregates[] = {
      {"jet_stdev", welfordFinal<true, true>},
      {"jet_var", welfordFinal<true, false>},
      {"jet_stdevp", welfordFinal<false, true>},
      {"jet_varp", welfordFinal<false, false>},
  };
  for (const Aggregate& a : aggregates)
    if (sqlite3_create_function_v2(db, a.name, 1, flags, nullptr, nullptr, welfordStep, a.final, nullptr) != SQLITE_OK)
      return false;
  return true;
}

}  // namespace jet
