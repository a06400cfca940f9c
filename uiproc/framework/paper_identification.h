// How the model names the paper a document asks for: by entry paper names
// that the device keeps, or by paper profiles.
#pragma once

#include "platform/win_types.h"

// EntryPaperName "Enable" and EntryPaperType TYPE1.
BOOL Pop_UsesEntryPaperNames(void);
// EntryPaperName "Enable" and EntryPaperType TYPE2.
BOOL Pop_UsesPaperProfiles(void);
