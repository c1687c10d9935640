// Opening the working database (see WorkingDatabase.h).
#include "services/WorkingDatabase.h"

#include "settings/AppSettings.h"

namespace rv {

DbHandle openWorkingDatabase(const QString& workingDbPath, bool& ok) {
  return DBOpn(workingDbPath.isEmpty() ? settings().RvMdbPath : workingDbPath, ok, true);
}

}  // namespace rv
