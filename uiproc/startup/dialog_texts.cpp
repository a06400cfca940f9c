// The texts, lists and ranges of the dialogs and property pages, read from
// the model file tab by tab, in the order the pages need them: later
// phases read lists that earlier ones relabelled.
//
// The same walk runs twice. At start-up it takes what the settings and the
// entries that show nothing depend on: value ranges, reordered and rebuilt
// lists, the device option list, media weights, watermarks, name/value
// settings, keys and the media-type list, and the common table whose labels
// name the Easy Set entries. On the first dialog it takes the rest, which
// only dialogs read: display-string tables, list texts, labels and the
// string pools. Each part keeps its own steps in the order of one walk.
#include <cstring>
#include <iterator>

#include "common/crypt/library_cipher.h"
#include "common/devmode_reset.h"
#include "common/disp_string_catalogue.h"
#include "common/disp_strings.h"
#include "common/media_type_list.h"
#include "common/model_defaults.h"
#include "common/option_catalogue.h"
#include "common/option_lists.h"
#include "common/profile_store.h"
#include "common/section_entries.h"
#include "common/version_strings.h"
#include "platform/win_base.h"
#include "uiproc/constraints/rule_index.h"
#include "uiproc/devcomm/device_comm_setup.h"
#include "uiproc/easyset/err_msg_table.h"
#include "uiproc/easyset/preset_list.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/framework/ui_tables.h"
#include "uiproc/startup/startup_loader.h"
#include "uiproc/startup/startup_state.h"

namespace {

class Loader {
 public:
  Loader(Ui_StartupState& state, Kpd_File* file, Cfg_DeviceConfig* config, Ui_ModelPart part)
      : state_(state), file_(file), config_(config), part_(part) {}

  void Run() {
    EasySetAndPaperDialogs();
    LayoutTab();
    FinishingTab();
    CoverTab();
    PerPageSettings();
    StampTab();
    OverlayDialogs();
    WatermarkDialogs();
    DateTimeDialogs();
    CopyProtectLists();
    ColourTab();
    OtherTab();
    DeviceOptions();
    MediaWeights();
    StringPools();
    SettingsAndKeys();
  }

 private:
  // The Easy Set, My Tab, paper and authentication dialogs.
  void EasySetAndPaperDialogs();
  // The layout tab: server settings, N-up and booklet styles, binding edges, binding and image
  // shifts.
  void LayoutTab();
  // The finishing tab and its binding, crease and slit dialogs.
  void FinishingTab();
  // Covers and inserted pages.
  void CoverTab();
  // The per-page settings and the tab paper.
  void PerPageSettings();
  // Crop marks, headers and footers, numbering and the copy-protect edit texts.
  void StampTab();
  // Overlay forms, device overlays and paper profiles of covers.
  void OverlayDialogs();
  // Watermarks and the stamp lists.
  void WatermarkDialogs();
  // Date, time and page-number stamps.
  void DateTimeDialogs();
  // The copy-protect lists: the driver's own, or the file's adapted.
  void CopyProtectLists();
  // Colour adjustment, profiles and colour settings.
  void ColourTab();
  // The other tab, paper profiles, the version texts and the device pages.
  void OtherTab();
  // The device option list, handed to the loaded configuration.
  void DeviceOptions();
  // Weight units and the media weights by unit.
  void MediaWeights();
  // The message, tooltip and hint string pools.
  void StringPools();
  // Name/value settings, destination profiles, tab tips, settings-file errors, encryption and keys,
  // the media-type list and the authentication texts.
  void SettingsAndKeys();

  bool Settings() const { return part_ == Ui_ModelPart::Settings; }
  bool Texts() const { return part_ == Ui_ModelPart::DialogTexts; }

