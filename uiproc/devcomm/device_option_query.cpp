/*
 * Sizes each table by counting the model's rows first, then allocates it zeroed and copies the
 * keywords in, so the answer fields start empty. A count is set after its table is filled, and the
 * freeing function takes whatever a failed preparation left behind. The query must come in
 * cleared, because table pointers already in it are overwritten and not freed.
 */
#include "uiproc/devcomm/device_option_query.h"

#include <cstring>

#include "common/crypt/cipher.h"
#include "common/device_options.h"
#include "common/tray_sections.h"
#include "platform/win_base.h"
#include "platform/win_memory.h"
#include "uiproc/framework/loaded_config.h"

namespace {

constexpr int32_t kAutomaticSource = 7;
// A list without its empty closing row is read no further than this.
constexpr DWORD kMaxRows = 256;

template <typename T>
T* ZeroBlock(DWORD count) {
  return count ? static_cast<T*>(GlobalAlloc(GPTR, sizeof(T) * count)) : nullptr;
}

}  // namespace

BOOL Tab_InitDevOptionQuery(Tab_DevOptionQuery* query, const DMode_DeviceOptionBlock*) {
  if (!query) return FALSE;
  const Cfg_DeviceOptionRow* options = Ui_GetDeviceOptionList();
  DWORD count = 0;
  while (options && count < kMaxRows && options[count].Keyword[0]) ++count;
  if (count) {
    query->pOptions = ZeroBlock<MibOptionAnswerRow>(count);
    if (!query->pOptions) return FALSE;
    for (DWORD i = 0; i < count; ++i)
      lstrcpynA(query->pOptions[i].OptionName, options[i].Keyword,
                sizeof query->pOptions[i].OptionName);
    query->nOptions = count;
  }
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  const Cfg_InTrayRow* trays = config ? config->InTray : nullptr;
  DWORD trayCount = 0;
  // The limit covers rows looked at, the automatic source included, not trays counted.
  for (DWORD i = 0; trays && i < kMaxRows && trays[i].Head.Keyword[0]; ++i)
    if (trays[i].Head.Value != kAutomaticSource) ++trayCount;
  if (trayCount) {
    query->pTrays = ZeroBlock<Tab_TrayQueryRow>(trayCount);
    if (!query->pTrays) return FALSE;
    DWORD n = 0;
    // This needs no row limit of its own: it stops at the tray count the first pass found within
    // the limit. With rows automatic, A, B the count is 2, and A and B land at 0 and 1.
    for (DWORD i = 0; n < trayCount && trays[i].Head.Keyword[0]; ++i)
      if (trays[i].Head.Value != kAutomaticSource)
        lstrcpynA(query->pTrays[n++].TrayKey, trays[i].Head.Keyword,
                  sizeof query->pTrays[0].TrayKey);
    query->nTrays = trayCount;
  }
  if (!query->pEncryption) {
    query->pEncryption = ZeroBlock<Tab_EncryptionAnswer>(1);
    if (!query->pEncryption) return FALSE;
  }
  return TRUE;
}

void Tab_FreeDevOptionQuery(Tab_DevOptionQuery* query) {
  if (!query) return;
  if (query->pOptions) GlobalFree(query->pOptions);
  if (query->pTrays) GlobalFree(query->pTrays);
  if (query->pEncryption) {
    // The answer can hold the device's key, so it is cleared before the memory goes back.
    Crypt_Wipe(query->pEncryption, sizeof *query->pEncryption);
    GlobalFree(query->pEncryption);
  }
  *query = Tab_DevOptionQuery{};
}

int Tab_EncryptionModeOf(const CHAR* modeText) {
  if (!modeText) return TAB_ENC_MODE_NONE;
  // The 33rd byte ends a text that fills all 32 bytes. The caller's field must have 32 readable
  // bytes, and case matters here.
  CHAR mode[33] = {};
  std::memcpy(mode, modeText, 32);
  if (std::strcmp(mode, "FactoryDefault") == 0) return TAB_ENC_MODE_FACTORY_DEFAULT;
  if (std::strcmp(mode, "UserDefined") == 0) return TAB_ENC_MODE_USER_DEFINED;
  if (std::strcmp(mode, "Unidentified") == 0) return TAB_ENC_MODE_UNIDENTIFIED;
  return TAB_ENC_MODE_NONE;
}
