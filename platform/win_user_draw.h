// Painting of the window manager: window and screen DCs, the paint cycle
// (invalidation, WM_ERASEBKGND, WM_PAINT with BeginPaint/EndPaint),
// owner-draw records, system colours and metrics, the drawing helpers of
// the window manager (rectangles, edges, frame controls, text in a
// rectangle), icons, cursors and bitmaps from resources, and the keyboard
// state.
//
// Headless rules worth knowing:
// - Each top-level window has a surface of its own size that it and its
//   descendants draw into; windows have no frame, so a window's picture is
//   its client area (see Plat_CaptureWindow).
// - Nobody looks at the screen until a picture is taken: invalidated
//   windows are painted (WM_ERASEBKGND, WM_PAINT, parents before children)
//   by UpdateWindow, RedrawWindow with RDW_UPDATENOW and Plat_CaptureWindow;
//   the message queue never produces WM_PAINT.
// - A window procedure that answers WM_PAINT without BeginPaint is
//   validated by the manager after the message, so painting always ends.
#pragma once

#include "platform/win_gdi.h"
#include "platform/win_resource.h"
#include "platform/win_user.h"

// ---- DCs of windows ----
// NULL is the screen. A window's DC draws into its client area, clipped to
// its parents' (and its children's with WS_CLIPCHILDREN).
PLATAPI HDC WINAPI GetDC(HWND hwnd);
PLATAPI HDC WINAPI GetWindowDC(HWND hwnd);
#define DCX_WINDOW 0x00000001L
#define DCX_CACHE 0x00000002L
#define DCX_CLIPCHILDREN 0x00000008L
#define DCX_CLIPSIBLINGS 0x00000010L
#define DCX_PARENTCLIP 0x00000020L
PLATAPI HDC WINAPI GetDCEx(HWND hwnd, HRGN clip, DWORD flags);
// 1 when the DC was a window or screen DC and is released, else 0.
PLATAPI int WINAPI ReleaseDC(HWND hwnd, HDC dc);
PLATAPI HWND WINAPI WindowFromDC(HDC dc);

// ---- the paint cycle ----
struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;  // the background still needs erasing
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};
typedef PAINTSTRUCT* LPPAINTSTRUCT;
// Validates the update region and answers a DC clipped to it; erases the
// background first (WM_ERASEBKGND) when the invalidation asked for it.
PLATAPI HDC WINAPI BeginPaint(HWND hwnd, LPPAINTSTRUCT paint);
PLATAPI BOOL WINAPI EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
PLATAPI BOOL WINAPI InvalidateRgn(HWND hwnd, HRGN region, BOOL erase);
PLATAPI BOOL WINAPI ValidateRgn(HWND hwnd, HRGN region);
PLATAPI BOOL WINAPI GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase);
PLATAPI int WINAPI GetUpdateRgn(HWND hwnd, HRGN region, BOOL erase);

// Scrolling a window's client area by (dx, dy). The pixels are not moved:
// the scrolled area is repainted at the next update. SW_SCROLLCHILDREN moves
// the children that lie in `scroll` (all of them for NULL) by the same
// amount, each with WM_MOVE; SW_INVALIDATE (and SW_ERASE) marks the area
// uncovered for painting. `updateRegion` / `update` receive the uncovered
// area. Answers NULLREGION, SIMPLEREGION or COMPLEXREGION, ERROR (0) for a
// missing window.
#define SW_SCROLLCHILDREN 0x0001
#define SW_INVALIDATE 0x0002
#define SW_ERASE 0x0004
PLATAPI int WINAPI ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip,
                                  HRGN updateRegion, LPRECT update, UINT flags);
// Scrolls the whole client area (with the children for a NULL `scroll`)
// and invalidates what is uncovered.
PLATAPI BOOL WINAPI ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip);

