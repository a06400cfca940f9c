// Value ranges of the spin controls: built-in pairs that the model file's
// range sections replace, scaled to the units the controls count in.
#include <cstdint>
#include <iterator>

#include "common/kpd_reader.h"
#include "common/option_lists.h"
#include "uiproc/startup/startup_loader.h"
#include "uiproc/startup/startup_state.h"

namespace {

// The built-in numbers are already in the units the controls count in, while the file's numbers
// are multiplied by Scale first. A file pair of -100 and 100 for ImgShiftPrn_FrontH, with scale
// 10, gives -1000 and 1000. The last two numbers of a row repeat the built-in pair, so a copied
// row is ready for use.
const Ui_ValueRange kBuiltinRanges[] = {
    {"BindShift_Front", 0, 50, 1, 0, 50},
    {"BindShift_Back", 0, 50, 1, 0, 50},
    {"ImgShiftPrn_FrontH", -1000, 1000, 10, -1000, 1000},
    {"ImgShiftPrn_FrontV", -1000, 1000, 10, -1000, 1000},
    {"ImgShiftPrn_BackH", -1000, 1000, 10, -1000, 1000},
    {"ImgShiftPrn_BackV", -1000, 1000, 10, -1000, 1000},
    {"ImgShiftMFP_FrontH", 0, 2500, 10, 0, 2500},
    {"ImgShiftMFP_FrontV", 0, 2500, 10, 0, 2500},
    {"ImgShiftMFP_FrontI", 0, 2500, 10, 0, 2500},
    {"ImgShiftMFP_BackH", 0, 2500, 10, 0, 2500},
    {"ImgShiftMFP_BackV", 0, 2500, 10, 0, 2500},
    {"ImgShiftMFP_BackI", 0, 2500, 10, 0, 2500},
    {"ImgShiftMFP_FrontO", 0, 500, 10, 0, 500},
    {"ImgShiftMFP_BackO", 0, 500, 10, 0, 500},
    {"ImgShiftPOD_FrontH", -2500, 2500, 10, -2500, 2500},
    {"ImgShiftPOD_FrontV", -2500, 2500, 10, -2500, 2500},
    {"ImgShiftPOD_BackH", -2500, 2500, 10, -2500, 2500},
    {"ImgShiftPOD_BackV", -2500, 2500, 10, -2500, 2500},
    {"ImgShiftPOD_FrontI", -25000, 25000, 100, -25000, 25000},
    {"ImgShiftPOD_BackI", -25000, 25000, 100, -25000, 25000},
    {"DivideFinish", 1, 9999, 1, 1, 9999},
    {"TABImageShift", 100, 150, 1, 100, 150},
    {"PBSpinWidth", 10, 300, 1, 10, 300},
    {"PIFInsertPage", 1, 20, 1, 1, 20},
    {"PIBInsertPage", 1, 20, 1, 1, 20},
};

// Walks the rows in order and returns the first match, or null for a null or unknown name. The
// pointer leads into state.Ranges, so it must not be kept across Ui_ResetRanges, which assigns the
// vector anew.
const Ui_ValueRange* FindRange(const Ui_StartupState& state, LPCSTR section) {
  for (const Ui_ValueRange& row : state.Ranges)
    if (section && Kpd_KeywordEquals(row.Section, section)) return &row;
  return nullptr;
}

// Asks Ui_GetValueRange for one half of the pair; a name without a row leaves the starting 0 as
// the answer.
int32_t RangeMin(LPCSTR section) {
  int32_t minimum = 0;
  Ui_GetValueRange(section, &minimum, nullptr);
  return minimum;
}
int32_t RangeMax(LPCSTR section) {
  int32_t maximum = 0;
  Ui_GetValueRange(section, nullptr, &maximum);
  return maximum;
}

}  // namespace

void Ui_ResetRanges(Ui_StartupState& state) {
  // Replacing whole rows also undoes what a load wrote into Minimum and Maximum, since the table's
  // rows hold the built-in pair there too.
  state.Ranges.assign(std::begin(kBuiltinRanges), std::end(kBuiltinRanges));
}

