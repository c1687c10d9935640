// The window of the demo race viewer: the race handed over in RVView.ini
// (day, venue, number, name, conditions) and its runners with the four
// indices and their deviation scores, sortable by any column, above the
// race's count, mean and standard deviation per index. A missing file, a
// missing or unknown key and a race without scores are said in the window.
#pragma once

#include "viewer/RaceSheet.h"

#include <QWidget>

class QLabel;
class QTableWidget;

namespace rv {

class HandOverWatcher;

class RaceViewerWindow : public QWidget {
  Q_OBJECT
 public:
  // Follows `iniPath` and reads races from `sources`.
  RaceViewerWindow(const QString& iniPath, const RaceSheetSources& sources, QWidget* parent = nullptr);

  // Shows the race `key`, or `message` when the key is empty.
  void showHandOver(const QString& key, const QString& message);

  // Brings the window to the front (restored when minimised): done on every
  // hand-over of a race after the first, as the main window hands a race to
  // a viewer that runs already only through the file.
  void comeForward();

  const RaceSheet& sheet() const { return m_sheet; }
  QString messageText() const;
  HandOverWatcher* watcher() const { return m_watcher; }

  // Column of the runners table: 馬番, 馬名, the four indices, the four scores.
  static constexpr int kFirstIndexColumn = 2;
  static constexpr int kFirstScoreColumn = kFirstIndexColumn + kSheetIndexCount;

 private:
  void fill();

  RaceSheetSources m_sources;
  RaceSheet m_sheet;
  HandOverWatcher* m_watcher = nullptr;
  QLabel* m_title = nullptr;
  QLabel* m_conditions = nullptr;
  QLabel* m_message = nullptr;
  QTableWidget* m_runners = nullptr;
  QTableWidget* m_summary = nullptr;
};

}  // namespace rv
