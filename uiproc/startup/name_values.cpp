// Name/value settings of the model: the consumables shop (switch and
// address), the profile download tool's file name and the maker name.
#include <cstdint>

#include "common/profile_store.h"
#include "common/section_entries.h"
#include "common/user_registry.h"
#include "platform/win_base.h"
#include "uiproc/startup/startup_loader.h"
#include "uiproc/startup/startup_state.h"

namespace {

void LoadShopSwitch(Ui_StartupState& state, Kpd_File* file) {
  Kpd_SectionHeader header;
  Kpd_Descriptor descriptor;
  // Without the section the switch keeps its value, 1 after a reset.
  if (!Cfg_OpenSection(file, "Velmshop", &header, &descriptor)) return;
  // Once the section exists the default is 0, and it stays 0 if the record is absent or read
  // short.
  state.ShopSwitch = 0;
  DWORD at = cfg_entries::EntryOffset(file, descriptor, 0);
  BYTE record[20] = {};
  if (at && Kpd_ReadAt(file, record, sizeof record, at) == sizeof record)
    state.ShopSwitch = record[16];
}

// Calls apply for each row of a name/value section of long values.
template <typename Apply>
void WalkNameValueRows(Kpd_File* file, LPCSTR section, Apply apply) {
  Cfg_ForEachLongValueRow(file, section, [&](const CHAR* keyword, const CHAR* value) {
    apply(keyword, value);
    return true;
  });
}

}  // namespace

void Ui_ResetNameValues(Ui_StartupState& state) {
  state.ShopSwitch = 1;
  state.ShopAddress[0] = 0;
  Cfg_SetDownloadToolName(nullptr);
  Cfg_SetMakerName(UI_DEFAULT_MAKER_NAME);
}

void Ui_LoadNameValueSections(Ui_StartupState& state, Kpd_File* file) {
  LoadShopSwitch(state, file);
  WalkNameValueRows(file, "ConsumSetting", [&state](LPCSTR key, LPCSTR value) {
    // An address too long for the buffer is cut to its size less one; a repeated row replaces the
    // earlier address.
    if (Kpd_KeywordEquals(key, "URL"))
      lstrcpynA(state.ShopAddress, value, sizeof state.ShopAddress);
  });
  WalkNameValueRows(file, "DLManagerSetting", [](LPCSTR key, LPCSTR value) {
    if (Kpd_KeywordEquals(key, "DLFileName")) Cfg_SetDownloadToolName(value);
  });
  WCHAR maker[CFG_MAKER_NAME_CHARS + 1] = {};
  // When no vendor name can be read, the maker name set before stays.
  if (Cfg_ReadVendorName(file, maker, CFG_MAKER_NAME_CHARS + 1)) Cfg_SetMakerName(maker);
}

BYTE Ui_GetConsumablesShopSwitch(void) {
  return Ui_StartupStateOf().ShopSwitch;
}
LPCSTR Ui_GetConsumablesShopAddress(void) {
  const Ui_StartupState& state = Ui_StartupStateOf();
  // An empty address counts as none given.
  return state.ShopAddress[0] ? state.ShopAddress : UI_DEFAULT_SHOP_ADDRESS;
}

DLLEXPORT void WINAPI GetCompanyName(LPWSTR destination, int capacity) {
  if (!destination || capacity <= 0) return;
  // Called for its effect: the first use builds the record, and that sets the built-in maker name
  // read below.
  Ui_StartupStateOf();
  // Leaves an empty string should the copy fail. A capacity of 1 also gives an empty string, since
  // the terminator takes the only place.
  destination[0] = 0;
  lstrcpynW(destination, Cfg_GetMakerName(), capacity);
}
