/*
 * Turns the command line into run options; refused options exit with status 2 before run.
 */
#include "automation/automation.hpp"

int main(int argc, char** argv) {
  tallowind::app::RunOptions options;
  if (!tallowind::automation::options_from_args(argc, argv, options)) return 2;
  tallowind::app::run(std::move(options));
  return 0;
}
