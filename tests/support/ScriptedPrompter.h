// A prompter for tests: answers message boxes from a queue and records
// every box and every status text.
//
// When the queue is empty a box is answered with its default button. An
// optional handler sees each box first and may answer it (for tests that
// must act while a box is up). ScopedPrompter installs a prompter as
// rv::prompter() for its lifetime and restores the previous one.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <deque>
#include <functional>
#include <initializer_list>
#include <optional>

#include "platform/Prompter.h"

namespace testenv {

class ScriptedPrompter : public rv::Prompter {
 public:
  using Handler = std::function<std::optional<rv::MsgAnswer>(const rv::MessageBox&)>;

  ScriptedPrompter() = default;
  explicit ScriptedPrompter(std::initializer_list<rv::MsgAnswer> answers);

  // Queues answers for the next boxes, in order.
  void queue(rv::MsgAnswer answer);
  void queue(std::initializer_list<rv::MsgAnswer> answers);
  // A handler asked before the queue; returning nullopt falls through.
  void setHandler(Handler handler);

  rv::MsgAnswer ask(const rv::MessageBox& box) override;
  void status(const QString& text) override;
  void processEvents() override;

  const QVector<rv::MessageBox>& boxes() const { return m_boxes; }
  const QStringList& statuses() const { return m_statuses; }
  // The last box asked; a default-constructed box when there was none.
  rv::MessageBox lastBox() const;
  // True when some box's text contains `fragment`.
  bool containsText(const QString& fragment) const;
  // True when some status text contains `fragment`.
  bool containsStatus(const QString& fragment) const;
  int pendingAnswers() const { return static_cast<int>(m_answers.size()); }
  int processEventsCalls() const { return m_processEventsCalls; }
  void clear();

 private:
  std::deque<rv::MsgAnswer> m_answers;
  Handler m_handler;
  QVector<rv::MessageBox> m_boxes;
  QStringList m_statuses;
  int m_processEventsCalls = 0;
};

// Installs `p` as rv::prompter() and restores the previous one on destruction.
class ScopedPrompter {
 public:
  explicit ScopedPrompter(rv::Prompter& p);
  ~ScopedPrompter();
  ScopedPrompter(const ScopedPrompter&) = delete;
  ScopedPrompter& operator=(const ScopedPrompter&) = delete;

 private:
  rv::Prompter* m_previous;
};

}  // namespace testenv
