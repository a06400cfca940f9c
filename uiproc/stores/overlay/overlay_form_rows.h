// The rows of the overlay form lists (list 1326 of the Overlay page, lists
// 1326 and 3169 of the Overlay Information popup) and the texts built from
// them: form files of the form store (shared files first, then the
// registered ones), forms kept on the printer (the host form list), the
// four rows of the two-page layout and the form names of edit 3106.
#pragma once

#include "common/device_config.h"
#include "platform/win_types.h"
#include "platform/win_user_draw.h"
#include "uiproc/stores/overlay/form_store.h"

// Room of a row text (characters, NUL included).
#define TAB_OVL_ROW_CHARS 600

// The file name with its extension: what follows the last backslash.
LPCWSTR Tab_OvlFileNameOf(LPCWSTR path);
// The row of a form file: prefix, then "name.ext (form name)", or the file
// name alone when the form has no name.
void Tab_OvlFileRowText(const Tab_FormFileNode* node, LPCWSTR prefix, LPWSTR text, int chars);
// The row of a host form entry: "name (comment) location", or "name
// location" without a comment; the location is the display name of the
// entry's value in the model's OvlForm_Location list (empty when none).
void Tab_OvlHostRowText(const Tab_HostFormEntry* entry, const Cfg_DeviceConfig* config, LPWSTR text,
                        int chars);

// The form at a list position. With shared files listed, the position
// counts through the shared files and on into the registered ones, and a
// position past both gives the first shared file (the first registered one
// when there are no shared files). Without, it counts through the
// registered files and a position past them gives the last one. Null for a
// negative position or an empty store.
Tab_FormFileNode* Tab_OvlFormAtPosition(const Tab_FormStore* store, int position, BOOL withShared);
// The list position of a node (shared files first when listed); -1 when it
// is not listed.
int Tab_OvlPositionOf(const Tab_FormStore* store, const Tab_FormFileNode* node, BOOL withShared);
// The listed node whose path equals path exactly; null when none.
Tab_FormFileNode* Tab_OvlFindPath(const Tab_FormStore* store, LPCWSTR path, BOOL withShared);

// Appends a row per form file to the list box (shared files first when
// withShared), each with its node as item data; the rows added.
int Tab_OvlAddFileRows(HWND list, const Tab_FormStore* store, BOOL withShared);
// Appends a row per registered host form entry, each with its entry as
// item data; the rows added.
int Tab_OvlAddHostRows(HWND list, const Tab_HostFormList* forms, const Cfg_DeviceConfig* config);
// The four rows of the two-page layout: the first-page label (no item
// data), " form" of position, the other-pages label, " form" of
// position2p. FALSE, with nothing added, when either position is -1.
BOOL Tab_OvlAddTwoPageRows(HWND list, const Tab_FormStore* store, BOOL withShared, int position,
                           int position2p);
// The form names of edit 3106 in the two-page layout: per page its label
// and CR LF, then for a position -1 one more CR LF, else "  form" and CR
// LF.
void Tab_OvlTwoPageText(const Tab_FormStore* store, BOOL withShared, int position, int position2p,
                        LPWSTR text, int chars);

// The labels of the first and the other pages (the model's texts, else
// "FirstPage" and "OtherPages").
LPCWSTR Tab_OvlFirstPageLabel(void);
LPCWSTR Tab_OvlOtherPagesLabel(void);

// Draws a row of a form list (owner-drawn list box): with cell 0 (a shared
// form file) or 1 (a registered one) the icon of that cell of the
// shared/private strip of the image library half a base unit from the
// left and the text after it; with cell -1 no icon and the text half a
// base unit from the left.
void Tab_OvlDrawFormListRow(const DRAWITEMSTRUCT* item, int cell);
// An owner-drawn row with the text given: the icon of the strip's cell
// (0 shared, 1 private; -1 none) and the text, as the form rows.
void Tab_OvlDrawIconRow(const DRAWITEMSTRUCT* item, int cell, LPCWSTR text);
// The icon cell of a row's node: -1 without shared forms listed or without
// a node, else 0 for a shared form file and 1 for a registered one.
int Tab_OvlFormRowCell(const Tab_FormFileNode* node, BOOL sharedListed);
