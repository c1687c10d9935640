// The linked tables of the working database RV.mdb: at every start the 77
// VOZA, deviation, viewer and analysis tables are linked afresh, and so are
// the tables that programs of the suite registered as add-in items.
#pragma once

#include "jet/JetError.h"

#include <QString>
#include <QVector>

namespace rv {

// Which settings path holds the source table of a link.
enum class LinkSource { VozaCode, VozaData, VozaThis, Hensa, View, Analyze };

struct LinkedTable {
  QString name;  // name of the link and of the source table
  LinkSource source;
};

// The 77 links in the order RemakeLinkTables makes them.
const QVector<LinkedTable>& fixedLinkedTables();

// The path in the settings record that `source` names.
QString linkSourcePath(LinkSource source);

// Makes every link of fixedLinkedTables() as RemakeLinkTableRVEx does, with
// its status text and failure entries; a link that fails is logged and the
// others are still made. The links share a few opens of RV.mdb, each
// written in one transaction.
void RemakeLinkTables();

// Replaces the link `tableName` of RV.mdb by a new link to the table of the
// same name in `sourcePath`. Shows the status text; never fails to the
// caller: a failure is logged under "RemakeLinkTableRVEx" followed by a
// "リンク失敗[table][path]" entry, and the link stays missing.
void RemakeLinkTableRVEx(const QString& sourcePath, const QString& tableName);

// Links every distinct (MDB名, テーブル名) pair of Sアドイン項目管理 whose file
// exists; pairs with an empty value or a missing file are skipped silently.
// Engine errors (RV.mdb cannot be opened, the registry cannot be read) are
// returned.
jet::Error LinkAddinItemTables();

}  // namespace rv
