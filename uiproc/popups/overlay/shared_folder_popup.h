// The "Overlay Shared Folder" popup (221) of the printer's Settings page:
// the network folder where overlay form files are shared. Its procedure is
// OvlDlg_SharedFolderDlgProc (uiproc/framework/dialog_procs.h).
#pragma once

#include "platform/win_types.h"

#define OVL_SHARE_TEMPLATE 221
#define OVL_SHARE_LABEL 3290
#define OVL_SHARE_PATH 3291
#define OVL_SHARE_BROWSE 3292
// The path typed may have 259 characters; with the final backslash the
// folder's name may not pass 247 (form file names go behind it).
#define OVL_SHARE_PATH_LIMIT 259
#define OVL_SHARE_PATH_MAX 247
// MessageStr slots (caption 1): no usable folder, not a network path, not
// writable.
#define OVL_SHARE_MSG_CAPTION 1
#define OVL_SHARE_MSG_NOT_FOUND 271
#define OVL_SHARE_MSG_NOT_UNC 297
#define OVL_SHARE_MSG_NOT_WRITABLE 298
// The browse window's status line is cut to this width (pixels).
#define OVL_SHARE_STATUS_WIDTH 420

// The status text of the folder browser for path: cut from the end until
// narrower than the width in dc (the first cut two characters, each
// further cut one), with "..." behind it when it was cut.
void OvlDlg_FitStatusText(HDC dc, LPCWSTR path, LPWSTR text, int chars);

// The folder browser's callback.
int CALLBACK OvlDlg_BrowseFolderCallback(HWND browse, UINT event, LPARAM lParam, LPARAM data);
