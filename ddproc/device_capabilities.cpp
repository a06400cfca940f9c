/*
 * Answers the bin, bin name, duplex and stapler queries from the configured trays and the
 * installed-option settings. The exported function switches on the capability index; the tray walk
 * tests each tray's option, and that test and the stapler query read the chosen value through the
 * same lookup. Option rows and settings run in parallel, so row i takes its value from
 * nOptionValue[i]. Nothing is kept between calls.
 */
#include "ddproc/device_capabilities.h"

#include <cstring>

#include "common/tray_sections.h"
#include "platform/win_base.h"
#include "platform/win_devcaps.h"

namespace {

// The chosen value of the option named exactly name; null when the option
// is missing or its value is not one of its rows.
const Cfg_TextRow* CurrentValue(const Cfg_DeviceOptionRow* options,
                                const DMode_DeviceOptionBlock* settings, LPCSTR name,
                                bool* present) {
  *present = false;
  if (!options) return nullptr;
  for (size_t i = 0; i < DMODE_DEVICE_OPTIONS_MAX && options[i].Keyword[0]; ++i) {
    if (lstrcmpiA(options[i].Keyword, name) != 0) continue;
    *present = true;
    const Cfg_TextRow* values = options[i].Values;
    // present is already true here, so a caller can tell an option without a readable value from
    // one that is missing.
    if (!values || !settings) return nullptr;
    DWORD count = 0;
    while (values[count].Head.Keyword[0]) ++count;
    const DWORD current = settings->nOptionValue[i];
    // The stored value is an index into the rows: with three rows, 0 to 2 select one and 3 gives
    // null.
    return current < count ? &values[current] : nullptr;
  }
  return nullptr;
}

bool TrayInstalled(const Cfg_InTrayRow& tray, const Cfg_DeviceOptionRow* options,
                   const DMode_DeviceOptionBlock* settings) {
  // The rest of the array is zero, so the name stays terminated even when the keyword fills its
  // whole field.
  char name[2 + CFG_KEYWORD_SIZE + 1] = "Op";
  std::memcpy(name + 2, tray.Head.Keyword, strnlen(tray.Head.Keyword, CFG_KEYWORD_SIZE));
  bool present = false;
  const Cfg_TextRow* value = CurrentValue(options, settings, name, &present);
  // A tray that has no option of its own counts as installed.
  if (!present) return true;
  // An option whose chosen value cannot be read says nothing of the tray.
  if (!value) return false;
  static constexpr char kInstalled[] = "EnaOpInTray";
  // Prefix match that ignores ASCII case; a shorter value fails at its terminator, before anything
  // beyond it is read.
  for (size_t i = 0; i + 1 < sizeof kInstalled; ++i) {
    const char c = value->Head.Keyword[i];
    const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    const char want = kInstalled[i] >= 'A' && kInstalled[i] <= 'Z'
                          ? static_cast<char>(kInstalled[i] - 'A' + 'a')
                          : kInstalled[i];
    if (lower != want) return false;
  }
  return true;
}

LONG Bins(const Cfg_DeviceConfig* config, const Cfg_DeviceOptionRow* options,
          const DMode_DeviceOptionBlock* settings, WORD index, LPVOID output) {
  // count is also the next output slot, so skipped trays leave no gap: with the first and third of
  // three installed, slots 0 and 1 are filled and 2 is returned. Without output the trays are just
  // counted.
  LONG count = 0;
  if (!config || !config->InTray) return 0;
  for (const Cfg_InTrayRow* tray = config->InTray; tray->Head.Keyword[0]; ++tray) {
    if (!TrayInstalled(*tray, options, settings)) continue;
    if (output && index == DC_BINS) {
      static_cast<WORD*>(output)[count] = static_cast<WORD>(tray->Head.Value);
    } else if (output) {
      WCHAR* entry = static_cast<WCHAR*>(output) + static_cast<size_t>(count) * CCHBINNAME;
      std::memset(entry, 0, CCHBINNAME * sizeof(WCHAR));
      lstrcpynW(entry, tray->Text, CCHBINNAME);
    }
    ++count;
  }
  return count;
}

}  // namespace

DLLEXPORT BOOL WINAPI DDProc_DeviceCapabilities(const Cfg_DeviceConfig* config,
                                                const Cfg_DeviceOptionRow* options, OEMDEV*,
                                                const DMode_DeviceOptionBlock* settings, WORD index,
                                                LPVOID output, LONG* result) {
  LONG answer = 0;
  switch (index) {
    case DC_BINS:
    case DC_BINNAMES:
      answer = Bins(config, options, settings, index, output);
      break;
    case DC_DUPLEX:
      answer = 1;
      break;
    case DC_STAPLE: {
      bool present = false;
      const Cfg_TextRow* value = CurrentValue(options, settings, "OpStaplerUnit", &present);
      // A missing or unreadable stapler option gives 0, unlike a missing tray option, which counts
      // as installed.
      answer = value && lstrcmpiA(value->Head.Keyword, "DisOpStaplerUnit") != 0 ? 1 : 0;
      break;
    }
    default:
      return FALSE;
  }
  if (result) *result = answer;
  return TRUE;
}
