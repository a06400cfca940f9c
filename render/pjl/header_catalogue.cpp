// The header items: for each group name of "PJL_StartCommand", which of the
// group's rows a job writes. Items whose rows depend on settings kept
// elsewhere (output method, authentication, paper, finishing, colour,
// stamps) join this table beside the ones below.
#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "render/pjl/job_header.h"

namespace {

void WriteRows(Rdr_Pdev* pdev, const Pjl_HeaderState* state,
               std::initializer_list<const char*> rows) {
  for (const char* row : rows) Pjl_WriteGroupRow(pdev, state->Group, row);
}

// The job's identity: start, comment, user, driver ids and date.
void NonUi1(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  WriteRows(
      pdev, state,
      {"StartJob", "Comment", "UserName", "ZLCOE", "DriverJobId", "StringCodeSet", "DateStamp"});
}

void JobName(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  WriteRows(pdev, state, {"JobNameAuto"});
}

void HostName(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  WriteRows(pdev, state, {"HostName"});
}

// Collated copies are left to the printer: the pages then go out once each.
void Collate(Rdr_Pdev* pdev, const Pjl_HeaderState* state) {
  const DEVMODEW& devmode = Rdr_GetSettings(pdev)->DevMode.dmPublic;
  if (devmode.dmCollate == DMCOLLATE_TRUE || state->Settings->bCollate) {
    Pjl_WriteGroupRow(pdev, state->Group, "CollateON");
    pdev->wPageCopyOverride = state->Settings->nCopies;
  } else {
    Pjl_WriteGroupRow(pdev, state->Group, "CollateOFF");
  }
}

struct LanguageRow {
  int32_t Country;
  const char* Row;
};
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
  int32_t country = state->Config ? state->Config->Country : 0;
  for (const LanguageRow& language : kLanguages)
    if (language.Country == country) {
      Pjl_WriteGroupRow(pdev, state->Group, language.Row);
      break;
    }
  Pjl_WriteGroupRow(pdev, state->Group, "EnterLang");
}

void Nothing(Rdr_Pdev*, const Pjl_HeaderState*) {}

const Pjl_HeaderItem kCatalogue[] = {
    {"NonUI1", NonUi1}, {"JobName", JobName},        {"HostName", HostName}, {"Collate", Collate},
    {"NonUI2", NonUi2}, {"WithHeaderPage", Nothing}, {nullptr, nullptr},
};

}  // namespace

const Pjl_HeaderItem* Pjl_GetHeaderCatalogue(void) {
  return kCatalogue;
}
