/*
 * Turns a URL query string into SQL fragments in two phases. parse checks columns, operators and
 * numbers and fills a Query or returns the first ParseError; the build functions then render that
 * Query without checking it again, so they rely on parse having run first. Column names go into
 * the SQL as quoted identifiers, while comparison values go into params and appear only as
 * placeholders.
 */
#include "rest_query.hpp"

#include "util.hpp"

#include <charconv>

namespace backend::rest {

namespace {

// Quotes and backslashes stay in the pieces for unquote to remove: "a,b",c splits at a comma into
// "a,b" and c. Empty input gives one empty piece, so the result has at least one element.
std::vector<std::string> split_top(std::string_view s, char sep) {
  // splits at sep outside double quotes and parentheses
  std::vector<std::string> out;
  std::string cur;
  bool quoted = false;
  int depth = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (quoted) {
      // An escaped character is copied together with its backslash, so \" does not end the quoted
      // part.
      if (c == '\\' && i + 1 < s.size()) {
        cur += c;
        cur += s[++i];
        continue;
      }
      if (c == '"') quoted = false;
      cur += c;
      continue;
    }
    if (c == '"') quoted = true;
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (c == sep && depth == 0) {
      out.push_back(cur);
      cur.clear();
      continue;
    }
    cur += c;
  }
  out.push_back(cur);
  return out;
}

std::string unquote(std::string_view s) {
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') {
    std::string out;
    for (size_t i = 1; i + 1 < s.size(); ++i) {
      // The backslash is dropped and the next character kept, but a backslash just before the
      // closing quote stays as text.
      if (s[i] == '\\' && i + 2 < s.size()) ++i;
      out += s[i];
    }
    return out;
  }
  return std::string(s);
}

std::optional<long long> parse_count(std::string_view s) {
  long long v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text must be one number: 10x, an empty value, -1 and an overflowing number are all
  // refused.
  if (ec != std::errc() || p != s.data() + s.size() || v < 0) return std::nullopt;
  return v;
}

bool known(const std::set<std::string>& columns, const std::string& c) { return columns.count(c) > 0; }

// Must agree with build_where: a comparison accepted here but absent from its table would be
// rendered as =.
const std::set<std::string> kOps = {"eq", "neq", "gt", "gte", "lt", "lte", "in", "is"};

}  // namespace

