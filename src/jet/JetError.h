// Errors of the engine layer: a Jet error number and a text. Every call
// that can fail returns or fills one of these; nothing is thrown across the
// layer's boundary.
#pragma once

#include <QString>

namespace jet {

// Jet error numbers the system reacts to.
enum ErrorNumber : int {
  kNoError = 0,
  kTypeMismatch = 13,          // conversion error (CInt of text ...)
  kObjectNotSet = 91,
  kFileNotFound = 3024,
  kBadPath = 3044,
  kFileInUse = 3045,
  kFileLocked = 3050,          // could not lock file
  kSyntaxError = 3075,         // syntax error in expression / statement
  kNotFound = 3078,            // input table or query not found
  kObjectExists = 3012,
  kItemNotFound = 3265,        // item not found in this collection
  kUnrecognisedDb = 3343,
  kExclusiveInUse = 3356,      // database opened exclusively by another user
  kTableNotExist = 3371,
  kTableNotExist2 = 3376,
  kLockViolation = 3239,
  kBusy = 3734,
  kUnsupported = 3296,         // statement the translator does not understand
  kGeneral = 3000,             // reserved / other engine error
};

struct Error {
  int number = kNoError;
  QString text;

  bool ok() const { return number == kNoError; }
  explicit operator bool() const { return number != kNoError; }  // true = failed
  static Error none() { return {}; }
  static Error make(int n, const QString& t) { return Error{n, t}; }
};

}  // namespace jet
