// The sheet's list cache: the lists the private settings point into, kept
// in the page state while a document sheet is open so that presets can be
// built from them and applied into them: the overlay forms, the shared and
// private watermarks with their order, the ten per-page setting lists, the
// three colour profile lists, the user's authentication settings and
// middle-server answers (read once per sheet), and the administrator's
// fixed settings. Loaded as each page with the Easy Set bar is made
// (fields already filled are kept), written back once when the sheet is
// applied, released with the pages.
#pragma once

#include "platform/win_types.h"

// Fills every empty field of the cache from the printer's and the user's
// stores.
void EasySet_LoadListCache(const void* context);
// Writes the cache back to its stores, in order: the forms, the watermark
// lists (the shared one unless the sheet edits job settings of a printer
// connection), the per-page lists present, the colour profile lists, the
// authentication settings, the middle-server answers (only while nobody
// else changed them since the load) and the entry paper names. TRUE when
// every list present was written.
BOOL EasySet_StoreListCache(const void* context);
// Releases the forms, the watermark lists, the per-page lists and the
// colour profile lists; their fields become empty.
void EasySet_FreeListCache(const void* context);
