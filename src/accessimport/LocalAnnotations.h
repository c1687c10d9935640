// What the user made here in a VOZA file and an update from the Access
// side must not take away: the race marks, short comments and memos
// (チェック, ユーザ短評, ユーザメモ of T番組データ and D番組データ, by
// レースキー, also for a race that moved from the T to the D tables), the
// horse marks (チェック of T馬基本データ, by 血統登録番号), and the add-in
// rows of Sアドイン管理 / Sアドイン項目管理 whose ソフトID the Access side
// does not have (the rows this system writes there).
//
// Both calls run inside the caller's transaction on the connection that
// replaces the tables. A race's annotations may sit in another file of the
// folder (T番組データ of voza_this.mdb, D番組データ of voza_data.mdb): the
// caller attaches those files (annotationSiblings) and names their schemas,
// so that a race that moved to the D tables finds its marks. Updating
// voza_data.mdb before voza_this.mdb (the order of their names) therefore
// carries over the marks of races that left the T tables.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

struct sqlite3;

namespace rv::accessimport {

// The other files of the folder of `target` whose annotations an update of
// `target` also reads (existing files only).
QStringList annotationSiblings(const QString& target);

// Copies the annotations of main, then of the attached `siblings` (schema
// names), into temporary tables; main's values win. False with `error`.
bool saveLocalAnnotations(sqlite3* db, const QStringList& siblings, QString& error);

// After the tables were filled from the Access side: puts back every saved
// value that is not Null over the new one, and the saved add-in rows of
// programs the Access side does not list. `keptRows` receives, per table,
// the rows added back (for the row-count check).
bool restoreLocalAnnotations(sqlite3* db, QHash<QString, qint64>& keptRows, QString& error);

}  // namespace rv::accessimport
