// Shared set-up of the schema tests: demo VOZA data made by the demo data
// manager, a fresh install folder with the settings paths pointing into it,
// a scripted prompter and a fresh log, and small helpers that read rows
// through the engine layer.
#pragma once

#include "ScriptedPrompter.h"
#include "jet/Database.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>

namespace schematest {

// A folder with voza_this.mdb, voza_data.mdb and voza_code.mdb made once per
// test process by `DeRuz.exe --init` (read it, never change it).
QString demoDataFolder();
// A fresh folder with a copy of the demo VOZA files, free to change.
QString copyOfDemoData();

// Runs `DeRuz.exe --init` into `folder`; false when the program failed.
bool makeDemoData(const QString& folder, int years, const QString& versionMark);

// Points every database path of the settings record at a fresh install
// folder (RV.mdb, RVHensaD.mdb, RVViewD.mdb, RVAnalyze.mdb) and the VOZA
// paths at `vozaFolder`; sets the program and data folders to the install folder (with "/").
// Returns the install folder.
QString useFreshInstallation(const QString& vozaFolder);

// The template file committed with the sources.
QString analyzeTemplateSource();

// Opens a database of the engine layer; fails the test when it cannot.
std::unique_ptr<jet::Database> openDb(const QString& path);
// All rows of `source` (table, query or SELECT) as name -> value maps.
QVector<QVariantMap> rows(jet::Database& db, const QString& source);
// The values of one column of `source`, in row order.
QVariantList column(jet::Database& db, const QString& source, const QString& name);
// Executes `sql`; fails the test on an engine error.
void exec(jet::Database& db, const QString& sql);

// Gives each test a scripted prompter, a fresh log file and debug mode off.
class SchemaTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  testenv::ScriptedPrompter prompter;

 private:
  std::unique_ptr<testenv::ScopedPrompter> m_scope;
};

}  // namespace schematest
