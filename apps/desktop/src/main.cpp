#include "app/run.hpp"

// The shipped program reads no argument.
int main() {
  tallowind::app::run();
  return 0;
}
