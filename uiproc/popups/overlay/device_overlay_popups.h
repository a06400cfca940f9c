// The popups of the overlays kept on the printer: "Printer Overlay" (3108,
// the overlay, colour, density and placement of each side) and the list
// of the printer's overlays (3141, sorted by any column, one overlay
// picked) that it opens. Their procedures are OvlDlg_DevOverlayInfoDlgProc
// and OvlDlg_DevOvlDevFileDlgProc (uiproc/framework/dialog_procs.h).
#pragma once

// Popup 3141.
#define OVL_DEVFILE_TEMPLATE 3141
#define OVL_DEVFILE_LABEL 3142
#define OVL_DEVFILE_LIST 3143
#define OVL_DEVFILE_COLUMNS 7

// Popup 3108.
#define OVL_DEVINFO_TEMPLATE 3108
#define OVL_DEVINFO_VIEW 3110
#define OVL_DEVINFO_FETCH 3111
#define OVL_DEVINFO_FRONT_PRINT 3114
#define OVL_DEVINFO_FRONT_NUMBER 3116
#define OVL_DEVINFO_FRONT_FILES 3117
#define OVL_DEVINFO_FRONT_COLOR 3119
#define OVL_DEVINFO_FRONT_DENSITY 3121
#define OVL_DEVINFO_FRONT_SPIN 3122
#define OVL_DEVINFO_FRONT_PLACEMENT 3125
#define OVL_DEVINFO_BACK_PRINT 3126
#define OVL_DEVINFO_BACK_NUMBER 3128
#define OVL_DEVINFO_BACK_FILES 3129
#define OVL_DEVINFO_BACK_COLOR 3131
#define OVL_DEVINFO_BACK_DENSITY 3133
#define OVL_DEVINFO_BACK_SPIN 3134
#define OVL_DEVINFO_BACK_PLACEMENT 3137
#define OVL_DEVINFO_SAME 3138
#define OVL_DEVINFO_PAGES 3140
// Placement id that prints the overlay in front of the page: the density
// does not apply then.
#define OVL_DEVINFO_PLACEMENT_FRONT 2
// MessageStr slots: neither side prints (caption 7, text 296); a density
// out of its range (caption 1, text 2 then 96).
#define OVL_DEVINFO_MSG_NO_SIDE_CAPTION 7
#define OVL_DEVINFO_MSG_NO_SIDE 296
#define OVL_DEVINFO_MSG_DENSITY 96
