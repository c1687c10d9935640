// RVMain: the program's entry. Everything happens in the start-up (Main).
#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  return 0;
}
