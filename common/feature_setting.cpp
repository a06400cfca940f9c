// The FeatureSetting section: one name/value row per feature, read in three
// passes that switch the model's features on and off and pick the variant of
// a dialog or behaviour. Each pass first stores the values its fields have
// when the section or a keyword is missing, then applies the rows in file
// order, so a later row overrides an earlier one as far as its rule writes.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "common/device_config.h"
#include "common/keyword_index.h"
#include "common/system_queries.h"
#include "platform/win_base.h"

namespace {

// How a value text sets the field of a switch keyword.
enum class Rule : uint8_t {
  kEnable,         // 1 for "Enable", else 0
  kNotDisable,     // 0 for "Disable", else 1
  kDisableOnly,    // "Disable" sets 0, anything else leaves the field
  kEnableDisable,  // "Enable" 1, "Disable" 0, anything else leaves it
  kEnableOnly,     // "Enable" sets 1, anything else leaves it
  kDriver,         // 1 for "Driver", else 0
  kType255,        // 1, or n for TYPEn (1..255)
  kType2,          // 1, or n for TYPE1 and TYPE2
  kTypeKeep,       // n for TYPEn (1..255), anything else leaves it
};

using Field = int32_t Cfg_DeviceConfig::*;

// One table row: the keyword's text, the rule that turns its value text into a number, and the
// field that takes it. In the first two passes the row also supplies the default, so a new simple
// switch needs a new row and nothing else.
struct SwitchKeyword {
  const char* keyword;
  Rule rule;
  Field field;
  // Stored before any row is read and independent of the rule: BookletCentering has 0 here, yet a
  // row with any text but "Disable" gives 1.
  int32_t absent;
  // Null means no second field. Of the rows in the tables only UserAuthentication has one, which
  // is how UserAuthenticationSetting gets both its default and its value.
  Field alsoField = nullptr;  // a second field that takes the same value
};

// A keyword whose rule is its own.
struct OwnKeyword {
  const char* keyword;
  // A plain function pointer, so the lambdas in the tables cannot capture and work only through
  // config and value. There is no absent value here: in the first two passes the defaults of these
  // fields are written by hand in the pass's Store function.
  void (*apply)(Cfg_DeviceConfig* config, const char* value);
};

bool Is(const char* value, const char* name) {
  return Kpd_KeywordEquals(value, name);
}

// Works on the field in place, so a rule that leaves it alone keeps the default or what an earlier
// row wrote. With the rows "Enable" and then "x", kEnable ends at 0 because each row decides
// afresh, while kEnableDisable and kEnableOnly stay at 1.
void ApplyRule(Rule rule, int32_t& field, const char* value) {
  switch (rule) {
    case Rule::kEnable:
      field = Is(value, "Enable") ? 1 : 0;
      break;
    case Rule::kNotDisable:
      field = Is(value, "Disable") ? 0 : 1;
      break;
    case Rule::kDisableOnly:
      // Can only switch off: once a row has said "Disable", no later row of the same keyword
      // brings the 1 back.
      if (Is(value, "Disable")) field = 0;
      break;
    case Rule::kEnableDisable:
      if (Is(value, "Enable"))
        field = 1;
      else if (Is(value, "Disable"))
        field = 0;
      break;
    case Rule::kEnableOnly:
      if (Is(value, "Enable")) field = 1;
      break;
    case Rule::kDriver:
      field = Is(value, "Driver") ? 1 : 0;
      break;
    case Rule::kType255: {
      // Stored first, so a row without a type number still gives 1, even when its text is
      // "Disable", and TYPE3 then replaces it with 3. Where the table's absent value is 0, as for
      // Watermark_DrawType, the mere presence of a row therefore changes the field.
      field = 1;
      if (int n = Kpd_ParseTypeKeyword(value)) field = n;
      break;
    }
    case Rule::kType2: {
      field = 1;
      int n = Kpd_ParseTypeKeyword(value);
      // Higher numbers fall back to 1 and not to the earlier value: TYPE2 gives 2, TYPE3 gives 1.
      if (n == 1 || n == 2) field = n;
      break;
    }
    case Rule::kTypeKeep:
      // Nothing is stored beforehand, unlike in the two rules above, so after the rows TYPE4 and
      // "Enable" the field is still 4.
      if (int n = Kpd_ParseTypeKeyword(value)) field = n;
      break;
  }
}

// The decimal number at the start of a value text: leading white space, one
// sign, digits up to the first other character; 0 without digits. Saturates
// at the 32-bit range instead of wrapping.
int32_t LeadingNumber(const char* text) {
  while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
  bool negative = false;
  // The pointer steps over one sign only; in "--5" the second sign ends the number before any
  // digit, and the result is 0.
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  int64_t value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    value = value * 10 + (*text - '0');
    // The cap is one more than INT32_MAX so that the lowest negative number stays reachable:
    // "-3000000000" stops at 2147483648 and becomes -2147483648, while the same digits without a
    // sign are lowered to 2147483647 below. Capping at every digit also keeps the 64-bit product
    // from overflowing on long texts.
    if (value > 0x80000000LL) value = 0x80000000LL;
  }
  if (negative) value = -value;
  if (value > INT32_MAX) value = INT32_MAX;
  return static_cast<int32_t>(value);
}

// "on" 1, "only" 2, anything else 0.
uint8_t MyTabLevel(const char* value) {
  if (Is(value, "on")) return 1;
  if (Is(value, "only")) return 2;
  return 0;
}

// ---- first pass ----

