// The Database of the engine layer over a Connection: statements are
// translated (Translator.h) and run; DROP TABLE of a link and the catalog
// operations work on the catalog; transactions nest through savepoints.
#pragma once

#include "jet/Connection.h"
#include "jet/Database.h"

namespace jet {

class SqliteDatabase : public Database {
 public:
  explicit SqliteDatabase(std::shared_ptr<Connection> connection) : m_connection(std::move(connection)) {}
  ~SqliteDatabase() override;

  QString path() const override { return m_connection->path(); }
  void close() override;

  Error execute(const QString& jetSql) override;
  long long recordsAffected() const override { return m_recordsAffected; }
  std::unique_ptr<Recordset> openRecordset(const QString& source, RecordsetType type, Error& err) override;
  QString translate(const QString& jetSql, Error& err) override;

  Error createLink(const QString& name, const QString& sourcePath, const QString& sourceTable) override;
  Error createQuery(const QString& name, const QString& jetSql) override;
  Error deleteObject(const QString& name) override;
  QStringList tableNames() const override;
  QStringList queryNames() const override;
  bool tableExists(const QString& name) const override;
  bool queryExists(const QString& name) const override;

  QString property(const QString& name, Error& err) const override;
  Error setProperty(const QString& name, const QString& value) override;

  Error attachLinks(const QStringList& names) override;
  Error beginTrans() override;
  Error commitTrans() override;
  Error rollback() override;

 private:
  Error closedError() const;

  std::shared_ptr<Connection> m_connection;
  long long m_recordsAffected = 0;
};

}  // namespace jet
