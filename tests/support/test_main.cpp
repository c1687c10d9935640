// Entry point of every test program: a QApplication on the offscreen
// platform (widgets can be created), a fresh temporary HOME, then GoogleTest.
#include <gtest/gtest.h>

#include <QApplication>

namespace testenv {
void initialise();
}

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  testenv::initialise();
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