const SwitchKeyword kFirstPassSwitches[] = {
    {"OHP_Interleave", Rule::kEnable, &Cfg_DeviceConfig::OHP_Interleave, 0},
    {"PerPageSetting", Rule::kEnable, &Cfg_DeviceConfig::PerPageSetting, 0},
    {"PICover", Rule::kEnable, &Cfg_DeviceConfig::PICover, 0},
    {"ColorSeparation", Rule::kEnable, &Cfg_DeviceConfig::ColorSeparation, 0},
    {"TonerSave", Rule::kEnable, &Cfg_DeviceConfig::TonerSave, 0},
    {"Point4Character", Rule::kEnable, &Cfg_DeviceConfig::Point4Character, 0},
    {"DiminBarcode", Rule::kEnable, &Cfg_DeviceConfig::DiminBarcode, 0},
    {"ImageCompression", Rule::kEnable, &Cfg_DeviceConfig::ImageCompression, 0},
    {"QualityOption", Rule::kEnable, &Cfg_DeviceConfig::QualityOption, 0},
    {"Dnst_TonerSave", Rule::kEnable, &Cfg_DeviceConfig::Dnst_TonerSave, 0},
    {"Dnst_DraftPrint", Rule::kEnable, &Cfg_DeviceConfig::Dnst_DraftPrint, 0},
    {"Smoothing_op", Rule::kEnable, &Cfg_DeviceConfig::Smoothing_op, 0},
    {"Thinning", Rule::kEnable, &Cfg_DeviceConfig::Thinning, 0},
    {"Thinning_op", Rule::kEnable, &Cfg_DeviceConfig::Thinning_op, 0},
    {"EdgeType", Rule::kEnable, &Cfg_DeviceConfig::EdgeType, 0},
    {"EdgeType_op", Rule::kEnable, &Cfg_DeviceConfig::EdgeType_op, 0},
    {"Pattern", Rule::kEnable, &Cfg_DeviceConfig::Pattern, 1},
    {"ColorAdjustIccProf", Rule::kEnable, &Cfg_DeviceConfig::ColorAdjustIccProf, 0},
    {"PaperOption1", Rule::kEnable, &Cfg_DeviceConfig::PaperOption1, 0},
    {"PaperOption2", Rule::kEnable, &Cfg_DeviceConfig::PaperOption2, 0},
    {"Poster", Rule::kEnable, &Cfg_DeviceConfig::Poster, 0},
    {"MediaTypeDetail", Rule::kEnable, &Cfg_DeviceConfig::MediaTypeDetail, 0},
    {"MediaWeight", Rule::kEnable, &Cfg_DeviceConfig::MediaWeight, 0},
    {"MediaColor", Rule::kEnable, &Cfg_DeviceConfig::MediaColor, 0},
    {"MediaPrePunched", Rule::kEnable, &Cfg_DeviceConfig::MediaPrePunched, 0},
    {"JobOffset", Rule::kEnable, &Cfg_DeviceConfig::JobOffset, 0},
    {"BoxSave", Rule::kEnable, &Cfg_DeviceConfig::BoxSave, 0},
    {"Engine2in1", Rule::kEnable, &Cfg_DeviceConfig::Engine2in1, 0},
    {"Chapter", Rule::kEnable, &Cfg_DeviceConfig::Chapter, 0},
    {"BindingShift", Rule::kEnable, &Cfg_DeviceConfig::BindingShift, 0},
    {"ImageShift", Rule::kEnable, &Cfg_DeviceConfig::ImageShift, 0},
    {"ImageShift_SwitchSetup", Rule::kEnable, &Cfg_DeviceConfig::ImageShift_SwitchSetup, 0},
    {"ImgShiftMFP_FrontO", Rule::kEnable, &Cfg_DeviceConfig::ImgShiftMFP_FrontO, 0},
    {"ImgShiftMFP_BackO", Rule::kEnable, &Cfg_DeviceConfig::ImgShiftMFP_BackO, 0},
    {"ImgShiftMFP_BackI", Rule::kEnable, &Cfg_DeviceConfig::ImgShiftMFP_BackI, 0},
    {"Staple", Rule::kEnable, &Cfg_DeviceConfig::Staple, 0},
    {"HolePunch", Rule::kEnable, &Cfg_DeviceConfig::HolePunch, 0},
    {"CenterStaple", Rule::kEnable, &Cfg_DeviceConfig::CenterStaple, 0},
    {"CenterErase", Rule::kEnable, &Cfg_DeviceConfig::CenterErase, 0},
    {"Folding", Rule::kEnable, &Cfg_DeviceConfig::Folding, 0},
    {"AdhesiveBind", Rule::kEnable, &Cfg_DeviceConfig::AdhesiveBind, 0},
    {"Trim", Rule::kEnable, &Cfg_DeviceConfig::Trim, 0},
    {"DivideOutput", Rule::kEnable, &Cfg_DeviceConfig::DivideOutput, 0},
    {"OutputTray", Rule::kEnable, &Cfg_DeviceConfig::OutputTray, 0},
    {"OutputOrder", Rule::kEnable, &Cfg_DeviceConfig::OutputOrder, 0},
    {"PileMode", Rule::kEnable, &Cfg_DeviceConfig::PileMode, 0},
    {"Tandem", Rule::kEnable, &Cfg_DeviceConfig::Tandem, 0},
    {"PerfectBinding", Rule::kEnable, &Cfg_DeviceConfig::PerfectBinding, 0},
    {"TABImageShift", Rule::kEnable, &Cfg_DeviceConfig::TABImageShift, 0},
    {"PaperArrangement", Rule::kEnable, &Cfg_DeviceConfig::PaperArrangement, 0},
    {"PPS_PaperSrc", Rule::kEnable, &Cfg_DeviceConfig::PPS_PaperSrc, 0},
    {"PPS_MediaType", Rule::kEnable, &Cfg_DeviceConfig::PPS_MediaType, 0},
    {"PPS_Staple", Rule::kEnable, &Cfg_DeviceConfig::PPS_Staple, 0},
    {"PPS_FinishStapling", Rule::kEnable, &Cfg_DeviceConfig::PPS_FinishStapling, 0},
    {"PPS_HolePunch", Rule::kEnable, &Cfg_DeviceConfig::PPS_HolePunch, 0},
    {"PPS_TabPaper", Rule::kEnable, &Cfg_DeviceConfig::PPS_TabPaper, 0},
    {"PPS_TabPosition", Rule::kEnable, &Cfg_DeviceConfig::PPS_TabPosition, 0},
    {"PPS_InsertPage", Rule::kEnable, &Cfg_DeviceConfig::PPS_InsertPage, 0},
    {"PPS_EntryPaperName", Rule::kEnable, &Cfg_DeviceConfig::PPS_EntryPaperName, 0},
    {"PPS_PunchSetting", Rule::kEnable, &Cfg_DeviceConfig::PPS_PunchSetting, 0},
    {"PPS_StapleSetting", Rule::kEnable, &Cfg_DeviceConfig::PPS_StapleSetting, 0},
    {"HeaderFooter", Rule::kEnable, &Cfg_DeviceConfig::HeaderFooter, 0},
    {"NumberDlg_Type", Rule::kEnable, &Cfg_DeviceConfig::NumberDlg_Type, 0},
    {"NumberDlg_Color", Rule::kEnable, &Cfg_DeviceConfig::NumberDlg_Color, 0},
    {"HeaderPosition", Rule::kEnable, &Cfg_DeviceConfig::HeaderPosition, 0},
    {"FooterPosition", Rule::kEnable, &Cfg_DeviceConfig::FooterPosition, 0},
    {"Overlay", Rule::kEnable, &Cfg_DeviceConfig::Overlay, 0},
    {"DateTimePage", Rule::kEnable, &Cfg_DeviceConfig::DateTimePage, 0},
    {"GlossyMode", Rule::kEnable, &Cfg_DeviceConfig::GlossyMode, 0},
    {"EMFSpool", Rule::kEnable, &Cfg_DeviceConfig::EMFSpool, 0},
    {"UserAuthentication", Rule::kEnable, &Cfg_DeviceConfig::UserAuthentication, 0,
     &Cfg_DeviceConfig::UserAuthenticationSetting},
    {"AccountTrack", Rule::kEnable, &Cfg_DeviceConfig::AccountTrack, 0},
    {"PaperSourceTraySetting", Rule::kEnable, &Cfg_DeviceConfig::PaperSourceTraySetting, 0},
    {"PrintPosition", Rule::kEnable, &Cfg_DeviceConfig::PrintPosition, 0},
    {"LantxWebConnect", Rule::kEnable, &Cfg_DeviceConfig::LantxWebConnect, 0},
    {"LantxDataAdmin", Rule::kEnable, &Cfg_DeviceConfig::LantxDataAdmin, 0},
    {"LantxPrnComplete", Rule::kEnable, &Cfg_DeviceConfig::LantxPrnComplete, 0},
    {"OutputMethodPreserve", Rule::kEnable, &Cfg_DeviceConfig::OutputMethodPreserve, 0},
    {"FirstSheetAll", Rule::kEnable, &Cfg_DeviceConfig::FirstSheetAll, 0},
    {"HardSecurityMode", Rule::kEnable, &Cfg_DeviceConfig::HardSecurityMode, 0},
    {"ExcelJobCtrl", Rule::kEnable, &Cfg_DeviceConfig::ExcelJobCtrl, 0},
    {"EntryPaperName", Rule::kEnable, &Cfg_DeviceConfig::EntryPaperName, 0},
    {"RectOutMode", Rule::kEnable, &Cfg_DeviceConfig::RectOutMode, 0},
    {"AutoAcquireCustomPaper", Rule::kEnable, &Cfg_DeviceConfig::AutoAcquireCustomPaper, 1},
    {"SetCustomPaper_Device", Rule::kEnable, &Cfg_DeviceConfig::SetCustomPaper_Device, 0},
    {"EncryptionKey", Rule::kEnable, &Cfg_DeviceConfig::EncryptionKey, 0},
    {"UserData", Rule::kEnable, &Cfg_DeviceConfig::UserData, 0},
    {"AccountTrackSetting", Rule::kEnable, &Cfg_DeviceConfig::AccountTrackSetting, 0},
    {"MultiDepartmentMng", Rule::kEnable, &Cfg_DeviceConfig::MultiDepartmentMng, 0},
    {"EmailNotify", Rule::kEnable, &Cfg_DeviceConfig::EmailNotify, 0},
    {"TreeDomainName", Rule::kEnable, &Cfg_DeviceConfig::TreeDomainName, 0},
    {"ExpenseCode", Rule::kEnable, &Cfg_DeviceConfig::ExpenseCode, 0},
    {"ExpenseCodePassword", Rule::kEnable, &Cfg_DeviceConfig::ExpenseCodePassword, 0},
    {"AuthenticationServerSetting", Rule::kEnable, &Cfg_DeviceConfig::AuthenticationServerSetting,
     0},
    {"AuthenticationVerify", Rule::kEnable, &Cfg_DeviceConfig::AuthenticationVerify, 0},
    {"InterimAuthenticSetting", Rule::kEnable, &Cfg_DeviceConfig::InterimAuthenticSetting, 0},
    {"Dlg_MediaType_DevStatus", Rule::kEnable, &Cfg_DeviceConfig::Dlg_MediaType_DevStatus, 1},
    {"MediaTypeInfo", Rule::kEnable, &Cfg_DeviceConfig::MediaTypeInfo, 1},
    {"Paper_L_LargerThan_W", Rule::kEnable, &Cfg_DeviceConfig::Paper_L_LargerThan_W, 0},
    {"VerifyAuthentic", Rule::kEnable, &Cfg_DeviceConfig::VerifyAuthentic, 1},
    {"ConfirmFaxNumber", Rule::kEnable, &Cfg_DeviceConfig::ConfirmFaxNumber, 0},
    {"UseDeviceLinkProfile", Rule::kEnable, &Cfg_DeviceConfig::UseDeviceLinkProfile, 0},
    {"Separator_HostName", Rule::kNotDisable, &Cfg_DeviceConfig::Separator_HostName, 1},
    {"Separator_AccessNum", Rule::kNotDisable, &Cfg_DeviceConfig::Separator_AccessNum, 1},
    {"BookletCentering", Rule::kNotDisable, &Cfg_DeviceConfig::BookletCentering, 0},
    {"PublicUserAuthentication", Rule::kNotDisable, &Cfg_DeviceConfig::PublicUserAuthentication, 1},
    {"BookletPrint", Rule::kDriver, &Cfg_DeviceConfig::BookletPrint, 0},
    {"ImageShiftPrint", Rule::kDriver, &Cfg_DeviceConfig::ImageShiftPrint, 0},
    {"FCoverPrint", Rule::kDriver, &Cfg_DeviceConfig::FCoverPrint, 0},
    {"BCoverPrint", Rule::kDriver, &Cfg_DeviceConfig::BCoverPrint, 0},
    {"OHPPrint", Rule::kDriver, &Cfg_DeviceConfig::OHPPrint, 0},
    {"ColorProfile_FileName", Rule::kType255, &Cfg_DeviceConfig::ColorProfile_FileName, 1},
    {"PageNumberType", Rule::kType255, &Cfg_DeviceConfig::PageNumberType, 1},
    {"Watermark_DrawType", Rule::kType255, &Cfg_DeviceConfig::Watermark_DrawType, 0},
    {"PrinterOverlay_MgrType", Rule::kType255, &Cfg_DeviceConfig::PrinterOverlay_MgrType, 0},
    {"PrinterOverlay_FileName", Rule::kType255, &Cfg_DeviceConfig::PrinterOverlay_FileName, 1},
    {"DateTimePage_DlgType", Rule::kType255, &Cfg_DeviceConfig::DateTimePage_DlgType, 0},
    {"HeaderFooter_DlgType", Rule::kType255, &Cfg_DeviceConfig::HeaderFooter_DlgType, 0},
    {"CustomPaperType", Rule::kType255, &Cfg_DeviceConfig::CustomPaperType, 0},
    {"Dlg_ColorSetting", Rule::kTypeKeep, &Cfg_DeviceConfig::Dlg_ColorSetting, 1},
    {"Dlg_MediaType", Rule::kTypeKeep, &Cfg_DeviceConfig::Dlg_MediaType, 1},
};

