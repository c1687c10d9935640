/*
 * Answers each box from the handler first, the queue second and the box's own default last, and
 * records every box and status text; ScopedPrompter swaps the global prompter for its lifetime.
 */
#include "ScriptedPrompter.h"

#include <QCoreApplication>

namespace testenv {

ScriptedPrompter::ScriptedPrompter(std::initializer_list<rv::MsgAnswer> answers)
    : m_answers(answers) {}

void ScriptedPrompter::queue(rv::MsgAnswer answer) { m_answers.push_back(answer); }

void ScriptedPrompter::queue(std::initializer_list<rv::MsgAnswer> answers) {
  for (rv::MsgAnswer a : answers) m_answers.push_back(a);
}

void ScriptedPrompter::setHandler(Handler handler) { m_handler = std::move(handler); }

rv::MsgAnswer ScriptedPrompter::ask(const rv::MessageBox& box) {
  // Recorded before any answer is chosen, so boxes() holds every box, including those the handler
  // answered.
  m_boxes.push_back(box);
  if (m_handler) {
    if (std::optional<rv::MsgAnswer> a = m_handler(box)) return *a;
  }
  // Running out of queued answers is not an error: the box gets whatever rv::defaultAnswer picks.
  if (m_answers.empty()) return rv::defaultAnswer(box);
  const rv::MsgAnswer a = m_answers.front();
  m_answers.pop_front();
  return a;
}

void ScriptedPrompter::status(const QString& text) {
  m_statuses.push_back(text);
  // Goes through the virtual processEvents, so a subclass override also sees the event runs that
  // status causes.
  processEvents();
}

void ScriptedPrompter::processEvents() {
  ++m_processEventsCalls;
  // Counts even without an application object, where no events are run.
  if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents();
}

rv::MessageBox ScriptedPrompter::lastBox() const {
  return m_boxes.isEmpty() ? rv::MessageBox{} : m_boxes.last();
}

bool ScriptedPrompter::containsText(const QString& fragment) const {
  for (const rv::MessageBox& b : m_boxes)
    if (b.text.contains(fragment)) return true;
  return false;
}

bool ScriptedPrompter::containsStatus(const QString& fragment) const {
  for (const QString& s : m_statuses)
    if (s.contains(fragment)) return true;
  return false;
}

// The handler is kept.
void ScriptedPrompter::clear() {
  m_answers.clear();
  m_boxes.clear();
  m_statuses.clear();
  m_processEventsCalls = 0;
}

ScopedPrompter::ScopedPrompter(rv::Prompter& p) : m_previous(&rv::prompter()) {
  rv::setPrompter(&p);
}

ScopedPrompter::~ScopedPrompter() { rv::setPrompter(m_previous); }

}  // namespace testenv
