// The operations of the suite's shared services component as the main window
// and its menus call them: window load and unload, the clock display, database
// compaction and backup, the searches and the watched-horse lists. The
// numbers are the component's operation numbers; arguments passed by
// reference are given as 0 or as the text the operation needs.
#pragma once

#include <QString>

namespace rv {

class SharedServicesApi { public: virtual ~SharedServicesApi()=default;
  virtual void op1()=0; virtual void op2()=0; virtual int op3()=0; virtual void op4(int& r)=0;
  virtual void op5(int& r)=0; virtual void op6(int& r)=0; virtual void op7(QString& s)=0;
  virtual void op9(QString& s)=0; virtual void op11()=0; virtual void op12()=0; virtual void op13()=0;
  virtual void op14(int& r)=0; virtual void op15(int& r)=0; virtual void op16()=0;
  virtual void op17(int& r)=0; virtual void op18(int& r)=0; };

}  // namespace rv
