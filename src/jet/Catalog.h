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
//   MEMO               Memo (12)              TEXT, COLLATE NOCASE
//   BIT                Boolean (1)            INTEGER -1 / 0
//   BYTE               Byte (2)               INTEGER
//   SHORT              Integer (3)            INTEGER
//   LONG               Long (4)               INTEGER  (Jet "INTEGER" and "LONG")
//   COUNTER            Long (4)               INTEGER, automatic number
//   CURRENCY           Currency (5)           REAL
//   SINGLE             Single (6)             REAL
//   DOUBLE             Double (7)             REAL
//   DATETIME           Date (8)               TEXT 'YYYY-MM-DD HH:MM:SS'
//
// Tables whose names begin with "_jet_" or "sqlite_" are never listed as
// tables of the database.
#pragma once

#include <QString>

namespace jet {

inline const QString kCatalogTable = QStringLiteral("_jet_catalog");
inline const QString kPropertiesTable = QStringLiteral("_jet_properties");

}  // namespace jet
