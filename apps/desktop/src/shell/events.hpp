#pragma once
// Events from the host to the page: which event names the page listens to, and delivery.
#include <functional>
#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

namespace tallowind::shell {

class EventHub {
 public:
  using Deliver = std::function<void(const std::string& event, const std::string& payload_json)>;
  explicit EventHub(Deliver deliver) : deliver_(std::move(deliver)) {}

  void listen(const std::string& event, long long id) { listeners_[event].insert(id); }
  void unlisten(const std::string& event, long long id);
  // Emitted events reach the page only while it listens to them.
  void emit(const std::string& event, const nlohmann::json& payload);
  // A new document starts with no listeners.
  void reset() { listeners_.clear(); }
  bool listened(const std::string& event) const;

 private:
  Deliver deliver_;
  std::map<std::string, std::set<long long>> listeners_;
};

}  // namespace tallowind::shell