  // Text table from section into its occurrence-th table (dialog texts
  // only; null in the settings part).
  const Ui_DispStringTable* Text(LPCSTR section, int occurrence = 0) {
    return Texts() ? LoadTable(section, occurrence) : nullptr;
  }
  const Ui_DispStringTable* LoadTable(LPCSTR section, int occurrence) {
    const Ui_DispStringTable* table = Ui_FindDispStringTable(section, occurrence);
    if (table) Kpd_LoadDispStringTable(file_, section, table->Rows);
    return table;
  }
  void Relabel(LPCSTR section, int occurrence = 0) {
    if (!Texts()) return;
    const Cfg_BuiltinList* list = Cfg_FindBuiltinList(section, occurrence);
    if (list) Kpd_RelabelOptionRows(file_, section, list->Rows, list->RowSize);
  }
  // A reorder decides which rows a list offers: part of the settings.
  int Reorder(LPCSTR section, BOOL honourFlag = FALSE) {
    if (!Settings()) return 0;
    const Cfg_BuiltinList* list = Cfg_FindBuiltinList(section);
    return list ? Kpd_ReorderOptionRows(file_, section, list->Rows, list->RowSize, honourFlag) : 0;
  }
  template <typename Row>
  void RelabelConfig(LPCSTR section, Row* rows) {
    if (Texts() && rows) Kpd_RelabelOptionRows(file_, section, rows, sizeof(Row));
  }
  void Range(LPCSTR section, LPCSTR target = nullptr) {
    if (Settings()) Ui_LoadRange(state_, file_, section, target);
  }

