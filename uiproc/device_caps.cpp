/*
 * Answers capability queries by asking the device library first and falling back on the model
 * configuration, the built paper list and the DEVMODE records. Prc_DeviceCapabilities wraps
 * DMode_QueryDeviceCaps with a per-thread memory of counts: a query with a null output stores its
 * count, and a later query with an output on the same thread is limited by it. The fallback
 * helpers share one pattern of counting the entries, returning the count when there is no output,
 * and otherwise writing no more than the given room. Bins and bin names have no fallback and fail
 * when the library does not answer.
 */
#include "uiproc/device_caps.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/devinfo_sections.h"
#include "common/kpd_reader.h"
#include "common/module_path.h"
#include "common/paper_lookup.h"
#include "common/tray_sections.h"
#include "platform/win_base.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/framework/paper_units.h"

namespace {

// The highest index with a slot in the table below; a higher index has no memory and runs with
// unlimited room. Raising it needs one more -1 initialiser per new slot, because an omitted one
// would be 0 and read as a told count of zero.
constexpr WORD kMaxIndex = DC_MEDIATYPES;
// Counts this thread answered to a count query (null output), by index;
// -1 when it answered none.
thread_local LONG t_toldCount[kMaxIndex + 1] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                                -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                                -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

// Folds ASCII letters only, so the result does not depend on the locale. A text shorter than the
// prefix fails at its terminator and is not read further; longer text still matches, so
// "PrintRatePPM1" passes for "PrintRatePPM".
bool PrefixNoCase(const char* text, const char* prefix) {
  for (; *prefix; ++text, ++prefix) {
    char a = *text, b = *prefix;
    if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 'a' + 'A');
    if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 'a' + 'A');
    if (a != b) return false;
  }
  return true;
}

// Entries the output may take: all when capacity is -1.
LONG Room(LONG count, LONG capacity) {
  // With 12 entries, a capacity of 10 gives 10, 20 gives 12, 0 gives 0 and -1 gives 12.
  return capacity < 0 || capacity > count ? count : capacity;
}

// Tables end at the first row with an empty keyword, which is not counted; a null table counts as
// empty.
template <typename Row>
LONG CountRows(const Row* rows) {
  LONG count = 0;
  if (rows)
    for (const Row* row = rows; row->Head.Keyword[0]; ++row) ++count;
  return count;
}

// Slots have a fixed width, so the whole slot is cleared first and no old bytes stay behind the
// name. Longer names are cut to CCHPAPERNAME - 1 characters plus the terminator.
void CopyNameSlot(WCHAR* slot, LPCWSTR name) {
  std::memset(slot, 0, CCHPAPERNAME * sizeof(WCHAR));
  lstrcpynW(slot, name, CCHPAPERNAME);
}

// Builds the full list even when only the count is wanted, so counts and entries come from the
// same source. The list is freed at the single exit, after the names have been copied out of it.
LONG PaperListAnswer(const Cfg_DeviceConfig* config, DEVMODEW* devmode, OEMDEV* oemdev,
                     DMode_DeviceSettings* settings, WORD index, LPVOID output, LONG capacity,
                     HANDLE printer) {
  DMode_PaperList list{};
  DMode_BuildPaperList(config, devmode, oemdev, settings, printer, &list);
  LONG count = list.Count;
  if (output) {
    count = Room(list.Count, capacity);
    for (LONG i = 0; i < count; ++i) {
      const DMode_PaperEntry& entry = list.Entries[i];
      switch (index) {
        case DC_PAPERS:
          static_cast<WORD*>(output)[i] = static_cast<WORD>(entry.PaperId);
          break;
        case DC_PAPERSIZE:
          static_cast<POINT*>(output)[i] = POINT{entry.Width, entry.Length};
          break;
        default:  // DC_PAPERNAMES, DC_MEDIAREADY
          CopyNameSlot(static_cast<WCHAR*>(output) + static_cast<size_t>(i) * CCHPAPERNAME,
                       entry.Name);
          break;
      }
    }
  }
  DMode_FreePaperList(&list);
  return count;
}

