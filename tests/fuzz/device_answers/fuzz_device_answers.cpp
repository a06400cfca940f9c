// Fuzz target: what a device answers the query chains. The input is cut
// into an authentication capability (808 bytes), an encryption setting (64
// bytes) and option answer rows (64 bytes each, at most 16), zero-filled
// where the input ends.
//
// The capability gives an authentication and an account-track code within
// their ranges and is mapped onto a device option block, which then holds
// only value indexes of its options' lists; the encryption setting's key
// is stored into the block within its field; the answered rows give an
// interface version the model knows (or 0) and a yes-or-no machine check.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/devmode_reset.h"
#include "platform/win_base.h"
#include "platform/win_spool.h"
#include "tests/fuzz/support/fuzz_support.h"
#include "uiproc/devcomm/configure_acquisition.h"
#include "uiproc/devcomm/device_chain_steps.h"
#include "uiproc/devcomm/device_state.h"
#include "uiproc/devcomm/web_service_client.h"
#include "uiproc/framework/loaded_config.h"

namespace {

constexpr size_t kMostRows = 16;
constexpr DWORD kKeyField = 73;

HANDLE Printer() {
  static HANDLE printer = [] {
    Ui_SetLoadedConfig(quarten_fuzz::ShippedConfig(), quarten_fuzz::ShippedDeviceOptions());
    HANDLE handle = quarten_fuzz::FuzzPrinter();
    return handle;
  }();
  return printer;
}

// Lays the bytes over the start of a record (nothing for an empty piece).
void Lay(void* record, const std::vector<uint8_t>& bytes) {
  if (!bytes.empty()) std::memcpy(record, bytes.data(), bytes.size());
}

int ValueCount(const Cfg_DeviceOptionRow& row) {
  int n = 0;
  while (row.Values && row.Values[n].Head.Keyword[0]) ++n;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  HANDLE printer = Printer();
  quarten_fuzz::Input input(data, size);

  // The capability, as a session holds it after the request.
  auto* session = static_cast<XapiSession*>(LocalAlloc(LPTR, sizeof(XapiSession)));
  if (!session) return 0;
  Lay(&session->Capability, input.Bytes(sizeof(XapiAuthCapability)));
  if (XAPI_GetAuthType(session) > 4 || XAPI_GetAccountTrackType(session) > 4) std::abort();
  static DMode_DeviceOptionBlock block;
  DMode_ResetDeviceOptionBlock(&block);
  const DMode_DeviceOptionBlock before = block;
  int changed = -1;
  const int mapped = XAPI_MapAuthToFeatures(session, &block, &changed);
  if (mapped != (XAPI_GetAuthType(session) != 0 || XAPI_GetAccountTrackType(session) != 0))
    std::abort();
  const Cfg_DeviceOptionRow* options = Ui_GetDeviceOptionList();
  bool differs = false;
  for (int i = 0; options && options[i].Keyword[0] && i < DMODE_DEVICE_OPTIONS_MAX; ++i) {
    if (block.nOptionValue[i] != before.nOptionValue[i]) {
      differs = true;
      if (block.nOptionValue[i] >= static_cast<DWORD>(ValueCount(options[i]))) std::abort();
    }
  }
  if (differs != (changed == 1)) std::abort();
  LocalFree(session);

  // The encryption setting: its kind and its key, stored encoded.
  XapiEncryptionSetting setting = {};
  Lay(&setting, input.Bytes(sizeof setting));
  CHAR kindText[sizeof setting.szKind + 1] = {};
  std::memcpy(kindText, setting.szKind, sizeof setting.szKind);
  const int kind = XAPI_GetEncryptionKind(kindText);
  if (kind < 0 || kind > 3) std::abort();
  if (Bidi_StoreKeySetting(printer, &setting, &block) && block.nEncryptionKeyLen > kKeyField)
    std::abort();

  // The Configure page's answered rows.
  const size_t rows = std::min<size_t>(input.Byte() % (kMostRows + 1), kMostRows);
  std::vector<MibOptionAnswerRow> answered(rows);
  for (MibOptionAnswerRow& row : answered) Lay(&row, input.Bytes(sizeof row));
  const double version =
      Bidi_GetMachineApiVersion(static_cast<DWORD>(rows), rows ? answered.data() : nullptr);
  if (!std::isfinite(version) || version < 0) std::abort();
  Tab_DevOptionQuery query = {};
  query.nOptions = static_cast<DWORD>(rows);
  query.pOptions = rows ? answered.data() : nullptr;
  const int same = Bidi_IsMachineChanged(&query, &block);
  if (same != 0 && same != 1) std::abort();
  return 0;
}
