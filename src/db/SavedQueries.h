// The saved queries of the working database RV.mdb: their names and their
// Jet SQL, in the order in which CheckDatabaseRV creates them.
//
// One query lists pending betting requests, sixteen compute per-race
// statistics and per-runner deviation scores of the four VOZA indices, and
// one presents the previous-race records of this week's runners. They name
// VOZA tables and deviation tables that are linked into RV.mdb only later,
// so they are stored without being run.
#pragma once

#include <QString>
#include <QVector>

namespace rv {

struct SavedQuery {
  QString name;
  QString sql;
};

// The eighteen saved queries in creation order: IPAT投票抽出, the eight
// statistics queries, the eight deviation queries, 前走データ.
const QVector<SavedQuery>& workingDatabaseQueries();

}  // namespace rv
