// The tests of the paper profile selections that the rules and pages ask
// of the paper profile popups.
#pragma once

#include "common/oemdev.h"

// Whether the output paper is set by paper profile (359) while no profile
// is chosen although the model uses profiles.
int Pop_IsProfileOutputWithoutProfile(const OEMDEV* settings);