const OwnKeyword kFirstPassOwn[] = {
    {"SeparatePagePrint",
     [](Cfg_DeviceConfig* c, const char* v) {
       // "Disable" gives 0 and 0, "Driver" gives 1 and 1, any other text gives 1 and 0. A missing
       // row leaves the defaults 0 and 0, so an empty value is not the same as no row.
       bool disable = Is(v, "Disable"), driver = Is(v, "Driver");
       c->SeparatePagePrint = disable ? 0 : 1;
       c->SeparatePagePrint_Driver = driver ? 1 : 0;
     }},
    {"OHP_Interleave_op",
     [](Cfg_DeviceConfig* c, const char* v) {
       // Starts from OHP_Interleave as read so far, and only "Enable" or "Disable" replaces that.
       // After a row that enables OHP_Interleave an empty value here gives 1; if that row comes
       // later, the copy stays 0. Without this keyword the field is 0 whatever OHP_Interleave
       // says.
       c->OHP_Interleave_op = c->OHP_Interleave;
       ApplyRule(Rule::kEnableDisable, c->OHP_Interleave_op, v);
     }},
    {"Dlg_ColorAdjust",
     [](Cfg_DeviceConfig* c, const char* v) {
       // Both fields are reset so that a later row inherits nothing from an earlier one: TYPE3
       // gives 1 and 3, a following "Enable" gives 1 and 1, a following "Disable" 0 and 1.
       c->Dlg_ColorAdjust = 0;
       c->Dlg_ColorAdjust_Type = 1;
       if (Is(v, "Enable")) {
         c->Dlg_ColorAdjust = 1;
       } else if (int n = Kpd_ParseTypeKeyword(v)) {
         c->Dlg_ColorAdjust = 1;
         c->Dlg_ColorAdjust_Type = n;
       }
     }},
    {"Smoothing",
     [](Cfg_DeviceConfig* c, const char* v) {
       // "Enable_JALocale" leaves the decision to the user's country code, 1 for 81 and 0
       // otherwise, so the same section can give different results for different users. The code
       // is looked up when the row is applied, and the field does not follow a later change.
       if (Is(v, "Enable"))
         c->Smoothing = 1;
       else if (Is(v, "Enable_JALocale"))
         c->Smoothing = Ui_GetUserCountryCode() == 81 ? 1 : 0;
       else
         c->Smoothing = 0;
     }},
    {"ColorProfileSource",
     [](Cfg_DeviceConfig* c, const char* v) { c->ColorProfileSource = Is(v, "CrossAPI") ? 1 : 0; }},
    {"ChapterMaxCnt",
     [](Cfg_DeviceConfig* c, const char* v) {
       // A number out of range falls back to 30 and is not clamped: 45 gives 45, but 100 gives 30,
       // and so does 20. Storing 30 first also undoes the number of an earlier row.
       c->ChapterMaxCnt = 30;
       if (*v) {
         int32_t n = Kpd_ParseInt(v);
         if (n >= 31 && n <= 99) c->ChapterMaxCnt = n;
       }
     }},
    {"BindingEdge",
     [](Cfg_DeviceConfig* c, const char* v) { c->BindingEdge = Is(v, "4Bind") ? 1 : 0; }},
    {"PPS_TabPaperSetting",
     [](Cfg_DeviceConfig* c, const char* v) {
       // "Enable" gives the same 1 as TYPE1, and TYPE2 gives 2. Text that is none of these stores
       // the parser's 0 and so acts like "Disable", even after an earlier row.
       if (Is(v, "Disable"))
         c->PPS_TabPaperSetting = 0;
       else if (Is(v, "Enable"))
         c->PPS_TabPaperSetting = 1;
       else
         c->PPS_TabPaperSetting = Kpd_ParseTypeKeyword(v);
     }},
    {"CopyProtect",
     [](Cfg_DeviceConfig* c, const char* v) {
       if (Is(v, "Enable")) {
         c->CopyProtect = 1;
       } else if (Is(v, "Disable")) {
         c->CopyProtect = 0;
       } else if (Is(v, "Driver")) {
         // 256 lies above the 1 to 255 that a TYPEn can give, so it cannot be mistaken for a type
         // number.
         c->CopyProtect = 256;
       } else {
         // This branch takes all remaining text and also writes a field that has a keyword of its
         // own. A Watermark_DrawType row further down the section overrides this 1; one further up
         // is overwritten by it. TYPE2 gives CopyProtect 2, while TYPE1, TYPE3 and unknown text
         // give 0, with Watermark_DrawType set to 1 all the same.
         c->Watermark_DrawType = 1;
         c->CopyProtect = Kpd_ParseTypeKeyword(v) == 2 ? 2 : 0;
       }
     }},
    {"HeaderFooterNumber",
     [](Cfg_DeviceConfig* c, const char* v) {
       // At most one of the two becomes 1, and each row sets both: "Number" after "HeaderFooter"
       // leaves only the number field on, and other text clears both.
       c->HeaderFooterNumber_HeaderFooter = Is(v, "HeaderFooter") ? 1 : 0;
       c->HeaderFooterNumber_Number = Is(v, "Number") ? 1 : 0;
     }},
    {"CopyProtect_DlgType",
     [](Cfg_DeviceConfig* c, const char* v) {
       c->CopyProtect_DlgType = 1;
       // "DriverTYPEn" also marks the copy protection as drawn by the driver.
       char head[7] = {};
       // At most six characters go into the seven zeroed ones, so head stays terminated.
       // "DriverTYPE2" leaves "Driver" in head, and the number is then read from the "TYPE2" that
       // follows; a shorter text is copied whole and does not match.
       std::memcpy(head, v, std::min<size_t>(std::strlen(v), 6));
       if (Is(head, "Driver")) {
         // The offset 6 may be used only because head matched, which means that v has at least six
         // characters. Plain "Driver" leaves an empty rest, so CopyProtect_DlgType stays 1 and
         // CopyProtect_Driver is not touched.
         if (int n = Kpd_ParseTypeKeyword(v + 6)) {
           // No row sets this back to 0, only the defaults do: "DriverTYPE2" followed by "TYPE3"
           // ends with type 3 and this mark still 1.
           c->CopyProtect_Driver = 1;
           c->CopyProtect_DlgType = n;
         }
       } else if (int n = Kpd_ParseTypeKeyword(v)) {
         c->CopyProtect_DlgType = n;
       }
     }},
    {"ZLPJLVer",
     [](Cfg_DeviceConfig* c, const char* v) {
       c->ZLPJLVer = 0;
       if (*v) {
         int32_t n = Kpd_ParseInt(v);
         if (n > 0) c->ZLPJLVer = n;
       }
     }},
    {"PPS_LVEditLines",
     [](Cfg_DeviceConfig* c, const char* v) {
       int32_t n = LeadingNumber(v);
       // Clamped at both ends, unlike ChapterMaxCnt: 5 gives 20, 64 stays 64 and 300 gives 256.
       // Text without digits reads as 0 and so ends at 20, the same as a missing row.
       c->PPS_LVEditLines = n < 20 ? 20 : (n > 256 ? 256 : n);
     }},
};

