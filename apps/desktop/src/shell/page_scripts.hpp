#pragma once
// The scripts the shell places in the top frame at document start.
#include <cstddef>
#include <string>
#include <string_view>

namespace tallowind::shell {

// Name of the isolated script world that alone can reach the message handler.
inline constexpr const char* kBridgeWorld = "tallowind-bridge";
inline constexpr const char* kBridgeHandler = "tallowind";
// Largest argument object (as JSON text) the bridge passes on.
inline constexpr std::size_t kMaxArgsBytes = 32u << 20;

// Runs in the isolated world: accepts calls only from its own window at the app's origin.
std::string bridge_script(std::string_view app_origin);
// Runs in the page's world: the marker object with invoke and listen, and window dragging.
std::string marker_script(std::string_view app_origin);
// Body of the function (arguments key and text) that hands a large answer straight to the page's
// world; it returns true once the page has taken it.
std::string answer_script(std::string_view app_origin);
// Script (isolated world) that delivers one event to the page.
std::string event_script(std::string_view app_origin, const std::string& event, const std::string& payload_json);

}  // namespace tallowind::shell
