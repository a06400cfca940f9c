// What the framework asks of the layers above it: the tips of drop-down
// items that the popups compute, the preset selected in the Edit Easy Set
// popup, which controls the model offers, where My Tab hosts a control, and
// the device's header and footer. The library's attach installs the
// functions of those layers; until then, and for each member left null, the
// framework's call does what the comment above the member says.
#pragma once

#include <cstdint>

#include "platform/win_types.h"

// Room of a computed item tip, in characters (NUL included).
#define UI_ITEM_TIP_CHARS 256

// Which computed tip a drop-down item asks for.
enum class Ui_ComboTipKind {
  kEntryPaperName,  // the entry paper names (combo 3014)
  kPaperProfile,    // the paper profiles of combo 3339
  kPaperProfileEx,  // the paper profiles of combos 3307, 3310, 3324 and 1610
  kColorDetail,     // the colour detail list (combo 3393)
};

// What the Edit Easy Set popup tells about the preset selected in its list.
struct EasySet_PresetMarks {
  BOOL Shared;     // a shared preset (scope 0)
  BOOL Installed;  // installed with the driver (the mark SetEasySetPreset leaves)
};

// Where a control of the My Tab child shows: its position in the child in
// pixels (the top corrected by the child's scroll position) and its size.
struct Tab_ControlPlace {
  int32_t Left;
  int32_t Top;
  int32_t Width;
  int32_t Height;
};

struct Ui_UpperServices {
  // Writes the tip of item of the combo into text, at most capacity
  // characters with the NUL; 0 when the item has none. Unset: no item has
  // a tip (0).
  int (*ComboItemTip)(Ui_ComboTipKind kind, HWND dialog, int comboId, int item, LPWSTR text,
                      int capacity);
  // The marks of the preset selected in list 1907 of the Edit Easy Set
  // popup dialog; FALSE when none is selected. Unset: FALSE with the marks
  // cleared.
  BOOL (*SelectedPresetMarks)(HWND dialog, EasySet_PresetMarks* marks);
  // False when the model lacks the feature of the control. Unset: every
  // control is available (TRUE).
  BOOL (*IsControlAvailable)(const void* context, int controlId);
  // The place of controlId when My Tab hosts it, 0 when it does not.
  // Unset: no control is hosted (0).
  int (*MyTabControlPlace)(HWND window, int controlId, Tab_ControlPlace* place);
  // Copies the device's header and footer setting into the driver's header
  // and footer table. Unset: nothing is copied.
  void (*ApplyDeviceHeaderFooter)(HWND window, const void* context);
  // Fetches the printer's overlay list into the sheet's device overlay
  // table (report 1: a failure is told to the user): 1 when the printer
  // answered. Unset: nothing is fetched (0).
  int (*FetchDeviceOverlays)(HWND window, const void* context, int report);
  // Brings the public DEVMODE of the sheet into line with its private
  // settings (after a preset was applied). Unset: nothing is changed.
  void (*UpdatePublicDevMode)(const void* context);
};

// Installs the services (a copy is kept); a zero record puts back the
// defaults.
void Ui_SetUpperServices(const Ui_UpperServices& services);
// The installed services.
const Ui_UpperServices& Ui_GetUpperServices(void);

// The framework's calls: the installed service, or the default.
int Ui_ComboItemTip(Ui_ComboTipKind kind, HWND dialog, int comboId, int item, LPWSTR text,
                    int capacity);
BOOL Ui_SelectedPresetMarks(HWND dialog, EasySet_PresetMarks* marks);
BOOL Ui_IsControlAvailable(const void* context, int controlId);
int Ui_MyTabControlPlace(HWND window, int controlId, Tab_ControlPlace* place);
void Ui_ApplyDeviceHeaderFooter(HWND window, const void* context);
int Ui_FetchDeviceOverlays(HWND window, const void* context, int report);
void Ui_UpdatePublicDevMode(const void* context);