// Has to cover the pass's fields before any row is applied, because several rules leave a field
// alone on unknown text and would otherwise expose what config held before. The loop covers a
// keyword added to kFirstPassSwitches; one added to kFirstPassOwn needs its own line here.
void StoreFirstPassDefaults(Cfg_DeviceConfig* c) {
  for (const SwitchKeyword& k : kFirstPassSwitches) {
    c->*k.field = k.absent;
    if (k.alsoField) c->*k.alsoField = k.absent;
  }
  c->SeparatePagePrint = 0;
  c->SeparatePagePrint_Driver = 0;
  c->OHP_Interleave_op = 0;
  c->Dlg_ColorAdjust = 0;
  c->Dlg_ColorAdjust_Type = 1;
  c->Smoothing = 0;
  c->ColorProfileSource = 0;
  // Equal to the fallback inside the ChapterMaxCnt rule; change both together, or a missing and an
  // unusable value will act differently.
  c->ChapterMaxCnt = 30;
  c->BindingEdge = 0;
  c->PPS_TabPaperSetting = 0;
  c->CopyProtect = 0;
  c->HeaderFooterNumber_HeaderFooter = 0;
  c->HeaderFooterNumber_Number = 0;
  c->CopyProtect_DlgType = 0;
  c->CopyProtect_Driver = 0;
  c->ZLPJLVer = 0;
  c->PPS_LVEditLines = 20;
  // Switches without a keyword keep these for the code that reads them.
  c->SpareSwitch1 = 0;
  c->SpareSwitch2 = 1;
  c->SpareSwitch3 = 0;
  c->SpareSwitch4 = 0;
  c->SpareSwitch5 = 0;
  c->SpareSwitch6 = 0;
  c->SpareColorSwitch1 = 1;
  c->SpareColorSwitch2 = 1;
  c->SpareColorSwitch3 = 1;
  c->ChapterNumMax = 100;
  c->ChapterNumMin = 1;
}

