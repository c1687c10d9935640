// INI reads and writes on CP932 files.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>

#include <cstdio>

#include <sys/stat.h>

#include "TestEnvironment.h"
#include "platform/Cp932.h"
#include "platform/IniFile.h"

namespace {

QString writeFile(const QByteArray& bytes) {
  const QString path = testenv::freshDir(QStringLiteral("ini")) + QStringLiteral("/T.INI");
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(bytes);
  return path;
}

QByteArray readFile(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

// A CP932 file with comments, a kanji value, quotes, blanks and odd spacing.
QByteArray sampleFile() {
  return rv::toCp932(QStringLiteral(
      "; shared settings\r\n"
      "[main]\r\n"
      "DBDir=/data/VOZA\r\n"
      "  UserID  =   user01   \r\n"
      "Name=馬券太郎\r\n"
      "Quoted=\"  spaced  \"\r\n"
      "Empty=\r\n"
      "\r\n"
      "[RVMngr]\r\n"
      "; intervals\r\n"
      "OddsInterval=25\r\n"
      "Neg= -7x\r\n"
      "Hex=0x1F\r\n"
      "Junk=abc\r\n"
      "[main]\r\n"
      "DBDir=/second/section/ignored\r\n"));
}

TEST(IniRead, TableOfCases) {
  const QString path = writeFile(sampleFile());
  struct Case {
    const char* section;
    const char* key;
    QString expected;
  } cases[] = {
      {"main", "DBDir", QStringLiteral("/data/VOZA")},
      {"MAIN", "dbdir", QStringLiteral("/data/VOZA")},  // names without regard to case
      {"main", "UserID", QStringLiteral("user01")},     // blanks around key and value
      {"main", "Name", QStringLiteral("馬券太郎")},     // CP932 decoded
      {"main", "Quoted", QStringLiteral("  spaced  ")}, // one pair of quotes dropped
      {"main", "Empty", QString()},                     // present but empty: not the default
      {"main", "Missing", QStringLiteral("def")},
      {"nosection", "DBDir", QStringLiteral("def")},
      {"RVMngr", "; intervals", QStringLiteral("def")},  // comments are no keys
  };
  for (const Case& c : cases)
    EXPECT_EQ(rv::iniReadString(QLatin1String(c.section), QLatin1String(c.key),
                                QStringLiteral("def"), path),
              c.expected)
        << c.section << "/" << c.key;
  EXPECT_EQ(rv::iniReadString(QStringLiteral("main"), QStringLiteral("DBDir"),
                              QStringLiteral("def"), path + QStringLiteral(".missing")),
            QStringLiteral("def"));
}

TEST(IniRead, IntegersFollowProfileRules) {
  const QString path = writeFile(sampleFile());
  auto readInt = [&](const char* section, const char* key) {
    return rv::iniReadInt(QLatin1String(section), QLatin1String(key), 99, path);
  };
  EXPECT_EQ(readInt("RVMngr", "OddsInterval"), 25);
  EXPECT_EQ(readInt("RVMngr", "Neg"), -7);  // leading number only
  EXPECT_EQ(readInt("RVMngr", "Hex"), 31);
  EXPECT_EQ(readInt("RVMngr", "Junk"), 0);  // present but no digits
  EXPECT_EQ(readInt("main", "Empty"), 99);  // empty value gives the default
  EXPECT_EQ(readInt("RVMngr", "Missing"), 99);
  EXPECT_EQ(rv::iniReadInt(QStringLiteral("a"), QStringLiteral("b"), 4,
                           path + QStringLiteral(".missing")),
            4);
}

TEST(IniRead, LongValuesAreCutTo127BytesNeverHalfACharacter) {
  const QString ascii127(127, QLatin1Char('a'));
  const QString kanji64 = QString(64, QChar(0x99AC));  // 馬: 2 bytes each, 128 bytes
  const QString oddKanji = QStringLiteral("a") + QString(63, QChar(0x99AC)) + QStringLiteral("bc");
  struct Case {
    QString stored, expected;
  } cases[] = {
      {ascii127, ascii127},                                    // exactly 127 read whole
      {ascii127 + QStringLiteral("bcd"), ascii127},            // longer: cut to 127
      {kanji64, QString(63, QChar(0x99AC))},                   // 126 bytes, no half 馬
      {oddKanji, QStringLiteral("a") + QString(63, QChar(0x99AC))},  // 127 bytes exactly
  };
  for (const Case& c : cases) {
    const QString path = writeFile(rv::toCp932(QStringLiteral("[s]\nk=") + c.stored + "\n"));
    const QString got = rv::iniReadString(QStringLiteral("s"), QStringLiteral("k"), QString(), path);
    EXPECT_EQ(got, c.expected) << c.stored.size();
    EXPECT_LE(rv::toCp932(got).size(), 127);
  }
}

TEST(IniWrite, ChangesOnlyTheOneKeyAndKeepsTheRest) {
  const QString path = writeFile(sampleFile());
  ASSERT_TRUE(rv::iniWriteString(QStringLiteral("MAIN"), QStringLiteral("userid"),
                                 QStringLiteral("新ユーザー"), path));
  ASSERT_TRUE(rv::iniWriteString(QStringLiteral("RVMngr"), QStringLiteral("AutoOdds"),
                                 QStringLiteral("1"), path));
  ASSERT_TRUE(rv::iniWriteInt(QStringLiteral("RVAuto"), QStringLiteral("OddsE1"), 0, path));

  const QByteArray expected = rv::toCp932(QStringLiteral(
      "; shared settings\r\n"
      "[main]\r\n"
      "DBDir=/data/VOZA\r\n"
      "  UserID  =新ユーザー\r\n"
      "Name=馬券太郎\r\n"
      "Quoted=\"  spaced  \"\r\n"
      "Empty=\r\n"
      "\r\n"
      "[RVMngr]\r\n"
      "; intervals\r\n"
      "OddsInterval=25\r\n"
      "Neg= -7x\r\n"
      "Hex=0x1F\r\n"
      "Junk=abc\r\n"
      "AutoOdds=1\r\n"
      "[main]\r\n"
      "DBDir=/second/section/ignored\r\n"
      "[RVAuto]\r\n"
      "OddsE1=0\r\n"));
  EXPECT_EQ(readFile(path), expected);
  EXPECT_EQ(rv::iniReadString(QStringLiteral("main"), QStringLiteral("UserID"), QString(), path),
            QStringLiteral("新ユーザー"));
}

TEST(IniWrite, NewKeyGoesBeforeTheBlankLinesEndingItsSection) {
  const QString path = writeFile("[a]\nx=1\n\n[b]\ny=2\n");
  ASSERT_TRUE(rv::iniWriteString(QStringLiteral("a"), QStringLiteral("z"), QStringLiteral("3"), path));
  EXPECT_EQ(readFile(path), QByteArray("[a]\nx=1\nz=3\n\n[b]\ny=2\n"));
}

TEST(IniWrite, CreatesTheFileAndRoundTripsKanjiAndLineBreaksCannotAddLines) {
  const QString path = testenv::freshDir(QStringLiteral("ini")) + QStringLiteral("/NEW.INI");
  ASSERT_TRUE(rv::iniWriteString(QStringLiteral("PAT"), QStringLiteral("ID"),
                                 QStringLiteral("札幌①"), path));
  ASSERT_TRUE(rv::iniWriteString(QStringLiteral("PAT"), QStringLiteral("P-ARS"),
                                 QStringLiteral("1\n[evil]\nk=v"), path));
  EXPECT_EQ(readFile(path), rv::toCp932(QStringLiteral("[PAT]\nID=札幌①\nP-ARS=1 [evil] k=v\n")));
  EXPECT_EQ(rv::iniReadString(QStringLiteral("pat"), QStringLiteral("id"), QString(), path),
            QStringLiteral("札幌①"));
  EXPECT_EQ(rv::iniReadString(QStringLiteral("evil"), QStringLiteral("k"), QStringLiteral("-"), path),
            QStringLiteral("-"));
}

TEST(IniWrite, BatchGivesTheSameFileAsOneWriteAfterAnother) {
  const QList<rv::IniEntry> entries{
      {QStringLiteral("main"), QStringLiteral("UserID"), QStringLiteral("新ユーザー")},
      {QStringLiteral("RVAuto"), QStringLiteral("OddsE1"), QStringLiteral("0")},
      {QStringLiteral("RVAuto"), QStringLiteral("OddsE2"), QStringLiteral("1")},
      {QStringLiteral("RVMngr"), QStringLiteral("AutoOdds"), QStringLiteral("1")},
      {QStringLiteral("RVAuto"), QStringLiteral("OddsE1"), QStringLiteral("x")},  // later wins
  };
  const QString one = writeFile(sampleFile());
  for (const rv::IniEntry& e : entries) ASSERT_TRUE(rv::iniWriteString(e.section, e.key, e.value, one));
  const QString batch = writeFile(sampleFile());
  ASSERT_TRUE(rv::iniWriteStrings(batch, entries));
  EXPECT_EQ(readFile(batch), readFile(one));
  EXPECT_EQ(rv::iniReadString(QStringLiteral("RVAuto"), QStringLiteral("OddsE1"), QString(), batch),
            QStringLiteral("x"));
  EXPECT_FALSE(rv::iniWriteStrings(testenv::rootDir() + QStringLiteral("/no/such/dir/X.INI"), entries));
}

TEST(IniWrite, FailsWhenTheFolderIsMissing) {
  EXPECT_FALSE(rv::iniWriteString(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                  testenv::rootDir() + QStringLiteral("/no/such/dir/X.INI")));
}

// Another program rewrites the file in place (or replaces it) and sets its
// modification time as it likes.
void rewrite(const QString& path, const QByteArray& bytes, const QDateTime& modified) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
  f.flush();
  ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
}

TEST(IniCache, ParsedOnceWhileUnchangedAndReadAgainWhenAnotherWriterChangesIt) {
  const QDateTime old(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);
  const QString path = writeFile("[s]\nk=1\n");
  auto read = [&] { return rv::iniReadString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("-"), path); };
  rewrite(path, "[s]\nk=1\n", old);
  EXPECT_EQ(read(), "1");
  // Same size, same time: the file is not read again, the parsed one serves.
  rewrite(path, "[s]\nk=2\n", old);
  EXPECT_EQ(read(), "1");
  EXPECT_EQ(read(), "1");
  // Another writer's change shows in the time, the size or the file itself.
  rewrite(path, "[s]\nk=2\n", old.addSecs(1));
  EXPECT_EQ(read(), "2");
  rewrite(path, "[s]\nk=33\n", old.addSecs(1));
  EXPECT_EQ(read(), "33");
  {
    const QString other = path + QStringLiteral(".new");
    QFile f(other);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[s]\nk=44\n");
    f.close();
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(old.addSecs(1), QFileDevice::FileModificationTime));
    f.close();
    ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
  }
  EXPECT_EQ(read(), "44");
  // A file modified within the last tick of the file system's clock may
  // change again without a new size or time: it is compared by content.
  const QDateTime recent = QDateTime::currentDateTimeUtc().addSecs(60);
  rewrite(path, "[s]\nk=55\n", recent);
  EXPECT_EQ(read(), "55");
  rewrite(path, "[s]\nk=66\n", recent);
  EXPECT_EQ(read(), "66");
  // Our own write is read back at once.
  ASSERT_TRUE(rv::iniWriteString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("77"), path));
  EXPECT_EQ(read(), "77");
  // A file that is gone gives the default.
  ASSERT_TRUE(QFile::remove(path));
  EXPECT_EQ(read(), "-");
}