LONG ResolutionAnswer(const Cfg_DeviceConfig* config, LPVOID output, LONG capacity) {
  // Rows that repeat a pair count once: 600x600, 600x600 and 1200x600 give two entries, in table
  // order. Count and fill both use this reduced list.
  std::vector<std::pair<LONG, LONG>> pairs;
  if (config && config->Resolution)
    for (const Cfg_ResolutionRow* row = config->Resolution; row->Head.Keyword[0]; ++row) {
      std::pair<LONG, LONG> pair{row->Horizontal, row->Vertical};
      bool seen = false;
      for (const auto& earlier : pairs) seen = seen || earlier == pair;
      if (!seen) pairs.push_back(pair);
    }
  LONG count = static_cast<LONG>(pairs.size());
  if (!output) return count;
  count = Room(count, capacity);
  // One entry is two LONGs, horizontal then vertical, so entry 1 lands in values[2] and values[3].
  // The capacity counts pairs, not LONGs.
  auto* values = static_cast<LONG*>(output);
  for (LONG i = 0; i < count; ++i) {
    values[2 * i] = pairs[i].first;
    values[2 * i + 1] = pairs[i].second;
  }
  return count;
}

// Names and ids are read from the same rows in the same order, so the name at position n belongs
// to the id at position n.
LONG MediaTypeAnswer(const Cfg_DeviceConfig* config, WORD index, LPVOID output, LONG capacity) {
  const Cfg_ShortTextExtraRow* rows = config ? config->MediaType : nullptr;
  LONG count = CountRows(rows);
  if (!output || !rows) return count;
  count = Room(count, capacity);
  for (LONG i = 0; i < count; ++i) {
    if (index == DC_MEDIATYPES)
      static_cast<DWORD*>(output)[i] = static_cast<DWORD>(rows[i].Head.Value);
    else
      CopyNameSlot(static_cast<WCHAR*>(output) + static_cast<size_t>(i) * CCHPAPERNAME,
                   rows[i].Text);
  }
  return count;
}

LONG ExtentAnswer(const Cfg_DeviceConfig* config, bool largest, LPVOID output) {
  SIZE minimum{}, maximum{};
  Ui_GetUserPaperRangeAll(config, &minimum, &maximum);
  const SIZE& size = largest ? maximum : minimum;
  if (output) {
    static_cast<LONG*>(output)[0] = size.cx;
    static_cast<LONG*>(output)[1] = size.cy;
  }
  // The return value packs the width into the low word and the length into the high word; the mask
  // keeps the width out of the length. Width 2100 and length 2970 give 2970 * 65536 + 2100 =
  // 194644020.
  return static_cast<LONG>((static_cast<DWORD>(size.cx) & 0xFFFF) |
                           (static_cast<DWORD>(size.cy) << 16));
}

enum class RateQuestion { kRate, kUnit, kPagesPerMinute };