// ---- second pass ----

const SwitchKeyword kSecondPassSwitches[] = {
    {"ChkBlankRatio", Rule::kEnable, &Cfg_DeviceConfig::ChkBlankRatio, 0},
    {"PrinterOverlay_DLMgr", Rule::kEnable, &Cfg_DeviceConfig::PrinterOverlay_DLMgr, 1},
    {"ColorSetting_DLMgr", Rule::kEnable, &Cfg_DeviceConfig::ColorSetting_DLMgr, 1},
    {"ColorSetting_MngProf", Rule::kEnable, &Cfg_DeviceConfig::ColorSetting_MngProf, 1},
    {"ColAdj_DLMgr", Rule::kEnable, &Cfg_DeviceConfig::ColAdj_DLMgr, 1},
    {"ColAdj_MngProf", Rule::kEnable, &Cfg_DeviceConfig::ColAdj_MngProf, 1},
    {"AddDevInfoToRec", Rule::kEnable, &Cfg_DeviceConfig::AddDevInfoToRec, 0},
    {"AutoTrapping", Rule::kEnable, &Cfg_DeviceConfig::AutoTrapping, 0},
    {"BlackOverPrint", Rule::kEnable, &Cfg_DeviceConfig::BlackOverPrint, 0},
    {"BlackOverPrint_op", Rule::kEnable, &Cfg_DeviceConfig::BlackOverPrint_op, 0},
    {"FullBleed", Rule::kEnable, &Cfg_DeviceConfig::FullBleed, 0},
    {"PICover_InsertPage", Rule::kEnable, &Cfg_DeviceConfig::PICover_InsertPage, 0},
    {"DefMediaType_DocPaper1", Rule::kEnable, &Cfg_DeviceConfig::DefMediaType_DocPaper1, 0},
    {"DefMediaType_DocPaper2", Rule::kEnable, &Cfg_DeviceConfig::DefMediaType_DocPaper2, 0},
    {"DefMediaType_Finish", Rule::kEnable, &Cfg_DeviceConfig::DefMediaType_Finish, 0},
    {"DefMediaType_Cover", Rule::kEnable, &Cfg_DeviceConfig::DefMediaType_Cover, 0},
    {"DefMediaType_WaterMark", Rule::kEnable, &Cfg_DeviceConfig::DefMediaType_WaterMark, 0},
    {"DefMediaType_Quality", Rule::kEnable, &Cfg_DeviceConfig::DefMediaType_Quality, 0},
    {"OffsetSetting", Rule::kEnable, &Cfg_DeviceConfig::OffsetSetting, 0},
    {"MediaType_WeightUnit", Rule::kEnable, &Cfg_DeviceConfig::MediaType_WeightUnit, 0},
    {"ThinningArea", Rule::kEnable, &Cfg_DeviceConfig::ThinningArea, 0},
    {"DateTimeFont", Rule::kEnable, &Cfg_DeviceConfig::DateTimeFont, 0},
    {"DateTimeFontSize", Rule::kEnable, &Cfg_DeviceConfig::DateTimeFontSize, 0},
    {"DPE_PN_Font", Rule::kEnable, &Cfg_DeviceConfig::DPE_PN_Font, 0},
    {"DPE_PN_FontSize", Rule::kEnable, &Cfg_DeviceConfig::DPE_PN_FontSize, 0},
    {"FeedDirection", Rule::kEnable, &Cfg_DeviceConfig::FeedDirection, 0},
    {"PPS_FeedDirection", Rule::kEnable, &Cfg_DeviceConfig::PPS_FeedDirection, 0},
    {"FullBleed_PostCard", Rule::kEnable, &Cfg_DeviceConfig::FullBleed_PostCard, 0},
    {"Outline", Rule::kEnable, &Cfg_DeviceConfig::Outline, 0},
    {"MediaPaperProfile", Rule::kEnable, &Cfg_DeviceConfig::MediaPaperProfile, 0},
    {"TabPaperEjection", Rule::kEnable, &Cfg_DeviceConfig::TabPaperEjection, 0},
    {"SecurePrintId", Rule::kEnable, &Cfg_DeviceConfig::SecurePrintId, 0},
    {"HDDSave", Rule::kEnable, &Cfg_DeviceConfig::HDDSave, 0},
    {"PopupDocNameDlg", Rule::kEnable, &Cfg_DeviceConfig::PopupDocNameDlg, 0},
    {"FullBleedDepend", Rule::kEnable, &Cfg_DeviceConfig::FullBleedDepend, 0},
    {"PrintPositionDepend", Rule::kEnable, &Cfg_DeviceConfig::PrintPositionDepend, 0},
    {"EntryColorConf", Rule::kEnable, &Cfg_DeviceConfig::EntryColorConf, 0},
    {"CCD_RGBDevLink", Rule::kEnable, &Cfg_DeviceConfig::CCD_RGBDevLink, 0},
    {"SNMP-MIBResend", Rule::kEnable, &Cfg_DeviceConfig::SNMP_MIBResend, 0},
    {"RingBinding", Rule::kEnable, &Cfg_DeviceConfig::RingBinding, 0},
    {"StapleWidth", Rule::kEnable, &Cfg_DeviceConfig::StapleWidth, 0},
    {"PPS_StapleWidth", Rule::kEnable, &Cfg_DeviceConfig::PPS_StapleWidth, 0},
    {"SetCenterStaple", Rule::kEnable, &Cfg_DeviceConfig::SetCenterStaple, 0},
    {"Crease", Rule::kEnable, &Cfg_DeviceConfig::Crease, 0},
    {"Slit", Rule::kEnable, &Cfg_DeviceConfig::Slit, 0},
    {"UserAuthentication_M", Rule::kNotDisable, &Cfg_DeviceConfig::UserAuthentication_M, 1},
    {"ColAdj_Smoothing", Rule::kNotDisable, &Cfg_DeviceConfig::ColAdj_Smoothing, 1},
    {"PopupUserSettingDlg", Rule::kNotDisable, &Cfg_DeviceConfig::PopupUserSettingDlg, 0},
    {"FixUserNamePassword", Rule::kNotDisable, &Cfg_DeviceConfig::FixUserNamePassword, 0},
    {"SecurePrintModeChoice", Rule::kNotDisable, &Cfg_DeviceConfig::SecurePrintModeChoice, 0},
    {"DPE_PN_ChapterNum", Rule::kNotDisable, &Cfg_DeviceConfig::DPE_PN_ChapterNum, 1},
    {"PBCoverSize", Rule::kNotDisable, &Cfg_DeviceConfig::PBCoverSize, 1},
    {"JobRetention", Rule::kDisableOnly, &Cfg_DeviceConfig::JobRetention, 1},
    {"Collate", Rule::kDisableOnly, &Cfg_DeviceConfig::Collate, 1},
    {"SaveBlankPaper", Rule::kDisableOnly, &Cfg_DeviceConfig::SaveBlankPaper, 1},
    {"CropMark", Rule::kEnableDisable, &Cfg_DeviceConfig::CropMark, 0},
    {"PBCoverGlossyMode", Rule::kEnableDisable, &Cfg_DeviceConfig::PBCoverGlossyMode, 0},
    {"PPS_GlossyMode", Rule::kEnableDisable, &Cfg_DeviceConfig::PPS_GlossyMode, 0},
    {"DAPI_PrintSupport", Rule::kEnableDisable, &Cfg_DeviceConfig::DAPI_PrintSupport, 0},
    {"FCover_PaperProfile", Rule::kEnableDisable, &Cfg_DeviceConfig::FCover_PaperProfile, 1},
    {"BCover_PaperProfile", Rule::kEnableDisable, &Cfg_DeviceConfig::BCover_PaperProfile, 1},
    {"PPS_OutPaperSize", Rule::kEnableDisable, &Cfg_DeviceConfig::PPS_OutPaperSize, 1},
    {"PPS_PaperProfile", Rule::kEnableDisable, &Cfg_DeviceConfig::PPS_PaperProfile, 1},
    {"OverlayInfoColor", Rule::kEnableDisable, &Cfg_DeviceConfig::OverlayInfoColor, 1},
    {"UseLongLengthPaper", Rule::kEnableOnly, &Cfg_DeviceConfig::UseLongLengthPaper, 0},
    {"UseLargeCustomPaper", Rule::kEnableOnly, &Cfg_DeviceConfig::UseLargeCustomPaper, 0},
    {"XAPIDriverUserPassword", Rule::kEnableOnly, &Cfg_DeviceConfig::XAPIDriverUserPassword, 0},
    {"PrintWithBlack", Rule::kDriver, &Cfg_DeviceConfig::PrintWithBlack, 0},
    {"Dlg_EasySet", Rule::kType255, &Cfg_DeviceConfig::Dlg_EasySet, 1},
    {"Dlg_DefaultMediaType", Rule::kType255, &Cfg_DeviceConfig::Dlg_DefaultMediaType, 1},
    {"DeviceCustomPaperDlgOpen", Rule::kType255, &Cfg_DeviceConfig::DeviceCustomPaperDlgOpen, 1},
    {"ImageShiftType", Rule::kType255, &Cfg_DeviceConfig::ImageShiftType, 1},
    {"SoftOverlay_DlgType", Rule::kType2, &Cfg_DeviceConfig::SoftOverlay_DlgType, 1},
    {"EntryPaperType", Rule::kType2, &Cfg_DeviceConfig::EntryPaperType, 1},
};

