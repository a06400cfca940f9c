// Building and freeing the device configuration record.
#include "common/device_config.h"

#include <cstdint>

#include "common/devinfo_sections.h"
#include "common/option_sections.h"
#include "common/paper_sections.h"
#include "common/tray_sections.h"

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

template <typename Row>
void FreeTable(Row*& table) {
  if (table) Cfg_FreeBlock(table);
  table = nullptr;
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

  FreeTable(config->PaperSize);
  FreeTable(config->OutPaperSize);
  FreeTable(config->MediaType);
  FreeTable(config->InTray);
  FreeTable(config->OutputTrayList);
  FreeTable(config->WeightUnitDev);
  FreeTable(config->WeightUnitDoc);
  FreeTable(config->MediaWeightList);
  FreeTable(config->MediaColorList);
  FreeTable(config->Resolution);
  FreeTable(config->StapleWidthList);
  FreeTable(config->PerPageListStapleWidth);
  FreeTable(config->Combination);
  FreeTable(config->FoldingList);
  FreeTable(config->HolePunchList);
  FreeTable(config->OutputOrderList);
  FreeTable(config->PerPageListPrintType);
  FreeTable(config->PerPageListOutPaperSize);
  FreeTable(config->MediaPrePunchedList);
  FreeTable(config->StapleList);
  FreeTable(config->PerPageListStaple);
  FreeTable(config->PBCoverSizeList);
  FreeTable(config->OutputMethod);
  FreeTable(config->JobRetentionList);
  FreeTable(config->OvlForm_Location);
  FreeTable(config->Prof_Location);
  FreeTable(config->FCoverTray);
  FreeTable(config->BCoverTray);
  FreeTable(config->SeparatePageTray);
  FreeTable(config->OHPIntTray);
  FreeTable(config->PIFrontCover);
  FreeTable(config->PIBackCover);
  FreeTable(config->PerPageListPaperSrc);
  FreeTable(config->TabPaperPaperSize);
  FreeTable(config->CollateList);
  FreeTable(config->OHP_InterleaveList);
  FreeTable(config->PaperArrangementList);
  FreeTable(config->MediaTypeList_Tray);
  FreeTable(config->NME_Density);
  FreeTable(config->Smoothing_opList);
  FreeTable(config->Thinning_opList);
  FreeTable(config->BindingEdge_MFP);
  FreeTable(config->DoubleSides);
  FreeTable(config->SelectColor);
  FreeTable(config->ThinningAreaList);
  FreeTable(config->PBCoverTray);
  FreeTable(config->FeedDirectionList);
  FreeTable(config->PerPageListFeedDirection);
  FreeTable(config->OutlineArea);
  FreeTable(config->PrintPositionList);
  FreeTable(config->PerPageListGlossyMode);
  FreeTable(config->FCover);
  FreeTable(config->BCover);
  FreeTable(config->HDDSaveList);
  FreeTable(config->RGBConversion);
  FreeTable(config->RGBRender_Image);
  FreeTable(config->RGBRender_Graph);
  FreeTable(config->RGBRender_Text);
  FreeTable(config->ColAdj_ScrImage);
  FreeTable(config->ColAdj_ScrTextGraph);
  FreeTable(config->ZoomAuto);
  FreeTable(config->ColAdj_ColConf);

  Cfg_FreeBlock(config);
}