#define RDW_INVALIDATE 0x0001
#define RDW_INTERNALPAINT 0x0002
#define RDW_ERASE 0x0004
#define RDW_VALIDATE 0x0008
#define RDW_NOINTERNALPAINT 0x0010
#define RDW_NOERASE 0x0020
#define RDW_NOCHILDREN 0x0040
#define RDW_ALLCHILDREN 0x0080
#define RDW_UPDATENOW 0x0100
#define RDW_ERASENOW 0x0200
#define RDW_FRAME 0x0400
#define RDW_NOFRAME 0x0800
PLATAPI BOOL WINAPI RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags);
#define WM_PRINTCLIENT 0x0318
#define PRF_CHECKVISIBLE 0x00000001L
#define PRF_NONCLIENT 0x00000002L
#define PRF_CLIENT 0x00000004L
#define PRF_ERASEBKGND 0x00000008L
#define PRF_CHILDREN 0x00000010L

// ---- owner drawing ----
#define ODT_MENU 1
#define ODT_LISTBOX 2
#define ODT_COMBOBOX 3
#define ODT_BUTTON 4
#define ODT_STATIC 5
#define ODA_DRAWENTIRE 0x0001
#define ODA_SELECT 0x0002
#define ODA_FOCUS 0x0004
#define ODS_SELECTED 0x0001
#define ODS_GRAYED 0x0002
#define ODS_DISABLED 0x0004
#define ODS_CHECKED 0x0008
#define ODS_FOCUS 0x0010
#define ODS_DEFAULT 0x0020
#define ODS_COMBOBOXEDIT 0x1000
#define ODS_HOTLIGHT 0x0040
#define ODS_INACTIVE 0x0080
#define ODS_NOACCEL 0x0100
#define ODS_NOFOCUSRECT 0x0200
struct DRAWITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemAction;
  UINT itemState;
  HWND hwndItem;
  HDC hDC;
  RECT rcItem;
  ULONG_PTR itemData;
};
typedef DRAWITEMSTRUCT* LPDRAWITEMSTRUCT;
struct MEASUREITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemWidth;
  UINT itemHeight;
  ULONG_PTR itemData;
};
typedef MEASUREITEMSTRUCT* LPMEASUREITEMSTRUCT;
struct DELETEITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  HWND hwndItem;
  ULONG_PTR itemData;
};

// ---- system colours and metrics ----
#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_DESKTOP COLOR_BACKGROUND
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_3DFACE COLOR_BTNFACE
#define COLOR_BTNSHADOW 16
#define COLOR_3DSHADOW COLOR_BTNSHADOW
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20
#define COLOR_3DHIGHLIGHT COLOR_BTNHIGHLIGHT
#define COLOR_3DHILIGHT COLOR_BTNHIGHLIGHT
#define COLOR_3DDKSHADOW 21
#define COLOR_3DLIGHT 22
#define COLOR_INFOTEXT 23
#define COLOR_INFOBK 24
#define COLOR_HOTLIGHT 26
#define COLOR_GRADIENTACTIVECAPTION 27
#define COLOR_GRADIENTINACTIVECAPTION 28
#define COLOR_MENUHILIGHT 29
#define COLOR_MENUBAR 30
PLATAPI DWORD WINAPI GetSysColor(int index);
// A stock brush of the colour; it follows SetSysColors.
PLATAPI HBRUSH WINAPI GetSysColorBrush(int index);
PLATAPI BOOL WINAPI SetSysColors(int count, const int* indexes, const COLORREF* colors);

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CYVTHUMB 9
#define SM_CXHTHUMB 10
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CYMENU 15
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17
#define SM_CYVSCROLL 20
#define SM_CXHSCROLL 21
#define SM_MOUSEPRESENT 19
#define SM_SWAPBUTTON 23
#define SM_CXMIN 28
#define SM_CYMIN 29
#define SM_CXSIZE 30
#define SM_CYSIZE 31
#define SM_CXFRAME 32
#define SM_CYFRAME 33
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37
#define SM_CXICONSPACING 38
#define SM_CYICONSPACING 39
#define SM_CXFIXEDFRAME SM_CXDLGFRAME
#define SM_CYFIXEDFRAME SM_CYDLGFRAME
#define SM_CXEDGE 45
#define SM_CYEDGE 46
#define SM_CXSMICON 49
#define SM_CYSMICON 50
#define SM_CYSMCAPTION 51
#define SM_CXMENUCHECK 71
#define SM_CYMENUCHECK 72
#define SM_CXDRAG 68
#define SM_CYDRAG 69
#define SM_CXMAXIMIZED 61
#define SM_CYMAXIMIZED 62
#define SM_CXVIRTUALSCREEN 78
#define SM_CYVIRTUALSCREEN 79
#define SM_CMONITORS 80
#define SM_CXFOCUSBORDER 83
#define SM_CYFOCUSBORDER 84
PLATAPI int WINAPI GetSystemMetrics(int index);

