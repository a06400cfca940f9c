// Header items of the job itself: its identity, how the printer is to hold
// or store it (output method, box), who may print it (user authentication,
// middle-server answers, account track), notification, collation and the
// driver's own identity and language.
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <iterator>

#include "common/device_options.h"
#include "render/pjl/header_items.h"
#include "render/pjl/job_header.h"
#include "render/pjl/value_functions.h"

namespace {

// nOutputMethod.
constexpr BYTE kNormalPrint = 0;
constexpr BYTE kSecurePrint = 3;
constexpr BYTE kWaitMode = 9;
constexpr BYTE kProofAndPrint = 10;
constexpr BYTE kTouchAndPrint = 11;
constexpr BYTE kProofFirstSheet = 12;
constexpr BYTE kHoldPrint = 13;
constexpr BYTE kBoxHoldA = 7;
constexpr BYTE kBoxHoldB = 8;

// The answer kinds the header writes.
constexpr BYTE kRecipientUser = 1;

using namespace pjl_item;

// Compares one named option with one named value, so an option with several possible values takes
// one call for each value of interest.
bool DeviceOptionIs(const Pjl_HeaderState* state, const char* option, const char* value) {
  return Cfg_IsDeviceOptionValue(state->OptionBlock, state->OptionList, option, value);
}

// ---- identity ----

void NonUi1(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  WriteRows(
      pdev, state,
      {"StartJob", "Comment", "UserName", "ZLCOE", "DriverJobId", "StringCodeSet", "DateStamp"});
}

void JobName(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  WriteRow(pdev, state, "JobNameAuto");
}

void ZlDriver(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  // Only the value 1 suppresses this row; any other value of the switch lets it through.
  if (Switch(state, &Cfg_DeviceConfig::ZLPJLVer) == 1) return;
  WriteRow(pdev, state, "ZlDriver");
}

void HostName(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  WriteRow(pdev, state, "HostName");
}

// ---- output method ----

void JobRetention(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  // The output method is itself the index, so the order of this table is part of its meaning: 0
  // gives NormalPrint, 3 SecurePrint, 5 SaveBox. OutputMethod below numbers the box methods
  // differently (7 and 8), and the two agree on a row only for 0 and 3.
  static const char* const kRows[] = {"NormalPrint", "StoreJob", "PrintHold",      "SecurePrint",
                                      "ProofPrint",  "SaveBox",  "SaveBoxAndPrint"};
  BYTE method = state->Settings->nOutputMethod;
  // The table has seven entries, so methods 0 to 6 write a row and 7 and above write none. The
  // bound must follow the table when entries are added.
  if (method < std::size(kRows)) WriteRow(pdev, state, kRows[method]);
}

// Maps the method to its row by named value. Numbers without a case, such as 1, 2 or 4, write
// nothing here, although JobRetention has rows for them.
void OutputMethod(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  switch (state->Settings->nOutputMethod) {
    case kNormalPrint:
      WriteRow(pdev, state, "NormalPrint");
      break;
    case kSecurePrint:
      WriteRow(pdev, state, "SecurePrint");
      // The id row depends on the device configuration and the password row on the header state.
      // The two are independent, so a secure job may carry both, either or neither.
      if (Switch(state, &Cfg_DeviceConfig::SecurePrintId)) WriteRow(pdev, state, "SecurePrintId");
      // With hidden passwords the whole row is left out; no empty password is written in its
      // place.
      if (!state->HidePasswords) WriteRow(pdev, state, "SecPassword");
      break;
    case kBoxHoldA:
      WriteRow(pdev, state, "SaveBox");
      break;
    case kBoxHoldB:
      WriteRow(pdev, state, "SaveBoxAndPrint");
      break;
    case kWaitMode:
      WriteRow(pdev, state, "WaitMode");
      break;
    case kProofAndPrint:
      WriteRow(pdev, state, "ProofAndPrint");
      break;
    case kTouchAndPrint:
      WriteRow(pdev, state, "TouchAndPrint");
      break;
    case kProofFirstSheet:
      WriteRow(pdev, state, "ProofAndPrint_1stSheet");
      break;
    case kHoldPrint:
      WriteRow(pdev, state, "HoldPrint");
      break;
    default:
      break;
  }
}

void BoxHold(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  BYTE method = state->Settings->nOutputMethod;
  // A box number and file name go out only with the two box methods, 7 and 8, the same ones for
  // which OutputMethod writes SaveBox or SaveBoxAndPrint.
  if (method != kBoxHoldA && method != kBoxHoldB) return;
  WriteRows(pdev, state, {"BoxNum", "BoxFileName"});
}

void EmailNotify(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  // One of the two rows is requested in either case, so the off state is stated explicitly and not
  // left to be inferred from a missing row.
  WriteRow(pdev, state, state->Settings->bEmailNotify ? "EmailNotifyON" : "EmailNotifyOFF");
}

void AccessNumber(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  // Both conditions must hold: account tracking is on and multi-department management is off.
  if (Switch(state, &Cfg_DeviceConfig::AccountTrackSetting) &&
      !Switch(state, &Cfg_DeviceConfig::MultiDepartmentMng))
    WriteRow(pdev, state, "AccessNumber");
}

// Collated copies are left to the printer: the pages then go out once each.
void Collate(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  // Besides choosing the row, this item changes the device state: with collation on, the copy
  // count from the settings is stored in wPageCopyOverride. With collation off the field keeps the
  // value it had, so this function cannot be relied on to reset it.
  if (Pjl_IsCollateOn(pdev)) {
    WriteRow(pdev, state, "CollateON");
    pdev->wPageCopyOverride = state->Settings->nCopies;
  } else {
    WriteRow(pdev, state, "CollateOFF");
  }
}

// ---- user authentication ----

// The rows of one middle-server answer: its id and type, then its value rows.
void InterimAnswerRows(Rdr_Pdev* pdev, const Pjl_HeaderState* state,
                       const InterimUIAnswer& answer) {
  // The writer receives only row names, not the answer. The answer here merely selects which rows
  // are named, which is why InterimAnswers stores the item's position in the device state before
  // it calls this function.
  WriteRows(pdev, state, {"Interim_ControlID", "Interim_ControlType"});
  switch (answer.byType) {
    case INTERIM_TYPE_NUMBER:
      WriteRow(pdev, state, "Interim_Numeric");
      break;
    case INTERIM_TYPE_TOGGLE:
      WriteRow(pdev, state, "Interim_Toggle");
      break;
    case INTERIM_TYPE_DATE_TIME:
      // Only the parts that belong to the form get a row: a time-only answer has hour and minute
      // but no year, month or day. An unknown form leaves the answer with just its id and type
      // rows.
      switch (answer.Value.DateTime.byForm) {
        case INTERIM_DATE_AND_TIME:
          WriteRows(
              pdev, state,
              {"Interim_Year", "Interim_Month", "Interim_Day", "Interim_Hour", "Interim_Minute"});
          break;
        case INTERIM_DATE_ONLY:
          WriteRows(pdev, state, {"Interim_Year", "Interim_Month", "Interim_Day"});
          break;
        case INTERIM_TIME_ONLY:
          WriteRows(pdev, state, {"Interim_Hour", "Interim_Minute"});
          break;
        case INTERIM_DATE_TIME_ZONE:
          WriteRows(pdev, state,
                    {"Interim_Year", "Interim_Month", "Interim_Day", "Interim_Hour",
                     "Interim_Minute", "Interim_TimeZoneHour", "Interim_TimeZoneMinute"});
          break;
        default:
          break;
      }
      break;
    case INTERIM_TYPE_LIST:
      WriteRow(pdev, state, "Interim_Select");
      break;
    // The four text-like kinds, the password among them, share one string row; the type row
    // written above is what tells them apart.
    case INTERIM_TYPE_TEXT:
    case INTERIM_TYPE_NOTE:
    case INTERIM_TYPE_USER_NAME:
    case INTERIM_TYPE_PASSWORD:
      WriteRow(pdev, state, "Interim_String");
      break;
    default:
      break;
  }
}

void InterimAnswers(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  WriteRows(pdev, state, {"Interim_SelectType_Flex", "Interim_ControlCount"});
  // Cleared once for the whole block and not for each answer, so it must stay outside the loop if
  // its value is to last from one answer to the next.
  pdev->wInterimScratch = 0;
  const InterimUI* answers = Pjl_GetInterimAnswers(pdev);
  // The reported count is limited to INTERIM_UI_ANSWERS, so that a larger one does not carry the
  // loop beyond that many answers. A count of zero skips the loop.
  int count = answers->nCount < INTERIM_UI_ANSWERS ? answers->nCount : INTERIM_UI_ANSWERS;
  for (int k = 0; k < count; ++k) {
    // Must be set before the rows of this answer are written. After the loop it still holds the
    // last position handled, for example 2 after three answers.
    pdev->wInterimItem = static_cast<WORD>(k);
    InterimAnswerRows(pdev, state, answers->Answers[k]);
  }
  // The screen id closes the block and is requested even when there were no answers.
  WriteRow(pdev, state, "Interim_ScreenID");
}

// Decides in three steps: whether authentication applies at all, whether the user is public or a
// registered recipient, and which kind of server checks the recipient. The first two steps can end
// the function early, so the server rows are reached only by recipients.
void UserAuthentication(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  const char* kOption = "DevUserAuthentication";
  bool disabled = DeviceOptionIs(state, kOption, "DevUserAuthentic_Dis");
  bool interim = DeviceOptionIs(state, kOption, "DevUserAuthentic_InterSV");
  // A middle server chosen in the device options counts only while its own setting is switched on;
  // otherwise authentication is treated as disabled.
  if (!disabled && interim && !Switch(state, &Cfg_DeviceConfig::InterimAuthenticSetting))
    disabled = true;
  if (Switch(state, &Cfg_DeviceConfig::UserAuthentication_M) != 1 || disabled) {
    switch (state->Settings->nOutputMethod) {
      // For these output methods even the OFF row is left out. The remaining methods, such as
      // normal print (0), the box methods (7 and 8) and touch and print (11), do write it.
      case kSecurePrint:
      case kWaitMode:
      case kProofAndPrint:
      case kProofFirstSheet:
      case kHoldPrint:
        return;
      default:
        WriteRow(pdev, state, "UserAuthenticationOFF");
        return;
    }
  }
  // Any user kind other than 1 is handled as the public user, including values that have no name
  // here.
  if (state->Settings->byUserKind != kRecipientUser) {
    WriteRow(pdev, state, "PublicUser");
    if (!state->HidePasswords) WriteRow(pdev, state, "PublicUserPassword");
    WriteRow(pdev, state, "UserAuthSVType_None");
    return;
  }
  bool engine = DeviceOptionIs(state, kOption, "DevUserAuthentic_Engin");
  bool general = DeviceOptionIs(state, kOption, "DevUserAuthentic_GeneralSV");
  WriteRow(pdev, state, "RecipientUser");
  // With a middle server the user is described by the answers written at the end, so the name and
  // password rows are left out here.
  if (!interim) {
    WriteRow(pdev, state, "RecipientUserName");
    if (!state->HidePasswords) WriteRow(pdev, state, "RecipientPassword");
  }
  // The order of the tests sets the priority, should more than one be true: engine, then general
  // server, then middle server. If none matches, the recipient rows stand without server rows.
  if (engine) {
    WriteRow(pdev, state, "UserAuthSVType_None");
  } else if (general) {
    WriteRows(pdev, state, {"UserAuthSVType_Numb", "ServerSetting"});
  } else if (interim) {
    InterimAnswers(pdev, state);
  }
}

void AccountTrack(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  // Only the explicit disabled value suppresses the rows; every other setting of the option writes
  // them.
  if (DeviceOptionIs(state, "DevAccountTrack", "DevAccountTrack_Dis")) return;
  WriteRows(pdev, state, {"DepartmentName", "DepartmentPassword"});
}

// ---- driver identity ----

struct LanguageRow {
  int32_t Country;
  const char* Row;
};
// Searched by exact number, with no fallback from a regional entry to a general one: 1046 gives
// DrvLanguagePortuguese_br, while 22 gives DrvLanguagePortuguese. The numbers have gaps, such as 4
// and 23, and each occurs once, so stopping at the first match loses nothing.
const LanguageRow kLanguages[] = {
    {1, "DrvLanguageArabic"},
    {2, "DrvLanguageBulgarian"},
    {3, "DrvLanguageCatalan"},
    {5, "DrvLanguageCzech"},
    {6, "DrvLanguageDanish"},
    {7, "DrvLanguageGerman"},
    {8, "DrvLanguageGreek"},
    {9, "DrvLanguageUSA"},
    {10, "DrvLanguageSpanish"},
    {11, "DrvLanguageFinnish"},
    {12, "DrvLanguageFrench"},
    {13, "DrvLanguageHebrew"},
    {14, "DrvLanguageHungarian"},
    {15, "DrvLanguageIcelandic"},
    {16, "DrvLanguageItalian"},
    {17, "DrvLanguageJapanese"},
    {18, "DrvLanguageKorean"},
    {19, "DrvLanguageDutch"},
    {20, "DrvLanguageNorwegian"},
    {21, "DrvLanguagePolish"},
    {22, "DrvLanguagePortuguese"},
    {24, "DrvLanguageRomanian"},
    {25, "DrvLanguageRussian"},
    {26, "DrvLanguageCroatian"},
    {27, "DrvLanguageSlovak"},
    {29, "DrvLanguageSwedish"},
    {30, "DrvLanguageThai"},
    {31, "DrvLanguageTurkish"},
    {32, "DrvLanguageUrdu"},
    {33, "DrvLanguageIndonesian"},
    {34, "DrvLanguageUkrainian"},
    {35, "DrvLanguageBelarusian"},
    {36, "DrvLanguageSlovenian"},
    {37, "DrvLanguageEstonian"},
    {38, "DrvLanguageLatvian"},
    {39, "DrvLanguageLithuanian"},
    {41, "DrvLanguagePersian"},
    {42, "DrvLanguageVietnamese"},
    {54, "DrvLanguageAfrikaans"},
    {57, "DrvLanguageHindi"},
    {58, "DrvLanguageMaltese"},
    {62, "DrvLanguageMalay"},
    {80, "DrvLanguageMongolian"},
    {1028, "DrvLanguageChinese_tw"},
    {1033, "DrvLanguageEnglishUSA"},
    {1046, "DrvLanguagePortuguese_br"},
    {2052, "DrvLanguageChinese"},
    {2057, "DrvLanguageEnglishUK"},
    {2070, "DrvLanguagePortuguese_pt"},
};

// The driver's identity and the language of the printer's messages.
void NonUi2(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  WriteRows(pdev, state, {"OsType32bit", "DrvVersion"});
  // Without a configuration the number is 0, which is not in the table, so no language row is
  // written. EnterLang below is requested regardless.
  int32_t country = state->Config ? state->Config->Country : 0;
  for (const LanguageRow& language : kLanguages)
    if (language.Country == country) {
      WriteRow(pdev, state, language.Row);
      break;
    }
  WriteRow(pdev, state, "EnterLang");
}

// Gives a table item that has no rows of its own a callable function, so that its entry need not
// hold a null pointer.
void Nothing(Rdr_Pdev*, const Pjl_HeaderState*) {}

// Connects each item name with the function that writes its rows. The pair of null pointers marks
// the end and must stay last, since the table is handed out without a length.
const Pjl_HeaderItem kJobItems[] = {
    {"NonUI1", NonUi1},
    {"JobName", JobName},
    {"ZlDriver", ZlDriver},
    {"JobRetention", JobRetention},
    {"OutputMethod", OutputMethod},
    {"BoxHold", BoxHold},
    {"HostName", HostName},
    {"EmailNotify", EmailNotify},
    {"AccessNumber", AccessNumber},
    {"Collate", Collate},
    {"UserAuthentication", UserAuthentication},
    {"AccountTrack", AccountTrack},
    {"NonUI2", NonUi2},
    {"WithHeaderPage", Nothing},
    {nullptr, nullptr},
};

}  // namespace

// The table is static, so the caller does not own it and must not free it.
const Pjl_HeaderItem* Pjl_GetJobItems(void) {
  return kJobItems;
}

// Collation counts as on when either the public or the driver's private part of the settings asks
// for it; switching off just one of them is not enough. A null device gives 0.
int Pjl_IsCollateOn(Rdr_Pdev* pdev) {
  if (!pdev) return 0;
  Udc_WorkDevMode* settings = Rdr_GetSettings(pdev);
  return settings->DevMode.dmPublic.dmCollate == DMCOLLATE_TRUE ||
                 settings->DevMode.oemPrivate.bCollate != 0
             ? 1
             : 0;
}

// Collating a single copy changes nothing, so a copy count of exactly 1 gives 0 whatever the
// collate settings say.
int Pjl_IsCollateEffective(Rdr_Pdev* pdev) {
  if (!pdev || Rdr_GetSettings(pdev)->DevMode.dmPublic.dmCopies == 1) return 0;
  return Pjl_IsCollateOn(pdev);
}
