// The operations of the suite's shared services component that the main
// window's commands call (searches, watched-horse lists, compaction, backup,
// the clock display, load and unload). The commands see the component only
// through this interface, so they can be tested with a recording fake.
//
// Integer arguments are passed by reference with 0; only operation 4 hands a
// result back: non-zero after a successful compaction, zero when it failed
// (the caller then ends the program).
#pragma once

#include <QString>

namespace rv {

class MainWindowHost;

class SharedServicesApi {
 public:
  virtual ~SharedServicesApi() = default;
  virtual void op1() = 0;
  virtual void op2() = 0;
  virtual int op3() = 0;
  virtual void op4(int& r) = 0;
  virtual void op5(int& r) = 0;
  virtual void op6(int& r) = 0;
  virtual void op7(QString& s) = 0;
  virtual void op9(QString& s) = 0;
  virtual void op11() = 0;
  virtual void op12() = 0;
  virtual void op13() = 0;
  virtual void op14(int& r) = 0;
  virtual void op15(int& r) = 0;
  virtual void op16() = 0;
  virtual void op17(int& r) = 0;
  virtual void op18(int& r) = 0;

  // Not a numbered operation: the main window hands itself over at load
  // (nullptr at unload) so that a chosen search result selects its day and
  // marks the race, and a changed watch mark refreshes the card.
  virtual void setHost(MainWindowHost* host) { (void)host; }
};

}  // namespace rv
