// The small world of the past grade-race tests (see PastRaceWorld.h).
#include "PastRaceWorld.h"

#include "LogReader.h"
#include "TestDatabases.h"
#include "TestEnvironment.h"
#include "jet/Database.h"
#include "platform/AppState.h"
#include "settings/AppSettings.h"

namespace kakotest {

// A new folder per test holds the venue code file, the current-week and past race files and the
// working RV.mdb, which links the other three; the settings point at RV.mdb.
void PastRaceWorld::SetUp() {
  m_dir = testenv::freshDir(QStringLiteral("kako"));
  m_rv = m_dir + QStringLiteral("/RV.mdb");
  m_this = m_dir + QStringLiteral("/voza_this.mdb");
  m_data = m_dir + QStringLiteral("/voza_data.mdb");
  m_code = m_dir + QStringLiteral("/voza_code.mdb");
  // Settings and app state are process-wide, so both are reset to defaults first; values a
  // previous test changed then cannot leak into this one.
  rv::settings() = rv::AppSettings();
  rv::settings().RvMdbPath = m_rv;
  rv::appState() = rv::AppState();
  rv::appState().setInstallFolder(m_dir + u'/');
  // Prompts go to m_prompter while m_scoped lives.
  m_scoped = std::make_unique<testenv::ScopedPrompter>(m_prompter);
  testenv::clearLog();

  exec(m_code, "CREATE TABLE C場 (場コード TEXT(2), 場 TEXT(4), CONSTRAINT PrimaryKey PRIMARY KEY (場コード))");
  for (const auto& [code, name] : {std::pair{"05", "東京"}, {"06", "中山"}, {"08", "京都"}, {"02", "函館"}})
    exec(m_code, QStringLiteral("INSERT INTO C場 (場コード, 場) VALUES ('%1', '%2')").arg(code, name));
  // Both race tables share one layout, and the primary key on レースキー makes a repeated key fail in
  // exec.
  for (const auto& [table, file] : {std::pair{"T番組データ", m_this}, {"D番組データ", m_data}})
    exec(file, QStringLiteral("CREATE TABLE %1 (レースキー TEXT(8), 年月日 TEXT(8), 開催区分 TEXT(1), グレード TEXT(1), "
                              "レース名 TEXT(50), CONSTRAINT PrimaryKey PRIMARY KEY (レースキー))")
                   .arg(QString::fromUtf8(table)));
  auto rv = testenv::openOrCreateDatabase(m_rv);
  ASSERT_TRUE(rv);
  for (const auto& [name, source] : {std::pair{"C場", m_code}, {"T番組データ", m_this}, {"D番組データ", m_data}}) {
    const jet::Error err = rv->createLink(QString::fromUtf8(name), source, QString::fromUtf8(name));
    EXPECT_FALSE(err) << name << ": " << err.text.toStdString();
  }
}

void PastRaceWorld::TearDown() {
  m_scoped.reset();
  rv::appState() = rv::AppState();
}

// A "T" prefix writes to the current-week file and any other prefix to the past one; the table
// name is the prefix plus 番組データ. A null grade is written as SQL Null, unlike " ", which is stored
// as a blank.
void PastRaceWorld::addRace(const Race& r) {
  const QString prefix = QString::fromUtf8(r.prefix);
  exec(prefix == QStringLiteral("T") ? m_this : m_data,
       QStringLiteral("INSERT INTO %1番組データ (レースキー, 年月日, 開催区分, グレード, レース名) VALUES (%2, %3, %4, %5, %6)")
           .arg(prefix, jet::sqlQuote(QString::fromUtf8(r.key)), jet::sqlQuote(QString::fromUtf8(r.ymd)),
                jet::sqlQuote(QString::fromUtf8(r.side)),
                r.grade ? jet::sqlQuote(QString::fromUtf8(r.grade)) : QStringLiteral("Null"),
                jet::sqlQuote(QString::fromUtf8(r.name))));
}

// The file is opened anew on each call; a failed statement is reported with its SQL text, but the
// caller goes on.
void PastRaceWorld::exec(const QString& path, const QString& sql) {
  auto db = testenv::openOrCreateDatabase(path);
  ASSERT_TRUE(db);
  const jet::Error err = db->execute(sql);
  EXPECT_FALSE(err) << sql.toStdString() << ": " << err.text.toStdString();
}

}  // namespace kakotest
