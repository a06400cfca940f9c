// Writes the compiled resources as a C++ source that carries their bytes and
// registers their directory with the platform layer when its module is mapped.
#pragma once

#include <string>

#include "tools/rsrcc/rsrc_source.h"

namespace rsrc {

std::string Rsrc_EmitCpp(const Rsrc_Compiled& compiled, const std::string& sourceName);

}  // namespace rsrc
