// The resource source reader: turns a resource source (the text format of
// resources/README.md) into the list of resources a module carries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/rsrcc/rsrc_layouts.h"

namespace rsrc {

struct Rsrc_Resource {
  bool typeIsText = false;
  uint16_t typeId = 0;
  std::u16string typeText;
  bool nameIsText = false;
  uint16_t id = 0;
  std::u16string nameText;
  uint16_t language = 0;
  Bytes bytes;
  std::string origin;  // "file:line" of the statement that made it
};

struct Rsrc_Compiled {
  std::vector<Rsrc_Resource> resources;
  std::vector<std::string> inputs;  // every file read: sources, includes, referenced files
};

// Reads the source and every file it names (relative to the naming file).
// Throws Rsrc_Error with a "file:line: message" text on the first fault.
Rsrc_Compiled Rsrc_CompileSource(const std::string& path);

}  // namespace rsrc
