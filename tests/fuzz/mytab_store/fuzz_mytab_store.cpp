// Fuzz target: what My Tab reads from places anyone with the printer (or
// the user) can write: the user's MyTabData and MyTabInfo, the printer's
// shared MyTabData, the management switches of the device settings, and the
// two My Tab sections of a settings file. Each input loads the sheet's
// arrangement (into the whole model's buffer or a small one), saves and
// shares it, applies the switches, imports the settings file and exports
// it again.
//
// The input is a run of pieces (quarten_fuzz::Input): a byte of flags, the
// four switch bytes, then the user's arrangement, the shared arrangement,
// the user's guide switch and the settings file, each a piece written when
// its flag is set. What an input writes to the registry and the printer is
// rolled back before the entry returns.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/device_config.h"
#include "common/mytab_record.h"
#include "platform/win_base.h"
#include "platform/win_registry.h"
#include "platform/win_spool.h"
#include "tests/fuzz/support/fuzz_support.h"
#include "tools/sheet_session/sheet_session.h"
#include "uiproc/easyset/settings_text.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/stores/mytab/mytab_items.h"
#include "uiproc/stores/mytab/mytab_sheet_record.h"
#include "uiproc/stores/mytab/mytab_store.h"

namespace {

// The settings text is read key by key: a bounded text keeps a run fast.
constexpr size_t kMostIniBytes = 4096;

enum Flag : uint8_t {
  kManaged = 0x01,
  kUserData = 0x02,
  kSharedData = 0x04,
  kUserInfo = 0x08,
  kSmallBuffer = 0x10,
  kSave = 0x20,
  kApply = 0x40,
  kIniFile = 0x80,
};

struct Fixture {
  Cfg_DeviceConfig* config = nullptr;
  HANDLE printer = nullptr;
  std::unique_ptr<quarten_test::SheetSession> session;
  Tab_MyTabRecord record = {};
  int32_t buffer[300] = {};
  std::u16string userKey;
};

Fixture& Get() {
  static Fixture* fixture = [] {
    auto* f = new Fixture;
    quarten_fuzz::StateRoot();
    // The model's defaults come from the shipped model file beside the
    // program.
    quarten_fuzz::PlaceProgramIn(quarten_fuzz::DriverDir());
    f->config = Kpd_BuildDeviceConfig(nullptr);
    Ui_SetLoadedConfig(f->config, nullptr);
    PRINTER_DEFAULTSW rights{nullptr, nullptr, PRINTER_ALL_ACCESS};
    OpenPrinterW(const_cast<LPWSTR>(quarten_fuzz::FuzzPrinterName()), &f->printer, &rights);
    f->session = std::make_unique<quarten_test::SheetSession>(f->printer);
    f->record.pArrangement = f->buffer;
    f->session->state().pMyTabRecord = &f->record;
    WCHAR path[512] = {};
    Tab_FormatMyTabUserKey(f->printer, path, 512);
    f->userKey = path;
    return f;
  }();
  return *fixture;
}

void UserValue(Fixture& f, const char16_t* name, const std::vector<uint8_t>& bytes) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, f.userKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                      &key, nullptr) != ERROR_SUCCESS)
    return;
  RegSetValueExW(key, name, 0, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()));
  RegCloseKey(key);
}

void SharedValue(Fixture& f, const std::vector<uint8_t>& bytes) {
  SetPrinterDataW(f.printer, u"MyTabData", REG_BINARY, const_cast<uint8_t*>(bytes.data()),
                  static_cast<DWORD>(bytes.size()));
}

// The model's levels as its file gave them, so that each input starts from
// the same place whatever the last one's switches did.
void ResetLevels(Cfg_DeviceConfig* c, bool managed) {
  c->MyTab_Management = managed ? 1 : 0;
  c->MyTab_Open = c->MyTab_Open_Copy = 1;
  c->MyTab_Open_User = c->MyTab_Open_User_Copy = 2;
  c->MyTab_Open_Client = c->MyTab_Open_Client_Copy = 1;
  c->MyTab_Edit = c->MyTab_Edit_User = c->MyTab_Edit_Client = 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int32_t kSmallTable[] = {200, 1063, 1211, -1, 1001, -1, -2, 0};
  Fixture& f = Get();
  quarten_fuzz::StateScope scope;
  quarten_fuzz::Input in(data, size);
  const uint8_t flags = in.Byte();
  ResetLevels(f.config, flags & kManaged);
  DMode_DeviceOptionBlock& device = f.session->options();
  device.MT_MngOpen = in.Byte();
  device.MT_MngShare = in.Byte();
  device.MT_MngEdit = in.Byte();
  device.MT_MngGuide = in.Byte();
  const std::vector<uint8_t> user = in.Piece();
  const std::vector<uint8_t> shared = in.Piece();
  const std::vector<uint8_t> info = in.Piece();
  std::vector<uint8_t> ini = in.Rest();
  if (ini.size() > kMostIniBytes) ini.resize(kMostIniBytes);

  for (const std::vector<uint8_t>* piece : {&user, &shared}) {
    Tab_MyTabColumns columns;
    Tab_ParseMyTabArrangement(piece->data(), piece->size(), &columns);
  }
  // The values start absent (the last input's writes were rolled back).
  if (flags & kUserData) UserValue(f, u"MyTabData", user);
  if (flags & kUserInfo) UserValue(f, u"MyTabInfo", info);
  if (flags & kSharedData) SharedValue(f, shared);
  f.record.pItemTable =
      const_cast<int32_t*>((flags & kSmallBuffer) ? kSmallTable : Tab_GetMyTabItemTable());

  const void* context = f.session->context();
  Tab_GetSharedMyTabArrangement(context, 1, nullptr);
  Tab_LoadMyTabArrangement(context);
  if (flags & kSave) Tab_SaveMyTabArrangement(context);
  Tab_SyncSharedMyTabArrangement(context, (flags & kApply) ? TRUE : FALSE);

  if (flags & kIniFile) {
    // Every settings file the driver writes ends its last line: one that
    // does not is read as if it did, so that the sections still reach the
    // import.
    if (ini.size() < 2 || ini[ini.size() - 2] != '\r' || ini.back() != '\n') {
      ini.push_back('\r');
      ini.push_back('\n');
    }
    if (SetFile_Text* text = SetFile_ParseFileBytes(ini.data(), ini.size())) {
      Tab_ImportMyTabFromIni(f.printer, quarten_fuzz::FuzzPrinterName(), text, &device);
      SetFile_Free(text);
    }
  }
  if (SetFile_Text* text = SetFile_Create()) {
    Tab_ExportMyTabToIni(f.printer, quarten_fuzz::FuzzPrinterName(), text, &device);
    SetFile_Free(text);
  }
  return 0;
}
