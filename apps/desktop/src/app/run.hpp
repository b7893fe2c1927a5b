#pragma once

namespace tallowind::app {

// Brings up the shell with the plugins, managed state and own commands, and runs its event loop
// until the window closes. Start-up failures end the process with status 101.
void run();

}  // namespace tallowind::app
