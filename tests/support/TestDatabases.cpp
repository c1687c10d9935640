#include "TestDatabases.h"

#include <gtest/gtest.h>

namespace testenv {

std::unique_ptr<jet::Database> openOrCreateDatabase(const QString& path) {
  jet::Error err;
  auto db = jet::Database::open(path, err);
  if (!db) db = jet::Database::create(path, err);
  EXPECT_TRUE(db) << path.toStdString() << ": " << err.text.toStdString();
  return db;
}

QString sqlNumber(const QVariant& v) {
  return v.isValid() && !v.isNull() ? QString::number(v.toDouble(), 'g', 10) : QStringLiteral("Null");
}

}  // namespace testenv
