// The database access layer: opening databases with the retry rules for
// busy, locked and unrecognised files, opening recordsets, and moving one
// row between a recordset and a field record.
//
// Each operation logs its own failures under its own name and reports them
// through its result. Nothing is cached between calls: every open starts
// afresh, so a failed open leaves no state behind.
#include "db/DbAccess.h"

#include "db/Compaction.h"
#include "db/DbFileFormat.h"
#include "db/ValueText.h"
#include "platform/Log.h"
#include "platform/Prompter.h"
#include "platform/AppState.h"

#include <chrono>
#include <thread>

namespace rv {

namespace {

constexpr int kOpenAttempts = 20;
constexpr auto kOpenPause = std::chrono::milliseconds(100);
constexpr int kDynasetAttempts = 10;
constexpr int kInvalidPatternString = 93;  // TBOpn gives up on it at once

// Errors after which the file may become usable again shortly: another
// process holds it locked or in use, or it is not (yet) a valid database.
bool isRetryable(int number) {
  switch (number) {
    case jet::kBadPath:
    case jet::kFileInUse:
    case jet::kFileLocked:
    case jet::kLockViolation:
    case jet::kUnrecognisedDb:
    case jet::kBusy:
      return true;
    default:
      return false;
  }
}

// Creates the database. When another program has created the file since
// our open found it missing, `raced` is set and nothing is logged: the
// caller opens the file instead.
DbHandle createDatabase(const QString& path, bool& ok, jet::Error* failure, bool* raced = nullptr) {
  jet::Error err;
  std::unique_ptr<jet::Database> db = jet::Database::create(path, err);
  if (raced) *raced = !db && err.number == jet::kDatabaseExists;
  if (raced && *raced) {
    ok = false;
    return nullptr;
  }
  if (!db || !err.ok()) {
    if (err.ok()) err = jet::Error::make(jet::kGeneral, QStringLiteral("database could not be created"));
    logError(QStringLiteral("DBOpc"), err.number, err.text);
    if (failure) *failure = err;
    ok = false;
    return nullptr;
  }
  ok = true;
  return db;
}

DbHandle failOpen(const jet::Error& err, bool& ok, jet::Error* failure) {
  logError(QStringLiteral("DBOpn"), err.number, err.text);
  if (failure) *failure = err;
  ok = false;
  return nullptr;
}

// Compaction of an unrecognised file has failed: the user is told that the
// program cannot go on, and the log gets the fatal entry.
void reportFatalCompaction(const QString& path, jet::Error& err) {
  showMessage(QStringLiteral("データベース最適化失敗しました。(") + path + QStringLiteral(")") +
                  QStringLiteral("\n") + QStringLiteral("システムを終了します。"),
              MsgIcon::Error, MsgButtons::Ok, 0,
              kAppTitle + QStringLiteral(" - データベース最適化 (") + path + QStringLiteral(")"));
  err.text = QStringLiteral("データベース最適化失敗（") + path +
             QStringLiteral("）のため異常終了しました。");
  Log::instance().Write(err.number, err.text, QStringLiteral("DBOpn"), 0, true);
}

}  // namespace

jet::Error openFailure(const QString& path, const jet::Error& failure) {
  jet::Error err = failure ? failure
                           : jet::Error::make(jet::kObjectNotSet, QStringLiteral("データベースを開けません (%1)").arg(path));
  if (err.file.isEmpty()) err.file = path;
  return err;
}

DbHandle DBOpn(const QString& path, bool& ok, bool noCreate, const QString& connect,
               jet::Error* failure) {
  Q_UNUSED(connect);  // the locale of a file is fixed by the engine layer
  int attempts = 0;
  bool compacted = false;
  bool workspaceReset = false;
  for (;;) {
    jet::Error err;
    std::unique_ptr<jet::Database> db = jet::Database::open(path, err);
    if (db && err.ok()) {
      ok = true;
      return db;
    }
    if (err.ok()) err = jet::Error::make(jet::kGeneral, QStringLiteral("database could not be opened"));

    if (err.number == jet::kObjectNotSet && !workspaceReset) {
      workspaceReset = true;
      continue;
    }
    if (err.number == jet::kFileNotFound) {
      if (noCreate) return failOpen(err, ok, failure);
      bool raced = false;
      DbHandle created = createDatabase(path, ok, failure, attempts < kOpenAttempts ? &raced : nullptr);
      if (!raced) return created;
      ++attempts;
      continue;
    }
    if (err.number == jet::kUnrecognisedDb && isAccessFormatFile(path)) {
      // A file of the other engine never turns into one of ours by waiting
      // or compacting; it is left exactly as it is.
      showMessage(accessFormatMessage(path), MsgIcon::Error);
      return failOpen(jet::Error::make(err.number, accessFormatMessage(path)), ok, failure);
    }
    if (!isRetryable(err.number)) return failOpen(err, ok, failure);

    ++attempts;
    if (attempts < kOpenAttempts) {
      std::this_thread::sleep_for(kOpenPause);
      continue;
    }
    if (err.number == jet::kFileLocked) {
      err.text = QStringLiteral("3050[") + path + QStringLiteral("]") + err.text;
      return failOpen(err, ok, failure);
    }
    if (err.number == jet::kUnrecognisedDb && !compacted) {
      showMessage(QStringLiteral("データベースが認識できません。最適化を行います"), MsgIcon::None,
                  MsgButtons::Ok);
      if (DBComp(path)) {
        compacted = true;
        continue;  // the attempt counter stays at its limit: one more try only
      }
      reportFatalCompaction(path, err);
    }
    return failOpen(err, ok, failure);
  }
}

DbHandle DBOpc(const QString& path, bool& ok) { return createDatabase(path, ok, nullptr); }

int TBChk(jet::Database& db, const QString& name) {
  jet::Error err;
  std::unique_ptr<jet::Recordset> rs = db.openRecordset(name, jet::RecordsetType::Dynaset, err);
  if (!rs || !err.ok()) {
    if (err.number == jet::kNotFound) return 0;
    if (err.ok()) err = jet::Error::make(jet::kGeneral, QStringLiteral("recordset could not be opened"));
    logError(QStringLiteral("TBChk"), err.number, err.text);
    return -1;
  }
  const long long count = rs->recordCount();
  rs->close();
  return count > 0 ? 2 : 1;
}

RsHandle TBOpr(jet::Database& db, const QString& source, bool& ok) {
  jet::Error err;
  std::unique_ptr<jet::Recordset> rs = db.openRecordset(source, jet::RecordsetType::Snapshot, err);
  if (!rs || !err.ok()) {
    if (err.ok()) err = jet::Error::make(jet::kGeneral, QStringLiteral("recordset could not be opened"));
    logError(QStringLiteral("TBOpr"), err.number, err.text);
    ok = false;
    return nullptr;
  }
  ok = true;
  return rs;
}

RsHandle TBOpn(jet::Database& db, const QString& source, bool& ok) {
  int attempts = 0;
  for (;;) {
    jet::Error err;
    std::unique_ptr<jet::Recordset> rs = db.openRecordset(source, jet::RecordsetType::Dynaset, err);
    if (rs && err.ok()) {
      ok = true;
      return rs;
    }
    if (err.ok()) err = jet::Error::make(jet::kGeneral, QStringLiteral("recordset could not be opened"));
    if (err.number == kInvalidPatternString) {
      ok = false;
      return nullptr;
    }
    ++attempts;
    if (attempts < kDynasetAttempts) {
      // Another process holding the file gets time to finish.
      if (isRetryable(err.number)) std::this_thread::sleep_for(kOpenPause);
      continue;
    }
    Log::instance().Write(err.number, source + QStringLiteral(" ") + err.text, QStringLiteral("TBOpn"), 0,
                          true);
    ok = false;
    return nullptr;
  }
}

namespace {

// The value of a field of the current row, a null as the empty QVariant.
QVariant fieldValue(jet::Recordset& rs, const QString& fieldName, jet::Error& err) {
  QVariant value = rs.value(fieldName, err);
  if (!err.ok() || value.isNull()) return QVariant();
  return value;
}

}  // namespace

QVariant TBQue(jet::Recordset& rs, const QString& fieldName, bool& ok) {
  jet::Error err;
  QVariant value = fieldValue(rs, fieldName, err);
  if (!err.ok()) {
    logError(QStringLiteral("TBQue"), err.number, err.text);
    ok = false;
    return QVariant();
  }
  ok = true;
  return value;
}

bool TBTak(FieldRecord& record, jet::Recordset& rs) {
  const int count = rs.fieldCount();
  for (int i = 0; i < count; ++i) {
    const QString name = rs.fieldName(i);
    jet::Error err;
    const QVariant value = fieldValue(rs, name, err);
    if (!err.ok()) {
      logError(QStringLiteral("TBTak"), err.number, err.text);
      return false;
    }
    record.SetValue(name, valueText(value, rs.fieldType(i)));
  }
  return true;
}

bool TBGiv(jet::Recordset& rs, const FieldRecord& record) {
  const int count = record.Count();
  for (int position = 1; position <= count; ++position) {
    const QString name = record.Name(position);
    const QString text = record.Value(name);
    if (text.isEmpty()) continue;
    const int index = rs.fieldIndex(name);
    if (index < 0) continue;  // not a field of this recordset

    QVariant value = text;
    if (rs.fieldType(index) == jet::FieldType::Date) {
      const std::optional<QDateTime> stamp = parseDateTimeText(text);
      if (!stamp) {
        logError(QStringLiteral("TBGiv"), jet::kTypeMismatch, name + QStringLiteral(": ") + userText(text));
        return false;
      }
      value = *stamp;
    }
    const jet::Error err = rs.setValue(name, value);
    if (err.number == jet::kItemNotFound) continue;
    if (!err.ok()) {
      logError(QStringLiteral("TBGiv"), err.number, err.text);
      return false;
    }
  }
  return true;
}

}  // namespace rv
