// Reading and writing INI files the way Windows profile functions do.
//
// Files are CP932 text. Section and key names match without regard to
// letter case; the first matching section and, within it, the first
// matching key count. A missing file, section or key yields the default.
// Blanks (spaces, tabs) around a value are removed, and one pair of
// matching quotes ("..." or '...') around it is dropped. Lines whose first
// non-blank character is ";" are comments. Lines may end in LF or CRLF.
//
// A write creates the file, the section or the key when missing and changes
// only the one line of that key: every other line, comment and the order
// of the file stay as they were (a new key goes after the last line of its
// section, a new section at the end of the file). The file is replaced
// atomically, so a reader never sees half a file, and the new file and its
// folder are synced to disk before a write returns, so that a crash or a
// power cut leaves either the old or the new file whole. A rewrite keeps the
// file's mode, except that the files holding scrambled passwords (VOZA.INI
// and RV.INI, in any folder) are always written owner-only (0600).
//
// Reads are served from a process-wide cache of parsed files: a file is
// parsed once and parsed again only when its size, modification time or
// inode changes (another program wrote it); a write through this module
// updates the cache with what it wrote. A file that another program
// modified less than two seconds before it was read is also compared byte
// for byte at each read until it is older, since a change within one tick
// of the file system's clock may leave size and time alike.
#pragma once

#include <QList>
#include <QString>

namespace rv {

// Longest text value, in CP932 bytes, that a read returns (a 128-byte
// buffer with its terminating NUL).
inline constexpr int kIniMaxValueBytes = 127;

// Value of `key` in `section` of `filePath`, or `defaultValue` when the file,
// section or key is missing. The value is cut to kIniMaxValueBytes CP932
// bytes, never leaving half a double-byte character.
QString iniReadString(const QString& section, const QString& key, const QString& defaultValue,
                      const QString& filePath);

// Integer value of `key`: `defaultValue` when the file, section or key is
// missing or the value is empty; otherwise the leading number of the value
// (blanks skipped, optional sign, decimal or 0x/0o/0b prefixed digits, read
// up to the first other character; 0 when there are no digits), wrapping at
// 32 bits.
int iniReadInt(const QString& section, const QString& key, int defaultValue,
               const QString& filePath);

// Writes `key`=`value` into `section` of `filePath`, creating the file,
// section or key when missing. Line breaks in `value` are replaced by
// blanks so that a value can never add lines to the file. The folder must
// exist. Returns false when the file cannot be read or written.
bool iniWriteString(const QString& section, const QString& key, const QString& value,
                    const QString& filePath);

// One key of a batch write.
struct IniEntry {
  QString section, key, value;
};

// Writes every entry, in order, as iniWriteString would, with one
// replacement of the file: either all of them reach the file or none does.
// The file and its folder are synced to disk before this returns true.
// When the entries change no byte of an existing file (every value is
// stored as given already), the file is not replaced.
bool iniWriteStrings(const QString& filePath, const QList<IniEntry>& entries);

// True for the files that hold scrambled passwords (named VOZA.INI or RV.INI,
// in any letter case): they are written with mode 0600.
bool iniFileHoldsSecrets(const QString& filePath);

// Same with the decimal text of `value`.
bool iniWriteInt(const QString& section, const QString& key, int value, const QString& filePath);

}  // namespace rv
