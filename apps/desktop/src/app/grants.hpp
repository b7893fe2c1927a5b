#pragma once
// The program's grants: which plugin commands (and which paths, URLs) the page may use.
#include "shell/grants.hpp"

namespace tallowind::app {

shell::GrantTable make_grants();

}  // namespace tallowind::app
