// Which controls of the pages the model offers.
#pragma once

#include "platform/win_types.h"

// Whether the model offers the control controlId on the page whose context
// is given.
BOOL Tab_IsControlOfferedOnModel(const void* context, int controlId);
