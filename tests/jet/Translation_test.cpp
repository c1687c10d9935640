// Translation cases: Jet statements and the SQLite text they must become,
// read from translation_cases.txt (grouped by feature), run against a
// resolver that knows a few local tables, links and saved queries; and the
// statements the translator must refuse, with their error numbers.
#include "jet/Translator.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QHash>
#include <QSet>
#include <QTextStream>

using namespace jet;

namespace {

// Stands in for the schema. Names match case-insensitively: each name is lowercased and looked up
// in the sets below, checking tables, then links, then saved queries. A name found in none of them
// comes back as a default-constructed SchemaObject.
class FakeResolver : public NameResolver {
 public:
  // Only tables get their SQL name here. Links get theirs in resolve(), and saved queries carry
  // their Jet text so the translator can expand them.
  SchemaObject lookup(const QString& name) override {
    SchemaObject obj;
    const QString key = name.toLower();
    if (m_tables.contains(key)) {
      obj.kind = SchemaObject::Kind::Table;
      obj.name = name;
      obj.sqlName = quoteIdentifier(name);
    } else if (m_links.contains(key)) {
      obj.kind = SchemaObject::Kind::Link;
      obj.name = name;
    } else if (m_queries.contains(key)) {
      obj.kind = SchemaObject::Kind::Query;
      obj.name = name;
      obj.jetSql = m_queries.value(key);
    }
    return obj;
  }
  // Never reports an error, even for an unknown name. A link differs from lookup() only in that
  // its SQL name is the quoted name behind a fixed quoted qualifier.
  SchemaObject resolve(const QString& name, Error& err) override {
    err = Error::none();
    SchemaObject obj = lookup(name);
    if (obj.kind == SchemaObject::Kind::Link) obj.sqlName = QStringLiteral("\"jl0\".") + quoteIdentifier(name);
    return obj;
  }
  // Columns are keyed by the lowercased object name. Any object without an entry in m_columns gets
  // an empty list and still no error.
  QStringList tableColumns(const SchemaObject& object, Error& err) override {
    err = Error::none();
    return m_columns.value(object.name.toLower());
  }

  // The keys must already be lowercase because lookup() lowercases before the search. The
  // fullwidth letters are lowercase too, because QString::toLower maps fullwidth capitals as well.
  QSet<QString> m_tables{"t", "u", "pat通信tblwk", "偏差値（ｉｄｍ）", "c見習印"};
  QSet<QString> m_links{"t番組データ", "レース単位情報（ｉｄｍ）", "c場", "t競走馬データ"};
  // "loop" selects from itself, which gives the refused-statement test its circular reference.
  QHash<QString, QString> m_queries{
      {"q", "SELECT T.a, T.b AS c FROM T"},
      {"q標準偏差（ｉｄｍ）", "SELECT レースキー, Avg(ＩＤＭ) AS ＩＤＭ平均 FROM T競走馬データ GROUP BY レースキー"},
      {"loop", "SELECT * FROM loop"}};
  QHash<QString, QStringList> m_columns{{"t", {"a", "b", "c"}},
                                        {"u", {"c", "a"}},
                                        {"レース単位情報（ｉｄｍ）", {"レースキー", "ＩＤＭ平均"}}};
};

struct Case {
  QString group, name, jet, sqlite;
};

// Parses the cases file. "# " starts a group. "-- " starts a case with its name. A plain non-blank
// line sets the Jet text, and the last such line wins. "=> " sets the expected text and emits the
// case. A case with no "=>" line is dropped, and a file that cannot be opened yields no cases.
std::vector<Case> readCases() {
  QFile f(QStringLiteral(RV_SOURCE_DIR "/tests/jet/translation_cases.txt"));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
  QTextStream in(&f);
  std::vector<Case> cases;
  QString group;
  Case current;
  while (!in.atEnd()) {
    const QString line = in.readLine();
    if (line.startsWith(QLatin1String("# "))) group = line.mid(2);
    else if (line.startsWith(QLatin1String("-- "))) current = Case{group, line.mid(3), {}, {}};
    else if (line.startsWith(QLatin1String("=> "))) {
      current.sqlite = line.mid(3);
      cases.push_back(current);
    } else if (!line.trimmed().isEmpty()) current.jet = line;
  }
  return cases;
}

}  // namespace

TEST(Translation, CaseFile) {
  const auto cases = readCases();
  // An unreadable or truncated case file fails here rather than passing with nothing checked.
  ASSERT_GT(cases.size(), 20u);
  for (const Case& c : cases) {
    // Each case gets a fresh resolver, so no case sees state left by another. Several output
    // statements are compared joined by " ;; ".
    FakeResolver resolver;
    Error err;
    const Translation t = translate(c.jet, resolver, err);
    EXPECT_TRUE(err.ok()) << c.group.toStdString() << " / " << c.name.toStdString() << ": " << err.text.toStdString();
    EXPECT_EQ(t.statements.join(QStringLiteral(" ;; ")).toStdString(), c.sqlite.toStdString())
        << c.group.toStdString() << " / " << c.name.toStdString();
  }
}

// For each refused statement, both the error number and a fragment of the message must match. The
// fragment is the token or name the translator could not handle.
TEST(Translation, RefusedStatementsNameWhatWasNotUnderstood) {
  struct Bad {
    const char* jet;
    int number;
    const char* mentions;
  };
  const Bad bad[] = {
      {"SELECT FROM T", kSyntaxError, "FROM"},
      {"SELECT a FROM T WHERE", kSyntaxError, "end of statement"},
      {"SELECT 'abc FROM T", kSyntaxError, "unterminated string"},
      {"SELECT [a FROM T", kSyntaxError, "missing ']'"},
      {"SELECT Frobnicate(a) FROM T", kUndefinedFunction, "FROBNICATE"},
      {"SELECT Mid(a) FROM T", kSyntaxError, "MID"},
      {"SELECT Format(a, 'qqq') FROM T", kUnsupported, "qqq"},
      {"SELECT a FROM Nowhere", kNotFound, "Nowhere"},
      {"SELECT * FROM loop", kCircularReference, "loop"},
      {"TRANSFORM Count(a) SELECT b FROM T GROUP BY b PIVOT c", kUnsupported, "TRANSFORM"},
      {"SELECT a FROM T FULL JOIN U ON T.a = U.a", kUnsupported, "FULL JOIN"},
      {"INSERT INTO T SELECT x FROM U", kUnknownField, "x"},
      {"INSERT INTO Q (a) VALUES (1)", kNotUpdatable, "Q"},
      {"DELETE FROM T INNER JOIN U ON T.a = U.a", kDeleteTargetUnclear, "Specify"},
      {"CREATE TABLE T (a INTEGER)", kObjectExists, "T"},
      {"CREATE TABLE N (a WIDGET)", kSyntaxError, "WIDGET"},
      {"DROP TABLE Nowhere", kTableNotExist, "Nowhere"},
      {"CREATE INDEX i ON T番組データ (a)", kLinkedDdl, "T番組データ"},
      {"SELECT a FROM T; DELETE FROM T", kSyntaxError, "DELETE"},
  };
  // The result of translate is ignored; only the error filled in through err is checked.
  for (const Bad& b : bad) {
    FakeResolver resolver;
    Error err;
    translate(QString::fromUtf8(b.jet), resolver, err);
    EXPECT_EQ(err.number, b.number) << b.jet << " -> " << err.text.toStdString();
    EXPECT_TRUE(err.text.contains(QString::fromUtf8(b.mentions))) << b.jet << " -> " << err.text.toStdString();
  }
}
