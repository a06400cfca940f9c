// Fuzz target: the authentication settings and the middle-server store the
// driver keeps in the user's registry, which the user (or anything running
// as the user) can write. The stored login settings are loaded into a
// private settings record; the cached server form (its items' fields
// encrypted one by one) is read, turned into the login dialog's item list
// and into default answers; the saved answers and the counters are read.
//
// The input is a run of entries (quarten_fuzz::Input), each a kind byte:
// a raw value (group and name from the readers' own table, a type and the
// bytes), or a patch of the cached form or of the saved answers (an offset
// and bytes laid into a record of the stored size, written once at the
// end, with the form's mark and version when the first byte of the input
// asks for them). The readers of the values written run (all of them for
// an input that writes nothing). What an input writes is rolled back before
// the entry returns.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/auth/auth_store.h"
#include "common/auth/middle_server.h"
#include "common/auth/store_keys.h"
#include "common/devmode_reset.h"
#include "common/oemdev.h"
#include "platform/win_registry.h"
#include "platform/win_spool.h"
#include "tests/fuzz/support/fuzz_support.h"
#include "uiproc/devcomm/middle_server_answers.h"

namespace {

struct Value {
  const char16_t* group;
  const char16_t* name;
};

// Every value the readers look for, in the group key they read it from.
constexpr Value kValues[] = {
    {u"\\Authentication", u"UserType"},
    {u"\\Authentication", u"UserName"},
    {u"\\Authentication", u"UserPass"},
    {u"\\Authentication", u"UserServerSetting"},
    {u"\\Authentication", u"AuthType"},
    {u"\\AccountTrack", u"DepartmentName"},
    {u"\\AccountTrack", u"DepartmentPass"},
    {u"\\SecurePrint", u"ID"},
    {u"\\SecurePrint", u"Pass"},
    {u"\\OutputMethod", u"OutputMethodValue"},
    {u"\\BoxFileName", u"BoxFileNameValue"},
    {u"\\BoxNumber", u"BoxNumberValue"},
    {u"\\PassCopy", u"Pass"},
    {u"\\HDDSave", u"HDDSave"},
    {u"\\PopupDocNameDlg", u"PopupDocNameDlg"},
    {u"\\Middle Server Setting", u"ControlInfo"},
    {u"\\Middle Server Setting", u"InterimUI"},
    {u"\\Middle Server Setting", u"InterimUITmp"},
    {u"\\Middle Server Setting", u"UpdateFlag"},
    {u"\\Middle Server Setting", u"UpdateCount"},
    {u"\\Middle Server Setting", u"LastUpdateCount"},
    {u"\\Middle Server Setting", u"ResetFlag"},
    {u"\\Middle Server Setting", u"RenewalFlag"},
};
constexpr size_t kControlInfo = 15, kInterimUI = 16, kInterimUITmp = 17, kUpdateFlag = 18,
                 kUpdateCount = 19, kLastUpdateCount = 20, kResetFlag = 21, kRenewalFlag = 22;
constexpr DWORD kTypes[] = {REG_BINARY, REG_DWORD, REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ, REG_NONE};

const std::u16string& BasePath() {
  static const std::u16string base = [] {
    std::u16string path;
    if (!Auth_BuildPrinterKeyPath(quarten_fuzz::FuzzPrinter(), nullptr, &path)) std::abort();
    return path;
  }();
  return base;
}

// A record of the stored size, built up by patches.
struct Patched {
  std::vector<uint8_t> bytes;
  bool used = false;
  explicit Patched(size_t size) : bytes(size) {}
  void Apply(uint16_t offset, const std::vector<uint8_t>& piece) {
    used = true;
    if (piece.empty()) return;
    const size_t at = offset % bytes.size();
    std::memcpy(bytes.data() + at, piece.data(), std::min(piece.size(), bytes.size() - at));
  }
};

void Write(size_t value, DWORD type, const std::vector<uint8_t>& bytes) {
  Auth_GroupKey key(BasePath(), kValues[value].group);
  if (key.IsOpen())
    RegSetValueExW(key.Get(), kValues[value].name, 0, type, bytes.empty() ? nullptr : bytes.data(),
                   static_cast<DWORD>(bytes.size()));
}

// Runs the readers of what the input wrote: a reader of values that are
// not there reads the same every time (an input that writes nothing runs
// them all).
void ReadWritten(const std::vector<size_t>& written) {
  HANDLE printer = quarten_fuzz::FuzzPrinter();
  auto wrote = [&](size_t value) {
    return written.empty() || std::find(written.begin(), written.end(), value) != written.end();
  };
  if (written.empty() ||
      std::any_of(written.begin(), written.end(), [](size_t v) { return v < kControlInfo; })) {
    auto oemdev = std::make_unique<OEMDEV>();
    DMode_CopyDefaultOemDev(oemdev.get());
    DMode_DeviceOptionBlock block;
    DMode_ResetDeviceOptionBlock(&block);
    Auth_LoadSettings(printer, nullptr, oemdev.get(), quarten_fuzz::ShippedConfig(), &block,
                      quarten_fuzz::ShippedDeviceOptions());
    BYTE byte = 0;
    Auth_ReadUserType(printer, nullptr, &byte);
    Auth_ReadAuthType(printer, nullptr, &byte);
    BYTE method[4] = {};
    Auth_ReadOutputMethodValue(printer, nullptr, method, sizeof method);
  }

  // The form is about 900 KB: one for the process, overwritten by each read.
  static MiddleServerForm* form = new MiddleServerForm();
  if (wrote(kControlInfo) && Auth_ReadControlInfo(printer, form)) {
    Auth_ItemNode* list = nullptr;
    if (Auth_BuildItemList(form, &list)) {
      auto answers = std::make_unique<InterimUIRecord>();
      Auth_AnswerContext context{printer, form, answers.get(), list};
      Auth_BuildDefaultAnswers(&context);
      Auth_FreeItemList(list);
    }
  }
  auto saved = std::make_unique<InterimUIRecord>();
  if (wrote(kInterimUI)) Auth_ReadInterimUI(printer, nullptr, saved.get());
  if (wrote(kInterimUITmp)) Auth_ReadInterimUITmp(printer, nullptr, saved.get());
  DWORD counter = 0;
  if (wrote(kUpdateFlag)) Auth_ReadUpdateFlag(printer, nullptr, &counter);
  if (wrote(kUpdateCount)) Auth_ReadUpdateCount(printer, nullptr, &counter);
  if (wrote(kLastUpdateCount)) Auth_ReadLastUpdateCount(printer, nullptr, &counter);
  if (wrote(kResetFlag)) Auth_ReadResetFlag(printer, nullptr, &counter);
  if (wrote(kRenewalFlag)) Auth_ReadRenewalFlag(printer, nullptr, &counter);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  BasePath();
  quarten_fuzz::StateScope scope;
  quarten_fuzz::Input input(data, size);
  const uint8_t flags = input.Byte();
  Patched controlInfo(MS_CONTROL_INFO_SIZE), interim(MS_INTERIM_UI_SIZE);
  std::vector<size_t> written;
  while (!input.Empty() && written.size() < 64) {
    const uint8_t kind = input.Byte();
    if (kind % 4 == 0) {
      const uint16_t offset = input.Word();
      (kind & 4 ? interim : controlInfo).Apply(offset, input.Piece());
      continue;
    }
    const size_t value = input.Byte() % std::size(kValues);
    const DWORD type = kTypes[input.Byte() % std::size(kTypes)];
    Write(value, type, input.Piece());
    written.push_back(value);
  }
  if (controlInfo.used) {
    if (flags & 1) {
      std::memcpy(controlInfo.bytes.data(), MS_CONTROL_INFO_MAGIC, 4);
      const double version = MS_CONTROL_INFO_VERSION;
      std::memcpy(controlInfo.bytes.data() + 8, &version, sizeof version);
    }
    Write(kControlInfo, REG_BINARY, controlInfo.bytes);
    written.push_back(kControlInfo);
  }
  if (interim.used) {
    const size_t value = flags & 2 ? kInterimUITmp : kInterimUI;
    Write(value, REG_BINARY, interim.bytes);
    written.push_back(value);
  }

  ReadWritten(written);
  return 0;
}
