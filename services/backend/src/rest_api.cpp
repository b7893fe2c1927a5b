// Tables and remote procedures, run in PostgreSQL under the caller's role and claims so that
// the row rules in the SQL decide what each account sees.
#include "gateway_internal.hpp"
#include "rest_query.hpp"
#include "util.hpp"

namespace backend {

namespace {

struct Prefer {
  std::string ret = "";  // minimal, representation, headers-only or empty
  bool count = false;
};

// "return=representation, count=exact" gives ret representation and count true. planned and
// estimated also ask for the exact count, and a later return= wins over an earlier one. An empty
// header or a trailing comma yields an empty item that matches nothing.
Prefer parse_prefer(const std::string& header) {
  Prefer p;
  size_t start = 0;
  while (start <= header.size()) {
    size_t comma = header.find(',', start);
    std::string item = trim(header.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (item == "count=exact" || item == "count=planned" || item == "count=estimated") p.count = true;
    if (item.rfind("return=", 0) == 0) p.ret = item.substr(7);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return p;
}

bool wants_object(const Request& req) {
  return req.header("accept").find("application/vnd.pgrst.object+json") != std::string::npos;
}

std::string content_range(long long offset, long long n, std::optional<long long> total) {
  std::string t = total ? std::to_string(*total) : "*";
  if (n == 0) return "*/" + t;
  return std::to_string(offset) + "-" + std::to_string(offset + n - 1) + "/" + t;
}

// One transaction in one round trip: begin, take the caller's role and claims (checking that a
// user token's session still exists), run the statement, commit. Any error skips the rest; a
// session that has ended fails with SQLSTATE 28000.
PgOutcome<PgResult> run_as(Worker& w, const Gateway::Principal& who, bool read_only, const std::string& sql,
                           const std::vector<Param>& params) {
  std::vector<Pg::Stmt> stmts;
  stmts.push_back({read_only ? "BEGIN READ ONLY" : "BEGIN", {}});
  // The true argument makes both settings local to the transaction, so they end with COMMIT or
  // ROLLBACK. They have to precede the caller's statement, because the row rules are applied under
  // this role and these claims.
  if (who.role == "authenticated")
    stmts.push_back({"SELECT alive.ok, set_config('request.jwt.claims', $1, true),"
                     " set_config('role', 'authenticated', true)"
                     " FROM (SELECT auth.session_alive($2::uuid, $3::uuid) AS ok) alive",
                     {who.claims.dump(), who.session_id, who.user_id}});
  else
    stmts.push_back({"SELECT set_config('request.jwt.claims', $1, true), set_config('role', $2, true)",
                     {who.claims.dump(), who.role}});
  stmts.push_back({sql, params});
  stmts.push_back({"COMMIT", {}});
  auto results = w.db->exec_pipeline(stmts);
  if (!results) return results.error();
  // Index 2 is the caller's statement, after BEGIN at 0 and the settings at 1. The pipeline
  // succeeds only if COMMIT at 3 did too, so an error raised at commit, such as a deferred
  // constraint, is returned instead of rows.
  return results.value()[2];
}

// An error makes the pipeline skip COMMIT, which leaves the connection in a failed transaction;
// ROLLBACK clears it, or the next BEGIN would be refused.
Response finish(Worker& w, const PgError& err, const std::string& role) {
  (void)w.db->exec("ROLLBACK");
  return pg_error_response(err, role);
}

// Without the object media type, the array text from the database passes through unparsed. With
// it, exactly one row is unwrapped from the array; zero or two rows give 406.
Response single_or_error(const std::string& array_text, const Request& req, Response r) {
  if (!wants_object(req)) {
    r.body = array_text;
    return r;
  }
  json rows = json::parse(array_text);
  if (!rows.is_array() || rows.size() != 1)
    return rest_error(406, "PGRST116", "JSON object requested, multiple (or no) rows returned",
                      "The result contains " + std::to_string(rows.is_array() ? rows.size() : 0) + " rows");
  r.body = rows[0].dump();
  return r;
}

// Collects the top-level keys of a JSON object without building it: procedure arguments go
// to PostgreSQL as the body text itself, so large pushes are parsed once, by the database.
struct TopLevelKeys : nlohmann::json_sax<json> {
  std::vector<std::string> keys;
  // Number of containers open around the current token; keys count only at 1. For
  // {"a":{"b":1},"c":[{"d":2}]} the depth is 1 at a and c, 2 at b and 3 at d, so keys holds a and
  // c.
  int depth = 0;
  // Set only when the outermost value is an object, so valid JSON such as [1] or 5 can be refused.
  bool object = false;
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override {
    if (depth == 0) object = true;
    ++depth;
    return true;
  }
  bool end_object() override {
    --depth;
    return true;
  }
  bool start_array(std::size_t) override {
    ++depth;
    return true;
  }
  bool end_array() override {
    --depth;
    return true;
  }
  bool key(string_t& k) override {
    if (depth == 1) keys.push_back(k);
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }
};

std::string sql_literal(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

}  // namespace

// Carries what the handlers need for one request. It holds references, so it must not outlive the
// call to handle that builds it.
struct RestApi::Call {
  const Request& req;
  Worker& w;
  const Gateway::Principal& who;
  Prefer prefer;

  // The statement's rows, run as the caller, or the answer to give instead.
  std::variant<PgResult, Response> run(bool read_only, const std::string& sql, const std::vector<Param>& params) const {
    auto r = run_as(w, who, read_only, sql, params);
    if (r) return std::move(r.value());
    if (r.error().sqlstate == "28000") return rest_error(401, "PGRST301", "session has ended");
    return finish(w, r.error(), who.role);
  }
};

namespace {

using Call = RestApi::Call;

// Wraps a write so that its changed rows come back as one row: column 0 the JSON array, column 1
// the count. json_agg over no rows is NULL, hence the coalesce to [].
std::string returning(const std::string& sql) {
  return "WITH w AS (" + sql + " RETURNING *) SELECT coalesce(json_agg(w), '[]')::text, count(*) FROM w";
}

Response read_rows(const Call& c, const std::string& table, const rest::Query& q, long long max_rows) {
  std::vector<Param> params;
  std::string where = rest::build_where(q, params).sql;
  // LIMIT sits in the inner query so that it trims rows before json_agg; outside, it would apply
  // to the single aggregated row. Column 1 counts the page; column 2, present only with a count
  // preference, counts all rows matching the filters. Both uses of where share the same
  // placeholders.
  std::string sql = "SELECT coalesce(json_agg(q), '[]')::text, count(*)" +
                    std::string(c.prefer.count ? ", (SELECT count(*) FROM " + table + " " + where + ")" : "") +
                    " FROM (SELECT " + rest::build_select_list(q) + " FROM " + table + " " + where +
                    rest::build_order_limit(q, max_rows) + ") q";
  auto ran = c.run(true, sql, params);
  if (auto* failed = std::get_if<Response>(&ran)) return *failed;
  const PgResult& r = std::get<PgResult>(ran);
  long long n = std::stoll(r.get(0, 1));
  std::optional<long long> total;
  if (c.prefer.count) total = std::stoll(r.get(0, 2));
  Response out;
  out.headers.push_back({"Content-Range", content_range(q.offset.value_or(0), n, total)});
  if (c.req.method == "HEAD") return out;
  return single_or_error(r.get(0, 0), c.req, out);
}

// POST inserts the body's rows; PATCH sets the body's fields on the rows the filters pick.
Response write_rows(const Call& c, const std::string& sub, const std::string& table, const std::set<std::string>& columns,
                    const rest::Query& q) {
  const bool insert = c.req.method == "POST";
  auto body = parse_json(c.req.body);
  if (!body) return rest_error(400, "PGRST102", "Empty or invalid json");
  if (!insert && !body->is_object()) return rest_error(400, "PGRST102", "Expected a JSON object");
  json rows = body->is_array() ? *body : json::array({*body});
  std::vector<std::string> cols;
  // Collects the union of the keys in first-seen order and admits only known columns.
  // [{"a":1},{"b":2}] gives a, b; the insert then writes NULL, not the column default, where a row
  // lacks a key.
  for (const auto& row : rows) {
    if (!row.is_object()) return rest_error(400, "PGRST102", "All object keys must match");
    for (auto& [k, v] : row.items()) {
      if (!columns.count(k))
        return rest_error(400, "PGRST204", "Could not find the '" + k + "' column of '" + sub + "' in the schema cache");
      if (std::find(cols.begin(), cols.end(), k) == cols.end()) cols.push_back(k);
    }
  }
  std::string list;
  for (size_t i = 0; i < cols.size(); ++i) list += (i ? ", " : "") + rest::quote_ident(cols[i]);
  std::vector<Param> params;
  std::string sql;
  if (insert) {
    if (rows.empty()) return Response::empty(201);
    // The body {} names no column, and an empty column list is not valid SQL, so the row is built
    // from defaults.
    if (cols.empty()) {
      sql = "INSERT INTO " + table + " DEFAULT VALUES";
    } else {
      // All rows travel as one parameter however many there are, and the table's row type decides
      // how each JSON value is converted.
      params.push_back(rows.dump());
      sql = "INSERT INTO " + table + " (" + list + ") SELECT " + list + " FROM json_populate_recordset(NULL::" + table +
            ", $1::json)";
    }
  } else {
    if (cols.empty()) return rest_error(400, "PGRST102", "Nothing to update");
    // The body must be pushed before build_where, which numbers its placeholders after what params
    // already holds. PATCH with id=eq.7 and {"name":"x"} sends the body as $1 and 7 as $2, ending
    // in WHERE "id" = $2.
    params.push_back(body->dump());
    std::string where = rest::build_where(q, params).sql;
    sql = "UPDATE " + table + " SET (" + list + ") = (SELECT " + list + " FROM json_populate_record(NULL::" + table +
          ", $1::json)) " + where;
  }
  const bool representation = c.prefer.ret == "representation";
  if (representation) sql = returning(sql);
  auto ran = c.run(false, sql, params);
  if (auto* failed = std::get_if<Response>(&ran)) return *failed;
  const PgResult& r = std::get<PgResult>(ran);
  // The wrapped form is a SELECT that yields one row, so the number of changed rows comes from its
  // count column there and from the command tag otherwise.
  long long n = representation ? std::stoll(r.get(0, 1)) : r.affected();
  if (!representation) {
    Response out = Response::empty(insert ? 201 : 204);
    out.headers.push_back({"Content-Range", "*/" + std::to_string(n)});
    return out;
  }
  Response out;
  out.status = insert ? 201 : 200;
  out.headers.push_back({"Content-Range", "*/" + std::to_string(n)});
  return single_or_error(r.get(0, 0), c.req, out);
}

// The filters alone pick the rows; the request body is not read. The removed rows are returned
// only for return=representation, otherwise the answer is an empty 204.
Response delete_rows(const Call& c, const std::string& table, const rest::Query& q) {
  std::vector<Param> params;
  std::string sql = "DELETE FROM " + table + " " + rest::build_where(q, params).sql;
  const bool representation = c.prefer.ret == "representation";
  if (representation) sql = returning(sql);
  auto ran = c.run(false, sql, params);
  if (auto* failed = std::get_if<Response>(&ran)) return *failed;
  const PgResult& r = std::get<PgResult>(ran);
  if (!representation) return Response::empty(204);
  Response out;
  return single_or_error(r.get(0, 0), c.req, out);
}

}  // namespace

// Checks the argument names against the catalog entry, then builds a call in named notation whose
// values are all read from one jsonb parameter.
Response RestApi::call_procedure(Gateway& g, const Call& c, const std::string& name) {
  const std::string& m = c.req.method;
  auto it = g.procedures_.find(name);
  std::vector<std::string> keys;
  std::string args_text;
  if (m == "POST") {
    args_text = c.req.body.empty() ? "{}" : c.req.body;
    TopLevelKeys sax;
    if (!json::sax_parse(args_text, &sax) || !sax.object) return rest_error(400, "PGRST102", "Empty or invalid json");
    keys = sax.keys;
  } else if (m == "GET" || m == "HEAD") {
    // arguments in the query; only plain values
    json args = json::object();
    // A repeated name keeps its last value, and each value is stored as a JSON string.
    for (auto& [k, v] : parse_query(c.req.query)) args[k] = v;
    for (auto& [k, v] : args.items()) keys.push_back(k);
    args_text = args.dump();
  } else {
    return rest_error(405, "PGRST101", "Only GET, HEAD and POST are allowed for procedures");
  }
  auto missing = [&] {
    std::string names;
    for (auto& k : keys) names += (names.empty() ? "" : ", ") + k;
    return rest_error(404, "PGRST202", "Could not find the function public." + name + "(" + names + ") in the schema cache");
  };
  // Tested only here, after the lookup above, because the message from missing lists the argument
  // names gathered in between.
  if (it == g.procedures_.end()) return missing();
  const auto& proc = it->second;
  std::string call = "public." + rest::quote_ident(name) + "(";
  // PostgreSQL allows defaults only on trailing arguments, so with 3 arguments and 1 default,
  // indexes 0 and 1 are required and index 2 may be left out.
  size_t required = proc.arg_names.size() - size_t(proc.n_defaults);
  for (auto& k : keys) {
    auto pos = std::find(proc.arg_names.begin(), proc.arg_names.end(), k);
    if (pos == proc.arg_names.end()) return missing();
  }
  bool first = true;
  // Walking the catalog rather than the request puts each argument in the call at most once, even
  // if the body repeats a key.
  for (size_t i = 0; i < proc.arg_names.size(); ++i) {
    const auto& n = proc.arg_names[i];
    if (std::find(keys.begin(), keys.end(), n) == keys.end()) {
      if (i < required) return missing();
      continue;
    }
    // the names and types come from the catalog, never from the request
    const std::string& type = proc.arg_types[i];
    // An integer argument n becomes "n" => (x.a ->> 'n')::integer. The ->> form yields text and
    // turns a JSON null into SQL NULL; json and jsonb use -> to keep the value as JSON, so a null
    // stays a JSON null.
    std::string value = type == "jsonb"  ? "(x.a -> " + sql_literal(n) + ")"
                        : type == "json" ? "(x.a -> " + sql_literal(n) + ")::json"
                                         : "(x.a ->> " + sql_literal(n) + ")::" + type;
    call += (first ? "" : ", ") + rest::quote_ident(n) + " => " + value;
    first = false;
  }
  call += ")";
  const std::string from = " FROM (SELECT $1::jsonb AS a) x";
  std::string sql;
  // A void procedure has no value to read. Rows of a set or composite are gathered in an array,
  // with LATERAL letting the call refer to x.a; a scalar is converted by to_json.
  if (proc.returns_void) sql = "SELECT " + call + from;
  else if (proc.returns_set || proc.returns_composite)
    sql = "SELECT coalesce(json_agg(r), '[]')::text" + from + ", LATERAL " + call + " r";
  else sql = "SELECT to_json(" + call + ")::text" + from;
  auto ran = c.run(false, sql, {args_text});
  if (auto* failed = std::get_if<Response>(&ran)) return *failed;
  const PgResult& r = std::get<PgResult>(ran);
  if (proc.returns_void) return Response::empty(204);
  Response out;
  // The procedure has already run and committed; HEAD only leaves out its result.
  if (m == "HEAD") return out;
  if (proc.returns_set || proc.returns_composite) {
    if (!proc.returns_set && !wants_object(c.req)) {
      // a single composite value is answered as one object
      json rows = json::parse(r.get(0, 0));
      out.body = rows.size() == 1 ? rows[0].dump() : "null";
      return out;
    }
    return single_or_error(r.get(0, 0), c.req, out);
  }
  // to_json of NULL is SQL NULL, which get would return as an empty string and so not as valid
  // JSON.
  out.body = r.null(0, 0) ? "null" : r.get(0, 0);
  return out;
}

Response RestApi::handle(Gateway& g, const Request& req, Worker& w, const Gateway::Principal& who,
                         const std::string& sub) {
  // Only the public schema is served, so a profile header may be absent or say public; the check
  // comes before any database work.
  for (const char* h : {"accept-profile", "content-profile"}) {
    std::string prof = req.header(h);
    if (!prof.empty() && prof != "public")
      return rest_error(406, "PGRST106", "The schema must be one of the following: public");
  }
  const Call c{req, w, who, parse_prefer(req.header("prefer"))};
  if (sub.rfind("rpc/", 0) == 0) return call_procedure(g, c, sub.substr(4));

  auto tit = g.tables_.find(sub);
  if (tit == g.tables_.end())
    return rest_error(404, "PGRST205", "Could not find the table 'public." + sub + "' in the schema cache");
  const auto& columns = tit->second.columns;
  const std::string table = "public." + rest::quote_ident(sub);
  // The query string is parsed for all methods, so an unknown column answers 400 even on POST,
  // where filters are otherwise unused.
  auto parsed = rest::parse(req.query, columns);
  if (auto* bad = std::get_if<rest::ParseError>(&parsed)) return rest_error(400, "PGRST100", bad->message);
  const rest::Query& q = std::get<rest::Query>(parsed);
  const std::string& m = req.method;
  if (m == "GET" || m == "HEAD") return read_rows(c, table, q, g.config_.max_rows);
  if (m == "POST" || m == "PATCH") return write_rows(c, sub, table, columns, q);
  if (m == "DELETE") return delete_rows(c, table, q);
  return rest_error(405, "PGRST101", "method not allowed");
}

}  // namespace backend
