/*
 * Keeps listener ids per event name, and emit() passes a payload to deliver_ only while its event
 * has at least one.
 */
#include "shell/events.hpp"

namespace tallowind::shell {

void EventHub::unlisten(const std::string& event, long long id) {
  auto it = listeners_.find(event);
  if (it == listeners_.end()) return;
  it->second.erase(id);
  if (it->second.empty()) listeners_.erase(it);
}

bool EventHub::listened(const std::string& event) const {
  auto it = listeners_.find(event);
  return it != listeners_.end() && !it->second.empty();
}

void EventHub::emit(const std::string& event, const nlohmann::json& payload) {
  if (!listened(event) || !deliver_) return;
  // Invalid UTF-8 is replaced, because dump() would throw on it by default.
  deliver_(event, payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace tallowind::shell
