// The headers nearly every test source reads, compiled once for all the test
// programs (the build adds this header in front of each of their sources).
// Only the test framework and the standard library: what a test of our own
// code needs from the tree it still includes itself.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