#define SPI_GETNONCLIENTMETRICS 0x0029
#define SPI_GETWORKAREA 0x0030
#define SPI_GETICONTITLELOGFONT 0x001F
#define SPI_GETHIGHCONTRAST 0x0042
#define SPI_GETKEYBOARDCUES 0x100A
#define SPI_GETFLATMENU 0x1022
struct NONCLIENTMETRICSW {
  UINT cbSize;
  int iBorderWidth;
  int iScrollWidth;
  int iScrollHeight;
  int iCaptionWidth;
  int iCaptionHeight;
  LOGFONTW lfCaptionFont;
  int iSmCaptionWidth;
  int iSmCaptionHeight;
  LOGFONTW lfSmCaptionFont;
  int iMenuWidth;
  int iMenuHeight;
  LOGFONTW lfMenuFont;
  LOGFONTW lfStatusFont;
  LOGFONTW lfMessageFont;
  int iPaddedBorderWidth;
};
// FALSE for an action it does not know.
PLATAPI BOOL WINAPI SystemParametersInfoW(UINT action, UINT uiParam, PVOID pvParam, UINT winIni);

// ---- rectangles ----
PLATAPI BOOL WINAPI SetRect(LPRECT rect, int left, int top, int right, int bottom);
PLATAPI BOOL WINAPI SetRectEmpty(LPRECT rect);
PLATAPI BOOL WINAPI CopyRect(LPRECT dest, const RECT* source);
PLATAPI BOOL WINAPI InflateRect(LPRECT rect, int dx, int dy);
PLATAPI BOOL WINAPI OffsetRect(LPRECT rect, int dx, int dy);
PLATAPI BOOL WINAPI IsRectEmpty(const RECT* rect);
PLATAPI BOOL WINAPI EqualRect(const RECT* a, const RECT* b);
// FALSE and an empty result when the rectangles do not overlap.
PLATAPI BOOL WINAPI IntersectRect(LPRECT dest, const RECT* a, const RECT* b);
PLATAPI BOOL WINAPI UnionRect(LPRECT dest, const RECT* a, const RECT* b);
PLATAPI BOOL WINAPI SubtractRect(LPRECT dest, const RECT* a, const RECT* b);
PLATAPI BOOL WINAPI PtInRect(const RECT* rect, POINT point);

// ---- drawing helpers ----
// A brush handle below 32 names the system colour one less than it.
PLATAPI int WINAPI FillRect(HDC dc, const RECT* rect, HBRUSH brush);
PLATAPI int WINAPI FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
PLATAPI BOOL WINAPI InvertRect(HDC dc, const RECT* rect);
// A dotted frame drawn by inverting: drawing it twice removes it.
PLATAPI BOOL WINAPI DrawFocusRect(HDC dc, const RECT* rect);
#define BDR_RAISEDOUTER 0x0001
#define BDR_SUNKENOUTER 0x0002
#define BDR_RAISEDINNER 0x0004
#define BDR_SUNKENINNER 0x0008
#define BDR_OUTER (BDR_RAISEDOUTER | BDR_SUNKENOUTER)
#define BDR_INNER (BDR_RAISEDINNER | BDR_SUNKENINNER)
#define EDGE_RAISED (BDR_RAISEDOUTER | BDR_RAISEDINNER)
#define EDGE_SUNKEN (BDR_SUNKENOUTER | BDR_SUNKENINNER)
#define EDGE_ETCHED (BDR_SUNKENOUTER | BDR_RAISEDINNER)
#define EDGE_BUMP (BDR_RAISEDOUTER | BDR_SUNKENINNER)
#define BF_LEFT 0x0001
#define BF_TOP 0x0002
#define BF_RIGHT 0x0004
#define BF_BOTTOM 0x0008
#define BF_TOPLEFT (BF_TOP | BF_LEFT)
#define BF_BOTTOMRIGHT (BF_BOTTOM | BF_RIGHT)
#define BF_RECT (BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM)
#define BF_DIAGONAL 0x0010
#define BF_MIDDLE 0x0800
#define BF_SOFT 0x1000
#define BF_ADJUST 0x2000
#define BF_FLAT 0x4000
#define BF_MONO 0x8000
PLATAPI BOOL WINAPI DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags);
#define DFC_CAPTION 1
#define DFC_MENU 2
#define DFC_SCROLL 3
#define DFC_BUTTON 4
#define DFCS_BUTTONCHECK 0x0000
#define DFCS_BUTTONRADIOIMAGE 0x0001
#define DFCS_BUTTONRADIOMASK 0x0002
#define DFCS_BUTTONRADIO 0x0004
#define DFCS_BUTTON3STATE 0x0008
#define DFCS_BUTTONPUSH 0x0010
#define DFCS_SCROLLUP 0x0000
#define DFCS_SCROLLDOWN 0x0001
#define DFCS_SCROLLLEFT 0x0002
#define DFCS_SCROLLRIGHT 0x0003
#define DFCS_SCROLLCOMBOBOX 0x0005
#define DFCS_CAPTIONCLOSE 0x0000
#define DFCS_INACTIVE 0x0100
#define DFCS_PUSHED 0x0200
#define DFCS_CHECKED 0x0400
#define DFCS_FLAT 0x4000
#define DFCS_MONO 0x8000
PLATAPI BOOL WINAPI DrawFrameControl(HDC dc, LPRECT rect, UINT type, UINT state);

