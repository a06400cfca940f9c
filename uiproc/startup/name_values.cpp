// Name/value settings of the model: the consumables shop (switch and
// address), the profile download tool's file name and the maker name.
#include <cstdint>

#include "common/profile_store.h"
#include "common/section_entries.h"
#include "common/user_registry.h"
#include "platform/win_base.h"
#include "uiproc/startup/startup_state.h"

namespace {

#pragma pack(push, 1)
struct NameValueRow {
  CHAR Keyword[32];
  CHAR Value[256];
};
#pragma pack(pop)
static_assert(sizeof(NameValueRow) == 288);

void LoadShopSwitch(Ui_StartupState& state, Kpd_File* file) {
  Kpd_SectionHeader header;
  Kpd_Descriptor descriptor;
  if (!Cfg_OpenSection(file, "Velmshop", &header, &descriptor)) return;
  state.ShopSwitch = 0;
  DWORD at = cfg_entries::EntryOffset(file, descriptor, 0);
  BYTE record[20] = {};
  if (at && Kpd_ReadAt(file, record, sizeof record, at) == sizeof record)
    state.ShopSwitch = record[16];
}

// Calls apply for each 288-byte row of a name/value section.
template <typename Apply>
void WalkNameValueRows(Kpd_File* file, LPCSTR section, Apply apply) {
  Kpd_SectionHeader header;
  Kpd_Descriptor descriptor;
  if (!Cfg_OpenSection(file, section, &header, &descriptor)) return;
  DWORD tableAt = cfg_entries::EntryOffset(file, descriptor, 0);
  Kpd_RowTable table = {};
  if (!tableAt || Kpd_ReadAt(file, &table, sizeof table, tableAt) != sizeof table) return;
  if (!Kpd_CountFits(file, table.RowCount, sizeof(NameValueRow))) return;
  for (DWORD i = 0; i < table.RowCount; ++i) {
    uint64_t at =
        static_cast<uint64_t>(table.FirstRow) + static_cast<uint64_t>(i) * sizeof(NameValueRow);
    NameValueRow row = {};
    if (at > 0xFFFFFFFFull ||
        Kpd_ReadAt(file, &row, sizeof row, static_cast<DWORD>(at)) != sizeof row)
      return;
    CHAR keyword[sizeof row.Keyword + 1];
    CHAR value[sizeof row.Value + 1];
    Kpd_CopyField(keyword, row.Keyword, sizeof row.Keyword);
    Kpd_CopyField(value, row.Value, sizeof row.Value);
    apply(keyword, value);
  }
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
    if (Kpd_KeywordEquals(key, "URL"))
      lstrcpynA(state.ShopAddress, value, sizeof state.ShopAddress);
  });
  WalkNameValueRows(file, "DLManagerSetting", [](LPCSTR key, LPCSTR value) {
    if (Kpd_KeywordEquals(key, "DLFileName")) Cfg_SetDownloadToolName(value);
  });
  WalkNameValueRows(file, "RegistryKeySetting", [](LPCSTR key, LPCSTR value) {
    if (!Kpd_KeywordEquals(key, "VendorName")) return;
    WCHAR name[CFG_MAKER_NAME_CHARS + 1] = {};
    int converted = MultiByteToWideChar(CP_ACP, 0, value, -1, name, CFG_MAKER_NAME_CHARS + 1);
    if (converted == 0) {
      // Longer than the buffer: take what fits.
      MultiByteToWideChar(CP_ACP, 0, value, CFG_MAKER_NAME_CHARS, name, CFG_MAKER_NAME_CHARS);
      name[CFG_MAKER_NAME_CHARS] = 0;
    }
    Cfg_SetMakerName(name);
  });
}

BYTE Ui_GetConsumablesShopSwitch(void) {
  return Ui_StartupStateOf().ShopSwitch;
}
LPCSTR Ui_GetConsumablesShopAddress(void) {
  const Ui_StartupState& state = Ui_StartupStateOf();
  return state.ShopAddress[0] ? state.ShopAddress : UI_DEFAULT_SHOP_ADDRESS;
}

DLLEXPORT void WINAPI GetCompanyName(LPWSTR destination, int capacity) {
  if (!destination || capacity <= 0) return;
  Ui_StartupStateOf();
  destination[0] = 0;
  lstrcpynW(destination, Cfg_GetMakerName(), capacity);
}
