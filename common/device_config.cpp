// Building and freeing the device configuration record.
#include "common/device_config.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "common/devinfo_sections.h"
#include "common/option_sections.h"
#include "common/paper_sections.h"
#include "common/system_queries.h"
#include "common/tray_sections.h"
#include "platform/win_base.h"

namespace {

void ClearUnusedField(Kpd_File*, Cfg_DeviceConfig* config) {
  config->Unused1163 = 0;
}

// The build order. Later steps read what earlier ones stored (the feature
// switches choose sections and variants; some tables look up others), so a
// new parser goes exactly where its section falls in this order:
//
//   FeatureSetting (three passes); Copies; UserPaper_Width, UserPaper_Length;
//   PB_UserPaper_Width, PB_UserPaper_Length; UserLongLengthPaper_Width,
//   _Length; UserLargePaper_Width, _Length; NME_StartNumber (or
//   NME2_StartNumber); NME_Density; DevInfo; MachineInfo; PaperSizeFigure;
//   PaperSize; OutPaperSize; MediaType; InTray; ALL_InTray;
//   MediaTypeList_Tray; OutputTray; MediaType_WeightUnitDev,
//   MediaType_WeightUnitDoc; MediaWeight; MediaColor; Resolution; Country;
//   Combination; Folding; HolePunch; OutputOrder; PerPageListPrintType;
//   PerPageListOutPaperSize; MediaPrePunched; Staple; PerPageListStaple;
//   PBCoverSize; (clear the unused field); OutputMethod; JobRetention;
//   OvlForm_Location; Prof_Location; the seven tray lists FCoverTray,
//   BCoverTray, SeparatePageTray, OHPIntTray, PIFrontCover, PIBackCover,
//   PerPageListPaperSrc; TabPaperPaperSize; Collate; OHP_Interleave;
//   PaperArrangement; Smoothing_op; Thinning_op; the ranges Dnst_Density,
//   ColAdj_Brightness, ColAdj_Contrast, DPE_PageNumStartPage,
//   DPE_PageNumStartNum; BindingEdge_MFP; Zoom; DoubleSides; SelectColor;
//   ThinningArea; range CPE_StartNumber; PIFInsertPage; PIBInsertPage;
//   PBCoverTray; FeedDirection; PerPageListFeedDirection; range
//   PerPageNumber; PerPageListPIInsert; PerPageListCaptionSize;
//   PerPageListGlossyMode; CM_CornerLength; CM_OffsetX; CM_OffsetY;
//   OutlineArea; range Chapter (maximum); PrintPosition; FCover; BCover;
//   HDDSave; RGBConversion; RGBRender_Image; RGBRender_Graph;
//   RGBRender_Text; ColAdj_ScrImage; ColAdj_ScrTextGraph; ZoomAuto;
//   ColAdj_ColConf; StapleWidth; PerPageListStapleWidth.
const Cfg_SectionParser kBuildOrder[] = {
    Cfg_ParseFeatureSwitches,
    Cfg_ParseFeatureOptions,
    Cfg_ParseMyTabSwitches,
    Cfg_ParseCopies,
    Cfg_ParseUserPaperLimits,
    Cfg_ParseNME_StartNumber,
    Cfg_ParseNME_Density,
    Cfg_ParseDevInfo,
    Cfg_ParseMachineInfo,
    Cfg_ParsePaperSizeFigure,
    Cfg_ParsePaperSize,
    Cfg_ParseOutPaperSize,
    Cfg_ParseMediaType,
    Cfg_ParseInTray,
    Cfg_ApplyAllInTray,
    Cfg_ParseMediaTypeListTray,
    Cfg_ParseOutputTray,
    Cfg_ParseWeightUnitDev,
    Cfg_ParseWeightUnitDoc,
    Cfg_ParseMediaWeight,
    Cfg_ParseMediaColor,
    Cfg_ParseResolution,
    Cfg_ParseCountry,
    Cfg_ParseCombination,
    Cfg_ParseFolding,
    Cfg_ParseHolePunch,
    Cfg_ParseOutputOrder,
    Cfg_ParsePerPageListPrintType,
    Cfg_ParsePerPageListOutPaperSize,
    Cfg_ParseMediaPrePunched,
    Cfg_ParseStaple,
    Cfg_ParsePerPageListStaple,
    Cfg_ParsePBCoverSize,
    ClearUnusedField,
    Cfg_ParseOutputMethod,
    Cfg_ParseJobRetention,
    Cfg_ParseOvlForm_Location,
    Cfg_ParseProf_Location,
    Cfg_ParseTrayLists,
    Cfg_ParseTabPaperPaperSize,
    Cfg_ParseCollate,
    Cfg_ParseOHP_Interleave,
    Cfg_ParsePaperArrangement,
    Cfg_ParseSmoothing_op,
    Cfg_ParseThinning_op,
    Cfg_ParseDnst_Density,
    Cfg_ParseColAdj_Brightness,
    Cfg_ParseColAdj_Contrast,
    Cfg_ParseDPE_PageNumStartPage,
    Cfg_ParseDPE_PageNumStartNum,
    Cfg_ParseBindingEdge_MFP,
    Cfg_ParseZoom,
    Cfg_ParseDoubleSides,
    Cfg_ParseSelectColor,
    Cfg_ParseThinningArea,
    Cfg_ParseCPE_StartNumber,
    Cfg_ParsePIFInsertPage,
    Cfg_ParsePIBInsertPage,
    Cfg_ParsePBCoverTray,
    Cfg_ParseFeedDirection,
    Cfg_ParsePerPageListFeedDirection,
    Cfg_ParsePerPageNumber,
    Cfg_ParsePerPageListPIInsert,
    Cfg_ParsePerPageListCaptionSize,
    Cfg_ParsePerPageListGlossyMode,
    Cfg_ParseCM_CornerLength,
    Cfg_ParseCM_OffsetX,
    Cfg_ParseCM_OffsetY,
    Cfg_ParseOutlineArea,
    Cfg_ParseChapter,
    Cfg_ParsePrintPosition,
    Cfg_ParseFCover,
    Cfg_ParseBCover,
    Cfg_ParseHDDSave,
    Cfg_ParseRGBConversion,
    Cfg_ParseRGBRender_Image,
    Cfg_ParseRGBRender_Graph,
    Cfg_ParseRGBRender_Text,
    Cfg_ParseColAdj_ScrImage,
    Cfg_ParseColAdj_ScrTextGraph,
    Cfg_ParseZoomAuto,
    Cfg_ParseColAdj_ColConf,
    Cfg_ParseStapleWidth,
    Cfg_ParsePerPageListStapleWidth,
};

// Calls visit(table) on each table the record owns, but for the nested
// ones (MachineInfo, ExtraListRecord) and DeviceLibTable: what freeing and
// copying a record walk, so that the two cannot disagree.
template <typename Visit>
void ForEachTable(Cfg_DeviceConfig* config, Visit visit) {
  visit(config->PaperSize);
  visit(config->OutPaperSize);
  visit(config->MediaType);
  visit(config->InTray);
  visit(config->OutputTrayList);
  visit(config->WeightUnitDev);
  visit(config->WeightUnitDoc);
  visit(config->MediaWeightList);
  visit(config->MediaColorList);
  visit(config->Resolution);
  visit(config->StapleWidthList);
  visit(config->PerPageListStapleWidth);
  visit(config->Combination);
  visit(config->FoldingList);
  visit(config->HolePunchList);
  visit(config->OutputOrderList);
  visit(config->PerPageListPrintType);
  visit(config->PerPageListOutPaperSize);
  visit(config->MediaPrePunchedList);
  visit(config->StapleList);
  visit(config->PerPageListStaple);
  visit(config->PBCoverSizeList);
  visit(config->OutputMethod);
  visit(config->JobRetentionList);
  visit(config->OvlForm_Location);
  visit(config->Prof_Location);
  visit(config->FCoverTray);
  visit(config->BCoverTray);
  visit(config->SeparatePageTray);
  visit(config->OHPIntTray);
  visit(config->PIFrontCover);
  visit(config->PIBackCover);
  visit(config->PerPageListPaperSrc);
  visit(config->TabPaperPaperSize);
  visit(config->CollateList);
  visit(config->OHP_InterleaveList);
  visit(config->PaperArrangementList);
  visit(config->MediaTypeList_Tray);
  visit(config->NME_Density);
  visit(config->Smoothing_opList);
  visit(config->Thinning_opList);
  visit(config->BindingEdge_MFP);
  visit(config->DoubleSides);
  visit(config->SelectColor);
  visit(config->ThinningAreaList);
  visit(config->PBCoverTray);
  visit(config->FeedDirectionList);
  visit(config->PerPageListFeedDirection);
  visit(config->OutlineArea);
  visit(config->PrintPositionList);
  visit(config->PerPageListGlossyMode);
  visit(config->FCover);
  visit(config->BCover);
  visit(config->HDDSaveList);
  visit(config->RGBConversion);
  visit(config->RGBRender_Image);
  visit(config->RGBRender_Graph);
  visit(config->RGBRender_Text);
  visit(config->ColAdj_ScrImage);
  visit(config->ColAdj_ScrTextGraph);
  visit(config->ZoomAuto);
  visit(config->ColAdj_ColConf);
}

template <typename Row>
void FreeTable(Row*& table) {
  if (table) Cfg_FreeBlock(table);
  table = nullptr;
}

// A copy of a block of the platform's memory; false when it is no such
// block (its size unknown) or memory runs out.
template <typename Block>
bool CopyBlock(Block*& block) {
  if (!block) return true;
  const SIZE_T bytes = GlobalSize(const_cast<Block*>(block));
  if (bytes == 0) {
    block = nullptr;
    return false;
  }
  void* copy = Cfg_AllocBlock(bytes);
  if (copy) std::memcpy(copy, block, bytes);
  block = static_cast<Block*>(copy);
  return copy != nullptr;
}

}  // namespace