TEST(IniWrite, ValuesTheFileHoldsAlreadyLeaveItAloneAndAreReadBack) {
  const QDateTime old(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);
  const QString path = writeFile("[s]\nk=1\n");
  auto read = [&] { return rv::iniReadString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("-"), path); };
  rewrite(path, "[s]\nk=1\n", old);
  ASSERT_EQ(read(), "1");
  // Another program changes the value unseen by the cache (same size, same time).
  rewrite(path, "[s]\nk=2\n", old);
  struct stat before {};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
  ASSERT_TRUE(rv::iniWriteStrings(path, {{QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("2")}}));
  struct stat after {};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);  // not replaced
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(readFile(path), QByteArray("[s]\nk=2\n"));
  EXPECT_EQ(read(), "2");  // what was written is read back
  // A value that differs replaces the file as before.
  ASSERT_TRUE(rv::iniWriteString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("3"), path));
  EXPECT_EQ(readFile(path), QByteArray("[s]\nk=3\n"));
  EXPECT_EQ(read(), "3");
}

TEST(Cp932, InvalidBytesDecodeToReplacementAndUnmappableEncodeToQuestionMark) {
  EXPECT_EQ(rv::fromCp932(QByteArray("a\x81 b")), QStringLiteral("a\uFFFD b"));  // no trail byte
  EXPECT_EQ(rv::fromCp932(QByteArray("a\x81")), QStringLiteral("a\uFFFD"));       // cut at the end
  EXPECT_EQ(rv::toCp932(QStringLiteral("a\u00E9b")), QByteArray("a?b"));
  EXPECT_EQ(rv::toCp932(QStringLiteral("\U0001F600")), QByteArray("?"));
  EXPECT_EQ(rv::toCp932(QStringLiteral("ｱ")), QByteArray("\xB1"));  // half-width kana: 1 byte
}

}  // namespace

