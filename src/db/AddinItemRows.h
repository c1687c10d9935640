// The add-in item rows that this system publishes in the shared table
// Sアドイン項目管理 of voza_this.mdb: its four current-week deviation score
// columns, which other programs (and LinkAddinItemTables) find through them.
#pragma once

#include "jet/Database.h"

#include <QString>
#include <QVector>

namespace rv {

struct AddinItemRow {
  QString table;        // テーブル名
  QString column;       // 項目名
  QString description;  // 説明
};

// The four rows of ソフトID "RVMain", 区分 "B", in the order they are written.
const QVector<AddinItemRow>& mainAddinItemRows();

// Replaces the "RVMain" rows of Sアドイン項目管理 on the open voza_this.mdb by
// the four rows above with MDB名 = `hensaMdbPath`; rows of other programs are
// untouched. Logs "dbsVozaT.RecordsAffected [n]" under "Main" after the
// first insert. The first engine error ends the operation and is returned.
jet::Error PublishAddinItems(jet::Database& vozaThis, const QString& hensaMdbPath);

}  // namespace rv
