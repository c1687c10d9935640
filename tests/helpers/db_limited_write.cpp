// Test helper: runs a whole-file operation with a limit on the size of
// files this process may write, which makes a write past the limit fail as
// on a full disk.
//
//   db_limited_write compact FILE MAX_FILE_BYTES    runs DBComp(FILE)
//   db_limited_write backup FILE MAX_FILE_BYTES     runs MdbBackup(FILE)
//
// Message boxes are printed on standard output as "box: TEXT"; the result
// of DBComp as "result: true" or "result: false". The log goes to the
// current directory's RV.log.
#include "db/Compaction.h"
#include "platform/Prompter.h"

#include <QString>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/resource.h>

namespace {

class PrintingPrompter final : public rv::Prompter {
 public:
  rv::MsgAnswer ask(const rv::MessageBox& box) override {
    QString text = box.text;
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    std::printf("box: %s\n", text.toUtf8().constData());
    return rv::defaultAnswer(box);
  }
  void status(const QString&) override {}
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 || (std::strcmp(argv[1], "compact") != 0 && std::strcmp(argv[1], "backup") != 0)) {
    std::fprintf(stderr, "usage: db_limited_write compact|backup FILE MAX_FILE_BYTES\n");
    return 2;
  }
  std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
  const rlim_t limit = static_cast<rlim_t>(std::atoll(argv[3]));
  const struct rlimit fileSize {limit, limit};
  if (setrlimit(RLIMIT_FSIZE, &fileSize) != 0) return 1;

  PrintingPrompter prompter;
  rv::setPrompter(&prompter);
  const QString path = QString::fromLocal8Bit(argv[2]);
  if (std::strcmp(argv[1], "compact") == 0) {
    std::printf("result: %s\n", rv::DBComp(path) ? "true" : "false");
  } else {
    rv::MdbBackup(path);
  }
  rv::setPrompter(nullptr);
  return 0;
}
