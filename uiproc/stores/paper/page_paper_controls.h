// What the pages with paper and finishing lists share with the paper
// popups: the paper controls of the automatic tray, the media type list
// that follows the tray, the Entry Name Select button, the perfect binding
// cover's entry paper, and the Basics page's entry paper name list (3014)
// and paper profile list (3339). The owner-draw of a drop list whose items
// are option rows is Pop_DrawIconButton of icon_button.h.
#pragma once

#include "common/oemdev.h"
#include "platform/win_types.h"
#include "platform/win_user_draw.h"
#include "uiproc/framework/icon_button.h"

// With the model's PaperSourceTraySetting on: for the automatic tray icon
// 1108 hides and the control that chooses its paper (1898 with
// MediaTypeDetail, else the media type list 1003) is enabled; for a fixed
// tray the icon shows and that control is disabled.
void Pop_UpdateAutoPaperControls(HWND dialog, const void* context);
// Enables button 3010 (only while it is visible).
void Pop_EnableEntryNameSelectButton(HWND dialog);
// Selects in the media type list 1003 the media type of the chosen fixed
// tray's entry (PaperSourceTraySetting on), else nMediaType; no item when
// the list has none of that id. A tray without an entry leaves the list.
void Pop_SelectMediaTypeCombo(HWND dialog, const void* context);
// Stores the perfect binding cover's entry paper chosen in list 3017 with
// the cover tray; 1 when the list had a choice, else 0 (record unchanged
// but for its tray).
int Pop_GetEntryPaperNamePBCover(HWND dialog, const void* context);

// ---- entry paper name of the input tray (3014) ----
// Fills the list from the sheet's store (the "none" item and the entries
// the document offers) and shows the document's choice.
void Pop_FillEntryPaperNameInTray(HWND dialog, const void* context);
void Pop_SelectEntryPaperNameInTray(HWND dialog, const void* context);
// Stores the paper source and the chosen entry paper into the input tray's
// record; 0 when nothing is chosen (the record keeps its entry).
int Pop_GetEntryPaperNameInTray(HWND dialog, const void* context);
// Owner drawing of an item of the entry paper lists 3014, 3017, 3020 and
// 3023: its name, behind the warning icon when the row is marked for that
// list.
void Pop_DrawEntryPaperNameItem(const DRAWITEMSTRUCT* item);
// Clears an entry paper name record (number, name and media; the paper
// source stays); 1 when it named an entry, else 0 and untouched.
int Pop_ClearEntryPaperName(OemDev_EntryName* record);
// Marks, in every row of the sheet's store, whether list listId should
// warn about the entry on that tray: the model's stop check, the envelope
// rules of the input tray (by output method and the envelope fusing and
// input tray units of the device), envelopes on covers, pre-punched paper
// and envelopes on the perfect binding cover. The marks only draw icons.
void Pop_UpdateTrayItemAvailability(HWND dialog, const void* context, int listId, int tray,
                                    int perfectBinding, int outputMethod);

// ---- paper profile of the document (3339) ----
// Fills the list with the "no profile" item and the sheet's profiles.
void Pop_FillPaperProfileBasics(HWND dialog, const void* context);
// Shows InTrayPPFValue: the item whose profile equals it exactly, else
// item 0.
void Pop_SelectPaperProfileBasics(HWND dialog, const void* context);
// Copies the chosen item's profile (the "no profile" row included) into
// InTrayPPFValue; 0 (unchanged) when nothing is chosen or the item holds
// no row.
int Pop_ReadPaperProfileBasics(HWND dialog, const void* context);
// Puts the "no profile" row of the sheet's store into InTrayPPFValue when
// it names a profile; 1 when it did, else 0 and untouched.
int Pop_ResetBasicsPaperProfile(const void* context);
// Owner drawing of an item of the paper profile lists 3339, 3307 and 3310:
// its name, in list 3339 behind the warning icon when the profile does not
// fit the output paper.
void Pop_DrawPaperProfileItem(const DRAWITEMSTRUCT* item);
// For list 3339: marks in every row of the sheet's store whether the
// profile does not fit the document's output paper. Other lists keep
// their marks.
void Pop_UpdatePaperProfileItemFlags(HWND dialog, const void* context, int listId);
