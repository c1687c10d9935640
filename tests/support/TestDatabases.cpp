/*
 * Builds database files for fixtures through jet::Database and turns each failed step into a gtest
 * failure instead of aborting the test.
 */
#include "TestDatabases.h"

#include <gtest/gtest.h>

namespace testenv {

std::unique_ptr<jet::Database> openOrCreateDatabase(const QString& path) {
  jet::Error err;
  auto db = jet::Database::open(path, err);
  // A file that cannot be opened is treated as missing and created; the message printed is
  // whatever err holds after create.
  if (!db) db = jet::Database::create(path, err);
  EXPECT_TRUE(db) << path.toStdString() << ": " << err.text.toStdString();
  return db;
}

bool createAddinTable(const QString& vozaThisPath, const QString& rvMdbPath) {
  jet::Error err;
  auto vozaDb = jet::Database::create(vozaThisPath, err);
  EXPECT_FALSE(err) << err.text.toStdString();
  if (!vozaDb) return false;
  err = vozaDb->execute(QStringLiteral(
      "CREATE TABLE Sアドイン管理 (ソフトID TEXT(20), 名称 TEXT(50), パス TEXT(255), "
      "買い目出力 TEXT(1), 起動オプション TEXT(255), CONSTRAINT PrimaryKey PRIMARY KEY (ソフトID))"));
  EXPECT_FALSE(err) << err.text.toStdString();
  // Closed before returning on a failed CREATE, and before the second database links to this file.
  vozaDb->close();
  if (err) return false;
  auto rvDb = jet::Database::create(rvMdbPath, err);
  EXPECT_FALSE(err) << err.text.toStdString();
  if (!rvDb) return false;
  err = rvDb->createLink(QStringLiteral("Sアドイン管理"), vozaThisPath, QStringLiteral("Sアドイン管理"));
  EXPECT_FALSE(err) << err.text.toStdString();
  rvDb->close();
  return !err;
}

QString sqlNumber(const QVariant& v) {
  // Ten significant digits, so 0.5 gives "0.5" and 1234567.5 gives "1234567.5".
  return v.isValid() && !v.isNull() ? QString::number(v.toDouble(), 'g', 10) : QStringLiteral("Null");
}

}  // namespace testenv