void Ui_LoadRange(Ui_StartupState& state, Kpd_File* file, LPCSTR section, LPCSTR target) {
  // The row, and with it the scale, is that of target when one is given; section then only says
  // where in the file to read. The cast is sound because state itself is not const here.
  auto* row = const_cast<Ui_ValueRange*>(FindRange(state, target ? target : section));
  if (!row) return;
  int32_t minimum = 0;
  int32_t maximum = 0;
  // Both numbers are read before the row is touched, so a section that can't be read leaves the
  // pair in use as it was.
  if (!Kpd_ReadValueRange(file, section, &minimum, &maximum)) return;
  // The product is kept within 32 bits.
  int64_t scaledMin = static_cast<int64_t>(minimum) * row->Scale;
  // Widening before the multiplication keeps the product exact: 300000000 times 10 is 3000000000,
  // which 32 bits can't hold and which clamp then lowers to 2147483647.
  int64_t scaledMax = static_cast<int64_t>(maximum) * row->Scale;
  auto clamp = [](int64_t v) {
    return static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
  };
  row->Minimum = clamp(scaledMin);
  row->Maximum = clamp(scaledMax);
}

// Either output may be null when the caller wants one half. An unknown section returns FALSE and
// leaves both outputs untouched.
BOOL Ui_GetValueRange(LPCSTR section, int32_t* minimum, int32_t* maximum) {
  const Ui_ValueRange* row = FindRange(Ui_StartupStateOf(), section);
  if (!row) return FALSE;
  if (minimum) *minimum = row->Minimum;
  if (maximum) *maximum = row->Maximum;
  return TRUE;
}

int32_t UiKit_GetBindShiftFrontMin(void) {
  return RangeMin("BindShift_Front");
}
int32_t UiKit_GetBindShiftFrontMax(void) {
  return RangeMax("BindShift_Front");
}
int32_t UiKit_GetBindShiftBackMin(void) {
  return RangeMin("BindShift_Back");
}
int32_t UiKit_GetBindShiftBackMax(void) {
  return RangeMax("BindShift_Back");
}
int32_t UiKit_GetDivideFinishMin(void) {
  return RangeMin("DivideFinish");
}
int32_t UiKit_GetDivideFinishMax(void) {
  return RangeMax("DivideFinish");
}
int32_t UiKit_GetTABImageShiftMin(void) {
  return RangeMin("TABImageShift");
}
int32_t UiKit_GetTABImageShiftMax(void) {
  return RangeMax("TABImageShift");
}
int32_t UiKit_GetPBSpinWidthMin(void) {
  return RangeMin("PBSpinWidth");
}
int32_t UiKit_GetPBSpinWidthMax(void) {
  return RangeMax("PBSpinWidth");
}

// The name is pasted into the two function names and the section string is looked up at run time,
// so a misspelt section still compiles and yields 0.
#define UI_RANGE_GETTERS(name, section) \
  int32_t UiKit_Get##name##Min(void) {  \
    return RangeMin(section);           \
  }                                     \
  int32_t UiKit_Get##name##Max(void) {  \
    return RangeMax(section);           \
  }
UI_RANGE_GETTERS(ImgShiftMFPFrontH, "ImgShiftMFP_FrontH")
UI_RANGE_GETTERS(ImgShiftMFPFrontV, "ImgShiftMFP_FrontV")
UI_RANGE_GETTERS(ImgShiftMFPFrontI, "ImgShiftMFP_FrontI")
UI_RANGE_GETTERS(ImgShiftMFPFrontO, "ImgShiftMFP_FrontO")
UI_RANGE_GETTERS(ImgShiftMFPBackH, "ImgShiftMFP_BackH")
UI_RANGE_GETTERS(ImgShiftMFPBackV, "ImgShiftMFP_BackV")
UI_RANGE_GETTERS(ImgShiftMFPBackI, "ImgShiftMFP_BackI")
UI_RANGE_GETTERS(ImgShiftMFPBackO, "ImgShiftMFP_BackO")
#undef UI_RANGE_GETTERS
