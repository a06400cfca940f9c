// Finding an installed TrueType face by name. The pages, the stamp preview,
// the host-drawn tab text and the copy-protect pattern all ask the same way,
// so the user-interface libraries and the rendering core share it.
#pragma once

#include "platform/win_gdi.h"
#include "platform/win_types.h"

// Enumerates the families of face (at most 32 characters, DEFAULT_CHARSET)
// on dc: first the first TrueType face whose name is face exactly and whose
// italic flag is italic, then, when none is, the first TrueType face of that
// name whatever its flag. 1 with the found LOGFONT in *font (italic flag set
// to the asked one, width and weight 0); 0 when the face has no TrueType
// font. The second argument is not read.
int UiKit_FindFontByFace(HDC dc, int unused, LPCWSTR face, BOOL italic, LOGFONTW* font);
// Its enumeration callback (lParam: the lookup's query).
int CALLBACK UiKit_FontMatchProc(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD type,
                                 LPARAM lParam);
