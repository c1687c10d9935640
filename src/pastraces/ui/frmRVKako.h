// The past grade-race window "番組表データ日付選択": every racing day with a
// graded race, oldest first, with each meeting's most important graded
// race. Double-clicking a day (or Enter on the marked one) shows that day
// in the main window. The list is filled once, when the window is first
// activated; closing only hides the window, which keeps its list for the
// next opening, until the main window unloads. What the list holds and how
// the mark moves come from PastRaceList, PastRaceSource and
// PastRaceMarker; this class only shows them and forwards events.
#pragma once

#include "pastraces/PastRaceList.h"
#include "pastraces/PastRaceMarker.h"

#include <QMainWindow>

class QLabel;
class QProgressBar;
class QTableView;

namespace rv {

class MainWindowHost;
class PastRaceTableModel;

class frmRVKako : public QMainWindow {
  Q_OBJECT
 public:
  // Runs the load: widgets, menus, toolbar and the stored placement.
  explicit frmRVKako(MainWindowHost& host, QWidget* parent = nullptr);
  ~frmRVKako() override;

  // Shows the window without blocking and brings it to the front; the first
  // showing fills the list.
  void showWindow();

  // Fills the list from the working database, with the progress bar
  // moving; then shows the newest days and marks the last one.
  void ViewData();
  bool filled() const { return m_filled; }

  // Grid events with 1-based grid rows (row 0 is the header).
  void sprData_Click(int row);
  void sprData_DblClick(int row);
  // The grid's first visible row is now `top`.
  void sprData_Scroll(int top);

  // Top 0, left 0, 9600 x 7200 twips.
  void mnuDefault_Click();

  const PastRaceList& list() const { return m_list; }
  const PastRaceMarker& marker() const { return m_marker; }
  QTableView* grid() const { return m_sprData; }
  QProgressBar* progressBar() const { return m_prgbWait; }
  QString statusText() const;
  // How many whole rows the grid shows.
  int visibleRows() const;

 protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
  void buildMenus();
  void Form_Load();
  void Form_Activate();
  void Form_Resize();
  void Form_Unload(QCloseEvent* event);
  void setStatusText(const QString& text);
  // Makes the marker's row the grid's current row, without moving the mark.
  void followMark(int before);
  // The end of a fill: the newest days shown and the last one marked, once
  // the grid has its size (a window filled before it is shown does it when
  // it shows).
  void showNewest();
  void layoutColumns();
  int toPixels(int twips) const;
  int toTwips(int pixels) const;

  MainWindowHost& m_host;
  PastRaceList m_list;
  PastRaceMarker m_marker;
  PastRaceTableModel* m_model = nullptr;
  QTableView* m_sprData = nullptr;
  QLabel* m_panelStatus = nullptr;
  QProgressBar* m_prgbWait = nullptr;
  bool m_filled = false;
  bool m_filling = false;
  bool m_following = false;
  bool m_newestPending = false;
};

}  // namespace rv
