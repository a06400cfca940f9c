// The headers most sources of the driver's libraries read: the platform
// layer's (platform/precompiled.h) and the shared records of common/. The
// test build compiles them once for each library and adds them in front of
// each of its sources; a source still includes what it uses itself.
#pragma once

#include "common/device_config.h"
#include "common/page_context.h"
#include "common/ui_controls.h"
#include "platform/precompiled.h"