const OwnKeyword kSecondPassOwn[] = {
    {"SelectColorUI",
     [](Cfg_DeviceConfig* c, const char* v) {
       // An unknown word changes nothing, so without an earlier row the default 1 stands, the same
       // as for "ComboBox".
       if (Is(v, "ComboBox"))
         c->SelectColorUI = 1;
       else if (Is(v, "RadioButton"))
         c->SelectColorUI = 2;
       else if (Is(v, "Disable"))
         c->SelectColorUI = 0;
     }},
    {"FixSecurePrint",
     [](Cfg_DeviceConfig* c, const char* v) {
       if (Is(v, "Disable"))
         c->FixSecurePrint = 0;
       else if (Is(v, "Enable"))
         c->FixSecurePrint = 1;
       else
         c->FixSecurePrint = Kpd_ParseTypeKeyword(v);
     }},
    {"FixUserNamePasswordTargetAuth",
     [](Cfg_DeviceConfig* c, const char* v) {
       // Targets are listed as words; bits are only ever added.
       const char* p = v;
       // Each round skips separators and then takes one word. Separators at the end of the text
       // give one last empty word, which matches neither name, and the loop stops at the
       // terminator.
       while (*p) {
         while (*p == ' ' || *p == ',' || *p == '\t' || *p == '\n') ++p;
         const char* start = p;
         while (*p && *p != ' ' && *p != ',' && *p != '\t' && *p != '\n') ++p;
         char token[KPD_SECTION_NAME_SIZE + 1] = {};
         std::memcpy(token, start, static_cast<size_t>(p - start));
         // The names stand for single bits that add up over words and over rows: "Engin,
         // GeneralSV" gives 1 | 2 = 3, and so do two rows with one word each. Unknown words are
         // skipped. Cfg_ParseFeatureOptions tests the sum for 0 once the rows are done.
         if (Is(token, "Engin"))
           c->FixUserNamePasswordTargetAuth |= 1;
         else if (Is(token, "GeneralSV"))
           c->FixUserNamePasswordTargetAuth |= 2;
       }
     }},
    {"Overlay_DlgType",
     [](Cfg_DeviceConfig* c, const char* v) {
       // The numbers do not follow the order of the tests: "PrinterOverlay" is 0, "SoftOverlay" 1
       // and "SoftAndPrinter2Overlay" 2. The 2 is what the Overlay_Shared rule looks for.
       if (Is(v, "SoftOverlay"))
         c->Overlay_DlgType = 1;
       else if (Is(v, "PrinterOverlay"))
         c->Overlay_DlgType = 0;
       else if (Is(v, "SoftAndPrinter2Overlay"))
         c->Overlay_DlgType = 2;
     }},
    {"Overlay_Shared",
     [](Cfg_DeviceConfig* c, const char* v) {
       // Looks at the two types as the rows so far have left them. Both default to 1, so "Enable"
       // counts only after a row that sets Overlay_DlgType to "SoftAndPrinter2Overlay" and one
       // that sets SoftOverlay_DlgType to TYPE2. Placed before either of them it gives 0, and the
       // result is not worked out again.
       c->Overlay_Shared =
           (Is(v, "Enable") && c->Overlay_DlgType == 2 && c->SoftOverlay_DlgType == 2) ? 1 : 0;
     }},
    {"SnmpSetting",
     [](Cfg_DeviceConfig* c, const char* v) {
       // "Enable" is no word of this rule and leaves the field as it is, which without an earlier
       // row is the default 1. TYPE3 stores 3.
       if (Is(v, "Disable"))
         c->SnmpSetting = 0;
       else if (int n = Kpd_ParseTypeKeyword(v))
         c->SnmpSetting = n;
     }},
    {"WatermarkColor",
     [](Cfg_DeviceConfig* c, const char* v) {
       if (Is(v, "TypeColor"))
         c->WatermarkColor = 1;
       else if (Is(v, "TypeMono"))
         c->WatermarkColor = 2;
     }},
    {"DateTimePageColor",
     [](Cfg_DeviceConfig* c, const char* v) {
       if (Is(v, "TypeColor"))
         c->DateTimePageColor = 1;
       else if (Is(v, "Disable"))
         c->DateTimePageColor = 0;
     }},
    {"PPS_TabTextColor",
     [](Cfg_DeviceConfig* c, const char* v) {
       if (Is(v, "TypeColor"))
         c->PPS_TabTextColor = 1;
       else if (Is(v, "Disable"))
         c->PPS_TabTextColor = 0;
     }},
    {"Rotate180",
     [](Cfg_DeviceConfig* c, const char* v) {
       if (Is(v, "Disable"))
         c->Rotate180 = 0;
       else if (Is(v, "Driver"))
         c->Rotate180 = 1;
       else if (Is(v, "Printer"))
         c->Rotate180 = 2;
     }},
    {"SNMP-MIBResendTime",
     [](Cfg_DeviceConfig* c, const char* v) { c->SNMP_MIBResendTime = LeadingNumber(v); }},
};