// Starts from the model-wide figures and lets the row of the chosen machine override them. Rate
// and unit are separate questions over the same data, so both must walk the rows alike to give a
// matching pair.
LONG PrintRateAnswer(const Cfg_DeviceConfig* config, const Cfg_DeviceOptionRow* optionList,
                     const DMode_DeviceSettings* settings, RateQuestion question) {
  if (Ui_GetWindowsVersionCode() < 1 || !config) return -1;
  LONG rate = question == RateQuestion::kPagesPerMinute ? config->PrintRatePPM : config->PrintRate;
  LONG unit = config->PrintRateUnit;
  // A unit outside the known four reads as pages per minute.
  if (unit != PRINTRATEUNIT_CPS && unit != PRINTRATEUNIT_LPM && unit != PRINTRATEUNIT_IPM)
    unit = PRINTRATEUNIT_PPM;

  LPCSTR machine = Ui_GetChosenMachine(optionList, settings);
  if (machine && config->MachineInfo) {
    for (uint32_t r = 0; r < config->MachineInfoCount; ++r) {
      const Cfg_MachineInfoRow& row = config->MachineInfo[r];
      if (!row.Items || lstrcmpiA(row.Name, machine) != 0) continue;
      bool set = false;
      // Items end at the count or at the first empty key, whichever comes first.
      for (uint32_t i = 0; i < row.ItemCount && row.Items[i].Key[0]; ++i) {
        const Cfg_MachineInfoItem& item = row.Items[i];
        // Key and value may fill their fields without a terminator. The copies are one byte longer
        // and zeroed, so the string functions below find an end.
        CHAR key[sizeof item.Key + 1] = {};
        CHAR value[sizeof item.Value + 1] = {};
        std::memcpy(key, item.Key, sizeof item.Key);
        std::memcpy(value, item.Value, sizeof item.Value);
        if (question == RateQuestion::kPagesPerMinute) {
          if (PrefixNoCase(key, "PrintRatePPM")) {
            rate = Kpd_ParseInt(value);
            set = true;
            break;
          }
          continue;
        }
        // Compared exactly, because "PrintRate" is also the start of "PrintRateUnit" and
        // "PrintRatePPM"; a prefix test would parse a unit text as the rate.
        if (std::strcmp(key, "PrintRate") == 0) {
          rate = Kpd_ParseInt(value);
          set = true;
        } else if (PrefixNoCase(key, "PrintRateUnit")) {
          if (lstrcmpiA(value, "CPS") == 0)
            unit = PRINTRATEUNIT_CPS, set = true;
          else if (lstrcmpiA(value, "LPM") == 0)
            unit = PRINTRATEUNIT_LPM, set = true;
          else if (lstrcmpiA(value, "IPM") == 0)
            unit = PRINTRATEUNIT_IPM, set = true;
          else if (lstrcmpiA(value, "PPM") == 0)
            unit = PRINTRATEUNIT_PPM, set = true;
        }
      }
      // The first row of that name which supplied a value wins. One that supplied none lets a
      // later row of the same name be tried.
      if (set) break;
    }
  }
  return question == RateQuestion::kUnit ? unit : rate;
}

// Asks QUARTEND, beside this library (or, when this library's own file is
// unknown, wherever the loader finds it by name). FALSE when the library or
// its export is missing or it did not answer.
bool AskDeviceLibrary(const Cfg_DeviceConfig* config, const Cfg_DeviceOptionRow* optionList,
                      OEMDEV* oemdev, DMode_DeviceSettings* settings, WORD index, LPVOID output,
                      LONG* answer) {
  WCHAR path[MAX_PATH];
  HINSTANCE own = Ui_GetModuleInstance();
  if (!own || !Cfg_BuildSiblingPath(own, u"QUARTEND.DLL", path, MAX_PATH))
    lstrcpynW(path, u"QUARTEND.DLL", MAX_PATH);
  // The last error is put back on both exits, so a failed load or lookup does not show up as an
  // error of the capability query.
  const DWORD savedError = GetLastError();
  HMODULE library = LoadLibraryW(path);
  if (!library) {
    SetLastError(savedError);
    return false;
  }
  bool answered = false;
  auto ask = reinterpret_cast<PFN_DDProc_DeviceCapabilities>(
      GetProcAddress(library, "DDProc_DeviceCapabilities"));
  if (ask) {
    // The library writes to a local, so *answer changes only when it reports that it answered.
    LONG result = -1;
    if (ask(config, optionList, oemdev, settings ? &settings->OptionBlock : nullptr, index, output,
            &result)) {
      *answer = result;
      answered = true;
    }
  }
  // The library is loaded and released for each question; the answer is already copied by now.
  FreeLibrary(library);
  SetLastError(savedError);
  return answered;
}

}  // namespace

