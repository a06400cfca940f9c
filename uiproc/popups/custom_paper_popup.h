// The Custom Paper Setting popup (template 210) of the Settings page: its
// procedure is Tab_CustomPaperSettingDlgProc (uiproc/framework/dialog_procs.h),
// which UiKit_OpenCustomPaperSetting runs.
#pragma once

#define TAB_CUSTOM_PAPER_TEMPLATE 210
#define TAB_CUSTOM_PAPER_LIST_LABEL 1546
#define TAB_CUSTOM_PAPER_LIST 1547
#define TAB_CUSTOM_PAPER_REFRESH 3147
#define TAB_CUSTOM_PAPER_STOP 1548  // shown when no paper can be added
#define TAB_CUSTOM_PAPER_ADD 1549
#define TAB_CUSTOM_PAPER_DELETE 1550
#define TAB_CUSTOM_PAPER_NAME 1553
#define TAB_CUSTOM_PAPER_WIDTH 1555
#define TAB_CUSTOM_PAPER_LENGTH 1559
#define TAB_CUSTOM_PAPER_MM 1240
#define TAB_CUSTOM_PAPER_INCH 1241
#define TAB_CUSTOM_PAPER_WIDTH_RANGE 1557
#define TAB_CUSTOM_PAPER_LENGTH_RANGE 1561
#define TAB_CUSTOM_PAPER_HELP 9
