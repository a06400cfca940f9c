// The part of the theme library the driver looks up by name: whether a
// dialog draws its background with the tab control's texture.
#pragma once

#include "platform/win_types.h"

#define ETDT_DISABLE 0x00000001
#define ETDT_ENABLE 0x00000002
#define ETDT_USETABTEXTURE 0x00000004
#define ETDT_ENABLETAB (ETDT_ENABLE | ETDT_USETABTEXTURE)

// Records the flags for the window (the stand-in draws no texture). S_OK;
// E_INVALIDARG for a window that does not exist.
PLATAPI HRESULT WINAPI EnableThemeDialogTexture(HWND hwnd, DWORD flags);
// The flags last given for the window, 0 when none were.
PLATAPI DWORD Plat_GetThemeDialogTexture(HWND hwnd);