Cfg_DeviceConfig* Kpd_BuildDeviceConfig(Kpd_File* file) {
  auto* config = static_cast<Cfg_DeviceConfig*>(Cfg_AllocBlock(sizeof(Cfg_DeviceConfig)));
  if (!config) return nullptr;
  for (Cfg_SectionParser step : kBuildOrder) step(file, config);
  return config;
}

void Cfg_FreeDeviceConfig(Cfg_DeviceConfig* config) {
  if (!config) return;
  if (config->MachineInfo) {
    for (uint32_t i = 0; i < config->MachineInfoCount; ++i)
      Cfg_FreeBlock(config->MachineInfo[i].Items);
    FreeTable(config->MachineInfo);
  }
  if (config->ExtraListRecord) {
    Cfg_FreeBlock(config->ExtraListRecord->FirstList);
    Cfg_FreeBlock(config->ExtraListRecord->SecondList);
    FreeTable(config->ExtraListRecord);
  }
  Cfg_FreeBlock(config->DeviceLibTable);
  config->DeviceLibTable = nullptr;
  ForEachTable(config, [](auto*& table) { FreeTable(table); });
  Cfg_FreeBlock(config);
}

Cfg_DeviceConfig* Cfg_CopyDeviceConfig(const Cfg_DeviceConfig* config) {
  if (!config) return nullptr;
  auto* copy = static_cast<Cfg_DeviceConfig*>(Cfg_AllocBlock(sizeof(Cfg_DeviceConfig)));
  if (!copy) return nullptr;
  std::memcpy(copy, config, sizeof(Cfg_DeviceConfig));
  // Each table is copied in turn; when one fails, the ones not reached yet
  // are cleared, so that freeing the copy frees only its own.
  bool ok = true;
  auto copyTable = [&ok](auto*& table) {
    if (!ok)
      table = nullptr;
    else
      ok = CopyBlock(table);
  };
  ForEachTable(copy, copyTable);
  copyTable(copy->DeviceLibTable);
  const bool machineInfo = ok && copy->MachineInfo;
  copyTable(copy->MachineInfo);
  if (machineInfo && copy->MachineInfo) {
    // Rows past the table's end (a count the block cannot hold) have no
    // items of their own to copy.
    const uint32_t rows = static_cast<uint32_t>(std::min<SIZE_T>(
        copy->MachineInfoCount, GlobalSize(copy->MachineInfo) / sizeof(Cfg_MachineInfoRow)));
    for (uint32_t i = 0; i < rows; ++i) copyTable(copy->MachineInfo[i].Items);
  }
  const bool extra = ok && copy->ExtraListRecord;
  copyTable(copy->ExtraListRecord);
  if (extra && copy->ExtraListRecord) {
    copyTable(copy->ExtraListRecord->FirstList);
    copyTable(copy->ExtraListRecord->SecondList);
  }
  if (!ok) {
    Cfg_FreeDeviceConfig(copy);
    return nullptr;
  }
  return copy;
}

