// Test helper: holds an exclusive SQLite lock on a database file for a
// while, as another program writing to the file would.
//
//   db_locker FILE MILLISECONDS [rollback]
//
// Opens FILE with the plain SQLite API (with "rollback" it first puts the
// file back on the older rollback journal, under which a writer keeps
// readers out), runs BEGIN EXCLUSIVE, prints
// "locked" on standard output, keeps the lock for MILLISECONDS, then
// commits, prints "released" and exits 0. Exit 1 when the lock cannot be
// taken.
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

int main(int argc, char** argv) {
  if (argc != 3 && !(argc == 4 && std::string(argv[3]) == "rollback")) {
    std::fprintf(stderr, "usage: db_locker FILE MILLISECONDS [rollback]\n");
    return 2;
  }
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
      (argc == 4 && sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) != SQLITE_OK) ||
      sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "db_locker: %s\n", db ? sqlite3_errmsg(db) : "open failed");
    return 1;
  }
  std::printf("locked\n");
  std::fflush(stdout);
  std::this_thread::sleep_for(std::chrono::milliseconds(std::atol(argv[2])));
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  std::printf("released\n");
  std::fflush(stdout);
  return 0;
}
