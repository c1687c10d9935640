// Test environment shared by every test program.
//
// Each test process runs in a fresh temporary folder: HOME and
// XDG_CONFIG_HOME point into it and it is the current directory, so tests
// never touch the user's files. The folder is removed when the process ends.
#pragma once

#include <QString>

namespace testenv {

// The temporary root folder of this test process (absolute, no trailing "/").
QString rootDir();

// A fresh empty sub-folder of rootDir() with a unique name; `hint` is part of
// the name to make failures easier to read.
QString freshDir(const QString& hint = QStringLiteral("t"));

// Absolute path of a program built by the project (RVMain, rv-sql,
// DeRuz.exe, ZUVeru.exe) in the build folder.
QString builtProgram(const QString& name);

// Absolute path of a small helper program from tests/helpers/.
QString helperProgram(const QString& name);

// Copies the program `source` to `target` (replacing a file there) and makes
// it executable for its owner: a program installed under another name. A
// failure is a test failure, and false.
bool installProgram(const QString& source, const QString& target);

// Puts the built program `name` into `folder` as its own file (a hard link
// where the file system allows, else a copy), so that it runs with `folder`
// as its program folder; returns its path there, empty (and a test failure)
// when it cannot.
QString placeBuiltProgram(const QString& name, const QString& folder);

}  // namespace testenv