namespace {

// The record shared through the image's record: built by the first holder,
// freed by the last. Called under the share lock.
Cfg_DeviceConfig* SharedConfigLocked(Kpd_File* file, Kpd_SharedImage* shared, int32_t country) {
  auto* master = static_cast<Cfg_DeviceConfig*>(shared->Config);
  if (master) return shared->ConfigCountry == country ? master : nullptr;
  master = Kpd_BuildDeviceConfig(file);
  if (!master) return nullptr;
  shared->Config = master;
  shared->ConfigCountry = country;
  return master;
}

}  // namespace

Cfg_DeviceConfig* Cfg_LoadDeviceConfig(Kpd_File* file, Kpd_File** hold) {
  if (hold) *hold = nullptr;
  Kpd_File* image = hold ? Kpd_HoldImage(file) : nullptr;
  if (!image) return Kpd_BuildDeviceConfig(file);
  // The build reads the file and, for one switch, the user's country: a
  // record built for another country is not taken.
  const int32_t country = Ui_GetUserCountryCode();
  Cfg_DeviceConfig* own = nullptr;
  {
    Kpd_ShareLock lock;
    Kpd_SharedImage* shared = image->Shared;
    Cfg_DeviceConfig* master = lock.Held() ? SharedConfigLocked(file, shared, country) : nullptr;
    own = Cfg_CopyDeviceConfig(master);
    if (own) {
      ++shared->ConfigUsers;
    } else if (master && shared->ConfigUsers == 0) {
      // A record that cannot be copied is not kept for others either.
      Cfg_FreeDeviceConfig(master);
      shared->Config = nullptr;
    }
  }
  if (!own) {
    Kpd_CloseFile(image);
    return Kpd_BuildDeviceConfig(file);
  }
  *hold = image;
  return own;
}

void Cfg_ReleaseConfigHold(Kpd_File* hold) {
  if (!hold) return;
  if (Kpd_SharedImage* shared = hold->Shared) {
    Kpd_ShareLock lock;
    if (shared->ConfigUsers > 0 && --shared->ConfigUsers == 0) {
      Cfg_FreeDeviceConfig(static_cast<Cfg_DeviceConfig*>(shared->Config));
      shared->Config = nullptr;
    }
  }
  Kpd_CloseFile(hold);
}
