// The headers most sources of the libraries read: the standard library's and
// the platform layer's own interface. The test build compiles them once for
// each library and adds them in front of each of its sources; a source still
// includes what it uses itself (the other builds read the sources as they are).
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/win_base.h"
#include "platform/win_commctrl.h"
#include "platform/win_gdi.h"
#include "platform/win_registry.h"
#include "platform/win_spool.h"
#include "platform/win_user.h"
