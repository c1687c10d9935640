#include "platform/ui/ProgramIcon.h"

#include <QApplication>

namespace rv {

QIcon programIcon() {
  // Each size is drawn for itself, so the title bar (16, 24) and the task
  // switcher (48 and up) each get a sharp picture.
  static const int kSizes[] = {16, 24, 32, 48, 64, 128, 256};
  QIcon icon;
  for (const int size : kSizes) icon.addFile(QStringLiteral(":/icons/%1.png").arg(size), QSize(size, size));
  return icon;
}

void useProgramIconForAllWindows() { QApplication::setWindowIcon(programIcon()); }

}  // namespace rv
