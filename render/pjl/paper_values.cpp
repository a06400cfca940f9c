// Placeholder values of the sheet and what is done to it: copies, paper and
// custom paper sizes, trays and media, covers and inserted pages, binding,
// staple, punch, offsets, slits and creases. All work in the plain form
// only. Most read one setting and print it as a number or translate it into
// a keyword: a word of their own or the PJL text of a model table's row.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "common/paper_lookup.h"
#include "common/tray_sections.h"
#include "render/device/paper_resolution.h"
#include "render/device/render_config.h"
#include "render/pjl/page_ranges.h"
#include "render/pjl/paper_rules.h"
#include "render/pjl/placeholder.h"
#include "render/pjl/value_functions.h"

namespace {

// Builds the text that replaces each paper and finishing placeholder in the job header. A caller
// takes the name table from the function at the end and calls the function beside a name; that
// function opens the job, reads its settings or the model's configuration, and writes the text
// into the caller's buffer. A result of 0 means that the job did not open or the value does not
// apply, while several functions return 1 with nothing written to give an empty value. The custom
// paper line values also depend on the paper number held in the device, which must be set before
// they are called.
constexpr char kNoSet[] = "NOSET";
// Custom paper numbers of the device's registered papers.
constexpr DWORD kFirstDevicePaper = 10;
constexpr DWORD kLastDevicePaper = 29;

using Job = Pjl_ValueJob;
bool Open(Rdr_Pdev* pdev, int apiForm, Job* job) {
  return Pjl_OpenValueJob(pdev, apiForm, job);
}

int PutText(const CHAR* text, CHAR* value, DWORD maximum) {
  return Pjl_PutValueText(text, 0, value, maximum);
}
// A model table's PJL text, empty when there is none.
int PutTableText(const CHAR* text, CHAR* value, DWORD maximum) {
  // A missing row is not a failure: 1 is returned and the buffer is left as it was, so the
  // placeholder becomes empty instead of being refused.
  if (!text) return 1;
  // The field size goes along because a row's text may fill all 128 bytes with no terminator.
  return Pjl_PutByteField(text, PJL_TABLE_TEXT_SIZE, 0, value, maximum);
}
// The same with "NOSET" in place of a missing one.
int PutTableTextOrNoSet(const CHAR* text, CHAR* value, DWORD maximum) {
  // The test comes before PutTableText because that function would turn a null text into an empty
  // value with result 1, and the keyword would never appear.
  return text ? PutTableText(text, value, maximum) : PutText(kNoSet, value, maximum);
}

// ---- paper ----

int Copies(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  Job job;
  if (!Open(pdev, apiForm, &job)) return 0;
  return Pjl_PutFormattedValue(value, maximum, "%u", static_cast<unsigned>(job.s->nCopies));
}

// The output paper as a custom paper of the job's list: its number (1 to
// 30) and paper id; false for other papers.
bool ResolveCustomPaper(Rdr_Pdev* pdev, const Job& job, DWORD* number, WORD* paperId,
                        BYTE* inch = nullptr, DWORD size[2] = nullptr) {
  // The results are gathered in locals and copied out only on success, so a caller's variables
  // keep their earlier values when the paper is not a custom one. Each output pointer may be null.
  DWORD where = 0;
  WORD id = 0;
  BYTE unit = 0;
  DWORD dimensions[2] = {};
  if (!Rdr_ResolvePaperSize(job.config, job.s, Pjl_GetCustomPaperList(pdev), &where, &id, &unit,
                            dimensions))
    return false;
  if (number) *number = where;
  if (paperId) *paperId = id;
  if (inch) *inch = unit;
  if (size) std::copy(dimensions, dimensions + 2, size);
  return true;
}

// Both ends count: 10 and 29 are device papers, 9 and 30 are not.
bool IsDevicePaper(DWORD number) {
  return number >= kFirstDevicePaper && number <= kLastDevicePaper;
}

int OutPaperSize(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  Job job;
  if (!Open(pdev, apiForm, &job)) return 0;
  // Only a custom paper with a device number gets the numbered form, so number 12 gives
  // "CUSTOMPAPER12". Standard papers and custom papers numbered outside 10 to 29 go on to the
  // keyword below.
  DWORD number = 0;
  // The order of the two tests matters: number is filled in by ResolveCustomPaper and stays 0 when
  // that fails.
  if (ResolveCustomPaper(pdev, job, &number, nullptr) && IsDevicePaper(number))
    return Pjl_PutFormattedValue(value, maximum, "CUSTOMPAPER%lu",
                                 static_cast<unsigned long>(number));
  CHAR keyword[RDR_PAPER_KEYWORD_SIZE] = {};
  if (!Rdr_GetOutPaperInfo(job.config, job.s, keyword, nullptr, nullptr, nullptr)) return 0;
  return PutText(keyword, value, maximum);
}

// The selected paper's width or length (index 0 or 1), in tenths of a
// millimetre or, converted, in hundredths of an inch, within the model's
// custom paper limits.
int PaperExtent(Rdr_Pdev* pdev, int apiForm, int which, bool inch, CHAR* value, DWORD maximum) {
  // The size and both limits go through the same conversion before they are compared, so the clamp
  // works in the unit that is printed.
  Job job;
  if (!Open(pdev, apiForm, &job)) return 0;
  DWORD size[2] = {}, minimum[2] = {}, maximumSize[2] = {};
  if (!Rdr_GetPaperSize(job.config, job.s, size, nullptr)) return 0;
  Rdr_GetUserPaperLimits(job.config, minimum, maximumSize);
  // For inches, x * 1000 / 254 takes tenths of a millimetre to thousandths of an inch, and adding
  // 127, half the divisor, rounds to the nearest. For 297 mm, x is 2970 and (2970000 + 127) / 254
  // gives 11693, which is 11.693 inches. The product is formed in 64 bits because a large DWORD
  // times 1000 would not fit in 32.
  auto convert = [inch](DWORD x) {
    return inch ? static_cast<uint64_t>((static_cast<uint64_t>(x) * 1000 + 127) / 254)
                : static_cast<uint64_t>(x);
  };
  // std::clamp requires a lower bound no greater than the upper one. Taking the larger of the two
  // limits as the upper bound keeps that true even if the model's maximum is below its minimum;
  // the result is then the minimum.
  uint64_t extent = std::clamp(convert(size[which]), convert(minimum[which]),
                               std::max(convert(minimum[which]), convert(maximumSize[which])));
  return Pjl_PutFormattedValue(value, maximum, "%llu", static_cast<unsigned long long>(extent));
}

// This wrapper and the next three differ only in the index, 0 for width and 1 for length, and in
// the unit. They exist to give PaperExtent the signature the value table needs.
int CustomPaperWidthM(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  return PaperExtent(pdev, apiForm, 0, false, value, maximum);
}
int CustomPaperHeightM(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  return PaperExtent(pdev, apiForm, 1, false, value, maximum);
}
int CustomPaperWidthI(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  return PaperExtent(pdev, apiForm, 0, true, value, maximum);
}
int CustomPaperHeightI(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  return PaperExtent(pdev, apiForm, 1, true, value, maximum);
}

// The entry of the job's custom paper list that holds a custom paper id,
// or null.
const Cfg_CustomPaperEntry* EntryOfPaperId(Rdr_Pdev* pdev, const Job& job, WORD id) {
  // The list keeps the user entries first and the device entries directly after them, so a paper
  // id has to be turned into a position according to the group it belongs to.
  const Cfg_CustomPaperData* list = Pjl_GetCustomPaperList(pdev);
  int users = 0, devices = 0;
  Cfg_CustomPaperCounts(list, &users, &devices);
  int entry = id - CFG_PAPER_ID_CUSTOM_FIRST;
  // A device id counts from the end of the user entries: with 3 user entries, the id
  // CFG_PAPER_ID_DEVICE_FIRST + 2 is entry 3 + 2 = 5. On models without SetCustomPaper_Device the
  // id keeps the index counted from CFG_PAPER_ID_CUSTOM_FIRST.
  if (id >= CFG_PAPER_ID_DEVICE_FIRST && job.config->SetCustomPaper_Device)
    entry = users + id - CFG_PAPER_ID_DEVICE_FIRST;
  // Ids below the first custom id give a negative index and are turned away here along with those
  // past the last entry, so the list is only indexed within its counts.
  if (entry < 0 || entry >= users + devices) return nullptr;
  return &list->Entries[entry];
}

// Only device papers have a name to print here; for any other paper, or an id with no entry in the
// list, the result is 0. The utf8 argument is handed on to choose the encoding of the wide name.
int CustomPaperNameString(Rdr_Pdev* pdev, int apiForm, int utf8, BYTE, CHAR* value, DWORD maximum) {
  Job job;
  if (!Open(pdev, apiForm, &job)) return 0;
  DWORD number = 0;
  WORD id = 0;
  if (!ResolveCustomPaper(pdev, job, &number, &id) || !IsDevicePaper(number)) return 0;
  const Cfg_CustomPaperEntry* entry = EntryOfPaperId(pdev, job, id);
  if (!entry) return 0;
  return Pjl_PutWideField(entry->szName, std::size(entry->szName), utf8, value, maximum);
}

// ---- the custom paper lines ----
//
// The header writes the "CustomPaper" line once for the paper of the job
// (number 0) and once for each paper of the job's list (numbers 1 and up);
// these values read the number the header set.

struct CustomPaper {
  // The number as printed, not the position in the list; 0 when the paper has no custom id to
  // derive it from.
  int64_t number = 0;
  // Gives the unit of width and length below, and so also the unit in which Limit must be asked
  // for.
  bool inch = false;
  int64_t width = 0;  // tenths of a millimetre or thousandths of an inch
  int64_t length = 0;
  bool limitWidth = true;
  // While this is false the length is printed as it stands, without regard to the model's maximum.
  bool limitLength = false;
};

// The largest custom size in the unit, scaled by 100.
int64_t Limit(const Cfg_DeviceConfig* config, int which, bool inch) {
  // The extra factor of 100 keeps two more digits for the comparison in CustomPaperValue. A
  // maximum of 3200 tenths of a millimetre gives 320000, or in inches (320000000 + 127) / 254 =
  // 1259843, meaning 12598.43 thousandths.
  DWORD minimum[2] = {}, maximum[2] = {};
  Rdr_GetUserPaperLimits(config, minimum, maximum);
  int64_t limit = maximum[which];
  int64_t longLength = config->UserLongLengthPaperLengthMax;
  // For the width of custom paper type 2, a long-length maximum that is set and not above the
  // general maximum takes its place. The length limit, index 1, is never changed by it.
  if (which == 0 && config->CustomPaperType == 2 && longLength > 0 && longLength <= limit)
    limit = longLength;
  return inch ? (limit * 100000 + 127) / 254 : limit * 100;
}

// The paper of custom paper number n; false when there is none.
bool CustomPaperOf(Rdr_Pdev* pdev, const Job& job, WORD n, CustomPaper* paper) {
  const Cfg_CustomPaperData* list = Pjl_GetCustomPaperList(pdev);
  // Number 0 always yields a paper: the resolved custom paper if there is one, else the size the
  // user typed into the settings.
  if (n == 0) {
    WORD first = static_cast<WORD>(list->nUserCount);
    paper->number = first > CFG_PAPER_ID_CUSTOM_LAST ? first - 511 : 0;
    BYTE unit = 0;
    DWORD size[2] = {};
    if (ResolveCustomPaper(pdev, job, nullptr, nullptr, &unit, size)) {
      paper->inch = unit != 0;
      paper->width = size[0];
      paper->length = size[1];
      // The length of the job's own paper is capped only when this query succeeds. In the branch
      // below the flag keeps its initial false, so a user-defined length is not cut.
      paper->limitLength =
          DMode_QueryOutPaperInfo(job.config, job.s, nullptr, nullptr, nullptr, nullptr) != 0;
    } else {
      // The settings hold the user-defined size once per unit, so the matching pair is picked and
      // no conversion takes place.
      paper->inch = job.s->byUnitInUserDefPaper != 0;
      paper->width = paper->inch ? job.s->sizInUserDefPaperIN.cx : job.s->sizInUserDefPaperMM.cx;
      paper->length = paper->inch ? job.s->sizInUserDefPaperIN.cy : job.s->sizInUserDefPaperMM.cy;
    }
    return true;
  }
  int users = 0, devices = 0;
  Cfg_CustomPaperCounts(list, &users, &devices);
  // Numbers run from 1 through the user entries and on into the device entries, so n - 1 is the
  // index. The check must come before the list is indexed; 0 was dealt with above.
  if (n > users + devices) return false;
  const Cfg_CustomPaperEntry& entry = list->Entries[n - 1];
  int id = entry.wPaperId;
  // An id that counts as custom is printed less 511, so 520 would become 9; any other id is
  // printed as 0.
  paper->number = Cfg_IsCustomPaperId(id) ? id - 511 : 0;
  // Only the low byte of wValue holds the unit, so the high byte is masked off and cannot turn a
  // metric entry into an inch one.
  paper->inch = (entry.wValue & 0xFF) != 0;
  // Entries hold thousandths of a millimetre.
  auto convert = [paper](LONG x) -> int64_t {
    // Both forms add half the divisor to round to the nearest. An entry of 297000 gives (2970000 +
    // 127) / 254 = 11693 thousandths of an inch, or (297000 + 50) / 100 = 2970 tenths of a
    // millimetre.
    return paper->inch ? (static_cast<int64_t>(x) * 10 + 127) / 254
                       : (static_cast<int64_t>(x) + 50) / 100;
  };
  paper->width = convert(entry.nWidth);
  paper->length = convert(entry.nLength);
  paper->limitLength = true;
  return true;
}

// Works out the whole paper on each call and prints one part of it: field 0 is the number, 1 the
// unit, 2 the width and any other the length. A number beyond the list gives 0.
int CustomPaperValue(Rdr_Pdev* pdev, int apiForm, int field, CHAR* value, DWORD maximum) {
  Job job;
  if (!Open(pdev, apiForm, &job) || !job.config) return 0;
  CustomPaper paper;
  if (!CustomPaperOf(pdev, job, pdev->wCustomPaperNumber, &paper)) return 0;
  switch (field) {
    case 0:
      return Pjl_PutFormattedValue(value, maximum, "%lld", static_cast<long long>(paper.number));
    case 1:
      return PutText(paper.inch ? "I" : "M", value, maximum);
    case 2: {
      // The width is raised to the scale of Limit for the comparison and the result brought back,
      // dropping the fraction. In inches a width of 13000 against a limit of 1259843 gives
      // min(1300000, 1259843) / 100 = 12598.
      int64_t w = std::min(paper.width * 100, Limit(job.config, 0, paper.inch)) / 100;
      return Pjl_PutFormattedValue(value, maximum, "%lld", static_cast<long long>(w));
    }
    default: {
      int64_t h = paper.length;
      // Same scaling as for the width, but only for papers whose length is to be capped.
      if (paper.limitLength) h = std::min(h * 100, Limit(job.config, 1, paper.inch)) / 100;
      return Pjl_PutFormattedValue(value, maximum, "%lld", static_cast<long long>(h));
    }
  }
}

int CustomPaperNo(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  return CustomPaperValue(pdev, apiForm, 0, value, maximum);
}
int CustomPaperUnit(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  return CustomPaperValue(pdev, apiForm, 1, value, maximum);
}
int CustomPaperWidth(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  return CustomPaperValue(pdev, apiForm, 2, value, maximum);
}
int CustomPaperHeight(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  return CustomPaperValue(pdev, apiForm, 3, value, maximum);
}

// ---- trays and media ----

int InTray(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  // A tray without a row in the model's table gives an empty value with result 1, unlike
  // TrayKeyword below, which returns 0 for an unknown tray.
  Job job;
  if (!Open(pdev, apiForm, &job)) return 0;
  return PutTableText(Pjl_InTrayText(job.config, job.s->nDefaultSource), value, maximum);
}

int MediaType(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  Job job;
  if (!Open(pdev, apiForm, &job)) return 0;
  // The type comes from the document's own setting, while weight and colour below are read from
  // the paper-type record of its tray.
  return PutTableText(Pjl_MediaTypeText(job.config, job.s->nMediaType), value, maximum);
}

int MediaWeight(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  Job job;
  if (!Open(pdev, apiForm, &job) || !job.config || !job.config->MediaTypeDetail) return 0;
  Pjl_TrayMedia media = Pjl_LookupTrayMedia(job.config, job.s, job.s->nDefaultSource);
  // A lookup without a record returns zeros, which would otherwise be searched for as if 0 were a
  // real weight id.
  if (!media.Found) return 0;
  return PutTableText(Pjl_MediaWeightText(job.config, media.Weight), value, maximum);
}

int MediaColor(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  Job job;
  if (!Open(pdev, apiForm, &job) || !job.config || !job.config->MediaTypeDetail) return 0;
  Pjl_TrayMedia media = Pjl_LookupTrayMedia(job.config, job.s, job.s->nDefaultSource);
  // As for the weight, zeros from a missing record must not be looked up as a colour id.
  if (!media.Found) return 0;
  return PutTableText(Pjl_MediaColorText(job.config, media.Color), value, maximum);
}

int OutputTray(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  Job job;
  // A model without an output tray list gives 0, whereas a model that has the list but no row for
  // this bin gives an empty value with result 1.
  if (!Open(pdev, apiForm, &job) || !job.config || !job.config->OutputTrayList) return 0;
  return PutTableText(Pjl_OutputTrayText(job.config, job.s->nOutBin), value, maximum);
}

int PaperArrangement(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  Job job;
  if (!Open(pdev, apiForm, &job) || !job.config || !job.config->PaperArrangementList) return 0;
  return PutTableText(Pjl_PaperArrangementText(job.config, job.s->bPaperArrangement), value,
                      maximum);
}

int TrayKeyword(const Job& job, int tray, CHAR* value, DWORD maximum) {
  if (tray == PJL_TRAY_OF_DOCUMENT) tray = job.s->nDefaultSource;
  const CHAR* keyword = Pjl_TrayKeyword(tray);
  if (!keyword) return 0;
  return PutText(keyword, value, maximum);
}

int FrontCoverTray(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  Job job;
  if (!Open(pdev, apiForm, &job)) return 0;
  return TrayKeyword(job, job.s->nFrontCoverTray, value, maximum);
}
int BackCoverTray(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  Job job;
  if (!Open(pdev, apiForm, &job)) return 0;
  return TrayKeyword(job, job.s->nBackCoverTray, value, maximum);
}
int OhpOpTray(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  Job job;
  if (!Open(pdev, apiForm, &job)) return 0;
  return TrayKeyword(job, job.s->nOHPTray, value, maximum);
}

// The media of a cover tray, one of its parts.
enum class Part { Type, Weight, Color, PrePunched };
int CoverTrayMedia(Rdr_Pdev* pdev, int apiForm, bool front, Part part, CHAR* value, DWORD maximum) {
  Job job;
  if (!Open(pdev, apiForm, &job)) return 0;
  // Found is not tested here. Without a record the ids are 0, so the text is that of a row with id
  // 0 if the table has one, else "NOSET", and the punch part reads "OFF".
  Pjl_TrayMedia media = Pjl_LookupTrayMedia(job.config, job.s,
                                            front ? job.s->nFrontCoverTray : job.s->nBackCoverTray);
  switch (part) {
    case Part::Type:
      return PutTableTextOrNoSet(Pjl_MediaTypeText(job.config, media.Type), value, maximum);
    case Part::Weight:
      return PutTableTextOrNoSet(Pjl_MediaWeightText(job.config, media.Weight), value, maximum);
    case Part::Color:
      return PutTableTextOrNoSet(Pjl_MediaColorText(job.config, media.Color), value, maximum);
    default:
      return PutText(media.PrePunched ? "ON" : "OFF", value, maximum);
  }
}

// Side and part are template arguments so that each combination is a plain function of the
// signature the value table stores.
template <bool front, Part part>
int CoverMedia(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  return CoverTrayMedia(pdev, apiForm, front, part, value, maximum);
}

// ---- layout and finishing ----

int Duplex(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  Job job;
  if (!Open(pdev, apiForm, &job)) return 0;
  // A setting of 1 is the only one that is always off. Settings 3 and 4 are on only if the model
  // has booklet printing, and the remaining values count as on.
  BYTE duplex = job.s->nDuplex;
  bool on = duplex != 1;
  if (duplex == 3 || duplex == 4) on = job.config && job.config->BookletPrint;
  return PutText(on ? "ON" : "OFF", value, maximum);
}

int Binding(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  Job job;
  if (!Open(pdev, apiForm, &job)) return 0;
  return PutText(Pjl_BindingEdgeText(job.config, job.s), value, maximum);
}

int Staple(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  Job job;
  if (!Open(pdev, apiForm, &job)) return 0;
  // With stapling off, the centre staple and fold setting can still ask for "CENTER"; it is not
  // looked at when bStaple is set.
  if (!job.s->bStaple) return PutText(job.s->bCenterStapleFold ? "CENTER" : "OFF", value, maximum);
  const char* word = "OFF";
  switch (job.s->nStapleMode) {
    case 3:
      word = "LEFT1POINT";
      break;
    case 4:
      word = "RIGHT1POINT";
      break;
    case 5:
    case 6:
    case 7:
      // Modes 5 to 7 share one keyword. Models with a staple width setting name the pitch instead,
      // in falling order: width 0 gives PITCH3, 1 gives PITCH2 and 2 gives PITCH1. A larger width
      // is kept out of the array and prints "OFF".
      if (!job.config || !job.config->StapleWidth) {
        word = "ANY2POINT";
      } else {
        static const char* const kPitch[] = {"ANY2POINTPITCH3", "ANY2POINTPITCH2",
                                             "ANY2POINTPITCH1"};
        BYTE width = job.s->nStapleWidth;
        word = width < std::size(kPitch) ? kPitch[width] : "OFF";
      }
      break;
    default:
      break;
  }
  return PutText(word, value, maximum);
}

int HolePunch(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  Job job;
  if (!Open(pdev, apiForm, &job)) return 0;
  const char* holes = "OFF";
  if (job.s->bPunch) {
    // Read as a signed byte, so a stored value of 128 or more turns negative and matches no group.
    // The modes come in threes per hole count: 8, for example, lies in 7 to 9 and prints "3".
    // Modes outside 4 to 15 leave "OFF".
    int punch = static_cast<int8_t>(job.s->nPunchNum);
    if (punch >= 4 && punch <= 6) holes = "2";
    if (punch >= 7 && punch <= 9) holes = "3";
    if (punch >= 10 && punch <= 12) holes = "4";
    if (punch >= 13 && punch <= 15) holes = "10";
  }
  return PutText(holes, value, maximum);
}

int Chapter(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  Job job;
  if (!Open(pdev, apiForm, &job)) return 0;
  // One element longer than the setting and filled with zeros, so the copied page text is
  // terminated even if it takes up the whole field.
  WCHAR pages[sizeof job.s->szChapterPage / sizeof(WCHAR) + 1] = {};
  std::memcpy(pages, job.s->szChapterPage, sizeof job.s->szChapterPage);
  const auto* list = static_cast<const Pop_PerPageList*>(Rdr_LiveOf(pdev)->pPjlPerPageList);
  // A missing list or one without rows is passed on as a null pointer with count 0, so the count
  // is never read without rows to go with it.
  const Pop_PerPageRow* rows = list ? list->pRows : nullptr;
  DWORD count = rows ? list->Head.nRowCount : 0;
  int mode = job.config ? job.config->PPS_TabPaperSetting : 0;
  Pjl_BuildPageListString(rows, count, pages, value, maximum, mode);
  return 1;
}

int ShiftValue(Rdr_Pdev* pdev, int apiForm, bool front, int field, CHAR* value, DWORD maximum) {
  Job job;
  if (!Open(pdev, apiForm, &job)) return 0;
  const OemDev_ImageShift& side = front ? job.s->ImgShiftFronSide : job.s->ImgShiftBackSide;
  int number = 0;
  // Models of the second image shift kind hold signed amounts and no
  // directions, right and up positive; the printer takes down as positive.
  const bool signedAmounts = job.config && job.config->ImageShiftType == 2;
  switch (field) {
    case 0:
      // A direction byte of 0 means left, so 5 is printed as -5; any other direction leaves it
      // positive. Signed amounts already carry their direction and go out unchanged.
      number = side.byHShift == 0 && !signedAmounts ? -side.nX : side.nX;
      break;
    case 1:
      // Signed amounts hold up as positive, so 5 up prints as -5. With a direction byte, 0 negates
      // the amount in the same way and any other value prints it as it is.
      number = signedAmounts ? -side.nY : (side.byVShift == 0 ? -side.nY : side.nY);
      break;
    case 2:
      number = side.nInterval;
      break;
    default:
      number = side.nOffset;
      break;
  }
  return Pjl_PutFormattedValue(value, maximum, "%d", number);
}

template <bool front, int field>
int ImageShift(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  return ShiftValue(pdev, apiForm, front, field, value, maximum);
}

int PIFrontPage(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  Job job;
  if (!Open(pdev, apiForm, &job)) return 0;
  SHORT pages = job.s->CoverMFP.nPIFCoverNum;
  // A count of 1 or less writes nothing and returns 1, so the placeholder is empty.
  return pages > 1 ? Pjl_PutFormattedValue(value, maximum, "%d", pages) : 1;
}
int PIBackPage(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  Job job;
  if (!Open(pdev, apiForm, &job)) return 0;
  SHORT pages = job.s->CoverMFP.nPIBCoverNum;
  return pages > 1 ? Pjl_PutFormattedValue(value, maximum, "%d", pages) : 1;
}

// ---- perfect binding ----

int PBMode(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  Job job;
  if (!Open(pdev, apiForm, &job)) return 0;
  // Without perfect binding the PB values are empty with result 1, not refused with 0.
  if (!job.s->bPerfectBinding) return 1;
  static const char* const kModes[] = {"1IN1", "2IN1", "3IN1"};
  BYTE mode = job.s->nCoverMode;
  // Modes 2, 3 and 4 map to "1IN1", "2IN1" and "3IN1". The range test keeps the index within the
  // array, and all other modes read "BLANK".
  return PutText(mode >= 2 && mode <= 4 ? kModes[mode - 2] : "BLANK", value, maximum);
}

// The tray keyword table's row of a cover tray number above the inserter
// trays that is not the perfect binder's own tray; null for the binder's
// tray and for a number no row has.
const Cfg_TrayKeywordRow* OtherCoverTray(int tray) {
  // The table ends at a row whose BinId is 0. The first row with the tray number decides the
  // result, and the comparison is limited to the field size because a keyword may fill it without
  // a terminator.
  for (const Cfg_TrayKeywordRow* row = Cfg_GetTrayKeywordTable(); row->BinId != 0; ++row)
    if (row->TrayNumber == tray)
      return std::strncmp(row->Keyword, "PBTray", sizeof row->Keyword) == 0 ? nullptr : row;
  return nullptr;
}

// The cover tray with its media: trays 1 to 20 are the input trays (those
// without a paper-type record give no media), 21 to 30 the inserter trays,
// 31 the perfect binder's tray. Another input tray above 30 (the bypass
// tray, 32) is named by the model's PJL text of its bin and carries the
// media of its paper-type record: it is no binder's tray.
int PBTray(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  Job job;
  if (!Open(pdev, apiForm, &job)) return 0;
  if (!job.s->bPerfectBinding) return 1;
  int tray = job.s->nCoverTray;
  // This name stays when OtherCoverTray finds nothing else for a number above 30, which covers
  // both the binder's tray and unknown numbers.
  char name[PJL_TABLE_TEXT_SIZE] = "PBTRAY";
  const CHAR* parts[3] = {};
  if (tray <= 20) {
    std::snprintf(name, sizeof name, "TRAY%d", tray);
    // The records are taken by position here, tray 1 being index 0. The bound keeps a tray number
    // that has no record from indexing past the array; its media then stay null.
    if (tray >= 1 && tray <= OEMDEV_TRAY_PAPER_TYPES) {
      const OemDev_PaperTypeInfo& record = job.s->PTInfoEach[tray - 1];
      parts[0] = Pjl_MediaTypeText(job.config, record.nPaperType2);
      parts[1] = Pjl_MediaWeightText(job.config, record.nPaperWeight);
      parts[2] = Pjl_MediaColorText(job.config, record.nPaperColor);
    }
  } else if (tray <= 30) {
    // Inserter trays are renumbered from 1, so tray 23 becomes "PITRAY3". Their media stay null
    // and the value ends up as "PITRAY3,NOSET,NOSET,NOSET".
    std::snprintf(name, sizeof name, "PITRAY%d", tray - 20);
  } else if (const Cfg_TrayKeywordRow* row = OtherCoverTray(tray)) {
    // The last byte is withheld from the size given, so the zero set at initialisation still ends
    // a text of full length.
    PutTableTextOrNoSet(Pjl_InTrayText(job.config, row->BinId), name, sizeof name - 1);
    const Pjl_TrayMedia media = Pjl_LookupTrayMedia(job.config, job.s, row->BinId);
    if (media.Found) {
      parts[0] = Pjl_MediaTypeText(job.config, media.Type);
      parts[1] = Pjl_MediaWeightText(job.config, media.Weight);
      parts[2] = Pjl_MediaColorText(job.config, media.Color);
    }
  }
  char media[3][PJL_TABLE_TEXT_SIZE] = {};
  for (int i = 0; i < 3; ++i) PutTableTextOrNoSet(parts[i], media[i], PJL_TABLE_TEXT_SIZE - 1);
  // Large enough for the worst case: four texts of 127 characters, three commas and the terminator
  // make exactly 512 bytes.
  char text[4 * PJL_TABLE_TEXT_SIZE];
  std::snprintf(text, sizeof text, "%s,%s,%s,%s", name, media[0], media[1], media[2]);
  return PutText(text, value, maximum);
}

int PBDuplex(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  Job job;
  if (!Open(pdev, apiForm, &job)) return 0;
  if (!job.s->bPerfectBinding) return 1;
  return PutText(job.s->bCoverDuplex ? "ON" : "OFF", value, maximum);
}
int PBTrim(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  Job job;
  if (!Open(pdev, apiForm, &job)) return 0;
  if (!job.s->bPerfectBinding) return 1;
  return PutText(job.s->bCoverTrim ? "ON" : "OFF", value, maximum);
}
int PBSpin(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  Job job;
  if (!Open(pdev, apiForm, &job)) return 0;
  if (!job.s->bPerfectBinding) return 1;
  return Pjl_PutFormattedValue(value, maximum, "%d", job.s->nSpinWidth_mm);
}
int TisInfo(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  Job job;
  if (!Open(pdev, apiForm, &job)) return 0;
  // Depends on the tab image shift setting, not on perfect binding; with it off the value is
  // empty.
  if (!job.s->bTABImageShift) return 1;
  return Pjl_PutFormattedValue(value, maximum, "%d", job.s->nTABWidth_mm);
}

// ---- output ----

int DivideFinish(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  Job job;
  if (!Open(pdev, apiForm, &job)) return 0;
  return Pjl_PutFormattedValue(value, maximum, "%d", job.s->nPageLoopNum);
}

int CopiesOffset(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  Job job;
  if (!Open(pdev, apiForm, &job)) return 0;
  long copies = job.s->Offset_SortOnCopies;
  // This combination of settings overrides the stored count with 1.
  if (job.s->bOffset_SortOn == 2 && job.s->bOffset_SortOnSheetsCopies == 1) copies = 1;
  return Pjl_PutFormattedValue(value, maximum, "%ld", copies);
}

int SheetsOffset(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  Job job;
  if (!Open(pdev, apiForm, &job)) return 0;
  const OEMDEV* s = job.s;
  long sheets;
  // When collating, a sort setting of 1 takes the offset from the copies field and others from the
  // sheets field. When not collating, the relay setting makes the offset follow the copy count, so
  // 5 copies give 5; otherwise the separate sheet count is used.
  if (s->bCollate)
    sheets = s->bOffset_SortOn == 1 ? s->Offset_SortOnCopies : s->Offset_SortOnSheets;
  else
    sheets = s->bOffset_SortOffCopiesRelay ? s->nCopies : s->Offset_SortOffSheets;
  return Pjl_PutFormattedValue(value, maximum, "%ld", sheets);
}

// ---- slits and creases ----

// A position in millimetres, or the 16-bit inch position behind it.
template <SHORT OEMDEV::*position, bool asUnsigned>
int Position(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  Job job;
  if (!Open(pdev, apiForm, &job)) return 0;
  // The setting is chosen at compile time through a member pointer, so one body serves all slit
  // and crease entries of the table.
  SHORT number = job.s->*position;
  // The cast to WORD comes first to keep the number within 16 bits: a stored -1 prints as 65535,
  // while a direct cast to unsigned would print 4294967295.
  if (asUnsigned)
    return Pjl_PutFormattedValue(value, maximum, "%u",
                                 static_cast<unsigned>(static_cast<WORD>(number)));
  return Pjl_PutFormattedValue(value, maximum, "%d", number);
}

// ---- entry paper names ----

template <OemDev_EntryName OemDev_TrayEntryNameSetInfo::*which>
int EntryName(Rdr_Pdev* pdev, int apiForm, int utf8, BYTE, CHAR* value, DWORD maximum) {
  Job job;
  if (!Open(pdev, apiForm, &job)) return 0;
  const OemDev_EntryName& entry = job.s->TrayEntryNameSetInfo.*which;
  // Index 0 means that no entry name is selected, so the result is 0 whatever text the name field
  // holds.
  if (entry.nEntryNameIndex == 0) return 0;
  return Pjl_PutWideField(entry.szValueEntryName, std::size(entry.szValueEntryName), utf8, value,
                          maximum);
}

// Ties each placeholder name to its function. The table is handed out as a bare pointer without a
// count, so the null entry must stay last, and new values go before it.
const Pjl_ValueEntry kPaperValues[] = {
    {"Copies", Copies},
    {"OutPaperSize", OutPaperSize},
    {"CustomPaperWidthM", CustomPaperWidthM},
    {"CustomPaperHeightM", CustomPaperHeightM},
    {"CustomPaperWidthI", CustomPaperWidthI},
    {"CustomPaperHeightI", CustomPaperHeightI},
    {"CustomPaperNameString", CustomPaperNameString},
    {"CustomPaperNo", CustomPaperNo},
    {"CustomPaperUnit", CustomPaperUnit},
    {"CustomPaperWidth", CustomPaperWidth},
    {"CustomPaperHeight", CustomPaperHeight},
    {"InTray", InTray},
    {"MediaType", MediaType},
    {"MediaWeight", MediaWeight},
    {"MediaColor", MediaColor},
    {"OutputTray", OutputTray},
    {"PaperArrangement", PaperArrangement},
    {"FrontCoverTray", FrontCoverTray},
    {"BackCoverTray", BackCoverTray},
    {"OHPOpTray", OhpOpTray},
    {"FCTrayMediaType", CoverMedia<true, Part::Type>},
    {"BCTrayMediaType", CoverMedia<false, Part::Type>},
    {"FCTrayMediaWeight", CoverMedia<true, Part::Weight>},
    {"BCTrayMediaWeight", CoverMedia<false, Part::Weight>},
    {"FCTrayMediaColor", CoverMedia<true, Part::Color>},
    {"BCTrayMediaColor", CoverMedia<false, Part::Color>},
    {"FCTrayMediaPrePunched", CoverMedia<true, Part::PrePunched>},
    {"BCTrayMediaPrePunched", CoverMedia<false, Part::PrePunched>},
    {"Duplex", Duplex},
    {"Binding", Binding},
    {"Staple", Staple},
    {"HolePunch", HolePunch},
    {"Chapter", Chapter},
    {"ImgShiftMFP_FrontH", ImageShift<true, 0>},
    {"ImgShiftMFP_FrontV", ImageShift<true, 1>},
    {"ImgShiftMFP_FrontI", ImageShift<true, 2>},
    {"ImgShiftMFP_FrontO", ImageShift<true, 3>},
    {"ImgShiftMFP_BackH", ImageShift<false, 0>},
    {"ImgShiftMFP_BackV", ImageShift<false, 1>},
    {"ImgShiftMFP_BackI", ImageShift<false, 2>},
    {"ImgShiftMFP_BackO", ImageShift<false, 3>},
    {"PIFrontPage", PIFrontPage},
    {"PIBackPage", PIBackPage},
    {"PBMode", PBMode},
    {"PBTray", PBTray},
    {"PBDuplex", PBDuplex},
    {"PBTrim", PBTrim},
    {"PBSpin", PBSpin},
    {"TISInfo", TisInfo},
    {"DivideFinish", DivideFinish},
    {"CopiesOffset", CopiesOffset},
    {"SheetsOffset", SheetsOffset},
    {"TopSlitPostionM", Position<&OEMDEV::nTopSlitPostionMM, true>},
    {"TopSlitPostionI", Position<&OEMDEV::nTopSlitPostionIN, true>},
    {"BottomSlitPostionM", Position<&OEMDEV::nBottomSlitPostionMM, true>},
    {"BottomSlitPostionI", Position<&OEMDEV::nBottomSlitPostionIN, true>},
    {"BodySlitPostionM", Position<&OEMDEV::nBodySlitPostionMM, false>},
    {"BodySlitPostionI", Position<&OEMDEV::nBodySlitPostionIN, false>},
    {"Crease_One_PosM", Position<&OEMDEV::nCrease_One_Pos_MM, false>},
    {"Crease_One_PosI", Position<&OEMDEV::nCrease_One_Pos_IN, false>},
    {"Crease_Two_PosM", Position<&OEMDEV::nCrease_Two_Pos_MM, false>},
    {"Crease_Two_PosI", Position<&OEMDEV::nCrease_Two_Pos_IN, false>},
    {"Crease_Tri_PosM", Position<&OEMDEV::nCrease_Tri_Pos_MM, false>},
    {"Crease_Tri_PosI", Position<&OEMDEV::nCrease_Tri_Pos_IN, false>},
    {"Crease_for_PosM", Position<&OEMDEV::nCrease_For_Pos_MM, false>},
    {"Crease_for_PosI", Position<&OEMDEV::nCrease_For_Pos_IN, false>},
    {"UserMediaName", EntryName<&OemDev_TrayEntryNameSetInfo::InTaryEntryName>},
    {"FrontCoverUserMediaName", EntryName<&OemDev_TrayEntryNameSetInfo::FCTaryEntryName>},
    {"BackCoverUserMediaName", EntryName<&OemDev_TrayEntryNameSetInfo::BCTaryEntryName>},
    {"PBUserMediaName", EntryName<&OemDev_TrayEntryNameSetInfo::PBTaryEntryName>},
    {nullptr, nullptr},
};

}  // namespace

// The only way in from outside, as everything above is local to this unit. The table is static and
// constant, so the pointer stays valid for the life of the program and must not be freed.
const Pjl_ValueEntry* Pjl_GetPaperValueTable(void) {
  return kPaperValues;
}
