#pragma once
// The program's own five commands: the four database commands and seat_traffic_lights.
#include "shell/router.hpp"

namespace tallowind::app {

// Handles a call whose name is exactly one of the five; answers false (and does not reply) for
// any other name, so that the shell sends its command-not-found error.
bool dispatch(shell::InvokeRequest& req);

}  // namespace tallowind::app
