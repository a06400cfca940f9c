// The stop-icon table: one row per stop or information icon that a page or
// popup of the library can show beside a control. The constraint pass sets
// a row's shown flag and writes its tooltip text; the dialog kit records
// where the icon lies, places it and gives it its tooltip (stop_icons.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win_types.h"

#define UI_STOP_ICON_TEXT_CHARS 4096

struct UiKit_StopIconRow {
  RECT Rect;          // the icon control in its dialog's client coordinates, as last recorded
  int32_t ControlId;  // 0 ends the table
  uint16_t ImageId;
  uint16_t MaskId;
  int32_t Shown;
  uint32_t Flags;  // bit 0 once the text has its heading line; further heading bits above
  HWND ToolWindow;
  WCHAR Text[UI_STOP_ICON_TEXT_CHARS];
};

// The calling thread's table (rows until control id 0): each thread that
// runs a sheet's dialogs has its own. Its number of rows.
UiKit_StopIconRow* UiKit_GetStopIconTable(void);
size_t UiKit_StopIconRows(void);
// Keeps the tooltip window of a stop-icon row (created by the pages); the
// calling thread's table.
void Ui_SetStopIconTooltip(size_t row, HWND tooltip);
// Destroys the tooltip windows still recorded in the rows and drops every
// thread's table (the library's detach).
void Ui_DestroyStopIconTooltips(void);
// The first row of a control, null when none.
UiKit_StopIconRow* UiKit_FindStopIconRow(int32_t controlId);