std::string quote_ident(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::variant<Query, ParseError> parse(std::string_view raw, const std::set<std::string>& columns) {
  Query q;
  for (const auto& [key, value] : parse_query(raw)) {
    if (key == "select") {
      for (auto& item : split_top(value, ',')) {
        std::string c = unquote(trim(item));
        // An empty select means all columns, so * discards the names collected so far and ends the
        // list.
        if (c == "*") {
          q.select.clear();
          break;
        }
        if (!known(columns, c)) return ParseError{"column \"" + c + "\" does not exist"};
        q.select.push_back(c);
      }
    } else if (key == "order") {
      for (auto& item : split_top(value, ',')) {
        auto bits = split_top(trim(item), '.');
        Order o;
        o.column = unquote(bits[0]);
        if (!known(columns, o.column)) return ParseError{"column \"" + o.column + "\" does not exist"};
        for (size_t i = 1; i < bits.size(); ++i) {
          if (bits[i] == "asc")
            o.desc = false;
          else if (bits[i] == "desc")
            o.desc = true;
          else if (bits[i] == "nullsfirst")
            o.nulls_first = true;
          else if (bits[i] == "nullslast")
            o.nulls_first = false;
          else
            return ParseError{"unknown order modifier \"" + bits[i] + "\""};
        }
        q.order.push_back(o);
      }
    } else if (key == "limit" || key == "offset") {
      auto n = parse_count(value);
      if (!n) return ParseError{key + " must be a non-negative integer"};
      (key == "limit" ? q.limit : q.offset) = n;
    } else if (key == "columns" || key == "on_conflict") {
      // insert hints; the gateway reads the columns from the body
    } else if (key == "or" || key == "and" || key == "not") {
      // Refused, since ignoring a filter would return or change more rows than asked for.
      return ParseError{"logical filter trees are not supported"};
    } else {
      // The reserved keys are compared with any quotes still on, so a column called order can be
      // filtered as "order"=eq.1.
      std::string column = unquote(key);
      if (!known(columns, column)) return ParseError{"column \"" + column + "\" does not exist"};
      Filter f;
      f.column = column;
      std::string_view rest = value;
      if (rest.substr(0, 4) == "not.") {
        f.negate = true;
        rest.remove_prefix(4);
      }
      // Only the first dot separates, so not.gte.1.5 gives negate, the operator gte and the
      // operand 1.5.
      size_t dot = rest.find('.');
      if (dot == std::string_view::npos) return ParseError{"filter on \"" + column + "\" has no operator"};
      f.op = std::string(rest.substr(0, dot));
      std::string_view operand = rest.substr(dot + 1);
      if (!kOps.count(f.op)) return ParseError{"unknown operator \"" + f.op + "\""};
      if (f.op == "in") {
        if (operand.size() < 2 || operand.front() != '(' || operand.back() != ')')
          return ParseError{"in needs a list in parentheses"};
        std::string_view inner = operand.substr(1, operand.size() - 2);
        if (!inner.empty())
          for (auto& v : split_top(inner, ',')) f.values.push_back(unquote(v));
      } else if (f.op == "is") {
        std::string v = lower_ascii(operand);
        // This word becomes SQL text in build_where and not a parameter, so only these four may
        // pass.
        if (v != "null" && v != "true" && v != "false" && v != "unknown")
          return ParseError{"is accepts null, true, false or unknown"};
        f.values.push_back(v);
      } else {
        f.values.push_back(std::string(operand));
      }
      q.filters.push_back(std::move(f));
    }
  }
  return q;
}

// Placeholders are numbered from the size of params, so values the caller pushed first keep their
// places. With params empty, age=gte.18&id=in.(1,2) gives WHERE "age" >= $1 AND "id" IN ($2, $3);
// no filters give an empty string.
Where build_where(const Query& q, std::vector<std::optional<std::string>>& params) {
  std::string sql;
  for (const auto& f : q.filters) {
    std::string cond;
    std::string col = quote_ident(f.column);
    auto next = [&](const std::string& v) {
      params.push_back(v);
      return "$" + std::to_string(params.size());
    };
    if (f.op == "is") {
      cond = col + " IS " + (f.values[0] == "null" ? "NULL" : f.values[0] == "true" ? "TRUE" : f.values[0] == "false" ? "FALSE" : "UNKNOWN");
    } else if (f.op == "in") {
      if (f.values.empty()) {
        // IN () is not valid SQL; FALSE matches no row, and negated it matches all of them.
        cond = "FALSE";
      } else {
        cond = col + " IN (";
        for (size_t i = 0; i < f.values.size(); ++i) cond += (i ? ", " : "") + next(f.values[i]);
        cond += ")";
      }
    } else {
      static const std::pair<const char*, const char*> ops[] = {{"eq", "="}, {"neq", "<>"}, {"gt", ">"},
                                                                {"gte", ">="}, {"lt", "<"}, {"lte", "<="}};
      const char* sym = "=";
      for (auto& [name, s] : ops)
        if (f.op == name) sym = s;
      cond = col + " " + sym + " " + next(f.values[0]);
    }
    // In SQL, NOT of an unknown result is still unknown, so not.eq.5 also leaves out rows whose
    // column is NULL.
    if (f.negate) cond = "NOT (" + cond + ")";
    sql += sql.empty() ? "WHERE " : " AND ";
    sql += cond;
  }
  return Where{sql};
}

std::string build_order_limit(const Query& q, long long max_rows) {
  std::string sql;
  for (size_t i = 0; i < q.order.size(); ++i) {
    const auto& o = q.order[i];
    sql += i ? ", " : " ORDER BY ";
    sql += quote_ident(o.column) + (o.desc ? " DESC" : " ASC");
    if (o.nulls_first) sql += *o.nulls_first ? " NULLS FIRST" : " NULLS LAST";
  }
  // max_rows applies even without a limit: if it is 100, limit=500 gives LIMIT 100 and limit=20
  // gives LIMIT 20.
  long long limit = q.limit ? std::min(*q.limit, max_rows) : max_rows;
  sql += " LIMIT " + std::to_string(limit);
  if (q.offset) sql += " OFFSET " + std::to_string(*q.offset);
  return sql;
}

std::string build_select_list(const Query& q) {
  if (q.select.empty()) return "*";
  std::string out;
  for (size_t i = 0; i < q.select.size(); ++i) out += (i ? ", " : "") + quote_ident(q.select[i]);
  return out;
}

}  // namespace backend::rest
