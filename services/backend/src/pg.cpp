#include "pg.hpp"

#include <cstdlib>

namespace backend {

long PgResult::affected() const {
  if (!r_) return 0;
  const char* s = PQcmdTuples(r_.get());
  return s && *s ? std::atol(s) : 0;
}

Pg::~Pg() {
  if (conn_) PQfinish(conn_);
}

bool Pg::ensure(PgError& err) {
  if (conn_ && PQstatus(conn_) == CONNECTION_OK) return true;
  if (conn_) {
    PQfinish(conn_);
    conn_ = nullptr;
  }
  conn_ = PQconnectdb(conninfo_.c_str());
  if (PQstatus(conn_) != CONNECTION_OK) {
    err = PgError{"", "database unavailable", "", "", true};
    PQfinish(conn_);
    conn_ = nullptr;
    return false;
  }
  PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
  PGresult* r = PQexec(conn_,
                       "SET TimeZone = 'UTC'; SET bytea_output = 'hex'; SET DateStyle = 'ISO';"
                       "SET statement_timeout = '30s'; SET lock_timeout = '20s'");
  bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
  PQclear(r);
  if (!ok) {
    err = PgError{"", "database session setup failed", "", "", true};
    return false;
  }
  return true;
}

namespace {
PgError error_of(PGconn* conn, PGresult* r) {
  PgError e;
  auto field = [&](int code) {
    const char* v = r ? PQresultErrorField(r, code) : nullptr;
    return std::string(v ? v : "");
  };
  e.sqlstate = field(PG_DIAG_SQLSTATE);
  e.message = field(PG_DIAG_MESSAGE_PRIMARY);
  e.detail = field(PG_DIAG_MESSAGE_DETAIL);
  e.hint = field(PG_DIAG_MESSAGE_HINT);
  if (PQstatus(conn) != CONNECTION_OK || e.sqlstate.rfind("08", 0) == 0 || e.sqlstate == "57P01" ||
      e.sqlstate == "57P02" || e.sqlstate == "57P03" || (e.sqlstate.empty() && e.message.empty())) {
    e.connection = true;
    e.message = "database unavailable";
  }
  return e;
}
}  // namespace

bool Pg::exec(const std::string& sql, const std::vector<Param>& params, PgResult& out, PgError& err) {
  if (!ensure(err)) return false;
  std::vector<const char*> values;
  values.reserve(params.size());
  for (const auto& p : params) values.push_back(p ? p->c_str() : nullptr);
  PGresult* r = PQexecParams(conn_, sql.c_str(), int(params.size()), nullptr, values.data(), nullptr, nullptr, 0);
  ExecStatusType st = PQresultStatus(r);
  if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK) {
    out = PgResult(r);
    return true;
  }
  err = error_of(conn_, r);
  PQclear(r);
  return false;
}

bool Pg::exec(const std::string& sql, PgError& err) {
  PgResult r;
  return exec(sql, {}, r, err);
}

bool Pg::exec_script(const std::string& sql, PgError& err) {
  if (!ensure(err)) return false;
  PGresult* r = PQexec(conn_, sql.c_str());
  ExecStatusType st = PQresultStatus(r);
  bool ok = st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK || st == PGRES_EMPTY_QUERY;
  if (!ok) err = error_of(conn_, r);
  PQclear(r);
  return ok;
}

bool Pg::in_transaction() const {
  return conn_ && PQtransactionStatus(conn_) != PQTRANS_IDLE;
}

}  // namespace backend
