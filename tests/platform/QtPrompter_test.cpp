// The program's message boxes on real widgets (offscreen): whose window
// they open over, whether they stay above the always-on-top splash and
// take the focus, and how wide they are.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

#include "platform/ui/QtPrompter.h"

namespace {

// What a box looked like once it was up.
struct SeenBox {
  QWidget* parent = nullptr;
  bool onTop = false;
  bool active = false;
  QRect geometry;
  QString title;
};

// Records the next message box once it is up and active, then presses its
// default button.
void whenBoxOpens(SeenBox& seen) {
  auto* timer = new QTimer;
  timer->setInterval(20);
  auto ticks = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, &seen, ticks] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    // Give the activation a few turns of the event loop.
    if (!box->isActiveWindow() && ++*ticks < 25) return;
    timer->stop();
    timer->deleteLater();
    seen.parent = box->parentWidget();
    seen.onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    seen.active = box->isActiveWindow();
    seen.geometry = box->frameGeometry();
    seen.title = box->windowTitle();
    box->defaultButton()->click();
  });
  timer->start();
}

rv::MessageBox question(const QString& title = QString()) {
  rv::MessageBox b;
  b.text = QStringLiteral("VOZAデータベースフォルダが設定されていません。設定しますか？");
  b.title = title;
  b.icon = rv::MsgIcon::Question;
  b.buttons = rv::MsgButtons::YesNo;
  return b;
}

TEST(QtPrompter, AQuestionAskedWhileTheSplashShowsOpensInFrontOfItAndTakesTheFocus) {
  QWidget splash(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  splash.setGeometry(300, 200, 480, 300);
  splash.show();
  splash.activateWindow();
  QApplication::processEvents();

  rv::QtPrompter prompter;
  prompter.setSplash(&splash);
  SeenBox seen;
  whenBoxOpens(seen);
  EXPECT_EQ(prompter.ask(question()), rv::MsgAnswer::Yes);
  EXPECT_EQ(seen.parent, &splash);
  EXPECT_TRUE(seen.onTop);
  EXPECT_TRUE(seen.active);
  EXPECT_LE((seen.geometry.center() - splash.frameGeometry().center()).manhattanLength(), 4)
      << seen.geometry.x() << "," << seen.geometry.y();

  // Once the splash is gone, boxes are ordinary windows again.
  prompter.setSplash(nullptr);
  splash.hide();
  QMainWindow main;
  main.setGeometry(100, 100, 900, 700);
  main.show();
  main.activateWindow();
  QApplication::processEvents();
  SeenBox later;
  whenBoxOpens(later);
  prompter.ask(question());
  EXPECT_EQ(later.parent, &main);
  EXPECT_FALSE(later.onTop);
  EXPECT_TRUE(later.active);
  EXPECT_LE((later.geometry.center() - main.frameGeometry().center()).manhattanLength(), 4);
}

TEST(QtPrompter, AnAlwaysOnTopToolWindowDoesNotCoverTheBox) {
  QMainWindow main;
  main.show();
  main.activateWindow();
  QWidget clock(&main, Qt::Tool | Qt::WindowStaysOnTopHint);
  clock.show();
  QApplication::processEvents();
  rv::QtPrompter prompter;
  SeenBox seen;
  whenBoxOpens(seen);
  prompter.ask(question());
  EXPECT_TRUE(seen.onTop);
  EXPECT_TRUE(seen.active);
}

TEST(QtPrompter, ADialogThatAsksOwnsTheBox) {
  QMainWindow main;
  main.show();
  QDialog dialog(&main);
  dialog.setModal(true);
  dialog.show();
  dialog.activateWindow();
  QApplication::processEvents();
  rv::QtPrompter prompter;
  SeenBox seen;
  whenBoxOpens(seen);
  prompter.ask(question());
  EXPECT_EQ(seen.parent, &dialog);
}

TEST(QtPrompter, ABoxIsWideEnoughForItsTitleBesideTheTitleBarButtons) {
  // A title far wider than the box's text and buttons.
  const QString title = QStringLiteral("アイアンハーベスター - データベース最適化 - 過去成績データベースの確認");
  rv::QtPrompter prompter;
  SeenBox seen;
  whenBoxOpens(seen);
  rv::MessageBox box;
  box.text = QStringLiteral("終了");
  box.title = title;
  prompter.ask(box);
  ASSERT_EQ(seen.title, title);
  QFont bold = QApplication::font();
  bold.setBold(true);
  // Beside the title, the title bar holds an icon and three buttons, each
  // at least a text line high.
  const QFontMetrics metrics(bold);
  EXPECT_GE(seen.geometry.width(), metrics.horizontalAdvance(title) + 4 * metrics.height())
      << seen.geometry.width();
}

TEST(QtPrompter, ALineOfTextThatFitsOnTheScreenIsNotBroken) {
  const QString line = QStringLiteral("HTMLファイルを開くブラウザが見つかりません。ブラウザをインストールするか、このファイルを直接開いて下さい。");
  rv::QtPrompter prompter;
  QString shownText;
  int labelWidth = 0;
  auto* timer = new QTimer;
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout, [timer, &labelWidth] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) labelWidth = label->width();
    box->defaultButton()->click();
  });
  timer->start();
  rv::MessageBox box;
  box.text = QStringLiteral("ヘルプを開けませんでした。\n") + line;
  prompter.ask(box);
  // The label is as wide as the line, so the line stays whole.
  EXPECT_GE(labelWidth, QFontMetrics(QApplication::font()).horizontalAdvance(line));
}

}  // namespace
