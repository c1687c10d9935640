#include "platform/ui/ProgramIcon.h"

#include <QApplication>

namespace rv {

QIcon programIcon() { return QIcon(QStringLiteral(":/icons/ironharvester.png")); }

void useProgramIconForAllWindows() { QApplication::setWindowIcon(programIcon()); }

}  // namespace rv
