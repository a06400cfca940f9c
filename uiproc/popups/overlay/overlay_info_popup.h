// The "Overlay Information" popup the Overlay page opens (templates 119 and
// 212 for overlay form files, 195 for forms kept on the printer): the form
// of the first page and, in the two-page layout, of the other pages, the
// details of the chosen form file, Import and Delete of form files, the
// form file management popup and the pages and placement of the overlay.
// Its procedure is Tab_OverlayInformationDlgProc (uiproc/framework/
// dialog_procs.h).
#pragma once

#include "platform/win_types.h"

// Controls of the popup.
#define TAB_OVI_FORM_LABEL 2122
#define TAB_OVI_FORM_LIST 1326
#define TAB_OVI_INFO_LABEL 2123
#define TAB_OVI_DETAILS 1436
#define TAB_OVI_PREVIOUS 1437
#define TAB_OVI_NEXT 1438
#define TAB_OVI_IMPORT 1277
#define TAB_OVI_DELETE 1278
#define TAB_OVI_PAGES_LABEL 1271
#define TAB_OVI_PAGES 1272
#define TAB_OVI_PLACEMENT_LABEL 1274
#define TAB_OVI_PLACEMENT 1275
#define TAB_OVI_DEFAULT 1032
#define TAB_OVI_MANAGE 1143
#define TAB_OVI_DOWNLOAD 1210
#define TAB_OVI_TWO_PAGE 3168
#define TAB_OVI_OTHER_LIST 3169
#define TAB_OVI_DETAILS_VIEW 3170

// MessageStr slots of the popup's boxes.
#define TAB_OVI_MSG_DELETE_CAPTION 5
#define TAB_OVI_MSG_DELETE 6
#define TAB_OVI_MSG_DELETE_MORE 310
#define TAB_OVI_MSG_DOWNLOAD_CAPTION 8
#define TAB_OVI_MSG_DOWNLOAD_FAILED 410

// What the popup shares with the Overlay page, kept in the sheet's page
// state: the form store (a Tab_FormStore for form files, a
// Tab_HostFormList for forms on the printer), the nodes of the first and of
// the other pages, and whether the popup changed the stored form list.
struct Tab_OvlFormsRef {
  void** Forms;
  void** FirstNode;
  void** OtherNode;
  DWORD* FormsChanged;
};
// The page state's members of the sheet of context; all null without one.
Tab_OvlFormsRef Tab_OvlFormsOf(const void* context);

// The details of a form file (edit 1436): label, tab and value per line,
// the colour line only with withColor. Empty for a null node.
void Tab_OvlFormDetailsText(const void* node, BOOL withColor, LPWSTR text, int chars);
