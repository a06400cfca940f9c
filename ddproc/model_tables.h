// The model tables of QUARTEND: the colour setting lists (RGB source
// profiles, colour matching intents, RGB gray treatment, halftone per object
// kind; simulation and destination profiles), the media-type list column
// titles and the two keyword lists of the media-type dialogs. Each list has
// built-in contents; a section of QUARTEND.KPD that is present replaces a
// list whole when the library attaches. Read-only afterwards.
#pragma once

#include "common/device_config.h"
#include "common/kpd_reader.h"
#include "platform/win_types.h"

// A row of the colour lists (the layout of Cfg_TextRow:
// size, key, value, icon flag, icon id, display text of 48 characters).
typedef Cfg_TextRow DDProc_ColorListRow;
static_assert(sizeof(DDProc_ColorListRow) == 144);

// The list a colour section fills (the long form for the RGB source
// sections), or null for a name that is no colour list. Each ends at a row
// whose key is empty.
const DDProc_ColorListRow* DDProc_GetColorList(LPCSTR section);
// The short (two-entry) RGB source list of "Text_RGBProf", "Img_RGBProf" or
// "Graph_RGBProf"; null for another name.
const DDProc_ColorListRow* DDProc_GetShortRgbSourceList(LPCSTR section);

#define DDPROC_MEDIA_COLUMNS 9
struct DDProc_MediaTypeColumn {
  WCHAR Title[48];
  CHAR Key[32];
};
static_assert(sizeof(DDProc_MediaTypeColumn) == 128);
// The nine column titles of the media-type list, in column order.
const DDProc_MediaTypeColumn* DDProc_GetMediaTypeColumns(void);

// The keyword rows "MediaTypeList_PaperPrf_Unknown" and "EntryNameNoSet"
// (texts from sections "MediaTypeList_PaperPrf" and "SelectEntryPaperName").
const DDProc_ColorListRow* DDProc_GetPaperProfileUnknownRow(void);
const DDProc_ColorListRow* DDProc_GetEntryNameNoSetRow(void);

// Replaces the lists that have a section in the open file, in the order of
// the sections: "RGBProf", then per kind Text, Img and Graph the RGB source,
// colour match, gray and halftone sections, then "SimulationProf",
// "DestinationProf" and "Simu_CMYKGray".
void DDProc_LoadColorLists(Kpd_File* file, const Cfg_DeviceConfig* config);
// Media-type column titles from the code rows of the display-string table
// of "Dlg_PaperSourceTraySetting" (already filled from the file).
void DDProc_LoadMediaTypeColumns(void);
// Puts every list, title and keyword text back to its built-in contents.
void DDProc_ResetModelTables(void);