  Ui_StartupState& state_;
  Kpd_File* file_;
  Cfg_DeviceConfig* config_;
  Ui_ModelPart part_;
};

void Loader::EasySetAndPaperDialogs() {
  // The common table names the Easy Set entries, which presets are stored
  // and found by without a dialog: it comes with the settings.
  if (Settings()) {
    Ui_CopyLabels(state_, LoadTable("Property_0", 0), false);
    EasySet_SetEntryNames(Ui_GetLabel("EasySetDefaults"), Ui_GetLabel("EasySetUntitled"));
  }
  for (const char* s : {"Dlg_SaveEasySet",
                        "Dlg_SaveEasySet2",
                        "Dlg_EditEasySet",
                        "Dlg_EasySetOpt",
                        "Dlg_ImportEasySet",
                        "Dlg_ExportEasySet",
                        "Dlg_DefaultMediaType",
                        "Property_MT1",
                        "Dlg_MyTab_Setting",
                        "PgBar_MyTab_Waiting",
                        "MyTab_Right_Menu",
                        "Dlg_MyTab_Management",
                        "Dlg_OffsetSetting",
                        "Property_1",
                        "Dlg_UserPaper",
                        "Dlg_PB_UserPaper",
                        "Dlg_PPS_UserPaper",
                        "Dlg_MediaTypeAuto",
                        "Dlg_MediaType",
                        "Dlg_UserSetting",
                        "Dlg_DocFileName",
                        "Dlg_AuthenticationSetting",
                        "Dlg_AuthenticationSVSetting"})
    Text(s);
  Text("Dlg_InterimAuthenticSetting", 0);
  Text("Dlg_InterimAuthenticSetting", 1);
}

void Loader::LayoutTab() {
  Kpd_File* f = file_;
  Relabel("ServerSetting");
  Relabel("InterimSSC");
  Text("Property_2", 0);
  Text("Dlg_SetNupStyle");
  Text("Property_2", 1);
  Text("Dlg_SetBookletStyle");
  Text("Dlg_SetBindShift");
  Text("Dlg_SetImgShiftMFP");
  Text("ImgShiftPOD_Tab1");
  Text("ImgShiftPOD_Tab2");
  Text("Dlg_SetImgShiftPOD");
  Text("Dlg_PrintPosition");
  Relabel("Nup");
  // The derived N-up lists take the relabelled texts of their own rows.
  if (Texts()) Ui_RelabelNupLists(state_);
  Relabel("NupStyle");
  if (Texts()) Ui_RelabelPageOrderLists(state_);
  if (Settings()) Kpd_LoadPrinterBindingEdgeLists(f);
  for (const char* s :
       {"BindingEdge_MFP", "BorderLine", "BookletBinding_Port", "BookletBinding_Land"})
    Relabel(s);
  for (const char* s :
       {"BindShift_Front",    "BindShift_Back",    "ImgShiftPrn_FrontH", "ImgShiftPrn_FrontV",
        "ImgShiftPrn_BackH",  "ImgShiftPrn_BackV", "ImgShiftMFP_FrontH", "ImgShiftMFP_FrontV",
        "ImgShiftMFP_FrontI", "ImgShiftMFP_BackH", "ImgShiftMFP_BackV",  "ImgShiftMFP_BackI",
        "ImgShiftMFP_FrontO", "ImgShiftMFP_BackO", "ImgShiftPOD_FrontH", "ImgShiftPOD_FrontV",
        "ImgShiftPOD_BackH",  "ImgShiftPOD_BackV", "ImgShiftPOD_FrontI", "ImgShiftPOD_BackI"})
    Range(s);
}

void Loader::FinishingTab() {
  Cfg_DeviceConfig* c = config_;
  Text("Property_12");
  RelabelConfig("HolePunch", c->HolePunchList);
  RelabelConfig("Folding", c->FoldingList);
  RelabelConfig("Combination", c->Combination);
  RelabelConfig("OutputOrder", c->OutputOrderList);
  Range("DivideFinish");
  Range("TABImageShift");
  Text("Dlg_RingBinding");
  Text("Dlg_PerfectBinding");
  Relabel("PBCoverMode");
  RelabelConfig("PBCoverTray", c->PBCoverTray);
  Range("PBSpinWidth");
  Text("Dlg_TABImageShift");
  Range("TABImageShiftValue", "PBSpinWidth");
  Text("Dlg_SetCenterStaple");
  Relabel("CenterStapleCount");
  Text("Dlg_CreaseSetting");
  Text("Dlg_SlitSetting");
  Relabel("TrimPostion");
  Relabel("Slit_cb");
  Text("Dlg_CreaseSetting");
  for (const char* s : {"Crease_cb", "CreaseSide", "PBCoverCreaseSide"}) Relabel(s);
}

void Loader::CoverTab() {
  Cfg_DeviceConfig* c = config_;
  Text("Property_3");
  Relabel("FrontCover");
  RelabelConfig("FrontCover", c->FCover);
  Relabel("BackCover");
  RelabelConfig("BackCover", c->BCover);
  Range("PIFInsertPage");
  Range("PIBInsertPage");
  Relabel("SeparatePage");
}

void Loader::PerPageSettings() {
  Cfg_DeviceConfig* c = config_;
  Ui_CopyLabels(state_, Text("Dlg_PerPageSetting"), false);
  Relabel("PerPageSetting");
  for (const char* s : {"PerPageListStapleEnd", "PerPageListHolePunch", "PPSFeedDirectionNoSet"})
    Relabel(s);
  if (Settings()) Ui_SetTabPaperChoices(state_, c->PPS_TabPaperSetting);
  Relabel("PerPageListTabPaper");
  for (const char* s : {"Dlg_PerPageEditListName", "Dlg_PerPagePunch", "Dlg_PerPageStaple"})
    Text(s);
  Ui_CopyLabels(state_, Text("Dlg_TabPaperSettings"), false);
  Relabel("TabPaperNumofTab");
  Text("Dlg_TabTextDetails");
  for (const char* s : {"PerPageTabPosition", "TabTextOrientation", "TabTextPositionV",
                        "TabTextPositionH", "TabTextFontStyle", "TabTextColor", "TabIndexType"})
    Relabel(s);
}

void Loader::StampTab() {
  Kpd_File* f = file_;
  Cfg_DeviceConfig* c = config_;
  Text("Property_4", 0);
  Text("Property_4", 1);
  if (c->CropMark != 0) {
    Text("Dlg_CropMark");
    for (const char* s : {"CM_Position", "CM_CornerType", "CM_WithImposition"}) Relabel(s);
  }
  Text("Dlg_HeaderFooter", 0);
  Text("Dlg_HeaderFooter", 1);
  Text("Dlg_HeaderFooterEdit");
  Relabel("HFE_SelectDevSetting");
  for (const char* s :
       {"HFE_PagetoPrint", "HFE_TextColor", "HFE_HeaderPosition", "HFE_FooterPosition"})
    Relabel(s);
  Text("Dlg_NumberingEdit");
  Text("Dlg_CopyProtect");
  if (c->CopyProtect == 256) {
    const Ui_DispStringTable* edit = Ui_FindDispStringTable("Dlg_CopyProtectEdit", 0);
    const Ui_DispStringTable* driver = Ui_FindDispStringTable("Dlg_CopyProtectDrvEdit", 0);
    // The driver's rows take the edit table's place with the settings (no
    // text is read for that); their texts come with the dialog texts.
    if (edit && driver && Texts()) Kpd_LoadDispStringTable(f, "Dlg_CopyProtectDrvEdit", edit->Rows);
    if (edit && driver && Settings()) {
      if (state_.CopyProtectEditPristine.empty())
        state_.CopyProtectEditPristine.assign(edit->Rows, edit->Rows + edit->RowCount + 1);
      int rows = 0;
      while (rows < driver->RowCount && driver->Rows[rows].ControlIds[0] != 0) ++rows;
      // The rows up to and with the closing one, as far as the edit table holds them.
      int copy = rows + 1 <= edit->RowCount + 1 ? rows + 1 : edit->RowCount + 1;
      std::memcpy(edit->Rows, driver->Rows, static_cast<size_t>(copy) * sizeof(Cfg_DispStringRow));
    }
  } else {
    Text("Dlg_CopyProtectEdit", 0);
    Text("Dlg_CopyProtectEdit", 1);
    Text("Dlg_CopyProtect2Edit");
  }
}

void Loader::OverlayDialogs() {
  Kpd_File* f = file_;
  Cfg_DeviceConfig* c = config_;
  Ui_CopyLabels(state_, Text("Dlg_CreateOvlForm"), false);
  Ui_CopyLabels(state_, Text("Dlg_ImportOvlForm"), false);
  Ui_CopyLabels(state_, Text("Dlg_ManageOvlForm"), true);
  Ui_CopyLabels(state_, Text("Dlg_OverlayInfo"), false);
  if (Ui_Label* none = Texts() ? Ui_FindLabel(state_, "Overlay") : nullptr) {
    WCHAR text[48] = {};
    lstrcpynW(text, none->Text, 48);
    Kpd_LoadEntryTexts(f, "Overlay", text, 0, 48, SIZE_MAX);
    Ui_SetLabel(state_, "Overlay", text);
  }
  Relabel("Ovl_Pages");
  Relabel("Ovl_Placement");
  if (Settings()) Kpd_LoadKeywordList(f, "Overlay_Switch", c);
  Text("Dlg_DevOverlayInfo");
  Relabel("DevOvlSurfaceSelName", 0);
  Relabel("DevOvlSurfaceSelName", 1);
  for (const char* s : {"DevOvlSurfaceSelColor", "DevOvlSurfaceSelPlacement", "DevOvlBackSelColor",
                        "DevOvlBackSelPlacement", "DevOvlPages"})
    Relabel(s);
  Text("Dlg_DevOvlDevFile");
  Relabel("FCover_PaperProfile");
  Relabel("BCover_PaperProfile");
}

void Loader::WatermarkDialogs() {
  Kpd_File* f = file_;
  Text("Dlg_Watermark");
  if (Settings()) Ui_LoadWatermarkFonts(state_, f);
  for (const char* s : {"WM_Style", "WM_Color", "WM_Box"}) Relabel(s);
  if (Settings()) Ui_LoadDefaultWatermarks(state_, f);
  for (const char* s :
       {"HF_Type", "HF_PagetoPrint", "HF_Color", "HF_DatePagetoPrint", "HF_PrintPage", "NME_Type",
        "NME_PagetoPrint", "NME_Color", "CP_FixedStamp", "CP_RecordStamp", "CP_Date", "CP_Time",
        "CP_Color", "CP_Pattern", "CP_PatternSize", "CP_PatternOverWrite", "CP_Angle"})
    Relabel(s);
}

void Loader::DateTimeDialogs() {
  Kpd_File* f = file_;
  Cfg_DeviceConfig* c = config_;
  Text("Dlg_DateTimeFormat");
  Relabel("DateFormat");
  Relabel("TimeFormat");
  const int dateType = c->DateTimePage_DlgType;
  Text("Dlg_DateTimePageEdit", dateType == 1 ? 0 : dateType == 3 ? 1 : 2);
  for (const char* s :
       {"DateTimeFont", "DateTimeFontSize", "DPE_Numbering_PagetoPrint", "DPE_NumberingColor",
        "DPE_NumberingPosition", "DPE_PN_Font", "DPE_PN_FontSize"})
    Relabel(s);
  Text("Dlg_NumberingEdit2");
  for (const char* s : {"NME2_Style", "NME2_FontSize", "DPE_DateTimePagetoPrint",
                        "DPE_DateTimeColor", "DPE_DateTimePosition"})
    Relabel(s);
  Relabel(dateType == 1 ? "DPE_PageNumPrintCover" : "DPE_PageNumSkipPages");
  Relabel("DPE_PageNumColor");
  Relabel("DPE_PageNumPosition");
  Text("Dlg_PageNumStartNum");
  Relabel("DPE_PN_PageNumFormat", dateType == 3 ? 0 : 1);
  if (Texts()) {
    WCHAR text[CFG_SINGLE_TEXT_CHARS] = {};
    if (Kpd_GetDispString(f, "DPE_PN_Preview", "DPE_PN_Preview_PageNum", text, 0))
      Ui_SetLabel(state_, "DPE_PN_Preview_PageNum", text);
  }
}

void Loader::ColourTab() {
  Kpd_File* f = file_;
  Cfg_DeviceConfig* c = config_;
  Text("Dlg_DistributionNumEdit");
  Text("Property_6");
  if (c->Dlg_ColorAdjust != 0) {
    if (c->Dlg_ColorAdjust_Type == 1) {
      Text("Dlg_ColorAdjust", 5);
    } else {
      for (int i : {0, 1, 2, 3, 4, 6}) Text("Dlg_ColorAdjust", i);
    }
    Text("Dlg_ColorAdjust_T1");
  }
  for (const char* s : {"ColAdj_RGBProf", "ColAdj_DestinationProf", "ColAdj_SimulationProf",
                        "ColAdj_Simu_CMYKGray"})
    Relabel(s);
  Text("Dlg_ICM");
  Ui_CopyLabels(state_, Text("Dlg_ColorSetting"), true);
  Ui_CopyLabels(state_, Text("Dlg_ManageProfile"), true);
  Text("Dlg_Outline");
  Text("Dlg_ColorAdjust", 7);
  Text("Dlg_ColorConfDetail");
  RelabelConfig("ColAdj_ColConf", c->ColAdj_ColConf);
  for (const char* s : {"ColAdj_ToneCrv", "CCD_RGBSrcProf", "CCD_DestProfMethod",
                        "CCD_SelectDestProf", "CCD_RGBDevLink_Img", "CCD_RGBDevLink_Graph",
                        "CCD_RGBDevLink_Text", "CCD_ToneCrv", "CCD_AltCol"})
    Relabel(s);
  Ui_CopyLabels(state_, Text("Dlg_FontSetting"), false);
  if (Settings()) Kpd_LoadMapList(f, "ColorSetting");
  Relabel("ColAdj_EachObject");
  Relabel("ColAdj_ColorMatchType");
  if (Settings()) Kpd_LoadPureBlackList(f);
  for (const char* s : {"ColAdj_Screen", "ColAdj_Smoothing", "ColAdj_MatchBalance",
                        "ColAdj_ScreenSmooth", "TwoColors", "Pattern"})
    Relabel(s);
  Reorder("EdgeType_op");
  Relabel("ImageCompression");
  // A model that does not reorder the font-download list relabels it.
  if (Settings()) state_.RelabelFontDownload = Reorder("FontDownload", TRUE) == 0;
  if (state_.RelabelFontDownload) Relabel("FontDownload");
  if (!Settings()) return;
  Kpd_LoadKeywordList(f, "PrintWithBlack_op", c);
  Kpd_LoadKeywordList(f, "BlackOverPrint_op", c);
  Kpd_LoadPositionList(f, "RGBProf");
  for (const char* s : {"Text_RGBProf", "Text_RGBColorMatch", "Text_RGBGray", "Text_Halftone",
                        "Img_RGBProf", "Img_RGBColorMatch", "Img_RGBGray", "Img_Halftone",
                        "Graph_RGBProf", "Graph_RGBColorMatch", "Graph_RGBGray", "Graph_Halftone"})
    Kpd_LoadMapList(f, s);
  Kpd_LoadKeywordList(f, "SimulationProf", c);
  Kpd_LoadPositionList(f, "DestinationProf");
  Kpd_LoadPositionList(f, "Simu_CMYKGray");
}

void Loader::OtherTab() {
  Kpd_File* f = file_;
  Cfg_DeviceConfig* c = config_;
  Text("Property_Other");
  Ui_CopyLabels(state_, Text("Dlg_VersionInfo"), false);
  if (Settings()) Kpd_LoadKeywordList(f, "ChkBlankRatio_op", c);
  for (const char* s : {"Pop_ChkBlankRatio", "Dlg_Overlay_SharedFolder",
                        "Dlg_Overlay_SharedFolderEdit", "Dlg_EntryNameSelect"})
    Text(s);
  for (const char* s : {"SelectEntryPaperName", "PerPageListPaperProFile", "SelectViewName"})
    Relabel(s);
  Text("Dlg_UpdatePaperProFile");
  for (const char* s :
       {"PaperProFileViewName", "PaperProFileNoSet", "PaperProfile_Dir", "PaperProFile_UserPaper"})
    Relabel(s);
  Text("Dlg_DeviceCustomPaper");
  if (Texts()) Kpd_LoadVersionDialogTexts(f);
  for (const char* s : {"Property_13", "Dlg_UserAuthenticationSetting", "Dlg_AccountTrackSetting",
                        "Dlg_EmailAddressSetting", "Property_10"})
    Text(s);
  Ui_CopyLabels(state_, Text("Dlg_PaperSourceTraySetting"), true);
  Relabel("MediaTypeList_PaperPrf");
  Text("Dlg_PaperSourceTraySetting");
  Text("Dlg_AcquisitionSetting");
}

void Loader::DeviceOptions() {
  Kpd_File* f = file_;
  Cfg_DeviceConfig* c = config_;
  if (Settings()) {
    state_.DeviceOptions = Kpd_BuildDeviceOptionList(f, c, &DMode_DefaultDeviceOptionBlock);
    Ui_SetLoadedConfig(c, state_.DeviceOptions);
  }
  Relabel("Lanternix");
  for (const char* s :
       {"Property_11", "Dlg_SecurePrintSetting", "Dlg_AuthenticSetting", "Dlg_CustomPaper"})
    Text(s);
}

void Loader::MediaWeights() {
  if (!Settings()) return;
  Kpd_File* f = file_;
  Cfg_DeviceConfig* c = config_;
  Kpd_LoadWeightUnitTexts(f, "MediaType_WeightUnit");
  Kpd_LoadMediaWeightTexts(f, "MediaWeight_by_Unit", c->MediaWeightList);
}

void Loader::StringPools() {
  if (!Texts()) return;
  Kpd_File* f = file_;
  struct PoolStep {
    HGLOBAL (*get)(void);
    const char* section;
  };
  const PoolStep pools[] = {{Ui_GetMessagePool, "MessageStr"},
                            {Ui_GetChangeMessagePool, "ChgMessageStr"},
                            {Ui_GetConstraintMessagePool, "CstMessageStr"},
                            {Ui_GetTooltipPool, "ToolChipStr"},
                            {Ui_GetViewTipPool, "ViewTipsStr"},
                            {Ui_GetHintPool, "HintStr"}};
  for (const PoolStep& pool : pools) {
    HGLOBAL block = pool.get();
    if (!block) continue;
    auto* locked = static_cast<WCHAR*>(GlobalLock(block));
    if (!locked) continue;
    Kpd_LoadStringPool(f, pool.section, locked, UI_POOL_SLOT_CHARS);
    GlobalUnlock(block);
  }
}

void Loader::SettingsAndKeys() {
  Kpd_File* f = file_;
  Cfg_DeviceConfig* c = config_;
  if (Texts()) {
    UiKit_LoadTabTips(f);
    return;
  }
  Ui_LoadNameValueSections(state_, f);
  if (c->Dlg_ColorSetting == 3)
    for (int kind : {1, 2, 4}) Kpd_LoadDestinationProfileList(f, kind);
  SetFile_LoadErrMsgTable(f);
  Crypt_LoadEncryptionConfig(f);
  Crypt_LoadKeyTables(f);
  Cfg_SetMediaTypeList(Kpd_BuildMediaTypeList(f, c));
  Auth_LoadMessageTexts(f);
}

void Loader::CopyProtectLists() {
  Cfg_DeviceConfig* c = config_;
  if (c->CopyProtect == 256 && Settings()) {
    // The driver's own copy protection: its lists replace the working
    // lists of the copy-protect popup, then the file adapts them.
    const char* const pairs[][2] = {
        {"CPDE_String", "CPE_String"},          {"CPDE_TextSize", "CPE_TextSize"},
        {"CPDE_TextAngle", "CPE_TextAngle"},    {"CPDE_Effect", "CPE_CP_Effect"},
        {"CPDE_Placement", "CPE_CP_Placement"}, {"CPDE_Pattern", "CPE_CP_Pattern"},
        {"CPDE_Color", "CPE_CP_Color"}};
    for (const auto& pair : pairs)
      Ui_CopyListOver(Cfg_FindBuiltinList(pair[0]), Cfg_FindBuiltinList(pair[1]));
    auto reorder = [&](LPCSTR section, LPCSTR working) {
      const Cfg_BuiltinList* list = Cfg_FindBuiltinList(working);
      if (list) Kpd_ReorderOptionRows(file_, section, list->Rows, list->RowSize, FALSE);
    };
    reorder("CPDE_String", "CPE_String");
    Ui_SetLabel(state_, "CopyProtectFontName", state_.DefaultWatermarkFont);
    // The font of the driver-drawn text starts as the default watermark's
    // in the default settings as well, so that a new record names a font
    // the Font list shows.
    DMode_EditDefaultOemDev(
        [](OEMDEV* d, void* font) {
          std::memset(d->szCPFontName, 0, sizeof d->szCPFontName);
          lstrcpynW(d->szCPFontName, static_cast<const WCHAR*>(font),
                    static_cast<int>(std::size(d->szCPFontName)));
        },
        state_.DefaultWatermarkFont);
    reorder("CPDE_Pattern", "CPE_CP_Pattern");
    return;
  }
  if (c->CopyProtect == 256) {
    // The texts of the working lists, from the driver's sections.
    const char* const relabels[][2] = {{"CPDE_TextSize", "CPE_TextSize"},
                                       {"CPDE_TextAngle", "CPE_TextAngle"},
                                       {"CPDE_Effect", "CPE_CP_Effect"},
                                       {"CPDE_Placement", "CPE_CP_Placement"},
                                       {"CPDE_Color", "CPE_CP_Color"}};
    for (const auto& pair : relabels) {
      const Cfg_BuiltinList* list = Cfg_FindBuiltinList(pair[1]);
      if (list) Kpd_RelabelOptionRows(file_, pair[0], list->Rows, list->RowSize);
    }
    return;
  }
  Text("Dlg_CPE_CP_ColorSetting");
  Text("Dlg_CPE_SS_ColorSetting");
  if (c->CopyProtect == 2) {
    Text("Dlg_CSE_CP_ColorSetting");
    Relabel("CSE_String");
  } else if (c->CopyProtect_DlgType != 3) {
    Relabel("CPE_String");
  } else if (Settings()) {
    const Cfg_BuiltinList* list = Cfg_FindBuiltinList("CPE_String");
    if (list) Kpd_ReorderOptionRows(file_, "CPE_StringTYPE3_op", list->Rows, list->RowSize, FALSE);
  }
  if (Texts()) Ui_KeepCopyProtectStrings(state_);
  for (const char* s : {"CPE_TextSize", "CPE_TextAngle", "CPE_CP_Effect", "CPE_CP_Placement"})
    Relabel(s);
  Reorder("CPE_CP_Pattern");
  for (const char* s : {"CPE_CP_Color", "CPE_SS_Placement", "CPE_SS_Color"}) Relabel(s);
  Reorder("CopyProtect_op");
  for (const char* s : {"CSE_TextSize", "CSE_TextAngle", "CSE_CP_Color", "CSE_CP_Placement"})
    Relabel(s);
  Reorder("CSE_CP_Pattern");
  Relabel("CSE_CP_Effect");
}

}  // namespace

void Ui_LoadModelPart(Ui_StartupState& state, Kpd_File* file, Cfg_DeviceConfig* config,
                      Ui_ModelPart part) {
  Loader(state, file, config, part).Run();
}
