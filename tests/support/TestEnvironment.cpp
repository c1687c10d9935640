/*
 * initialise must run before any other helper, since rootDir dereferences the root it creates: it
 * makes the temporary root, points HOME, XDG_CONFIG_HOME and XDG_RUNTIME_DIR into it and moves the
 * current directory there. The other helpers build paths under that root or from the build-time
 * folders.
 */
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <memory>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {
// Held for the whole process; QTemporaryDir removes the folder when it is destroyed at exit.
std::unique_ptr<QTemporaryDir> g_root;
}

namespace testenv {

void initialise() {
  g_root = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/rvtest-XXXXXX"));
  const QString root = g_root->path();
  QDir(root).mkpath(QStringLiteral("home/.config"));
  qputenv("HOME", (root + QStringLiteral("/home")).toUtf8());
  qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/home/.config")).toUtf8());
  QDir(root).mkpath(QStringLiteral("runtime"));
  // Owner-only access, because Qt expects the runtime directory to be accessible only by its
  // owner.
  QFile::setPermissions(root + QStringLiteral("/runtime"),
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  qputenv("XDG_RUNTIME_DIR", (root + QStringLiteral("/runtime")).toUtf8());
  QDir(root).mkpath(QStringLiteral("work"));
  QDir::setCurrent(root + QStringLiteral("/work"));
}

QString rootDir() { return g_root->path(); }

QString freshDir(const QString& hint) {
  const QString path = rootDir() + QLatin1Char('/') + hint + QLatin1Char('-') +
                       QUuid::createUuid().toString(QUuid::Id128).left(8);
  QDir().mkpath(path);
  return path;
}

QString builtProgram(const QString& name) {
  return QStringLiteral(RV_BUILD_DIR) + QLatin1Char('/') + name;
}

QString helperProgram(const QString& name) {
  return QStringLiteral(RV_TEST_HELPERS_DIR) + QLatin1Char('/') + name;
}

bool installProgram(const QString& source, const QString& target) {
  QFile::remove(target);
  if (!QFile::copy(source, target)) {
    ADD_FAILURE() << "cannot copy " << source.toStdString() << " to " << target.toStdString();
    return false;
  }
  QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return true;
}

QString placeBuiltProgram(const QString& name, const QString& folder) {
  const QString source = builtProgram(name);
  const QString target = folder + QLatin1Char('/') + name;
  QFile::remove(target);
  // A hard link fails across file systems, among other cases; the program is then copied instead.
  if (::link(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0) return target;
  return installProgram(source, target) ? target : QString();
}

}  // namespace testenv
