#include "jwt.hpp"
#include "rest_query.hpp"
#include "util.hpp"

#include <gtest/gtest.h>

using namespace backend;
