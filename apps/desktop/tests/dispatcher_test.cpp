#include <gtest/gtest.h>

#include "app/bar_height.hpp"
#include "app/dispatcher.hpp"
#include "db/db_state.hpp"

TEST(Dispatcher, Placeholder) { SUCCEED(); }
