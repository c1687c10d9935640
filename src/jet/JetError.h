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
  kDamagedDatabase = 3049,     // the file fails the integrity check: damaged
  kExclusiveInUse = 3356,      // database opened exclusively by another user
  kTableNotExist = 3371,
  kTableNotExist2 = 3376,
  kLockViolation = 3239,
  kBusy = 3734,
  kUnsupported = 3296,         // statement the translator does not understand
  kGeneral = 3000,             // reserved / other engine error
  kInvalidProcedureCall = 5,   // bad argument (unknown Format pattern ...)
  kOverflow = 6,               // conversion result out of range (CInt of 40000 ...)
  kDivisionByZero = 11,
  kPathFileAccess = 75,        // a file or folder that cannot be written or reached
  kInvalidUseOfNull = 94,      // conversion of a null (CInt(Null) ...)
  kNoCurrentRecord = 3021,
  kNotUpdatable = 3027,        // recordset or object cannot be updated
  kDatabaseExists = 3204,
  kCannotOpen = 3051,          // file cannot be opened (permissions ...)
  kUpdateWithoutAddNew = 3020, // update() without addNew()/edit()
  kTooFewParameters = 3061,    // unknown column name in a statement
  kUnknownField = 3127,        // INSERT INTO names a field the table lacks
  kFieldTooSmall = 3163,       // text longer than the field's size
  kPropertyNotFound = 3270,
  kPrimaryKeyExists = 3283,
  kObjectNotFound = 3011,      // link source table missing
  kDuplicateKey = 3022,        // a record update/add that breaks a key
  kCannotExecuteSelect = 3065, // execute() of a SELECT
  kNullInRequiredField = 3314,
  kUndefinedFunction = 3085,   // unknown function in an expression
  kCircularReference = 3103,   // a saved query that uses itself
  kDeleteTargetUnclear = 3128, // DELETE over a join without one "t.*" target
  kInvalidOperation = 3219,    // action statement opened as a recordset ...
  kFieldExists = 3380,         // ALTER TABLE ADD of an existing column
  kLinkedDdl = 3611,           // data definition on a linked table
  kObjectInvalid = 3420,       // database or recordset already closed
  kConversionError = 3421,     // value does not fit the field's type
  kDiskFull = 3026,            // not enough space on disk
  kDiskError = 3043,           // disk or network error (failed read or write)
};

struct Error {
  int number = kNoError;
  QString text;
  QString file;  // the file the error is about, where it is known (disk full)

  bool ok() const { return number == kNoError; }
  explicit operator bool() const { return number != kNoError; }  // true = failed
  static Error none() { return {}; }
  static Error make(int n, const QString& t) { return Error{n, t, {}}; }
};

}  // namespace jet