namespace {

unsigned modeOf(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : 0;
}

struct ModeCase {
  const char* name;
  const char* file;
  int before;  // mode of the existing file; 0 = no file yet
  const char* value;  // "same": the value the file holds already
  unsigned after;
};

class IniFileMode : public ::testing::TestWithParam<ModeCase> {};

// Files with scrambled passwords end owner-only however they were found;
// any other file keeps the mode it had through the atomic rewrite.
TEST_P(IniFileMode, SecretsAreOwnerOnlyAndOtherFilesKeepTheirMode) {
  const ModeCase& c = GetParam();
  const QString path = testenv::freshDir(QStringLiteral("mode")) + QLatin1Char('/') + QString::fromUtf8(c.file);
  if (c.before != 0) {
    ASSERT_TRUE(rv::iniWriteString(QStringLiteral("main"), QStringLiteral("Key"), QStringLiteral("same"), path));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.before), 0);
  }
  ASSERT_TRUE(rv::iniWriteString(QStringLiteral("main"), QStringLiteral("Key"), QString::fromUtf8(c.value), path));
  EXPECT_EQ(modeOf(path), c.after);
  EXPECT_EQ(rv::iniReadString(QStringLiteral("main"), QStringLiteral("Key"), QString(), path), QString::fromUtf8(c.value));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, IniFileMode,
    ::testing::Values(ModeCase{"NewVozaIni", "VOZA.INI", 0, "x", 0600},
                      ModeCase{"ReadableRvIniRewritten", "RV.INI", 0644, "changed", 0600},
                      ModeCase{"LowerCaseNameUnchangedValue", "voza.ini", 0664, "same", 0600},
                      ModeCase{"OtherFileKeepsItsMode", "RVView.ini", 0640, "changed", 0640}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
