// Translation without a database (see StandaloneTranslation.h).
#include "StandaloneTranslation.h"

#include "jet/Translator.h"

namespace rvsql {

namespace {

class EveryNameIsATable final : public jet::NameResolver {
 public:
  jet::SchemaObject lookup(const QString& name) override {
    jet::SchemaObject object;
    object.kind = jet::SchemaObject::Kind::Table;
    object.name = name;
    object.sqlName = jet::quoteIdentifier(name);
    return object;
  }
  jet::SchemaObject resolve(const QString& name, jet::Error& err) override {
    err = jet::Error::none();
    return lookup(name);
  }
  // Columns are unknown without a database; "q.*" stays as it is written.
  QStringList tableColumns(const jet::SchemaObject&, jet::Error& err) override {
    err = jet::Error::none();
    return {};
  }
};

}  // namespace

QString translateStandalone(const QString& jetSql, jet::Error& err) {
  EveryNameIsATable resolver;
  const jet::Translation t = jet::translate(jetSql, resolver, err);
  if (err) return {};
  return t.statements.join(QStringLiteral(";\n"));
}

}  // namespace rvsql
