// Conversion between Unicode text and the Japanese ANSI code page 932
// (Shift-JIS with the Microsoft extensions), through iconv.
//
// Used wherever text leaves or enters the program as Windows-style bytes:
// the INI files and the pipe to the resident process.
#pragma once

#include <QByteArray>
#include <QString>

namespace rv {

// Encodes `text` in CP932. A character that CP932 cannot hold becomes "?",
// as the Windows conversion does with its default character.
QByteArray toCp932(const QString& text);

// Decodes CP932 `bytes`. A byte sequence that is not valid CP932 becomes
// U+FFFD (one per bad byte); decoding never fails.
QString fromCp932(const QByteArray& bytes);

// True when `byte` is the first byte of a CP932 double-byte character.
bool isCp932LeadByte(unsigned char byte);

// The longest prefix of `bytes` of at most `maxBytes` bytes that does not
// end in the first half of a double-byte character.
QByteArray cutCp932(const QByteArray& bytes, int maxBytes);

}  // namespace rv
