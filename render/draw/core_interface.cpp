// The services the rendering core lends the drawing side.
#include "render/draw/core_interface.h"

namespace {

const Draw_CoreServices* g_core = nullptr;

}  // namespace

void Draw_LendCoreServices(const Draw_CoreServices* services) {
  g_core = services;
}

const Draw_CoreServices& Draw_Core(void) {
  return *g_core;
}
