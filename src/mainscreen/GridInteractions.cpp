// Click, double click and copy of the race card grid.
#include "mainscreen/GridInteractions.h"

#include "db/DbAccess.h"
#include "jet/DateConvert.h"
#include "jet/TextConvert.h"
#include "mainscreen/RaceCardModel.h"
#include "platform/AppState.h"
#include "platform/IniFile.h"
#include "platform/Log.h"
#include "platform/Process.h"
#include "settings/AppSettings.h"

#include <QDir>

namespace rv {

int blockOfColumn(int col) { return (col - 2) / 3; }

QVector<int> blockColumnsOf(int col) {
  const int g = blockOfColumn(col);
  return {3 * g + 2, 3 * g + 3, 3 * g + 4};
}

bool isRaceCell(int col, int row) {
  return col >= 2 && col <= CardGrid::kColumns && row >= 2 && row <= CardGrid::kRows;
}

void sprDataClick(SelectionMarker& marker, const MarkableGrid& grid, int col, int row) {
  if (!isRaceCell(col, row)) return;
  const int p = grid.currentColumn();
  const int q = grid.currentRow();
  if (p >= 2) {
    for (int c : blockColumnsOf(p)) marker.mark(c, q, false, 0);
  }
  for (int c : blockColumnsOf(col)) marker.mark(c, row, true, 0);
}

QString viewerIniPath() {
  const QString dir = appState().InstallDir.isEmpty() ? QDir::currentPath() + QLatin1Char('/')
                                                      : appState().InstallDir;
  return dir + QStringLiteral("RVView.ini");
}

QString sprDataDblClick(const CardGrid& grid, const QString& currentDate, int col, int row) {
  if (!isRaceCell(col, row)) return QString();
  const QString venue = jet::trim(grid.cell(3 * blockOfColumn(col) + 4, 1).text);
  if (venue.isEmpty()) return QString();
  const QString source = QStringLiteral("sprData_DblClick");
  const std::optional<QDate> day = jet::dateFromYmd(currentDate);
  if (!day) {
    logError(source, jet::kTypeMismatch, QStringLiteral("日付に変換できません (") + userText(currentDate) + ')');
    return QString();
  }
  bool ok = false;
  DbHandle db = DBOpn(settings().RvMdbPath, ok);
  if (!ok || !db) {
    logError(source, jet::kObjectNotSet, QStringLiteral("RV.mdb could not be opened"));
    return QString();
  }
  const QString key = GetRaceKey(*db, *day, venue, row - 1);
  db->close();
  if (key.isEmpty()) return QString();
  if (!iniWriteString(QStringLiteral("RVView"), QStringLiteral("RACE_KEY"), key, viewerIniPath())) {
    logError(source, jet::kGeneral, QStringLiteral("RVView.ini could not be written"));
    return QString();
  }
  ShellIfNotRunning(QStringLiteral("RVView.exe"), kShowNormal);
  return key;
}

QString cardText(const CardGrid& grid) {
  if (!grid.visible()) return QString();
  QString text;
  for (int row = 1; row <= grid.rowCount(); ++row) {
    QStringList cells;
    for (int col = 1; col <= CardGrid::kColumns; ++col) cells << cellText(grid.cell(col, row).text);
    text += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
  }
  return text;
}

}  // namespace rv
