// Placeholder values of the colour adjustments, of what the printer prints
// on the pages itself (date and time, page numbers, numbering, header and
// footer start values), of the copy protection and stamps, and of the
// device-resident overlays. All work in the plain form only.
#include <cstdint>
#include <cstdio>
#include <initializer_list>

#include "render/device/render_config.h"
#include "render/pjl/placeholder.h"
#include "render/pjl/stamp_rules.h"
#include "render/pjl/value_functions.h"

namespace {

// nMatchSettings: one setting for all objects, or one per kind of object.
constexpr BYTE kMatchAll = 0;
constexpr BYTE kMatchEach = 1;
// Must stay equal to the bare 4 that Pjl_IsCopyProtectPatternAllowed compares nCSE_CopyProtectOp
// with, because IsRepeatableType2 below is the exact opposite of that rule.
constexpr BYTE kRepeatableStamp = 4;
// Tied to the eight "%s" and the eight arguments of the snprintf in PatternWords; a change here
// has to be made there as well.
constexpr int kPatternWords = 8;

using Job = Pjl_ValueJob;
// Fails for a nonzero apiForm or a null pdev and then leaves job unfilled, so each caller returns
// 0 before it reads job.s or job.config.
bool Open(Rdr_Pdev* pdev, int apiForm, Job* job) {
  return Pjl_OpenValueJob(pdev, apiForm, job);
}

// The 0 stands where the user values pass on their placeholder's utf8 flag; the words written
// through here are plain ASCII.
int PutText(const char* text, CHAR* value, DWORD maximum) {
  return Pjl_PutValueText(text, 0, value, maximum);
}

// The word of a value: values first, first + 1, ... name the words in
// order, any other the fallback.
const char* Word(int value, std::initializer_list<const char*> words, const char* fallback,
                 int first = 1) {
  // CpColor passes first as 6, so colour 7 gives index 1 and "CYAN", while colour 5 gives -1 and
  // ends at the fallback "BLACK".
  int index = value - first;
  // The sign is tested before the cast, which would turn a negative index into a huge one. The
  // list lives only until the caller's expression ends, but the pointer returned is to a string
  // literal and stays valid.
  return index >= 0 && static_cast<size_t>(index) < words.size() ? words.begin()[index] : fallback;
}

// ---- colour adjustment ----

// A signed adjustment read by read, given only when the job's match
// setting is condition (any: -1); otherwise the value stays empty.
template <typename Read>
int Adjustment(Rdr_Pdev* pdev, int apiForm, int condition, Read read, CHAR* value, DWORD maximum) {
  Job job;
  if (!Open(pdev, apiForm, &job)) return 0;
  // A job with the other match setting returns 1 with value untouched, unlike the 0 of a failed
  // open: the placeholder counts as handled, just without a number.
  if (condition >= 0 && job.s->ColorAdjustMFP.nMatchSettings != condition) return 1;
  return Pjl_PutFormattedValue(value, maximum, "%d", static_cast<int>(read(*job.s)));
}

// The field is a template argument, so each instance has the plain signature the value table
// needs, and the lambda can use the field without capturing it.
template <int8_t OEMDEV::*field>
int MonoAdjust(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  return Adjustment(
      pdev, apiForm, -1, [](const OEMDEV& s) { return s.*field; }, value, maximum);
}

// Reads the MatchAll record whatever nMatchSettings says, since the condition is -1; the
// per-object saturations come from ObjectMatch.
int Saturation(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  return Adjustment(
      pdev, apiForm, -1, [](const OEMDEV& s) { return s.ColorAdjustMFP.MatchAll.nSaturation; },
      value, maximum);
}

// The per-object records.
template <OemDev_ColorAdjustSet OemDev_ColorAdjustMFP::*object, int8_t OemDev_ColorMatch::*field>
int ObjectMatch(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  // No match setting is asked for here either, so these values are written even when the job uses
  // one setting for all objects. ObjectBalance is stricter.
  return Adjustment(
      pdev, apiForm, -1, [](const OEMDEV& s) { return (s.ColorAdjustMFP.*object).Match.*field; },
      value, maximum);
}

template <int8_t OemDev_ColorBalance::*field>
int BalanceAll(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  // Written only when nMatchSettings is 0. ObjectBalance asks for 1, so for one job at most one of
  // the two groups yields numbers and the other stays empty.
  return Adjustment(
      pdev, apiForm, kMatchAll, [](const OEMDEV& s) { return s.ColorAdjustMFP.BalanceAll.*field; },
      value, maximum);
}

template <OemDev_ColorAdjustSet OemDev_ColorAdjustMFP::*object, int8_t OemDev_ColorBalance::*field>
int ObjectBalance(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  return Adjustment(
      pdev, apiForm, kMatchEach,
      [](const OEMDEV& s) { return (s.ColorAdjustMFP.*object).Balance.*field; }, value, maximum);
}

// ---- date, time, page numbers, numbering, header and footer ----

int DateStampType(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  // The job's contents play no part in the answer; opening it only applies the common rule that
  // the API form and a null pdev give 0.
  Job job;
  if (!Open(pdev, apiForm, &job)) return 0;
  return PutText("TYPE1", value, maximum);
}

// The words run one ahead of the setting: format 1 is "DATE2" and 4 is "DATE5", while 0 and
// anything out of range give "DATE1".
const char* DateWord(int format) {
  return Word(format, {"DATE2", "DATE3", "DATE4", "DATE5"}, "DATE1");
}
// Here number and word agree: 1 is "TIME1" and 2 is "TIME2". 0 means no time, and so does any
// unknown format.
const char* TimeWord(int format) {
  return Word(format, {"TIME1", "TIME2"}, "OFF");
}

int DeviceDate(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  Job job;
  // With the date and time switched off the result is 0, not 1 with an empty value as in
  // Adjustment. DeviceTime keeps the same rule.
  if (!Open(pdev, apiForm, &job) || !job.s->DateTimePageNo.bDateTime) return 0;
  return PutText(DateWord(job.s->DPE_DateTime.wDateFormat), value, maximum);
}

int DeviceTime(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  Job job;
  if (!Open(pdev, apiForm, &job) || !job.s->DateTimePageNo.bDateTime) return 0;
  const OemDev_DateTimeFormat& format = job.s->DPE_DateTime;
  // A cleared bTimeFormat overrides a format still stored in wTimeFormat: 0 is passed instead,
  // which TimeWord turns into "OFF".
  return PutText(TimeWord(format.bTimeFormat ? format.wTimeFormat : 0), value, maximum);
}

// A number of the settings as "%d" (or "%ld").
template <auto field>
int Number(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  Job job;
  if (!Open(pdev, apiForm, &job)) return 0;
  // The fields given to this template may differ in integer type; the cast to long makes each of
  // them fit "%ld".
  return Pjl_PutFormattedValue(value, maximum, "%ld", static_cast<long>(job.s->*field));
}
// Number cannot serve these fields: a pointer to a member of the nested DateTimePageNo record does
// not apply to OEMDEV itself.
template <auto field>
int DatePageNumber(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  Job job;
  if (!Open(pdev, apiForm, &job)) return 0;
  return Pjl_PutFormattedValue(value, maximum, "%ld",
                               static_cast<long>(job.s->DateTimePageNo.*field));
}

int NumberingColor(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  Job job;
  if (!Open(pdev, apiForm, &job)) return 0;
  // 1 is "RED" and 2 is "BLUE"; 0 and all other values print in "BLACK".
  return PutText(Word(job.s->nNumberingColor, {"RED", "BLUE"}, "BLACK"), value, maximum);
}

// ---- copy protection and stamps ----

bool IsType2(const Job& job) {
  // False when there is no device configuration, so such a job follows the rules of the first
  // dialog type throughout.
  return Pjl_IsCopyProtectType2(job.config);
}

// The eight pattern words; "CP_Pattern2" takes its time switch from the
// copy-protect date format and adds the numbering and job id words.
int PatternWords(Rdr_Pdev* pdev, int apiForm, bool second, CHAR* value, DWORD maximum) {
  // The words are packed from the left in a fixed order: stamp, date, time, serial number,
  // numbering, job id. An item that is off leaves no gap, so the later ones move up.
  Job job;
  if (!Open(pdev, apiForm, &job)) return 0;
  OEMDEV* s = job.s;
  const char* words[kPatternWords];
  // Positions no item claims must still print, and the snprintf below reads all eight pointers, so
  // each one needs a word from the start.
  for (const char*& word : words) word = "OFF";
  // The next free position. With every item on, the second form fills indexes 0 to 5 and leaves 6
  // and 7 as "OFF".
  int k = 0;
  // Each word lands inside the eight: at most five are ever set.
  if (s->bStamp) {
    // Under the second dialog type the stamp's kind follows its number; the
    // job keeps the change.
    if (IsType2(job)) s->nStampType = s->nFixedStamp > 100 ? 1 : 0;
    // Under the second dialog type nFixedStamp 101 gives type 1 and "ARBITRARY", while 100 gives
    // type 0 and "FIXED", the latter only with bCopyProtect set.
    if (s->nStampType == 1)
      words[0] = "ARBITRARY";
    else if (s->bCopyProtect)
      words[0] = "FIXED";
    // Position 0 is used up by a chosen stamp even when neither branch above named it and it still
    // reads "OFF".
    k = 1;
  }
  if (s->bTimeDate) {
    words[k] = "DATE";
    // The two forms have separate date settings. CpTime2 and CpTime read the same pair of sources,
    // so the switch here and the format word there have to be kept in step.
    bool time = second ? s->CP_DateTime.bTimeFormat != 0 : s->nTimeFormat != 0;
    if (time) words[k + 1] = "TIME";
    // With a stamp and a time, k goes from 1 to 3; with the date alone it goes to 2, and the next
    // item follows directly.
    k += time ? 2 : 1;
  }
  if (s->bSerialNo) {
    words[k] = "SERIALNUMBER";
    // The first form writes nothing after the serial number, so k matters no more there; in the
    // second, numbering would otherwise overwrite it.
    if (second) ++k;
  }
  if (second) {
    if (s->bDistributionNumber) words[k++] = "NUMBERING";
    if (s->bJobNumber) words[k] = "JOBID";
  }
  // The longest list, with all six items on and an arbitrary stamp, is 56 characters, well within
  // the buffer.
  char text[128];
  std::snprintf(text, sizeof text, "%s,%s,%s,%s,%s,%s,%s,%s", words[0], words[1], words[2],
                words[3], words[4], words[5], words[6], words[7]);
  // Example of the second form with a fixed, copy-protected stamp, a date without time and a job
  // number: "FIXED,DATE,JOBID,OFF,OFF,OFF,OFF,OFF".
  return PutText(text, value, maximum);
}

int CpPattern(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  return PatternWords(pdev, apiForm, false, value, maximum);
}
int CpPattern2(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  return PatternWords(pdev, apiForm, true, value, maximum);
}

int CpPatIdx(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  Job job;
  if (!Open(pdev, apiForm, &job)) return 0;
  const OEMDEV* s = job.s;
  int index = 0;
  // Needs both switches. A stamp without copy protection, or the reverse, leaves the index at 0.
  if (s->bCopyProtect && s->bStamp) {
    // The second dialog type keeps both kinds in one number: 40 is fixed stamp 40, 103 is
    // arbitrary stamp 3. The first type uses nRecordStamp for arbitrary stamps and maps the fixed
    // ones: 1 to 4, 3 to 2, 8 to 3, all others to 1. Because the raw number is tested, the result
    // does not depend on whether PatternWords has already updated nStampType.
    if (IsType2(job))
      index = s->nFixedStamp <= 100 ? s->nFixedStamp : s->nFixedStamp - 100;
    else if (s->nStampType == 1)
      index = s->nRecordStamp;
    else
      index = s->nFixedStamp == 1 ? 4 : (s->nFixedStamp == 3 ? 2 : (s->nFixedStamp == 8 ? 3 : 1));
  }
  // Only the first of the eight entries can be nonzero, whatever other items CP_Pattern lists.
  return Pjl_PutFormattedValue(value, maximum, "%d,0,0,0,0,0,0,0", index);
}

int CpDate(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  Job job;
  if (!Open(pdev, apiForm, &job) || !job.s->bTimeDate) return 0;
  return PutText(DateWord(job.s->nDateFormat), value, maximum);
}
int CpDate2(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  Job job;
  if (!Open(pdev, apiForm, &job) || !job.s->bTimeDate) return 0;
  // Takes its format from CP_DateTime where CpDate uses nDateFormat, yet both are governed by the
  // same bTimeDate switch.
  return PutText(DateWord(job.s->CP_DateTime.wDateFormat), value, maximum);
}
int CpTime(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  Job job;
  if (!Open(pdev, apiForm, &job) || !job.s->bTimeDate) return 0;
  return PutText(TimeWord(job.s->nTimeFormat), value, maximum);
}
int CpTime2(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  Job job;
  if (!Open(pdev, apiForm, &job) || !job.s->bTimeDate) return 0;
  const OemDev_DateTimeFormat& format = job.s->CP_DateTime;
  // As in DeviceTime, the switch wins over a stored format: wTimeFormat 2 with bTimeFormat cleared
  // still gives "OFF".
  return PutText(format.bTimeFormat ? TimeWord(format.wTimeFormat) : "OFF", value, maximum);
}

int CpPatSize(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  Job job;
  if (!Open(pdev, apiForm, &job)) return 0;
  BYTE size = job.s->nPatternSize;
  // 1 is "NORMAL" and 3 is "LARGE"; every other size, 0 included, becomes "SMALL".
  return PutText(size == 1 ? "NORMAL" : (size == 3 ? "LARGE" : "SMALL"), value, maximum);
}

bool IsRepeatableType2(const Job& job) {
  return IsType2(job) && job.s->nCSE_CopyProtectOp == kRepeatableStamp;
}

int CpEffect(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  Job job;
  if (!Open(pdev, apiForm, &job)) return 0;
  // A repeatable stamp of the second dialog type may not choose a background pattern, so nPattern
  // is ignored for it and the first effect is used.
  bool first = IsRepeatableType2(job) || job.s->nPattern != 1;
  return PutText(first ? "EFFECT1" : "EFFECT2", value, maximum);
}

// The placement, colour and density of the copy-protect pattern when the
// composite method is set, else of the stamp.
int CpComposition(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  Job job;
  if (!Open(pdev, apiForm, &job)) return 0;
  const OEMDEV* s = job.s;
  BYTE placement = s->bCompositeMethod ? s->nCPE_CP_Placement : s->nCPE_SS_Placement;
  return PutText(placement == 1 ? "COMPOSITION2" : "COMPOSITION1", value, maximum);
}

int CpColor(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  Job job;
  if (!Open(pdev, apiForm, &job)) return 0;
  const OEMDEV* s = job.s;
  SHORT color = s->bCompositeMethod ? s->nCPE_CP_Color : s->nCPE_SS_Color;
  // The words start at colour 6: 6 is "MAGENTA", 7 is "CYAN", and any other number is "BLACK".
  return PutText(Word(color, {"MAGENTA", "CYAN"}, "BLACK", 6), value, maximum);
}

int CpDensity(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  Job job;
  if (!Open(pdev, apiForm, &job)) return 0;
  const OEMDEV* s = job.s;
  SHORT density = s->bCompositeMethod ? s->nCPE_CP_Density : s->nCPE_SS_Density;
  // The scale starts at -1 for "DENSITYL1"; 0 is "DENSITYN", 1 and 2 are the darker steps, and a
  // number outside -1 to 2 falls back to normal.
  return PutText(Word(density, {"DENSITYL1", "DENSITYN", "DENSITYD1", "DENSITYD2"}, "DENSITYN", -1),
                 value, maximum);
}

int CpContrast(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  Job job;
  if (!Open(pdev, apiForm, &job)) return 0;
  if (IsRepeatableType2(job)) return PutText("CONTRASTN", value, maximum);
  // There is no contrast of the stamp to fall back on as there is for colour and density, so
  // without the composite method 0 is used, which is "CONTRASTN".
  SHORT contrast = job.s->bCompositeMethod ? job.s->nCPE_CP_Contrast : 0;
  return PutText(
      Word(contrast, {"CONTRASTM2", "CONTRASTM1", "CONTRASTN", "CONTRASTP1", "CONTRASTP2"},
           "CONTRASTN", -2),
      value, maximum);
}

int CpAngle(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  Job job;
  if (!Open(pdev, apiForm, &job)) return 0;
  SHORT angle = job.s->nAngle;
  // The setting is a choice, not degrees: 0 is 45, 2 is 315, and 1 or anything else is 0.
  return PutText(angle == 0 ? "45" : (angle == 2 ? "315" : "0"), value, maximum);
}

// ---- device overlays ----

// The overlay of the back: the surface's when it is the same.
const OemDev_DevOvlSide& BackOverlay(const OEMDEV* s) {
  // Returns a reference into the job's settings, not a copy; it must not be kept longer than they
  // are.
  return s->DevOvlInfo.bDevOvlSameSurface ? s->DevOvlInfo.DevOvlSurface : s->DevOvlInfo.DevOvlBack;
}

template <bool back, BYTE OemDev_DevOvlSide::*field>
int OverlayNumber(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  Job job;
  if (!Open(pdev, apiForm, &job)) return 0;
  // The choice of side is fixed at compile time, but whether the back follows the surface is
  // decided anew for each job by BackOverlay.
  const OemDev_DevOvlSide& side = back ? BackOverlay(job.s) : job.s->DevOvlInfo.DevOvlSurface;
  return Pjl_PutFormattedValue(value, maximum, "%d", side.*field);
}

using Set = OemDev_ColorAdjustMFP;
using Match = OemDev_ColorMatch;
using Balance = OemDev_ColorBalance;

// Pairs each placeholder name with the function that writes its value; the null pair marks the end
// and has to stay last. Several names may share one source, as the header and footer start numbers
// do with dwHFE_StartNumber.
const Pjl_ValueEntry kStampValues[] = {
    {"ColAdj_Brightness", MonoAdjust<&OEMDEV::nMonoBrightness>},
    {"ColAdj_Contrast", MonoAdjust<&OEMDEV::nMonoContrast>},
    {"ColAdj_Saturation", Saturation},
    {"ColAdj_BrightnessText", ObjectMatch<&Set::EachText, &Match::nBrightness>},
    {"ColAdj_BrightnessPhoto", ObjectMatch<&Set::EachPhoto, &Match::nBrightness>},
    {"ColAdj_BrightnessGraph", ObjectMatch<&Set::EachEtcType2, &Match::nBrightness>},
    {"ColAdj_ContrastText", ObjectMatch<&Set::EachText, &Match::nContrast>},
    {"ColAdj_ContrastPhoto", ObjectMatch<&Set::EachPhoto, &Match::nContrast>},
    {"ColAdj_ContrastGraph", ObjectMatch<&Set::EachEtcType2, &Match::nContrast>},
    {"ColAdj_SaturationText", ObjectMatch<&Set::EachText, &Match::nSaturation>},
    {"ColAdj_SaturationPhoto", ObjectMatch<&Set::EachPhoto, &Match::nSaturation>},
    {"ColAdj_SaturationGraph", ObjectMatch<&Set::EachEtcType2, &Match::nSaturation>},
    {"ColAdj_Cyan", BalanceAll<&Balance::nCyan>},
    {"ColAdj_Magenta", BalanceAll<&Balance::nMagenta>},
    {"ColAdj_Yellow", BalanceAll<&Balance::nYellow>},
    {"ColAdj_Black", BalanceAll<&Balance::nBlack>},
    {"ColAdj_CyanText", ObjectBalance<&Set::EachText, &Balance::nCyan>},
    {"ColAdj_MagentaText", ObjectBalance<&Set::EachText, &Balance::nMagenta>},
    {"ColAdj_YellowText", ObjectBalance<&Set::EachText, &Balance::nYellow>},
    {"ColAdj_BlackText", ObjectBalance<&Set::EachText, &Balance::nBlack>},
    {"ColAdj_CyanPhoto", ObjectBalance<&Set::EachPhoto, &Balance::nCyan>},
    {"ColAdj_MagentaPhoto", ObjectBalance<&Set::EachPhoto, &Balance::nMagenta>},
    {"ColAdj_YellowPhoto", ObjectBalance<&Set::EachPhoto, &Balance::nYellow>},
    {"ColAdj_BlackPhoto", ObjectBalance<&Set::EachPhoto, &Balance::nBlack>},
    {"ColAdj_CyanGraph", ObjectBalance<&Set::EachEtcType2, &Balance::nCyan>},
    {"ColAdj_MagentaGraph", ObjectBalance<&Set::EachEtcType2, &Balance::nMagenta>},
    {"ColAdj_YellowGraph", ObjectBalance<&Set::EachEtcType2, &Balance::nYellow>},
    {"ColAdj_BlackGraph", ObjectBalance<&Set::EachEtcType2, &Balance::nBlack>},
    {"DateStampType", DateStampType},
    {"DPE_DateTimeDate", DeviceDate},
    {"DPE_DateTimeTime", DeviceTime},
    {"PageStampStartPage", Number<&OEMDEV::nPageStampStartPage>},
    {"PageStampStartNumber", Number<&OEMDEV::nPageStampStartNum>},
    {"DPE_PageNumStartPage", DatePageNumber<&OemDev_DateTimePageNo::nPN_StartPage>},
    {"DPE_PageNumStartNum", DatePageNumber<&OemDev_DateTimePageNo::nPN_StartNum>},
    {"DPE_PN_ChapterNum", DatePageNumber<&OemDev_DateTimePageNo::nPN_ChapterNum>},
    {"NumberingDensity", Number<&OEMDEV::nNumberingDensity>},
    {"NumberingColor", NumberingColor},
    {"NumberingStartNumber", Number<&OEMDEV::nNumberingStartNum>},
    {"HFE_SelectDevSetting", Number<&OEMDEV::nHFE_DevSetting>},
    {"HFE_HeadStartNum", Number<&OEMDEV::dwHFE_StartNumber>},
    {"HFE_FootStartNum", Number<&OEMDEV::dwHFE_StartNumber>},
    {"StartNumber", Number<&OEMDEV::dwStartNumber>},
    {"CP_Pattern", CpPattern},
    {"CP_Pattern2", CpPattern2},
    {"CP_PatIdx", CpPatIdx},
    {"CP_Date", CpDate},
    {"CP_Date2", CpDate2},
    {"CP_Time", CpTime},
    {"CP_Time2", CpTime2},
    {"CP_PatSize", CpPatSize},
    {"CP_Effect", CpEffect},
    {"CP_Composition", CpComposition},
    {"CP_Color", CpColor},
    {"CP_Density", CpDensity},
    {"CP_Contrast", CpContrast},
    {"CP_Angle", CpAngle},
    {"DevOvlSurfaceSelNameAsNumber", OverlayNumber<false, &OemDev_DevOvlSide::nDevOvlNo>},
    {"DevOvlSurfaceSelDenValue", OverlayNumber<false, &OemDev_DevOvlSide::nDevOvlDensity>},
    {"DevOvlBackSelNameAsNumber", OverlayNumber<true, &OemDev_DevOvlSide::nDevOvlNo>},
    {"DevOvlBackSelDenValue", OverlayNumber<true, &OemDev_DevOvlSide::nDevOvlDensity>},
    {nullptr, nullptr},
};

}  // namespace

const Pjl_ValueEntry* Pjl_GetStampValueTable(void) {
  return kStampValues;
}