void StoreSecondPassDefaults(Cfg_DeviceConfig* c) {
  // Stores field alone, since no row of kSecondPassSwitches names a second one; a row that does
  // would need alsoField stored here too, as in the first pass.
  for (const SwitchKeyword& k : kSecondPassSwitches) c->*k.field = k.absent;
  c->SelectColorUI = 1;
  c->FixSecurePrint = 0;
  // The rule only adds bits, so without this 0 a second parse into the same config would keep the
  // old targets.
  c->FixUserNamePasswordTargetAuth = 0;
  c->Overlay_DlgType = 1;
  c->Overlay_Shared = 0;
  c->SnmpSetting = 1;
  c->WatermarkColor = 1;
  c->DateTimePageColor = 1;
  c->PPS_TabTextColor = 1;
  c->Rotate180 = 0;
  // Applies only without a row: the rule stores whatever LeadingNumber returns, so "30s" gives 30
  // and a text without digits gives 0, not 7.
  c->SNMP_MIBResendTime = 7;
}

// ---- third pass ----

const SwitchKeyword kThirdPassSwitches[] = {
    {"MyTab_Management", Rule::kEnable, &Cfg_DeviceConfig::MyTab_Management, 0},
};

const OwnKeyword kThirdPassOwn[] = {
    {"MyTab_Open", [](Cfg_DeviceConfig* c,
                      const char* v) { c->MyTab_Open = c->MyTab_Open_Copy = MyTabLevel(v); }},
    {"MyTab_Open_User",
     [](Cfg_DeviceConfig* c, const char* v) {
       // The chained assignment gives both fields the same level from one call, so they cannot
       // differ after a row. The three Open keywords have such a second field, the three Edit
       // keywords do not.
       c->MyTab_Open_User = c->MyTab_Open_User_Copy = MyTabLevel(v);
     }},
    {"MyTab_Open_Client",
     [](Cfg_DeviceConfig* c, const char* v) {
       c->MyTab_Open_Client = c->MyTab_Open_Client_Copy = MyTabLevel(v);
     }},
    {"MyTab_Edit", [](Cfg_DeviceConfig* c, const char* v) { c->MyTab_Edit = MyTabLevel(v); }},
    {"MyTab_Edit_User",
     [](Cfg_DeviceConfig* c, const char* v) { c->MyTab_Edit_User = MyTabLevel(v); }},
    {"MyTab_Edit_Client",
     [](Cfg_DeviceConfig* c, const char* v) { c->MyTab_Edit_Client = MyTabLevel(v); }},
};

