// The part of the REST query language the client library sends: select lists, column filters
// (eq, neq, gt, gte, lt, lte, in, is, with not.), order, limit and offset. Column names are
// checked against the table's known columns and quoted; values only ever travel as parameters.
#pragma once
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace backend::rest {

struct Filter {
  std::string column;
  std::string op;
  bool negate = false;
  std::vector<std::string> values;  // one value, or the list of `in`
};

struct Order {
  std::string column;
  bool desc = false;
  std::optional<bool> nulls_first;
};

struct Query {
  std::vector<std::string> select;  // empty means every column
  std::vector<Filter> filters;
  std::vector<Order> order;
  std::optional<long long> limit;
  std::optional<long long> offset;
};

struct ParseError {
  std::string message;
};

std::variant<Query, ParseError> parse(std::string_view raw_query, const std::set<std::string>& columns);

std::string quote_ident(std::string_view name);

// SQL pieces with $n placeholders numbered from first_param; parameter values are appended to params.
struct Where {
  std::string sql;  // "" or "WHERE ..."
};
Where build_where(const Query& q, std::vector<std::optional<std::string>>& params);
std::string build_order_limit(const Query& q, long long max_rows);
std::string build_select_list(const Query& q);

}  // namespace backend::rest
