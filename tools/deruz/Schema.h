// The layout of the three VOZA database files that the demo data manager
// creates: every table with its columns (declared in the engine layer's
// type names) and its keys and indexes. One table of definitions serves the
// creation of new files and the checks of existing ones.
#pragma once

#include <string>
#include <vector>

namespace deruz {

enum class VozaFile { This, Data, Code };

struct IndexDef {
  std::string name;                  // Jet index name, e.g. "PrimaryKey"
  bool unique = false;
  std::vector<std::string> columns;  // ascending
};

struct TableDef {
  std::string name;
  VozaFile file;
  std::vector<std::string> columns;  // "name TYPE", TYPE as TEXT(8), SHORT, LONG, SINGLE, MEMO ...
  std::vector<IndexDef> indexes;
};

// Every table of the three files, in creation order.
const std::vector<TableDef>& allTables();

// The definition of one table; nullptr when there is none of that name.
const TableDef* findTable(const std::string& name);

// File name of a VOZA file ("voza_this.mdb" ...).
const char* fileName(VozaFile file);

// SQLite statements for one table: the CREATE TABLE, and the CREATE INDEX
// statements (to be run after bulk loading).
std::string createTableSql(const TableDef& table);
std::vector<std::string> createIndexSql(const TableDef& table);

// Column name of a "name TYPE" entry.
std::string columnName(const std::string& columnDef);

}  // namespace deruz
