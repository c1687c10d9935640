// Test helper: opens the database file named on the command line through
// the engine layer, writes "ready" and keeps it open until its standard
// input ends, the way another program of the suite holds a file open.
#include "jet/Database.h"

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: hold_database_open FILE\n");
    return 2;
  }
  jet::Error err;
  auto db = jet::Database::open(QString::fromLocal8Bit(argv[1]), err);
  if (err || !db) {
    std::fprintf(stderr, "cannot open: %s\n", err.text.toLocal8Bit().constData());
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  db->close();
  return 0;
}