// One pass's keywords: a row finds the keywords it sets by a binary search.
// A keyword that appears twice keeps the pass's order: its switches in
// table order, then its own-rule keywords.
class PassIndex {
 public:
  // Taking the arrays by reference lets the compiler find their lengths, so a row added to a table
  // is indexed without a count to maintain. Each entry holds a pointer to its row, so the tables
  // must live as long as the index, which those at namespace scope do.
  template <size_t NSwitch, size_t NOwn>
  PassIndex(const SwitchKeyword (&switches)[NSwitch], const OwnKeyword (&own)[NOwn]) {
    for (const SwitchKeyword& k : switches)
      index_.Add(k.keyword, std::strlen(k.keyword), {&k, nullptr});
    for (const OwnKeyword& k : own) index_.Add(k.keyword, std::strlen(k.keyword), {nullptr, &k});
    // Comes after the last Add and before the first lookup. Nothing is added later, which lets
    // Apply be const.
    index_.Seal();
  }

  // Applies every keyword of the pass that equals keyword (case ignored).
  void Apply(Cfg_DeviceConfig* config, const CHAR* keyword, const CHAR* value) const {
    // A keyword that the pass does not know yields no hit, and its row has no effect. Each pass is
    // given the rows of the whole section and picks out its own in this way.
    index_.ForEach(keyword, [&](const Hit& hit) {
      // The constructor sets exactly one pointer of each hit, so a null switchKeyword means that
      // ownKeyword can be called.
      if (const SwitchKeyword* k = hit.switchKeyword) {
        ApplyRule(k->rule, config->*k->field, value);
        // Copies the result instead of applying the rule a second time, so both fields agree even
        // under a rule that leaves its field alone.
        if (k->alsoField) config->*k->alsoField = config->*k->field;
      } else {
        hit.ownKeyword->apply(config, value);
      }
    });
  }

 private:
  struct Hit {
    const SwitchKeyword* switchKeyword;
    const OwnKeyword* ownKeyword;
  };
  Kpd_KeywordIndex<Hit> index_;
};

// Walks the section's rows and applies every keyword of one pass. A section
// whose row count the file cannot hold is treated as absent.
void ApplyRows(Kpd_File* file, Cfg_DeviceConfig* config, const PassIndex& pass) {
  // Every pass walks the section again in file order. Rules that read another field, such as
  // Overlay_Shared and OHP_Interleave_op, depend on that order as much as repeated keywords do.
  Cfg_ForEachValueRow(file, "FeatureSetting", [&](const CHAR* keyword, const CHAR* value) {
    if (keyword[0]) pass.Apply(config, keyword, value);
    return true;
  });
}

// Built on the first call and then reused, since the tables are constant. The language runs this
// construction once even when several threads arrive together, and later calls share the index
// whatever configuration they fill.
const PassIndex& FirstPass() {
  static const PassIndex index(kFirstPassSwitches, kFirstPassOwn);
  return index;
}

const PassIndex& SecondPass() {
  static const PassIndex index(kSecondPassSwitches, kSecondPassOwn);
  return index;
}

const PassIndex& ThirdPass() {
  static const PassIndex index(kThirdPassSwitches, kThirdPassOwn);
  return index;
}

}  // namespace

void Cfg_ParseFeatureSwitches(Kpd_File* file, Cfg_DeviceConfig* config) {
  if (!config) return;
  // The defaults go in first and overwrite what config held, so for this pass's fields a used
  // record gives the same result as a new one. In the opposite order they would wipe out what the
  // rows had set.
  StoreFirstPassDefaults(config);
  ApplyRows(file, config, FirstPass());
}

void Cfg_ParseFeatureOptions(Kpd_File* file, Cfg_DeviceConfig* config) {
  if (!config) return;
  StoreSecondPassDefaults(config);
  // The target check below waits until all rows are in, so the order of the two keywords does not
  // matter: FixUserNamePassword with "Enable" ends at 0 on its own, and at 1 when a
  // FixUserNamePasswordTargetAuth row before or after it names "Engin".
  ApplyRows(file, config, SecondPass());
  // A fixed user name and password apply only to a named target.
  if (config->FixUserNamePasswordTargetAuth == 0) config->FixUserNamePassword = 0;
}

void Cfg_ParseMyTabSwitches(Kpd_File* file, Cfg_DeviceConfig* config) {
  if (!config) return;
  // No defaults are stored in this pass, so a field whose keyword is missing keeps what config
  // held before the call.
  ApplyRows(file, config, ThirdPass());
}
