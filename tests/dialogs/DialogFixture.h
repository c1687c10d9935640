// Shared set-up of the dialog tests: a fresh install folder as current
// directory, an empty VOZA.INI, a scripted prompter, and a lookup of a
// dialog's controls by object name.
#pragma once

#include "ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QWidget>

namespace testenv {

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The control `name` of `form`; fails the test when there is none.
  template <typename T>
  T* control(QWidget& form, const QString& name) {
    T* c = form.findChild<T*>(name);
    EXPECT_NE(c, nullptr) << "no control " << name.toStdString();
    return c;
  }

  void writeVoza(const char* section, const char* key, const QString& value);
  void writeRv(const char* section, const char* key, const QString& value);
  QString readVoza(const char* section, const char* key, const QString& def = QStringLiteral("<none>"));
  QString readRv(const char* section, const char* key, const QString& def = QStringLiteral("<none>"));
  // The raw bytes of a file; empty when it does not exist.
  static QByteArray bytesOf(const QString& path);

  QString m_install;
  QString m_savedCwd;
  ScriptedPrompter m_prompter;
  ScopedPrompter m_scoped{m_prompter};
};

}  // namespace testenv
