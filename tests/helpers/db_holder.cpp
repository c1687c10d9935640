// Test helper: another program of the suite that keeps a database open
// through the engine layer and writes to it later.
//
//   db_holder FILE TRIGGER_FILE
//
// Opens FILE with DBOpn, prints "open" on standard output, waits (up to
// 30 s) until TRIGGER_FILE exists, then runs
//   INSERT INTO Held (note) VALUES ('written after trigger')
// closes the database, prints "written" and exits 0. Exit 1 on any failure.
#include "db/DbAccess.h"

#include <QFileInfo>
#include <QString>

#include <chrono>
#include <cstdio>
#include <thread>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: db_holder FILE TRIGGER_FILE\n");
    return 2;
  }
  const QString path = QString::fromLocal8Bit(argv[1]);
  const QString trigger = QString::fromLocal8Bit(argv[2]);
  bool ok = false;
  rv::DbHandle db = rv::DBOpn(path, ok);
  if (!ok) {
    std::fprintf(stderr, "db_holder: cannot open\n");
    return 1;
  }
  std::printf("open\n");
  std::fflush(stdout);
  for (int waited = 0; !QFileInfo::exists(trigger); waited += 20) {
    if (waited > 30000) return 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const jet::Error err = db->execute(QStringLiteral("INSERT INTO Held (note) VALUES ('written after trigger')"));
  if (!err.ok()) {
    std::fprintf(stderr, "db_holder: %s\n", err.text.toUtf8().constData());
    return 1;
  }
  db->close();
  std::printf("written\n");
  std::fflush(stdout);
  return 0;
}