LONG DMode_QueryDeviceCaps(const Cfg_DeviceConfig* config, const Cfg_DeviceOptionRow* optionList,
                           DEVMODEW* devmode, OEMDEV* oemdev, DMode_DeviceSettings* settings,
                           WORD index, LPVOID output, LONG capacity, HANDLE printer) {
  if (!devmode || !oemdev) return -1;
  LONG answer = -1;
  if (index == DC_BINS || index == DC_BINNAMES) {
    // The library writes every installed bin: it fills a buffer of its own
    // and the caller gets as many as it has room for, should the options
    // have changed since it asked for the count.
    if (!AskDeviceLibrary(config, optionList, oemdev, settings, index, nullptr, &answer)) return -1;
    // A count query or an empty list is finished after the first call.
    if (!output || answer <= 0) return answer;
    const size_t entry = index == DC_BINS ? sizeof(WORD) : CCHBINNAME * sizeof(WCHAR);
    std::vector<BYTE> all(static_cast<size_t>(answer) * entry);
    LONG written = -1;
    if (!AskDeviceLibrary(config, optionList, oemdev, settings, index, all.data(), &written))
      return -1;
    // The list may change between the two calls, so the smaller count is used and then cut to the
    // caller's room: answer 6, written 5 and capacity 4 copy 4. A negative written count copies
    // nothing.
    const LONG count = Room(std::min(written, answer), capacity);
    if (count > 0) std::memcpy(output, all.data(), static_cast<size_t>(count) * entry);
    return count;
  }
  // For the other indexes a missing library or a declined question leads to the driver's own
  // answers below.
  if (AskDeviceLibrary(config, optionList, oemdev, settings, index, output, &answer)) return answer;

  const bool win2000 = Ui_GetWindowsVersionCode() >= 1;
  switch (index) {
    case DC_FIELDS:
      return static_cast<LONG>(devmode->dmFields);
    case DC_PAPERS:
    case DC_PAPERSIZE:
    case DC_PAPERNAMES:
    case DC_MEDIAREADY:
      return PaperListAnswer(config, devmode, oemdev, settings, index, output, capacity, printer);
    case DC_MINEXTENT:
    case DC_MAXEXTENT:
      return ExtentAnswer(config, index == DC_MAXEXTENT, output);
    case DC_DUPLEX:
      return 1;
    case DC_SIZE:
      return devmode->dmSize;
    case DC_EXTRA:
      return devmode->dmDriverExtra;
    case DC_VERSION:
      return devmode->dmSpecVersion;
    case DC_DRIVER:
      return devmode->dmDriverVersion;
    case DC_ENUMRESOLUTIONS:
      return ResolutionAnswer(config, output, capacity);
    case DC_TRUETYPE:
      return oemdev->nTTFont == 0 ? DCTT_SUBDEV : oemdev->nTTFont == 1 ? DCTT_DOWNLOAD : 0;
    case DC_ORIENTATION:
      // The angle in degrees by which portrait is turned to give landscape.
      return oemdev->byLandscapeRotation ? 270 : 90;
    case DC_COPIES:
      return config ? config->CopiesMax : -1;
    case DC_COLLATE:
      return 1;
    case DC_PRINTRATE:
      return PrintRateAnswer(config, optionList, settings, RateQuestion::kRate);
    case DC_PRINTRATEUNIT:
      return PrintRateAnswer(config, optionList, settings, RateQuestion::kUnit);
    case DC_PRINTRATEPPM:
      return PrintRateAnswer(config, optionList, settings, RateQuestion::kPagesPerMinute);
    case DC_STAPLE:
      return win2000 && config && config->DevInfoStaple ? 1 : 0;
    case DC_COLORDEVICE:
      return win2000 && config && config->ColorDevice ? 1 : 0;
    case DC_MEDIATYPENAMES:
    case DC_MEDIATYPES:
      return MediaTypeAnswer(config, index, output, capacity);
    default:  // bins and bin names belong to QUARTEND; the rest is not offered
      return -1;
  }
}

DLLEXPORT LONG WINAPI Prc_DeviceCapabilities(DEVMODEW* devmode, OEMDEV* oemdev,
                                             DMode_DeviceSettings* settings, LPVOID context,
                                             WORD index, LPVOID output, HANDLE printer) {
  (void)context;
  // The remembered count applies only when there is an output to fill; a count query runs without
  // a limit.
  const LONG capacity = index <= kMaxIndex && output ? t_toldCount[index] : -1;
  const LONG answer = DMode_QueryDeviceCaps(Ui_GetDeviceConfig(), Ui_GetDeviceOptionList(), devmode,
                                            oemdev, settings, index, output, capacity, printer);
  // Stored for count queries only, so filling the output does not change the limit for a repeated
  // fill. A failed count query stores -1, the same as never having asked.
  if (index <= kMaxIndex && !output) t_toldCount[index] = answer;
  return answer;
}
