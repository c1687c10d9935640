// Folder chooser and foreground helper on real widgets (offscreen).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTimer>
#include <QWidget>

#include "TestEnvironment.h"
#include "platform/ui/WindowHelpers.h"

namespace {

// Acts on the folder chooser as soon as it is up.
void whenChooserOpens(std::function<void(QFileDialog*)> action) {
  // The timer is created on the heap and polls every 20 ms. Once it has acted it stops and
  // schedules its own deletion, because the chooser's modal loop is still running at that moment.
  auto* timer = new QTimer;
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout, [timer, action] {
    // Polling is needed because the chooser only appears once BrowseForFolder has entered its
    // modal loop, and that call does not return until the chooser closes.
    if (auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      timer->stop();
      timer->deleteLater();
      action(dlg);
    }
  });
  timer->start();
}

TEST(BrowseForFolder, CancelGivesEmptyText) {
  QWidget owner;
  QString title;
  whenChooserOpens([&title](QFileDialog* dlg) {
    title = dlg->windowTitle();
    // Rejecting stands for the user pressing Cancel, and the helper must then return empty text.
    dlg->reject();
  });
  EXPECT_EQ(rv::BrowseForFolder(&owner, QStringLiteral("データベースフォルダを指定して下さい。"),
                                testenv::rootDir()),
            QString());
  EXPECT_EQ(title, QStringLiteral("データベースフォルダを指定して下さい。"));
}

TEST(BrowseForFolder, AcceptGivesTheFolderShown) {
  const QString folder = testenv::freshDir(QStringLiteral("chosen"));
  QString shown;
  whenChooserOpens([&shown](QFileDialog* dlg) {
    shown = dlg->directory().absolutePath();
    // Accepting with the start folder still shown must return exactly that folder.
    QMetaObject::invokeMethod(dlg, "accept");
  });
  EXPECT_EQ(rv::BrowseForFolder(nullptr, QStringLiteral("t"), folder), folder);
  EXPECT_EQ(shown, folder);
}

TEST(ForceForeground, ActivatesTheWindow) {
  QWidget a, b;
  a.show();
  b.show();
  b.activateWindow();
  QApplication::processEvents();
  rv::ForceForeground(&a);
  EXPECT_EQ(QApplication::activeWindow(), &a);
  // A null window must be ignored.
  rv::ForceForeground(nullptr);  // no window: nothing happens
}

}  // namespace
