// A one-line label that ends a text too long for its width with "…" and
// then shows the whole text as its tooltip, so a long status message is
// never cut off mid-character without a way to read the rest. text() keeps
// the whole text.
#pragma once

#include <QLabel>

namespace rv {

class ElidedLabel : public QLabel {
  Q_OBJECT
 public:
  explicit ElidedLabel(QWidget* parent = nullptr);

  // The text as it fits the current width ("…" at the end when cut).
  QString shownText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace rv
