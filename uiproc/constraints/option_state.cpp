/*
 * Connects the items of the option table to the memory that holds their values.
 * Cst_LoadOptionStateFor clears the old bindings and then takes each item through a series of
 * steps that may store a field pointer and a width code; a later step replaces an earlier one, so
 * their order decides the result. Cst_ReadItemValue and Cst_WriteItemValue use the width code to
 * move a value between a field and an int32_t. The pointers lead into the caller's blocks and last
 * only as long as those do. Fixed offsets are checked against the record layouts at compile time.
 */
#include "uiproc/constraints/option_state.h"

#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <utility>

#include "common/custom_paper.h"
#include "common/kpd_reader.h"
#include "platform/win_user.h"
#include "uiproc/constraints/popup_inputs.h"
#include "uiproc/framework/device_lib_binding.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/settings_normalizers.h"

namespace {

// Bytes behind a width code: 4 and 9 take one, 5 and 6 take two, the rest of 1 to 10 take four,
// and other codes give 0. It is constexpr so that the layout checks below can use it.
constexpr size_t WidthOf(int code) {
  return code == 4 || code == 9 ? 1 : code == 5 || code == 6 ? 2 : code >= 1 && code <= 10 ? 4 : 0;
}

#define MEMBER_BYTES(record, member) sizeof(std::declval<record&>().member)

// Every binding is checked against the record's layout when the library is
// compiled: the offset the rules were written against must be the field's
// offset, and the width code must read exactly the field.
#define CST_BIND(keyword, member, offset, code)                            \
  static_assert(offsetof(OEMDEV, member) == (offset), #keyword " offset"); \
  static_assert(MEMBER_BYTES(OEMDEV, member) == WidthOf(code), #keyword " width");
// For these fields only the offset is checked, because the code does not have to cover the whole
// member.
#define CST_BIND_TEXT_HEAD(keyword, member, offset, code) \
  static_assert(offsetof(OEMDEV, member) == (offset), #keyword " offset");
#include "uiproc/constraints/oemdev_bindings.inc"
#undef CST_BIND
#undef CST_BIND_TEXT_HEAD

// The same include file is expanded a second time, now into table rows. The order of its lines
// becomes the table order, which matters because FindChainBinding takes the last match.
#define CST_BIND(keyword, member, offset, code) {#keyword, offset, code, false},
#define CST_BIND_TEXT_HEAD(keyword, member, offset, code) {#keyword, offset, code, true},
const Cst_FieldBinding kSettingsBindings[] = {
#include "uiproc/constraints/oemdev_bindings.inc"
};
#undef CST_BIND
#undef CST_BIND_TEXT_HEAD

#define CST_DEVICE_BIND(keyword, member, offset, code)                                      \
  static_assert(offsetof(DMode_DeviceOptionBlock, member) == (offset), #keyword " offset"); \
  static_assert(MEMBER_BYTES(DMode_DeviceOptionBlock, member) == WidthOf(code), #keyword    \
                " widt"                                                                     \
                "h");
// Each line gives keyword, member, byte offset and width code. The list is expanded twice, into
// layout checks and into kDeviceBindings, so the checked and the used offsets cannot drift apart.
// EncryptionKey, for example, is a two-byte field (code 5) at 6768.
#define CST_DEVICE_BINDINGS(BIND)                            \
  BIND(EncryptionKey, nEncryptionKey, 6768, 5)               \
  BIND(Lanternix, byWebConnect, 6846, 4)                     \
  BIND(AutoAcquisition, nAutoAcquisition, 6848, 5)           \
  BIND(DestCustomize, byFixedAddress, 6850, 4)               \
  BIND(EMFSpool, nEMFSpool, 7240, 5)                         \
  BIND(DisplayConstMsg, nShowConstraintMsg, 7242, 5)         \
  BIND(UseServerForm, nUseServerForms, 7244, 5)              \
  BIND(FirstSheetAll, nFirstSheetAll, 7246, 5)               \
  BIND(HardSecurityMode, nHardSecurity, 7248, 5)             \
  BIND(VerifyAuthentic, nVerifyAuthentic, 7250, 5)           \
  BIND(PopupAuthenticDlg, nPopupAuthenticDlg, 7252, 5)       \
  BIND(ConfirmFaxNumber, nConfirmFaxNumber, 7254, 5)         \
  BIND(FixSecurePrint, nFixSecurePrint, 7256, 5)             \
  BIND(PopupUserSettingDlg, nPopupUserSettingDlg, 7258, 5)   \
  BIND(OutputMethodPreserve, nPreserveOutputMethod, 7260, 5) \
  BIND(MediaType_WeightUnitDev, nWeightUnit, 7296, 4)        \
  BIND(Overlay_Shared, nSharedForm, 7298, 5)
CST_DEVICE_BINDINGS(CST_DEVICE_BIND)
#undef CST_DEVICE_BIND
#define CST_DEVICE_ROW(keyword, member, offset, code) {#keyword, offset, code, false},
const Cst_FieldBinding kDeviceBindings[] = {CST_DEVICE_BINDINGS(CST_DEVICE_ROW)};
#undef CST_DEVICE_ROW

// Fields of the conditional groups, as the rules know them.
static_assert(offsetof(OEMDEV, nMediaType) == 130 && offsetof(OEMDEV, byDocWeightUnit) == 134);
static_assert(offsetof(OEMDEV, PTInfoAuto.nPaperType2) == 171 &&
              offsetof(OEMDEV, PTInfoAuto.nPaperPrePunched) == 179);
// Records are 45 bytes long, so nPaperType2 of tray record 1 lies at 216 + 45 = 261. Odd offsets
// like this are why values wider than a byte are copied with memcpy when read or written.
static_assert(offsetof(OEMDEV, PTInfoEach[0].nPaperType2) == 216 &&
              sizeof(OemDev_PaperTypeInfo) == 45);
static_assert(offsetof(OEMDEV, nBinding) == 3169 && offsetof(OEMDEV, byBindingUnit) == 3171);
static_assert(offsetof(OEMDEV, nBindingUp) == 3172 && offsetof(OEMDEV, nBindingDown_Inch) == 3178);
static_assert(offsetof(OEMDEV, byImageShiftUnit) == 3182 &&
              offsetof(OEMDEV, ImgShiftFronSide.nX) == 3186 &&
              offsetof(OEMDEV, ImgShiftBackSide.nOffset_Inch) == 3225);
// MatchAll, EachText and EachPhoto start 11 bytes apart, which leaves room for the block offsets 0
// to 9 that BindColour adds.
static_assert(offsetof(OEMDEV, ColorAdjustMFP.nMatchSettings) == 5515 &&
              offsetof(OEMDEV, ColorAdjustMFP.MatchAll) == 5517 &&
              offsetof(OEMDEV, ColorAdjustMFP.EachText) == 5528 &&
              offsetof(OEMDEV, ColorAdjustMFP.EachPhoto) == 5539 &&
              offsetof(OEMDEV, ColorAdjustMFP.EachEtcType2) == 5552);
static_assert(offsetof(OEMDEV, nMonoDensity) == 5563 && offsetof(OEMDEV, nMonoBrightness) == 5564 &&
              offsetof(OEMDEV, nMonoContrast) == 5565);
static_assert(offsetof(OEMDEV, bNumbering) == 4244 &&
              offsetof(OEMDEV, DateTimePageNo.bNumbering) == 4418);
// The second and third record start 268 bytes apart, so the media offsets below, up to 266 for a
// one-byte field, stay inside a record.
static_assert(offsetof(OEMDEV, TrayEntryNameSetInfo.InTaryEntryName) == 9678 &&
              offsetof(OEMDEV, TrayEntryNameSetInfo.FCTaryEntryName) == 10214 &&
              offsetof(OEMDEV, TrayEntryNameSetInfo.BCTaryEntryName) == 10482);

// The entry paper records of the three places, their media fields.
constexpr size_t kEntryMediaType = 260, kEntryMediaWeight = 262, kEntryPrePunched = 266;

// The device library's lookup: it takes a feature name, returns the field's address and writes the
// width code through the last parameter.
typedef void* (*FeatureNameValuePtrProc)(LPCSTR feature, OEMDEV* settings,
                                         DMode_DeviceOptionBlock* deviceSettings,
                                         int32_t* widthCode);

// Pointer and code are replaced together, because the code describes how to read that very field.
// Only the address is kept, so the field must outlive its use through the item.
void Bind(Cst_Item& item, void* field, int32_t code) {
  item.Setting = field;
  item.WidthCode = code;
}

bool Is(const Cst_Item& item, LPCSTR keyword) {
  return Cst_ItemFeatureIsA(&item, keyword);
}

BYTE* At(OEMDEV* settings, size_t offset) {
  return reinterpret_cast<BYTE*>(settings) + offset;
}

// Which chain binding an item takes (the last match), remembered by the
// item's position with the feature name it had: every check binds every
// item, and the names change only when the BindingEdge item is renamed.
struct ChainMemo {
  // The name for which Binding was found; a different name in the item makes the row stale.
  WCHAR Feature[CST_KEYWORD_CHARS];
  int32_t Binding;  // -1 none
};
// Items at higher positions still get their binding, but it is searched for on each call.
constexpr size_t kChainMemoRows = 4096;
// kChainMemoRows rows, Binding -2 until found; freed with the library.
std::unique_ptr<ChainMemo[]> g_chainMemo;

// Runs through the whole table without stopping at a match, so that the last match wins. An early
// exit would change which field an item gets when several keywords fit.
int32_t FindChainBinding(const Cst_Item& item) {
  int32_t found = -1;
  for (size_t b = 0; b < std::size(kSettingsBindings); ++b)
    if (Is(item, kSettingsBindings[b].Keyword)) found = static_cast<int32_t>(b);
  return found;
}

// Returns an index into kSettingsBindings or -1. Here -1 is a remembered "no match", while -2
// marks a row not looked up yet; mixing them up would repeat the search for unbound items. If the
// memo cannot be allocated, the search runs directly with the same result.
int32_t ChainBinding(size_t position, const Cst_Item& item) {
  if (!g_chainMemo) {
    g_chainMemo.reset(new (std::nothrow) ChainMemo[kChainMemoRows]);
    if (!g_chainMemo) return FindChainBinding(item);
    for (size_t i = 0; i < kChainMemoRows; ++i) g_chainMemo[i].Binding = -2;
  }
  if (position >= kChainMemoRows) return FindChainBinding(item);
  ChainMemo& memo = g_chainMemo[position];
  // The test for -2 comes first because Feature is not set until a row has been filled. The whole
  // name array is compared, so a renamed item is looked up again.
  if (memo.Binding == -2 || std::memcmp(memo.Feature, item.Feature, sizeof memo.Feature) != 0) {
    std::memcpy(memo.Feature, item.Feature, sizeof memo.Feature);
    memo.Binding = FindChainBinding(item);
  }
  return memo.Binding;
}

// Without a match the item keeps its cleared binding, and a later step may still fill it.
void BindChain(size_t position, Cst_Item& item, OEMDEV* settings) {
  const int32_t b = ChainBinding(position, item);
  if (b >= 0) Bind(item, At(settings, kSettingsBindings[b].Offset), kSettingsBindings[b].WidthCode);
}

// Binds the paper items. Without media detail, items named per tray go to the record with that
// tray's key. With it, one paper record is chosen and the media items share it. Two later blocks
// can replace these bindings: the entry paper record for three particular controls, and the
// document's weight unit.
void BindMedia(const Cfg_DeviceConfig* config, Cst_Item& item, OEMDEV* s, int32_t changed,
               const Ui_PageState* state) {
  const bool detail = config && config->MediaTypeDetail;
  if (!detail) {
    if (Is(item, "MediaType")) Bind(item, &s->nMediaType, CST_WIDTH_S16);
    static const struct {
      const char* tray;
      const char* feature;
    } trays[] = {{"InTray1", "MediaType_Tray1"}, {"InTray2", "MediaType_Tray2"},
                 {"InTray3", "MediaType_Tray3"}, {"InTray4", "MediaType_Tray4"},
                 {"InTrayLCT", "MediaType_LCT"}, {"InTrayManual", "MediaType_Manual"}};
    for (OemDev_PaperTypeInfo& record : s->PTInfoEach) {
      // One byte longer than szKey, so the copy is terminated even if the key fills its array.
      CHAR key[sizeof record.szKey + 1] = {};
      std::memcpy(key, record.szKey, sizeof record.szKey);
      // Records are matched by key and not by position, so the trays may stand in any order in
      // PTInfoEach.
      for (const auto& t : trays)
        if (std::strcmp(key, t.tray) == 0 && Is(item, t.feature))
          Bind(item, &record.nPaperType2, CST_WIDTH_S16);
    }
  } else {
    // The open tray editor tells which paper is edited; the page state's
    // flag of the Default Paper Setting popup stands for the automatic
    // tray only while no editor says which.
    const int editor = Cst_TrayPopupMode();
    // Any one of three conditions selects the automatic record. An editor for one tray switches
    // off the page-state flag but not the last test, so a default source equal to the automatic
    // tray still selects PTInfoAuto.
    const bool automatic =
        editor == POP_TRAY_POPUP_AUTO_TRAY ||
        (editor != POP_TRAY_POPUP_ONE_TRAY && state && state->bDefaultPaperPopup) ||
        s->nDefaultSource == Cst_AutoTrayId(config);
    OemDev_PaperTypeInfo* record = nullptr;
    if (automatic) {
      record = &s->PTInfoAuto;
    } else {
      // A source that is no known tray leaves record null. The media items then keep what
      // BindChain gave them, though their ControlId is still set below.
      const int t = Cst_InTrayOrdinal(config, s->nDefaultSource);
      if (t >= 0 && t < OEMDEV_TRAY_PAPER_TYPES) record = &s->PTInfoEach[t];
    }
    const bool unitPerDocument = config->MediaType_WeightUnit != 1;
    if (Is(item, "MediaType")) {
      if (record) Bind(item, &record->nPaperType2, CST_WIDTH_S16);
      item.ControlId = 1003;
    } else if (Is(item, "MediaWeight")) {
      if (record) Bind(item, &record->nPaperWeight, CST_WIDTH_S16);
      item.ControlId = 1086;
    } else if (Is(item, "MediaType_WeightUnitDoc")) {
      if (record && (automatic || unitPerDocument))
        Bind(item, &record->nPaperWeightUnit, CST_WIDTH_S16);
      item.ControlId = 3253;
    } else if (Is(item, "MediaColor")) {
      if (record) Bind(item, &record->nPaperColor, CST_WIDTH_S16);
    } else if (Is(item, "MediaPrePunched")) {
      if (record) Bind(item, &record->nPaperPrePunched, CST_WIDTH_U8);
      item.ControlId = 1094;
    }
  }
  // While one of these three controls is the changed one, the media items look at its own entry
  // record instead of the tray's.
  if (config && config->EntryPaperName && (changed == 3014 || changed == 3020 || changed == 3023)) {
    const size_t offset = changed == 3014 ? offsetof(OEMDEV, TrayEntryNameSetInfo.InTaryEntryName)
                          : changed == 3020
                              ? offsetof(OEMDEV, TrayEntryNameSetInfo.FCTaryEntryName)
                              : offsetof(OEMDEV, TrayEntryNameSetInfo.BCTaryEntryName);
    SHORT first = 0;
    std::memcpy(&first, At(s, offset), sizeof first);
    // A zero in the record's first two bytes leaves the tray bindings in place. Otherwise, for
    // control 3020, the media type is read at 10214 + 260 = 10474.
    if (first != 0) {
      if (Is(item, "MediaType")) {
        Bind(item, At(s, offset + kEntryMediaType), CST_WIDTH_S16);
        item.ControlId = changed;
      } else if (Is(item, "MediaWeight")) {
        Bind(item, At(s, offset + kEntryMediaWeight), CST_WIDTH_S16);
        item.ControlId = changed;
      } else if (Is(item, "MediaPrePunched")) {
        Bind(item, At(s, offset + kEntryPrePunched), CST_WIDTH_U8);
        item.ControlId = changed;
      }
    }
  }
  // Has to stay last: with this configuration value the document's own unit byte replaces a
  // binding to the tray record, and the width changes from two bytes to one.
  if (config && config->MediaType_WeightUnit == 1 && Is(item, "MediaType_WeightUnitDoc"))
    Bind(item, &s->byDocWeightUnit, CST_WIDTH_U8);
}

// Millimetre and inch values are separate fields, and the unit byte picks which set the items see.
// Binding shift and image shift have their own unit bytes, so one can be in inches while the other
// is in millimetres.
void BindShifts(Cst_Item& item, OEMDEV* s) {
  const bool bindMm = s->byBindingUnit == 0;
  if (Is(item, "BindShift_Front"))
    Bind(item, bindMm ? &s->nBindingUp : &s->nBindingUp_Inch, CST_WIDTH_S16);
  if (Is(item, "BindShift_Back"))
    Bind(item, bindMm ? &s->nBindingDown : &s->nBindingDown_Inch, CST_WIDTH_S16);
  const bool mm = s->byImageShiftUnit == 0;
  const struct {
    const char* prefix;
    OemDev_ImageShift* side;
  } sides[] = {{"ImgShiftMFP_Front", &s->ImgShiftFronSide},
               {"ImgShiftMFP_Back", &s->ImgShiftBackSide}};
  for (const auto& side : sides) {
    OemDev_ImageShift* x = side.side;
    // The suffix completes the feature name: "ImgShiftMFP_Front" and "H" give
    // "ImgShiftMFP_FrontH", bound to nX or nX_Inch of the front side.
    const std::pair<const char*, SHORT*> fields[] = {{"H", mm ? &x->nX : &x->nX_Inch},
                                                     {"V", mm ? &x->nY : &x->nY_Inch},
                                                     {"I", mm ? &x->nInterval : &x->nInterval_Inch},
                                                     {"O", mm ? &x->nOffset : &x->nOffset_Inch}};
    for (const auto& f : fields) {
      CHAR name[CST_KEYWORD_BYTES] = {};
      std::strcat(std::strcpy(name, side.prefix), f.first);
      if (Is(item, name)) Bind(item, f.second, CST_WIDTH_S16);
    }
  }
}

// Binds the colour items to the block for the object type being set. Unless nMatchSettings is 1,
// the shared MatchAll block is used whatever the type. Type 2 has a block of its own only when
// Dlg_ColorAdjust is 2; otherwise it falls back to the text block.
void BindColour(const Cfg_DeviceConfig* config, Cst_Item& item, OEMDEV* s) {
  OemDev_ColorAdjustMFP& c = s->ColorAdjustMFP;
  OemDev_ColorAdjustSet* block = &c.EachText;
  if (c.nMatchSettings != 1)
    block = reinterpret_cast<OemDev_ColorAdjustSet*>(&c.MatchAll);
  else if (c.nMatchType == 1)
    block = &c.EachPhoto;
  else if (c.nMatchType == 2 && config && config->Dlg_ColorAdjust == 2)
    block = reinterpret_cast<OemDev_ColorAdjustSet*>(&c.EachEtcType2);
  // The blocks have different types, so fields are reached by byte offset. This relies on the
  // first ten bytes having the same meaning in each block. With nMatchSettings 1 and nMatchType 1,
  // ColAdj_Cyan lies at 5539 + 4 = 5543.
  BYTE* b = reinterpret_cast<BYTE*>(block);
  static const struct {
    const char* feature;
    size_t offset;
    int32_t code;
  } fields[] = {{"ColAdj_ColorMatchType", 0, CST_WIDTH_U8}, {"ColAdj_Brightness", 1, CST_WIDTH_S8},
                {"ColAdj_Contrast", 2, CST_WIDTH_S8},       {"ColAdj_Saturation", 3, CST_WIDTH_S8},
                {"ColAdj_Cyan", 4, CST_WIDTH_S8},           {"ColAdj_Magenta", 5, CST_WIDTH_S8},
                {"ColAdj_Yellow", 6, CST_WIDTH_S8},         {"ColAdj_Black", 7, CST_WIDTH_S8},
                {"ColAdj_PureBlack", 8, CST_WIDTH_U8},      {"ColAdj_Screen", 9, CST_WIDTH_U8}};
  for (const auto& f : fields)
    if (Is(item, f.feature)) Bind(item, b + f.offset, f.code);
  if (Is(item, "Dnst_Density")) Bind(item, &s->nMonoDensity, CST_WIDTH_S8);
  // The profile choice looks at the type alone: nMatchSettings and Dlg_ColorAdjust, which steer
  // the block above, have no say here. Values other than 1 and 2 take the text fields.
  const int object = c.nMatchType;  // 0 text, 1 image, 2 graphics
  if (Is(item, "ColAdj_RGBProf"))
    Bind(item,
         object == 1   ? &s->nImageRGBColor
         : object == 2 ? &s->nGraphicsRGBColor
                       : &s->nCharRGBColor,
         CST_WIDTH_S16);
  if (Is(item, "ColAdj_DestinationProf"))
    Bind(item,
         object == 1   ? &s->nImageDestColor
         : object == 2 ? &s->nGraphDestColor
                       : &s->nCharDestColor,
         CST_WIDTH_S16);
  // Bound again further down the chain, without condition: the later
  // binding is the one the rules see.
  if (Is(item, "ColAdj_Brightness")) Bind(item, &s->nMonoBrightness, CST_WIDTH_S8);
  if (Is(item, "ColAdj_Contrast")) Bind(item, &s->nMonoContrast, CST_WIDTH_S8);
}

void BindNumberingAndEdge(const Cfg_DeviceConfig* config, Cst_Item& item, OEMDEV* s) {
  if (Is(item, "Numbering"))
    Bind(item,
         config && config->DateTimePage_DlgType == 3 ? &s->DateTimePageNo.bNumbering
                                                     : &s->bNumbering,
         CST_WIDTH_U8);
  // The edge feature has one of three names. With BindingEdge configured, a result of 0 from
  // Ui_NupRotatesSheet means portrait, 1 landscape, and another value keeps the general name.
  const char* edge = "BindingEdge_MFP";
  if (config && config->BindingEdge) {
    const int rotates = Ui_NupRotatesSheet(s);
    edge = rotates == 0   ? "BindingEdge_PRN_Portrait"
           : rotates == 1 ? "BindingEdge_PRN_Landscape"
                          : "BindingEdge_MFP";
  }
  // Both the control and the name must fit, so an item that carries one of the other edge names is
  // not bound here.
  if (item.ControlId == CST_BINDING_EDGE_CONTROL && Is(item, edge))
    Bind(item, &s->nBinding, CST_WIDTH_U8);
}

// Gives the option's row number, which is also its index in nOptionValue; the loop limit keeps it
// within that array. -1 means no such option.
int DeviceOptionPosition(const Cst_Item& item, const Cfg_DeviceOptionRow* options) {
  for (int k = 0; options && options[k].Keyword[0] && k < DMODE_DEVICE_OPTIONS_MAX; ++k) {
    WCHAR name[CST_KEYWORD_CHARS] = {};
    for (size_t i = 0; i < CST_KEYWORD_CHARS && options[k].Keyword[i]; ++i)
      name[i] = static_cast<WCHAR>(static_cast<unsigned char>(options[k].Keyword[i]));
    // Compares the full array, so the item's name must be padded with zeros after its end, as name
    // is here.
    if (std::memcmp(name, item.Feature, sizeof name) == 0) return k;
  }
  return -1;
}

}  // namespace

size_t Cst_WidthCodeBytes(int32_t code) {
  return WidthOf(code);
}

// The address is passed separately from the item, so the item's width code can be applied to a
// field other than the one it is bound to. A null argument or an unknown code gives 0, which
// cannot be told from a stored 0.
int32_t Cst_ReadItemValue(const void* setting, const Cst_Item* item) {
  if (!setting || !item) return 0;
  switch (item->WidthCode) {
    // Signedness matters: a byte 0xFF reads as 255 with code 4 and as -1 with code 9. Codes 5 and
    // 6 differ in the same way for two bytes.
    case 4:
      return *static_cast<const uint8_t*>(setting);
    case 9:
      return *static_cast<const int8_t*>(setting);
    case 5: {
      int16_t v;
      std::memcpy(&v, setting, sizeof v);
      return v;
    }
    case 6: {
      uint16_t v;
      std::memcpy(&v, setting, sizeof v);
      return v;
    }
    case 1:
    case 2:
    case 3:
    case 7:
    case 8:
    case 10: {
      int32_t v;
      std::memcpy(&v, setting, sizeof v);
      return v;
    }
    default:
      return 0;
  }
}

// Signed and unsigned codes share a branch because the stored bits are the same: -5 becomes 0xFB,
// which code 9 reads back as -5. There is no range check, so 300 written to a one-byte field is
// stored as 44.
void Cst_WriteItemValue(const Cst_Item* item, void* setting, int32_t value) {
  if (!setting || !item) return;
  switch (item->WidthCode) {
    case 4:
    case 9:
      *static_cast<uint8_t*>(setting) = static_cast<uint8_t>(value);
      break;
    case 5:
    case 6: {
      const uint16_t v = static_cast<uint16_t>(value);
      std::memcpy(setting, &v, sizeof v);
      break;
    }
    case 1:
    case 2:
    case 3:
    case 7:
    case 8:
      std::memcpy(setting, &value, sizeof value);
      break;
    default:
      break;  // 10 is read only; others are not fields
  }
}

// The table is static, so the pointer stays valid while the library is loaded. count may be null.
const Cst_FieldBinding* Cst_GetSettingsBindings(size_t* count) {
  if (count) *count = sizeof kSettingsBindings / sizeof kSettingsBindings[0];
  return kSettingsBindings;
}

const Cst_FieldBinding* Cst_GetDeviceBindings(size_t* count) {
  if (count) *count = sizeof kDeviceBindings / sizeof kDeviceBindings[0];
  return kDeviceBindings;
}

// Rebinds the whole table, so it has to run again when the caller's blocks move or when a setting
// that picks between fields changes, such as a unit byte or the default source.
void Cst_LoadOptionStateFor(const Cfg_DeviceConfig* config, HWND dialog, int32_t changedControl,
                            Cst_Item* items, OEMDEV* settings,
                            DMode_DeviceOptionBlock* deviceSettings, const Ui_PageState* state,
                            const Cfg_DeviceOptionRow* deviceOptions) {
  if (!items) return;
  // Clearing comes first so that an item no step matches does not keep a pointer from an earlier
  // call, perhaps into a block that is gone.
  for (Cst_Item* item = items; !Cst_ItemIsEnd(item); ++item) {
    item->Setting = nullptr;
    item->WidthCode = CST_WIDTH_NONE;
    item->DeviceSheet = 0;
  }
  // Must come before the binding loop, since the items are matched by their feature names.
  if (config && config->BindingEdge) Cst_RenameBindingEdgeItem(config, settings);

  const bool customPaperList = dialog && GetDlgItem(dialog, 1547) && changedControl != 0;
  const auto* remembered =
      customPaperList ? reinterpret_cast<Cfg_CustomPaperEntry*>(Ui_GetRememberedListItem(dialog))
                      : nullptr;
  const Cfg_DeviceLibFunctions* lib = Cfg_GetDeviceLibFunctions();

  for (Cst_Item* item = items; !Cst_ItemIsEnd(item); ++item) {
    // Source 0 means the value lives in the settings record; other items get their field from the
    // device library further down. BindChain gives the general binding, and the special steps
    // after it must stay behind it to override it.
    if (item->OptionSourceId == 0 && settings) {
      BindChain(static_cast<size_t>(item - items), *item, settings);
      BindMedia(config, *item, settings, changedControl, state);
      BindShifts(*item, settings);
      BindColour(config, *item, settings);
      BindNumberingAndEdge(config, *item, settings);
    }
    // Comes after the settings steps, so a device field wins when a keyword occurs in both.
    // DeviceSheet is set only for the fixed device fields, not for the options found by position.
    if (deviceSettings) {
      if (item->DeviceOption) {
        const int k = DeviceOptionPosition(*item, deviceOptions);
        if (k >= 0) Bind(*item, &deviceSettings->nOptionValue[k], CST_WIDTH_I32);
      } else {
        for (const Cst_FieldBinding& b : kDeviceBindings) {
          if (!Is(*item, b.Keyword)) continue;
          Bind(*item, reinterpret_cast<BYTE*>(deviceSettings) + b.Offset, b.WidthCode);
          item->DeviceSheet = 1;
        }
      }
    }
    // Bound straight to the remembered list entry, so a write through the item changes that entry.
    // remembered is null unless control 1547 exists and a control was changed.
    if (remembered && (Is(*item, "Paper_Width") || Is(*item, "Paper_Length"))) {
      auto* row = const_cast<Cfg_CustomPaperEntry*>(remembered);
      Bind(*item, Is(*item, "Paper_Width") ? &row->nWidth : &row->nLength, CST_WIDTH_I32);
      item->DeviceSheet = 1;
    }
    if (item->OptionSourceId != 0 && lib && lib->DDProc_FeatureNameValuePtr) {
      // The library takes narrow names: characters outside ASCII become '?', and the extra zeroed
      // element terminates a name that fills the array.
      CHAR feature[CST_KEYWORD_CHARS + 1] = {};
      for (size_t i = 0; i < CST_KEYWORD_CHARS && item->Feature[i]; ++i)
        feature[i] = item->Feature[i] < 0x80 ? static_cast<CHAR>(item->Feature[i]) : '?';
      int32_t code = 0;
      void* field = reinterpret_cast<FeatureNameValuePtrProc>(lib->DDProc_FeatureNameValuePtr)(
          feature, settings, deviceSettings, &code);
      // Stored without a test: if the library returns null, the item is unbound and
      // Cst_ReadItemValue gives 0 when handed that pointer.
      Bind(*item, field, code);
    }
  }
}

// Binds with the device configuration that is loaded at the time of the call; use
// Cst_LoadOptionStateFor to supply a different one.
void Cst_LoadOptionState(HWND dialog, int32_t changedControl, Cst_Item* items, OEMDEV* settings,
                         DMode_DeviceOptionBlock* deviceSettings, const Ui_PageState* state,
                         const Cfg_DeviceOptionRow* deviceOptions) {
  Cst_LoadOptionStateFor(Ui_GetDeviceConfig(), dialog, changedControl, items, settings,
                         deviceSettings, state, deviceOptions);
}
