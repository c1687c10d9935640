// Layout of the catalog that the engine layer keeps inside each database
// file, and the column-type conventions of tables. Every program of the
// project that writes such files directly (the demo data manager) follows
// this layout so that the engine layer reads its files like its own.
//
//   CREATE TABLE "_jet_catalog" (
//     "name"         TEXT PRIMARY KEY COLLATE NOCASE,  -- object name
//     "kind"         TEXT NOT NULL,                    -- 'link' or 'query'
//     "source_path"  TEXT,                             -- link: absolute path of the source file
//     "source_table" TEXT,                             -- link: table name in the source file
//     "sql"          TEXT);                            -- query: Jet-dialect SQL text
//
//   CREATE TABLE "_jet_properties" (
//     "name"  TEXT PRIMARY KEY COLLATE NOCASE,         -- e.g. 'Subject'
//     "value" TEXT);
//
// Column types: the declared type of a SQLite column names its field type.
//
//   declared type      field type (DAO no.)   stored as
//   -----------------  ---------------------  ------------------------------
//   TEXT(n)            Text (10)              TEXT, COLLATE NOCASE
//   MEMO / MEMO TEXT   Memo (12)              TEXT, COLLATE NOCASE (the layer
//                                             writes "MEMO TEXT" so that SQLite
//                                             gives the column text affinity)
//   BIT                Boolean (1)            INTEGER -1 / 0
//   BYTE               Byte (2)               INTEGER
//   SHORT              Integer (3)            INTEGER
//   LONG               Long (4)               INTEGER  (Jet "INTEGER" and "LONG")
//   COUNTER            Long (4)               INTEGER, automatic number
//   CURRENCY           Currency (5)           REAL
//   SINGLE             Single (6)             REAL
//   DOUBLE             Double (7)             REAL
//   DATETIME           Date (8)               TEXT 'YYYY-MM-DD HH:MM:SS'
//   LONGBINARY         OLE object (read as    BLOB, bytes as they are
//                      Text)
//
// The field type is read from the first word of the declared type; INTEGER
// and INT also read as Long, REAL/FLOAT as Double, an unknown type as Text.
// A COUNTER column gets an AFTER INSERT trigger "<table>$counter$<column>"
// that numbers a row inserted without a value, and one named
// "<table>$counted$<column>" that notes a number written explicitly. The
// last number given is kept in
//   CREATE TABLE "_jet_counters" ("name" TEXT PRIMARY KEY COLLATE NOCASE,
//                                 "last" INTEGER NOT NULL);  -- "<table>$counter$<column>"
// so that no number is given twice.
// An index created WITH PRIMARY gets BEFORE INSERT/UPDATE triggers
// "<table>$<index>$nokeyinsert" / "...update" that leave out a row with a
// Null in the key.
// Indexes are per table in the dialect and global in SQLite: index I of
// table T is the SQLite index "T$I".
//
// Tables whose names begin with "_jet_" or "sqlite_" are never listed as
// tables of the database.
//
// Open/lock protocol (every program that opens these files follows it):
// - While a process has a database file open through the engine layer
//   (also as the attached source of a linked table) it holds flock(LOCK_SH)
//   on a descriptor of that file; one descriptor per file per process
//   (SharedFileLock.h). flock is independent of SQLite's own fcntl locks.
// - An open that finds the file flock'ed exclusively waits up to 20 ms and
//   then fails with 3045 (file in use); the caller retries. After taking
//   LOCK_SH it checks that the path still names the same file (a
//   compaction may have swapped it) and locks the new file otherwise.
// - Database::open reads the schema once: a file that is no SQLite
//   database gives 3343 (3050 only while a writer of the older journal
//   holds it past the wait),
//   an Access-format file 3343 with a text saying it must be converted;
//   neither kind of file is ever written.
// - Compaction takes flock(LOCK_EX | LOCK_NB) (ExclusiveFileLock.h); if it
//   fails, another open holds the file: 3356, nothing is touched. The
//   caller keeps the exclusive lock through VACUUM INTO and the swap
//   (delete + rename), so no process can open the file in between.
// - Files use SQLite's write-ahead log (journal_mode WAL, set at every
//   open): readers never wait for a writer and a writer never waits for
//   readers. Two writers wait for each other up to five seconds (busy
//   timeout), then the statement fails with 3050. A transaction takes the
//   file's write lock when it begins.
// - Pages freed by deletes keep their old bytes until compaction writes a
//   new file, as deleted records stay in a Jet file until it is compacted
//   (secure_delete FAST: only pages written anyway are cleared). A DELETE
//   without a condition on a table without delete triggers empties the
//   table in one step and still counts every removed row.
// - Committed writes may still be in "<file>-wal" beside the file, also
//   while no process has the file open (after a crash). A database file is
//   therefore never copied, renamed or removed alone: copies are snapshots
//   through SQLite's backup (DatabaseFiles.h), removal takes the side files
//   with it, and compaction swaps only after its own connection, the last
//   one, has moved the log into the file.
#pragma once

#include <QString>

namespace jet {

inline const QString kCatalogTable = QStringLiteral("_jet_catalog");
inline const QString kPropertiesTable = QStringLiteral("_jet_properties");
inline const QString kCountersTable = QStringLiteral("_jet_counters");

}  // namespace jet