#define DT_TOP 0x00000000
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_EXPANDTABS 0x00000040
#define DT_TABSTOP 0x00000080
#define DT_NOCLIP 0x00000100
#define DT_EXTERNALLEADING 0x00000200
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800
#define DT_INTERNAL 0x00001000
#define DT_EDITCONTROL 0x00002000
#define DT_PATH_ELLIPSIS 0x00004000
#define DT_END_ELLIPSIS 0x00008000
#define DT_MODIFYSTRING 0x00010000
#define DT_RTLREADING 0x00020000
#define DT_WORD_ELLIPSIS 0x00040000
#define DT_NOFULLWIDTHCHARBREAK 0x00080000
#define DT_HIDEPREFIX 0x00100000
#define DT_PREFIXONLY 0x00200000
// Text in a rectangle with the DC's font, colours and background mode:
// alignment, word breaks, tabs, "&" prefixes underlined, ellipses. Answers
// the height of the text (DT_CALCRECT sizes the rectangle and draws
// nothing); count -1 for NUL-terminated text.
PLATAPI int WINAPI DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format);
PLATAPI LONG WINAPI TabbedTextOutW(HDC dc, int x, int y, LPCWSTR text, int count, int tabs,
                                   const INT* tabStops, int tabOrigin);
PLATAPI DWORD WINAPI GetTabbedTextExtentW(HDC dc, LPCWSTR text, int count, int tabs,
                                          const INT* tabStops);

