#pragma once
// The automation build (tallowind-automation): its command line and what it adds to the shell.
#include "app/run.hpp"

namespace tallowind::automation {

// Reads the command line: --automation (a WebDriver session controls the view; the bridge's
// calls are logged to standard error), --bench-paint, --bench-bridge N, --bench-page PATH,
// --web-dir DIR, --page-clock ISO (the page's clock starts at ISO). Answers false with a message on
// standard error when DIR cannot be read or ISO is not a time.
bool options_from_args(int argc, char** argv, app::RunOptions& out);

}  // namespace tallowind::automation
