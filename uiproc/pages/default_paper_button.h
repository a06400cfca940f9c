// The "Default Paper Type..." button (3150) of the pages that offer it.
#pragma once

#include "platform/win_types.h"

// Opens the Default Paper Setting popup over the page with the popup-open
// flag set. On OK the media type list follows the settings (models without
// detailed media types; a fixed default tray lends its media type), and the
// sheet and the Easy Set bar hear of the change. The popup's result.
INT_PTR Tab_RunDefaultPaperPopup(HWND page, const void* context);