// ---- icons, cursors and bitmaps ----
#define IMAGE_BITMAP 0
#define IMAGE_ICON 1
#define IMAGE_CURSOR 2
#define LR_DEFAULTCOLOR 0x00000000
#define LR_MONOCHROME 0x00000001
#define LR_COPYRETURNORG 0x00000004
#define LR_COPYDELETEORG 0x00000008
#define LR_LOADFROMFILE 0x00000010
#define LR_LOADTRANSPARENT 0x00000020
#define LR_DEFAULTSIZE 0x00000040
#define LR_VGACOLOR 0x00000080
#define LR_LOADMAP3DCOLORS 0x00001000
#define LR_CREATEDIBSECTION 0x00002000
#define LR_SHARED 0x00008000
#define IDI_APPLICATION MAKEINTRESOURCEW(32512)
#define IDI_HAND MAKEINTRESOURCEW(32513)
#define IDI_QUESTION MAKEINTRESOURCEW(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCEW(32515)
#define IDI_ASTERISK MAKEINTRESOURCEW(32516)
#define IDI_WINLOGO MAKEINTRESOURCEW(32517)
#define IDI_SHIELD MAKEINTRESOURCEW(32518)
#define IDI_WARNING IDI_EXCLAMATION
#define IDI_ERROR IDI_HAND
#define IDI_INFORMATION IDI_ASTERISK
#define IDC_ARROW MAKEINTRESOURCEW(32512)
#define IDC_IBEAM MAKEINTRESOURCEW(32513)
#define IDC_WAIT MAKEINTRESOURCEW(32514)
#define IDC_CROSS MAKEINTRESOURCEW(32515)
#define IDC_UPARROW MAKEINTRESOURCEW(32516)
#define IDC_SIZEALL MAKEINTRESOURCEW(32646)
#define IDC_NO MAKEINTRESOURCEW(32648)
#define IDC_HAND MAKEINTRESOURCEW(32649)
#define IDC_APPSTARTING MAKEINTRESOURCEW(32650)
#define IDC_HELP MAKEINTRESOURCEW(32651)
struct ICONINFO {
  BOOL fIcon;
  DWORD xHotspot;
  DWORD yHotspot;
  HBITMAP hbmMask;
  HBITMAP hbmColor;
};
typedef ICONINFO* PICONINFO;
// Module NULL (or a name that is not found in it) gives the system's
// pictures for the IDI_ and IDC_ names. A module's icon is the group's
// image closest to the size asked for (32 x 32 for LoadIconW).
PLATAPI HICON WINAPI LoadIconW(HINSTANCE instance, LPCWSTR name);
PLATAPI HCURSOR WINAPI LoadCursorW(HINSTANCE instance, LPCWSTR name);
PLATAPI HBITMAP WINAPI LoadBitmapW(HINSTANCE instance, LPCWSTR name);
// IMAGE_BITMAP, IMAGE_ICON and IMAGE_CURSOR from a module or, with
// LR_LOADFROMFILE, from a .bmp or .ico file.
PLATAPI HANDLE WINAPI LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int width, int height,
                                 UINT flags);
PLATAPI HANDLE WINAPI CopyImage(HANDLE image, UINT type, int width, int height, UINT flags);
PLATAPI HICON WINAPI CreateIconIndirect(PICONINFO info);
PLATAPI HICON WINAPI CreateIconFromResourceEx(LPBYTE bits, DWORD size, BOOL icon, DWORD version,
                                              int width, int height, UINT flags);
PLATAPI int WINAPI LookupIconIdFromDirectoryEx(LPBYTE directory, BOOL icon, int width, int height,
                                               UINT flags);
PLATAPI HICON WINAPI CopyIcon(HICON icon);
// Copies of the icon's mask and colour bitmaps, owned by the caller.
PLATAPI BOOL WINAPI GetIconInfo(HICON icon, PICONINFO info);
PLATAPI BOOL WINAPI DestroyIcon(HICON icon);
PLATAPI BOOL WINAPI DestroyCursor(HCURSOR cursor);
#define DI_MASK 0x0001
#define DI_IMAGE 0x0002
#define DI_NORMAL 0x0003
#define DI_COMPAT 0x0004
#define DI_DEFAULTSIZE 0x0008
// The icon through its mask, at its own size for 0 x 0 (or the system icon
// size with DI_DEFAULTSIZE); colour icons with alpha are blended.
PLATAPI BOOL WINAPI DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step,
                               HBRUSH flicker, UINT flags);
PLATAPI BOOL WINAPI DrawIcon(HDC dc, int x, int y, HICON icon);

// The cursor is a value kept for the caller; nothing shows it.
PLATAPI HCURSOR WINAPI SetCursor(HCURSOR cursor);
PLATAPI HCURSOR WINAPI GetCursor(void);
PLATAPI int WINAPI ShowCursor(BOOL show);
PLATAPI BOOL WINAPI GetCursorPos(LPPOINT point);
PLATAPI BOOL WINAPI SetCursorPos(int x, int y);

// ---- keyboard state (scripted, see Plat_SetKeyState) ----
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_DELETE 0x2E
#define VK_F1 0x70
#define VK_LSHIFT 0xA0
#define VK_RSHIFT 0xA1
#define VK_LCONTROL 0xA2
#define VK_RCONTROL 0xA3
#define VK_LMENU 0xA4
#define VK_RMENU 0xA5
// The high bit (0x8000 of the SHORT) is set while the key is down.
PLATAPI SHORT WINAPI GetKeyState(int key);
PLATAPI SHORT WINAPI GetAsyncKeyState(int key);
