// The race card grid's state without a widget: 13 rows by 10 columns of
// cells (numbered from 1) with text, Windows colour values, emphasis and
// alignment, the fixed cell borders, the row count, visibility, whether
// drawing is suspended, the current cell, the cells the selection marker
// has marked and the race key of each race on the card. The race card fill
// writes it, the grid interactions read it, and the Qt view only paints it.
#pragma once

#include "mainscreen/MarkableGrid.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <functional>

namespace rv {

// Windows colour values: red in the lowest byte, then green, then blue.
inline constexpr quint32 kColourBlack = 0;
inline constexpr quint32 kColourWhite = 16777215;
inline constexpr quint32 kColourRed = 255;
inline constexpr quint32 kColourSilver = 12632256;   // RGB(192,192,192)
inline constexpr quint32 kColourNearBlack = 65793;   // RGB(1,1,1)

enum class CellAlign { Default, Centre };

// A text as a card cell holds it: every tab, carriage return and line feed
// replaced by a blank, so that a race name, mark or comment stays within
// its cell in the grid and in the card's tab-separated text.
QString cellText(QString text);

struct CardCell {
  QString text;
  quint32 fore = kColourBlack;
  quint32 back = kColourWhite;
  bool emphasis = false;
  CellAlign align = CellAlign::Default;
  bool buttonFace = false;  // background is the system's button-face colour
  QString toolTip;          // the fill's tip for the cell ("" for none)
};

// Borders of one cell; a side without a border has no colour.
struct CellBorders {
  bool left = false, top = false, right = false, bottom = false;
  quint32 topColour = kColourBlack;
  quint32 otherColour = kColourBlack;  // left, right and bottom
};

class CardGrid : public MarkableGrid {
 public:
  static constexpr int kColumns = 10;
  static constexpr int kRows = 13;

  CardGrid();

  // Null-safe: a cell outside 1..10 x 1..13 reads as an empty default cell
  // and writes to it are ignored.
  const CardCell& cell(int col, int row) const;
  CardCell* at(int col, int row);

  // Builds the grid: every cell empty, column 1 centred, row 1 in the
  // button-face colour, 13 rows, nothing marked.
  void build();

  int rowCount() const { return m_rowCount; }
  void setRowCount(int rows);
  bool visible() const { return m_visible; }
  void setVisible(bool on) { m_visible = on; }

  // Drawing suspended (off) while a fill rewrites the cells, resumed (on)
  // once they are complete. The observer hears every switch, so the view
  // paints the cells as they are when drawing resumes.
  bool drawing() const { return m_drawing; }
  void setDrawing(bool on);
  void setDrawingObserver(std::function<void(bool on)> observer) { m_drawingObserver = std::move(observer); }

  // The key of the race shown in row `row` of the venue block of column
  // `col` (any of its three cells); "" where the card shows no race. Written
  // by the fill together with the race's cells, so a click, a double click
  // or the race menu never looks the key up again from a venue's name.
  QString raceKey(int col, int row) const;
  void setRaceKey(int col, int row, const QString& key);
  void clearRaceKeys();

  bool marked(int col, int row) const;
  // Unmarks every cell (the current cell stays where it is).
  void clearMarks() { m_marked.fill(false); }

  // MarkableGrid
  void setCurrentCell(int col, int row) override;
  int currentColumn() const override { return m_currentCol; }
  int currentRow() const override { return m_currentRow; }
  void setCellMarked(int col, int row, bool on) override;
  int visibleRowCount() const override { return m_rowCount; }

  // The fixed borders of a cell (all rows and columns of the card).
  static CellBorders borders(int col, int row);

 private:
  static bool inside(int col, int row) {
    return col >= 1 && col <= kColumns && row >= 1 && row <= kRows;
  }
  std::array<CardCell, kColumns * kRows> m_cells;
  std::array<bool, kColumns * kRows> m_marked{};
  std::array<QString, 3 * kRows> m_raceKeys;  // venue block x row
  int m_rowCount = kRows;
  bool m_visible = true;
  bool m_drawing = true;
  std::function<void(bool)> m_drawingObserver;
  int m_currentCol = 1;
  int m_currentRow = 1;
};

}  // namespace rv
