// Test helper: runs DBComp with a limit on the size of files this process
// may write, which makes writing the compacted copy fail as on a full disk.
//
//   db_compact_limited FILE MAX_FILE_BYTES
//
// Message boxes are printed on standard output as "box: TEXT"; the result
// is printed as "result: true" or "result: false".
#include "db/Compaction.h"
#include "platform/Prompter.h"

#include <QString>

#include <csignal>
#include <cstdio>
#include <cstdlib>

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
  if (argc != 3) {
    std::fprintf(stderr, "usage: db_compact_limited FILE MAX_FILE_BYTES\n");
    return 2;
  }
  std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
  const rlim_t limit = static_cast<rlim_t>(std::atoll(argv[2]));
  const struct rlimit fileSize {limit, limit};
  if (setrlimit(RLIMIT_FSIZE, &fileSize) != 0) return 1;

  PrintingPrompter prompter;
  rv::setPrompter(&prompter);
  const bool result = rv::DBComp(QString::fromLocal8Bit(argv[1]));
  std::printf("result: %s\n", result ? "true" : "false");
  rv::setPrompter(nullptr);
  return 0;
}
