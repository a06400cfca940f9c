// Header items of colour and quality: the colour mode, the colour matching
// of each kind of object (images, text, graphics), screens, edges, toner
// save and density, resolution, smoothing and the colour adjustments.
//
// Most colour groups follow the job's colour preset: for every colour mode
// but the custom one, the preset's rows name the row to write for a group.
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

#include "render/pjl/header_items.h"
#include "render/pjl/job_header.h"
#include "render/pjl/paper_rules.h"

namespace {

using namespace pjl_item;

// nColorMatch of the custom colour mode: the settings name the rows.
constexpr BYTE kCustomColor = 8;
// CopyProtect of a copy-protect pattern drawn by the driver.
constexpr int32_t kCopyProtectByDriver = 256;
// nMatchSettings: one setting for all objects, or one per kind of object.
constexpr BYTE kMatchAll = 0;
// The field can hold values beyond these two constants, and the handlers below do not treat them
// alike: ObjectWords, MatchBalance and ScreenSmooth write nothing for such a value, and
// QualityAdjustMode calls it simple.
constexpr BYTE kMatchEach = 1;

// ---- colour mode and basic quality ----

void SelectColor(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  BYTE mode = S(state).nColorMode;
  // Modes 2 and 3 have words of their own in SelectColorMfp, but here they fold into FullColor.
  // Mode 1 and values above 4 give GrayScale.
  WriteEither(pdev, state, mode == 0 || mode == 2 || mode == 3 || mode == 4, "FullColor",
              "GrayScale");
}

void SelectColorMfp(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  // The position in the list is the mode number, so the order must stay: mode 2 is 2Color, the
  // same value that TwoColors tests. Modes 0 and 4 share FullColor.
  WriteIndexed(pdev, state, S(state).nColorMode,
               {"FullColor", "GrayScale", "2Color", "ForcedFullColor", "FullColor"}, "GrayScale");
}

void TwoColors(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  // A second colour has meaning only in the two-colour mode, so in the other modes the group
  // leaves no row in the header.
  if (S(state).nColorMode != 2) return;
  // The list starts at 1 and BlackRed is the fallback, so a setting of 0 gives BlackRed and 2
  // gives BlackBlue.
  WriteIndexed(pdev, state, S(state).nSelectTwoColors,
               {"BlackGreen", "BlackBlue", "BlackCyan", "BlackMagenta", "BlackYellow"}, "BlackRed",
               1);
}

void ColorSetting(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  // Color_Custom stands at position 8 and must stay there, because kCustomColor is 8 and IsCustom
  // compares the same field with it. Inserting a word earlier in the list would part the row
  // written here from the path the colour groups take.
  WriteIndexed(pdev, state, S(state).nColorMatch,
               {"Color_Auto", "Color_Doc", "Color_Photo", "Color_Presen", "Color_DTP", "Color_Web",
                "Color_CAD", "Color_ICM", "Color_Custom", "Color_Disable"},
               nullptr);
}

void Resolution(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  int index = Pjl_FindResolutionIndex(state->Config, S(state).byResolution);
  // A negative index means that the configuration has no entry for the chosen resolution. The
  // group then writes nothing, and the index must not go on to the keyword lookup.
  if (index < 0) return;
  // The buffer is zeroed and one byte longer than a keyword, so a keyword that fills all
  // CFG_KEYWORD_SIZE bytes still ends in a zero after the copy.
  CHAR keyword[CFG_KEYWORD_SIZE + 1] = {};
  std::memcpy(keyword, Pjl_ResolutionKeyword(state->Config, index), CFG_KEYWORD_SIZE);
  WriteRow(pdev, state, keyword);
}

void ColorSeparation(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  WriteEither(pdev, state, S(state).bColorSeparation, "ColorSeparationON", "ColorSeparationOFF");
}

void TonerSave(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  const OEMDEV& s = S(state);
  // Toner save wins over draft print: with both set the row is TonerSaveON. TonerSaveOFF is
  // written only when both are clear.
  WriteRow(pdev, state,
           s.bTonerSave ? "TonerSaveON" : (s.bDraftPrint ? "DraftPrintON" : "TonerSaveOFF"));
}

void LowDensity(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  const OEMDEV& s = S(state);
  // Density gives way to toner save and draft print, the two states in which TonerSave writes an
  // ON row.
  if (s.bTonerSave || s.bDraftPrint) return;
  // The list starts at -5, so -5 is level 1, 0 is level 6 and 1 is level 7. Level 6 is also the
  // fallback, which makes a density outside the range behave like 0.
  WriteIndexed(pdev, state, s.nMonoDensity,
               {"LowDensityLevel1", "LowDensityLevel2", "LowDensityLevel3", "LowDensityLevel4",
                "LowDensityLevel5", "LowDensityLevel6", "LowDensityLevel7"},
               "LowDensityLevel6", -5);
}

void Thinning(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  const OEMDEV& s = S(state);
  // Off has its own row, and nThinning is not looked at then, so a level left over from earlier
  // use has no effect.
  if (!s.bThinning) {
    WriteRow(pdev, state, "ThinningOFF");
    return;
  }
  WriteIndexed(pdev, state, s.nThinning,
               {"ThinningLEVEL1", "ThinningLEVEL2", "ThinningLEVEL3", "ThinningLEVEL4"}, nullptr,
               1);
}

void ThinningArea(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  // The area needs thinning to be on and the model's own switch for it. Unlike Thinning, this
  // group has no row for the off state.
  if (!S(state).bThinning || !Switch(state, &Cfg_DeviceConfig::ThinningArea)) return;
  WriteIndexed(pdev, state, S(state).nThinningArea, {"ThinningArea_Text", "ThinningArea_All"},
               nullptr);
}

void Point4Character(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  WriteEither(pdev, state, S(state).bPoint4Char, "Point4CharacterON", "Point4CharacterOFF");
}

void DiminBarcode(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  WriteEither(pdev, state, S(state).bDiminBarcode, "DiminBarcodeON", "DiminBarcodeOFF");
}

void EdgeType(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  // Without the model's switch not even the off row, EdgeA, is written.
  if (!Switch(state, &Cfg_DeviceConfig::EdgeType_op)) return;
  if (!S(state).bEdgeType) {
    WriteRow(pdev, state, "EdgeA");
    return;
  }
  // With the setting on, type 1 gives EdgeC and 2 gives EdgeD; 0 or a larger value falls back to
  // EdgeB, not to the off row EdgeA.
  WriteIndexed(pdev, state, S(state).nEdgeType, {"EdgeC", "EdgeD"}, "EdgeB", 1);
}

void Smoothing(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  if (!S(state).bSmoothing) {
    WriteRow(pdev, state, "SmoothingOFF");
    return;
  }
  // SmoothingOFF is reached in two ways: by the flag above, or by a type outside 1 to 3 while the
  // flag is set.
  WriteIndexed(pdev, state, S(state).nSmoothing,
               {"SmoothingType1", "SmoothingType2", "SmoothingType3"}, "SmoothingOFF", 1);
}

void GlossyMode(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  // A model without the switch gets neither the ON nor the OFF row, whereas RectOutMode below
  // writes one of its rows without asking the configuration.
  if (!Switch(state, &Cfg_DeviceConfig::GlossyMode)) return;
  WriteEither(pdev, state, S(state).bGlossyMode, "GlossyModeON", "GlossyModeOFF");
}

void RectOutMode(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  WriteEither(pdev, state, S(state).bRectOutMode, "RectOutModeON", "RectOutModeOFF");
}

void QualityAdjustMode(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  WriteEither(pdev, state, S(state).ColorAdjustMFP.nMatchSettings == kMatchEach, "QAM_Detail",
              "QAM_Simple");
}

// ---- colour matching per kind of object ----

// The row the colour preset names for the group; nothing without preset
// rows or without a preset row for the group.
void ByPreset(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  const Rdr_ColorSettingItem* rows = state->ColorPresetRows;
  if (!rows) return;
  // The lookup result serves as an index without a check, so it must always name a row of the
  // table. An empty Name in that row is how a group without a preset shows.
  const Rdr_ColorSettingItem& row = rows[Pjl_FindColorPresetItem(rows, state->Group->Name)];
  if (!row.Name[0]) return;
  // Value is a fixed-size field that may be filled to its last byte. The extra zeroed byte ends
  // the string in that case.
  CHAR name[sizeof row.Value + 1] = {};
  std::memcpy(name, row.Value, sizeof row.Value);
  WriteRow(pdev, state, name);
}

bool IsCustom(const Pjl_HeaderState* state) {
  return S(state).nColorMatch == kCustomColor;
}

// A group of the custom colour mode: on / off by a setting.
template <auto field>
void CustomEither(Rdr_Pdev* pdev, const Pjl_HeaderState* state, const char* on, const char* off) {
  WriteEither(pdev, state, S(state).*field != 0, on, off);
}

// The rows of an object's colour record in the custom mode, by prefix.
enum class ObjectPart { Profile, ColorMatch, Gray, Halftone };
// One body serves the four groups of images, text and graphics alike. The colour record comes from
// object, while profile is a separate field of the settings that only the Profile part reads; the
// other parts take it just to share the signature.
template <OemDev_ObjectColor OEMDEV::*object, SHORT OEMDEV::*profile, ObjectPart part>
void ObjectColor(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  // Outside the custom mode the object's own record is ignored, and the group's name is the key
  // into the preset rows.
  if (!IsCustom(state)) {
    ByPreset(pdev, state);
    return;
  }
  // The group name's prefix ("Img", "Text", "Graph") names the rows.
  std::string name = state->Group->Name;
  // The group "Text_RGBGray" is cut to "Text", and the suffix "BandG" then makes the row
  // "Text_BandG". A new group must therefore start with the prefix its rows use, followed by an
  // underscore.
  std::string prefix = name.substr(0, name.find('_'));
  const OemDev_ObjectColor& color = S(state).*object;
  auto row = [&](const char* suffix) { return prefix + "_" + suffix; };
  switch (part) {
    case ObjectPart::Profile:
      WriteRow(pdev, state, row(S(state).*profile ? "sRGB" : "DeviceRGB").c_str());
      break;
    case ObjectPart::ColorMatch:
      WriteRow(pdev, state, row(color.nColorChg ? "Photographic" : "Vivid").c_str());
      break;
    case ObjectPart::Gray: {
      const char* words[] = {"4Color", "BandG"};
      // 0 gives 4Color and 1 gives BandG. The comparison with 2 keeps larger values out of the
      // two-word array and sends them to BlackOnly.
      WriteRow(pdev, state, row(color.nMkBlack < 2 ? words[color.nMkBlack] : "BlackOnly").c_str());
      break;
    }
    // This branch is Halftone. It uses the same scheme: nScreen 0 is UltraDetail, 1 is Detail, and
    // larger values are Smooth.
    default: {
      const char* words[] = {"UltraDetail", "Detail"};
      WriteRow(pdev, state, row(color.nScreen < 2 ? words[color.nScreen] : "Smooth").c_str());
      break;
    }
  }
}

// The driver draws a copy-protect pattern: the image colour is fixed for it.
bool IsDriverCopyProtect(const Pjl_HeaderState* state) {
  // Three model switches and one job setting must agree. If one of them fails, the image groups
  // take the ordinary custom or preset path.
  return Switch(state, &Cfg_DeviceConfig::CopyProtect) == kCopyProtectByDriver &&
         Switch(state, &Cfg_DeviceConfig::CopyProtect_Driver) &&
         Switch(state, &Cfg_DeviceConfig::CopyProtect_DlgType) == 1 && S(state).bCopyProtect;
}

void ImgRgbColorMatch(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  // The test stands before ObjectColor so that the pattern overrides both the custom settings and
  // the preset. nCPE_CP_Color decides which image group is fixed: any value but 1 fixes the colour
  // match here, while 1 leaves it alone and fixes the gray row in ImgRgbGray.
  if (IsDriverCopyProtect(state) && S(state).nCPE_CP_Color != 1) {
    WriteRow(pdev, state, "Img_Vivid");
    return;
  }
  ObjectColor<&OEMDEV::ColorImage, &OEMDEV::nImageRGBColor, ObjectPart::ColorMatch>(pdev, state);
}

void ImgRgbGray(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  // This is the counterpart of the test in ImgRgbColorMatch with the comparison reversed, so a job
  // with a driver pattern has exactly one of the two groups overridden. Change both conditions
  // together.
  if (IsDriverCopyProtect(state) && S(state).nCPE_CP_Color == 1) {
    WriteRow(pdev, state, "Img_BandG");
    return;
  }
  ObjectColor<&OEMDEV::ColorImage, &OEMDEV::nImageRGBColor, ObjectPart::Gray>(pdev, state);
}

void Graphics(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  // Only the custom mode lets the user choose whether graphics follow the image or the text
  // settings; otherwise the preset decides.
  if (!IsCustom(state)) return ByPreset(pdev, state);
  WriteEither(pdev, state, S(state).nColorGraphics, "Graph_MatchImage", "Graph_MatchText");
}

void HpProfile(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  if (!IsCustom(state)) return ByPreset(pdev, state);
  // The profile here comes from nCommonRGBColor, not from the per-object profile fields that
  // ObjectColor reads.
  WriteEither(pdev, state, S(state).nCommonRGBColor, "HPProfile_sRGB", "HPProfile_None");
}

// Edge enhancement: by the setting in the custom mode, else by the preset;
// without preset rows, on with toner save (text and graphics only).
template <BYTE OEMDEV::*enhance, bool followsTonerSave>
void Edge(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  std::string prefix = state->Group->Name;
  prefix = prefix.substr(0, prefix.find('_'));
  std::string on = prefix + "_EdgeON", off = prefix + "_EdgeOFF";
  // The order of the three cases matters: the custom mode must be tested first, because the user's
  // setting has to win even when preset rows are loaded.
  if (IsCustom(state)) {
    WriteEither(pdev, state, S(state).*enhance, on.c_str(), off.c_str());
  } else if (state->ColorPresetRows) {
    ByPreset(pdev, state);
  } else {
    // For Img_Edge followsTonerSave is false, so images get the OFF row here whatever the toner
    // save setting is. Text_Edge and Graph_Edge get ON with toner save.
    WriteEither(pdev, state, followsTonerSave && S(state).bTonerSave, on.c_str(), off.c_str());
  }
}

// ---- colour adjustment ----

const OemDev_ColorAdjustMFP& Adjust(const Pjl_HeaderState* state) {
  return S(state).ColorAdjustMFP;
}

void MatchBalance(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  // These rows belong to separate settings per object, so with one setting for all the group stays
  // out of the header.
  if (Adjust(state).nMatchSettings != kMatchEach) return;
  int8_t value = Adjust(state).EachEtc.nMatchBalance;
  // Only 1 and 3 are told apart. The remaining values, 0 and 2 among them, give the text row.
  WriteRow(pdev, state,
           value == 1 ? "Each_MB_Auto" : (value == 3 ? "Each_MB_Photo" : "Each_MB_Text"));
}

void ScreenSmooth(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  if (Adjust(state).nMatchSettings != kMatchEach) return;
  int8_t value = Adjust(state).EachEtc.nScreenSmooth;
  // The values are read as in MatchBalance: 1 is auto, 3 is photo, anything else is text.
  WriteRow(pdev, state,
           value == 1 ? "Each_SS_Auto" : (value == 3 ? "Each_SS_Photo" : "Each_SS_Text"));
}

// The group's row R, or its three per-object rows R + "Text", "Photo",
// "Graph".
void PerObjectRows(Rdr_Pdev* pdev, const Pjl_HeaderState* state, bool perObject) {
  std::string base = state->Group->Name;
  if (!perObject) {
    WriteRow(pdev, state, base.c_str());
    return;
  }
  // For the group "ColAdj_Contrast" this writes ColAdj_ContrastText, ColAdj_ContrastPhoto and
  // ColAdj_ContrastGraph, in that order.
  for (const char* suffix : {"Text", "Photo", "Graph"})
    WriteRow(pdev, state, (base + suffix).c_str());
}

// Brightness, contrast and saturation: per object for any per-object
// setting.
void MatchValue(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  PerObjectRows(pdev, state, Adjust(state).nMatchSettings != kMatchAll);
}
// Cyan, magenta, yellow and black: per object only for separate settings.
void BalanceValue(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  // The test is narrower than the one in MatchValue. With nMatchSettings at 2, ColAdj_Cyan writes
  // its single row while ColAdj_Contrast writes three.
  PerObjectRows(pdev, state, Adjust(state).nMatchSettings == kMatchEach);
}

// A word by value: values 1, 2, ... name the words in order, any other the
// fallback.
std::string Word(int value, std::initializer_list<const char*> words, const char* fallback) {
  // The lower bound is tested first, so a negative value never reaches the conversion to size_t,
  // where it would become huge. With the PureBlack words, 2 gives OT_PureBlack_ON, and 0 or 3
  // gives OT_Auto.
  return value >= 1 && static_cast<size_t>(value) <= words.size() ? words.begin()[value - 1]
                                                                  : fallback;
}

// The per-object rows of a word read from each object's record, with the
// suffixes "1" (text), "2" (photo), "3" (graphics); or, for one setting for
// all, the word of the common record without suffix.
template <typename Read>
void ObjectWords(Rdr_Pdev* pdev, const Pjl_HeaderState* state, Read read,
                 std::initializer_list<const char*> words, const char* fallback,
                 bool withText = true) {
  const OemDev_ColorAdjustMFP& adjust = Adjust(state);
  if (adjust.nMatchSettings == kMatchAll) {
    // A null set tells the reader to take the common record, so each reader passed in must test
    // the pointer before using it.
    WriteRow(pdev, state, Word(read(adjust, nullptr), words, fallback).c_str());
  } else if (adjust.nMatchSettings == kMatchEach) {
    // The order of this array fixes the suffixes, as each row's number is its index plus one.
    // Reordering it would send one object's word under another's number.
    const OemDev_ColorAdjustSet* sets[] = {&adjust.EachText, &adjust.EachPhoto,
                                           &adjust.EachEtcType2};
    // Leaving out the text starts the loop at 1 but does not renumber the rest: photo keeps "2"
    // and graphics "3". A photo smoothing of 2 becomes OT_SmoothDark2.
    for (int i = withText ? 0 : 1; i < 3; ++i)
      WriteRow(pdev, state,
               (Word(read(adjust, sets[i]), words, fallback) + std::to_string(i + 1)).c_str());
  }
}

void ColorMatchType(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  ObjectWords(
      pdev, state,
      [](const OemDev_ColorAdjustMFP& all, const OemDev_ColorAdjustSet* set) {
        return set ? set->Match.nType : all.MatchAll.nType;
      },
      {"CM_TypeVivid", "CM_TypePhoto", "CM_TypeColor"}, "CM_TypeAuto");
}

void PureBlack(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  ObjectWords(
      pdev, state,
      [](const OemDev_ColorAdjustMFP& all, const OemDev_ColorAdjustSet* set) {
        return set ? set->Others.nPureBlack : all.OthersAll.nPureBlack;
      },
      {"OT_PureBlack_OFF", "OT_PureBlack_ON"}, "OT_Auto");
}

void Screen(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  ObjectWords(
      pdev, state,
      [](const OemDev_ColorAdjustMFP& all, const OemDev_ColorAdjustSet* set) {
        return set ? set->Others.nScreen : all.OthersAll.nScreen;
      },
      {"OT_ScreenGrad", "OT_ScreenReso", "OT_ScreenHiRes"}, "OT_ScreenAuto");
}

// Smoothing has no text row; per object only when the model adjusts it.
void SmoothingAdjust(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  // The model's switch is asked only for separate settings. With one setting for all, the single
  // smoothing row is written whatever the switch says.
  if (Adjust(state).nMatchSettings == kMatchEach &&
      Switch(state, &Cfg_DeviceConfig::ColAdj_Smoothing) != 1)
    return;
  ObjectWords(
      pdev, state,
      [](const OemDev_ColorAdjustMFP& all, const OemDev_ColorAdjustSet* set) {
        return set ? set->Others.nSmoothing : all.OthersAll.nSmoothing;
      },
      {"OT_Smooth_OFF", "OT_SmoothDark", "OT_SmoothMedium", "OT_SmoothLight"}, "OT_SmoothAuto",
      false);
}

// The colour-adjust groups in two tables of names and handlers, each
// ending with an empty name.
struct AdjustHandler {
  // The name is stored in the entry itself, at most 31 characters and a zero. The end of a table
  // is thus an empty string, not a null pointer.
  char Name[32];
  Pjl_HeaderItemHandler Handler;
};
// The array is a template argument of AdjustDispatch and must keep static storage.
const AdjustHandler kAdjustTableA[] = {
    {"ColAdj_Brightness", MatchValue},
    {"ColAdj_Contrast", MatchValue},
    {"", nullptr},
};
const AdjustHandler kAdjustTableB[] = {
    {"ColAdj_Saturation", MatchValue},     {"ColAdj_Cyan", BalanceValue},
    {"ColAdj_Magenta", BalanceValue},      {"ColAdj_Yellow", BalanceValue},
    {"ColAdj_Black", BalanceValue},        {"ColAdj_ColorMatchType", ColorMatchType},
    {"ColAdj_PureBlack", PureBlack},       {"ColAdj_Screen", Screen},
    {"ColAdj_Smoothing", SmoothingAdjust}, {"", nullptr},
};

// This is a second lookup by group name, after the one that chose the item. A colour-adjust group
// sent through here must stand both in kQualityItems and in the table named there; if the second
// entry is missing, the group silently writes nothing.
template <const AdjustHandler* table>
void AdjustDispatch(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  for (const AdjustHandler* entry = table; entry->Name[0]; ++entry)
    if (std::strcmp(entry->Name, state->Group->Name) == 0) {
      entry->Handler(pdev, state);
      return;
    }
}

// Several handlers are shared and read the group's name to build their rows, so the names here are
// more than lookup keys. The table ends with a null name, unlike the two adjust tables.
const Pjl_HeaderItem kQualityItems[] = {
    {"SelectColor", SelectColor},
    {"SelectColorMFP", SelectColorMfp},
    {"TwoColors", TwoColors},
    {"ColorSetting", ColorSetting},
    {"Resolution", Resolution},
    {"ColorSeparation", ColorSeparation},
    {"TonerSave", TonerSave},
    {"LowDensity", LowDensity},
    {"Thinning", Thinning},
    {"ThinningArea", ThinningArea},
    {"Point4Character", Point4Character},
    {"DiminBarcode", DiminBarcode},
    {"EdgeType_op", EdgeType},
    {"Smoothing", Smoothing},
    {"GlossyMode", GlossyMode},
    {"RectOutMode", RectOutMode},
    {"QualityAdjustMode", QualityAdjustMode},
    {"Img_RGBProf", ObjectColor<&OEMDEV::ColorImage, &OEMDEV::nImageRGBColor, ObjectPart::Profile>},
    {"Img_RGBColorMatch", ImgRgbColorMatch},
    {"Img_RGBGray", ImgRgbGray},
    {"Img_Halftone",
     ObjectColor<&OEMDEV::ColorImage, &OEMDEV::nImageRGBColor, ObjectPart::Halftone>},
    {"Text_RGBProf", ObjectColor<&OEMDEV::ColorChar, &OEMDEV::nCharRGBColor, ObjectPart::Profile>},
    {"Text_RGBColorMatch",
     ObjectColor<&OEMDEV::ColorChar, &OEMDEV::nCharRGBColor, ObjectPart::ColorMatch>},
    {"Text_RGBGray", ObjectColor<&OEMDEV::ColorChar, &OEMDEV::nCharRGBColor, ObjectPart::Gray>},
    {"Text_Halftone",
     ObjectColor<&OEMDEV::ColorChar, &OEMDEV::nCharRGBColor, ObjectPart::Halftone>},
    {"Graphics", Graphics},
    {"Graph_RGBProf",
     ObjectColor<&OEMDEV::ColorGraphics, &OEMDEV::nGraphicsRGBColor, ObjectPart::Profile>},
    {"Graph_RGBColorMatch",
     ObjectColor<&OEMDEV::ColorGraphics, &OEMDEV::nGraphicsRGBColor, ObjectPart::ColorMatch>},
    {"Graph_RGBGray",
     ObjectColor<&OEMDEV::ColorGraphics, &OEMDEV::nGraphicsRGBColor, ObjectPart::Gray>},
    {"Graph_Halftone",
     ObjectColor<&OEMDEV::ColorGraphics, &OEMDEV::nGraphicsRGBColor, ObjectPart::Halftone>},
    {"HPProfile", HpProfile},
    {"Img_Edge", Edge<&OEMDEV::bImageEdgeEnhance, false>},
    {"Text_Edge", Edge<&OEMDEV::bCharEdgeEnhance, true>},
    {"Graph_Edge", Edge<&OEMDEV::bGraphEdgeEnhance, true>},
    {"ColAdj_MatchBalance", MatchBalance},
    {"ColAdj_ScreenSmooth", ScreenSmooth},
    {"ColAdj_Brightness", AdjustDispatch<kAdjustTableA>},
    {"ColAdj_Contrast", AdjustDispatch<kAdjustTableA>},
    {"ColAdj_Saturation", AdjustDispatch<kAdjustTableB>},
    {"ColAdj_Cyan", AdjustDispatch<kAdjustTableB>},
    {"ColAdj_Magenta", AdjustDispatch<kAdjustTableB>},
    {"ColAdj_Yellow", AdjustDispatch<kAdjustTableB>},
    {"ColAdj_Black", AdjustDispatch<kAdjustTableB>},
    {"ColAdj_ColorMatchType", AdjustDispatch<kAdjustTableB>},
    {"ColAdj_PureBlack", AdjustDispatch<kAdjustTableB>},
    {"ColAdj_Screen", AdjustDispatch<kAdjustTableB>},
    {"ColAdj_Smoothing", AdjustDispatch<kAdjustTableB>},
    {nullptr, nullptr},
};

}  // namespace

// The table is static, so the caller must not free it. No count is returned; the null name is the
// only mark of its end.
const Pjl_HeaderItem* Pjl_GetQualityItems(void) {
  return kQualityItems;
}
