// Which controls of the pages the model offers: a control whose feature the
// model lacks is hidden on its page and not offered as a My Tab item.
#include <cstddef>
#include <iterator>

#include "common/device_config.h"
#include "common/devinfo_sections.h"
#include "common/option_lists.h"
#include "common/page_context.h"
#include "uiproc/constraints/constraint_items.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/paper_identification.h"
#include "uiproc/popups/mytab/mytab_services.h"

namespace {

// What a test may read: the model's switches, the session and the page's
// settings.
struct Facts {
  // A reference, so no copy of the large record is made per lookup. Tab_IsControlAvailable binds
  // it to the loaded model or, without one, to a static record, because a temporary bound here
  // would be gone by the time the test runs.
  const Cfg_DeviceConfig& c;
  // Handed through for PaperSourceTrayIcon, the one test here that looks at the user's current
  // settings; the other tests depend on the model, the session kind or the Pop_Uses... queries.
  const void* context;
  // Combined with a switch for booklet printing (1128), blank page saving (1290), image
  // compression (1299, 1300, 2544) and pattern (1304, 1307); for 2279 it is the whole condition.
  bool native;
};

// A plain function pointer, so a lambda in the table must not capture anything or it no longer
// converts. Whatever a new test needs has to reach it through Facts.
typedef bool (*Test)(const Facts&);

// Ties a run of control ids to one test. Controls that belong to the same feature but have
// scattered ids need a row each, as with 1018, 1145 and 2242, which all ask for JobOffset.
struct Row {
  // Both ends count as part of the range: {1184, 1186} covers 1184, 1185 and 1186, and a single
  // control repeats its id in both fields.
  int first;
  int last;
  // Runs on every query for an id in the range and its result is not kept, so the answer follows a
  // change of the page's settings or of the loaded model.
  Test available;
};

// Multi-valued switches as the model record holds them.
constexpr int kOverlayPrinter = 0;
// With Overlay on, type 0 offers 1205, 1219, 1279, 1326 and 2533; type 1 offers those and also
// 1276 and 3106; type 2 offers 1326 and 3103 to 3107. With Overlay off only 2533 of these is left,
// whatever the type says.
constexpr int kOverlaySoft = 1;
constexpr int kOverlaySoftAndPrinter2 = 2;
// Copy protection has no separate on/off switch: this value stands for off and any other value
// offers 1164, 1166 and 2191.
constexpr int kCopyProtectDisable = 0;
// Needed for 3175 alone. A model with the value 1 therefore shows the three general copy
// protection controls but not 3175, while a model with 2 shows all four.
constexpr int kCopyProtectType2 = 2;
// Chooses between two sets of controls: 2629 and 2630 need this type, 2338 to 2340 need a
// different one. The two sets also hang on different switches, so a model can have neither of
// them.
constexpr int kDateTimeType3 = 3;

// Any nonzero value counts as on, so a switch that the model fills with 2 passes as well. Fields
// whose separate values matter, such as Overlay_DlgType, are compared with the constants above
// instead.
bool On(int32_t value) {
  return value != 0;
}

// A list with a single resolution leaves nothing to choose, so the control appears from two rows
// on.
bool ResolutionChoice(const Facts& f) {
  // The null check comes first because the model may have no resolution table; the control is then
  // hidden and the rows are not counted.
  return f.c.Resolution && Cfg_CountOptionRows(f.c.Resolution, sizeof(Cfg_ResolutionRow), 3) >= 2;
}

// Two unrelated conditions share control 1108. On a model without the tray setting it follows
// MediaTypeDetail; on a model with it, it depends on the paper source now selected and so can come
// and go while the page is open.
bool PaperSourceTrayIcon(const Facts& f) {
  // MediaTypeDetail decides only in this branch. With the tray setting on, the function goes on to
  // the selected source and the value of MediaTypeDetail plays no part.
  if (!On(f.c.PaperSourceTraySetting)) return On(f.c.MediaTypeDetail);
  const OEMDEV* settings = Ui_GetPrivateDevMode(f.context);
  // Hidden just while the automatic tray is selected. Without settings there is no selected source
  // to compare, and the control is shown. The automatic tray's id is asked from the model rather
  // than written as a constant.
  return !settings || settings->nDefaultSource != Cst_AutoTrayId(&f.c);
}

// Ordered as the model's table; ids are looked up by range.
const Row kRows[] = {
    {1003, 1003, [](const Facts& f) { return !On(f.c.MediaTypeDetail); }},
    {1005, 1005, [](const Facts& f) { return !On(f.c.MediaTypeDetail); }},
    {1007, 1007, [](const Facts&) { return false; }},
    {1119, 1119, [](const Facts&) { return false; }},
    {1009, 1009, [](const Facts& f) { return On(f.c.Dnst_TonerSave); }},
    {1167, 1167, [](const Facts& f) { return On(f.c.Dnst_TonerSave); }},
    {1013, 1013, ResolutionChoice},
    {1165, 1165, ResolutionChoice},
    {1297, 1297, ResolutionChoice},
    {1014, 1014, [](const Facts& f) { return On(f.c.Collate); }},
    {1111, 1111, [](const Facts& f) { return On(f.c.Collate); }},
    {1203, 1203, [](const Facts& f) { return On(f.c.Collate); }},
    {1018, 1018, [](const Facts& f) { return On(f.c.JobOffset); }},
    {1145, 1145, [](const Facts& f) { return On(f.c.JobOffset); }},
    {2242, 2242, [](const Facts& f) { return On(f.c.JobOffset); }},
    {1021, 1021, [](const Facts& f) { return On(f.c.DivideOutput); }},
    {1182, 1182, [](const Facts& f) { return On(f.c.DivideOutput); }},
    {1184, 1186, [](const Facts& f) { return On(f.c.DivideOutput); }},
    {2203, 2203, [](const Facts& f) { return On(f.c.DivideOutput); }},
    {1026, 1026, [](const Facts& f) { return On(f.c.Staple); }},
    {1047, 1047, [](const Facts& f) { return On(f.c.Staple); }},
    {2197, 2197, [](const Facts& f) { return On(f.c.Staple); }},
    {1029, 1029, [](const Facts& f) { return On(f.c.HolePunch); }},
    {1050, 1050, [](const Facts& f) { return On(f.c.HolePunch); }},
    {2198, 2198, [](const Facts& f) { return On(f.c.HolePunch); }},
    {1031, 1031, [](const Facts& f) { return On(f.c.Engine2in1); }},
    {1296, 1296, [](const Facts& f) { return On(f.c.Engine2in1); }},
    {2210, 2210, [](const Facts& f) { return On(f.c.Engine2in1); }},
    {1035, 1035, [](const Facts& f) { return On(f.c.Chapter); }},
    {1147, 1147, [](const Facts& f) { return On(f.c.Chapter); }},
    {1294, 1294, [](const Facts& f) { return On(f.c.Chapter); }},
    {2211, 2211, [](const Facts& f) { return On(f.c.Chapter); }},
    {1037, 1037, [](const Facts& f) { return On(f.c.Folding); }},
    {1053, 1053, [](const Facts& f) { return On(f.c.Folding); }},
    {2199, 2199, [](const Facts& f) { return On(f.c.Folding); }},
    {1044, 1044, [](const Facts& f) { return On(f.c.Trim); }},
    {2202, 2202, [](const Facts& f) { return On(f.c.Trim); }},
    {1052, 1052, [](const Facts& f) { return On(f.c.BindingShift); }},
    {1288, 1288, [](const Facts& f) { return On(f.c.BindingShift); }},
    {2224, 2224, [](const Facts& f) { return On(f.c.BindingShift); }},
    {1055, 1055, [](const Facts& f) { return On(f.c.Tandem); }},
    {2208, 2208, [](const Facts& f) { return On(f.c.Tandem); }},
    {1108, 1108, PaperSourceTrayIcon},
    {1128, 1128, [](const Facts& f) { return On(f.c.BookletPrint) && f.native; }},
    {1136, 1136, [](const Facts& f) { return On(f.c.JobRetention); }},
    {1138, 1138, [](const Facts& f) { return On(f.c.JobRetention); }},
    {1140, 1140, [](const Facts& f) { return On(f.c.JobRetention); }},
    {1285, 1285, [](const Facts& f) { return On(f.c.JobRetention); }},
    {1142, 1142, [](const Facts& f) { return On(f.c.OutputOrder); }},
    {1144, 1144, [](const Facts& f) { return On(f.c.OutputOrder); }},
    {2205, 2205, [](const Facts& f) { return On(f.c.OutputOrder); }},
    {1154, 1155, [](const Facts& f) { return On(f.c.OHP_Interleave); }},
    {1214, 1214, [](const Facts& f) { return On(f.c.OHP_Interleave); }},
    {1321, 1322, [](const Facts& f) { return On(f.c.OHP_Interleave); }},
    {1157, 1157, [](const Facts& f) { return On(f.c.PICover); }},
    {1216, 1216, [](const Facts& f) { return On(f.c.PICover); }},
    {1325, 1325, [](const Facts& f) { return On(f.c.PICover); }},
    {1328, 1328, [](const Facts& f) { return On(f.c.PICover); }},
    {2277, 2278, [](const Facts& f) { return On(f.c.PICover); }},
    {1159, 1159, [](const Facts& f) { return On(f.c.PerPageSetting); }},
    {1215, 1215, [](const Facts& f) { return On(f.c.PerPageSetting); }},
    {1222, 1222, [](const Facts& f) { return On(f.c.PerPageSetting); }},
    {2214, 2214, [](const Facts& f) { return On(f.c.PerPageSetting); }},
    {1162, 1162, [](const Facts& f) { return On(f.c.HeaderFooterNumber_HeaderFooter); }},
    {1202, 1202, [](const Facts& f) { return On(f.c.HeaderFooterNumber_HeaderFooter); }},
    {2116, 2116, [](const Facts& f) { return On(f.c.HeaderFooterNumber_HeaderFooter); }},
    {2194, 2194, [](const Facts& f) { return On(f.c.HeaderFooterNumber_HeaderFooter); }},
    {1164, 1164, [](const Facts& f) { return f.c.CopyProtect != kCopyProtectDisable; }},
    {1166, 1166, [](const Facts& f) { return f.c.CopyProtect != kCopyProtectDisable; }},
    {2191, 2191, [](const Facts& f) { return f.c.CopyProtect != kCopyProtectDisable; }},
    {1168, 1168, [](const Facts& f) { return On(f.c.ColorSeparation); }},
    {1310, 1310, [](const Facts& f) { return On(f.c.ColorSeparation); }},
    {1177, 1177, [](const Facts& f) { return On(f.c.OutputTray); }},
    {1179, 1179, [](const Facts& f) { return On(f.c.OutputTray); }},
    {2204, 2204, [](const Facts& f) { return On(f.c.OutputTray); }},
    {1183, 1183, [](const Facts& f) { return On(f.c.PileMode); }},
    {2207, 2207, [](const Facts& f) { return On(f.c.PileMode); }},
    {1193, 1193, [](const Facts& f) { return On(f.c.PaperOption1); }},
    {1195, 1195, [](const Facts& f) { return On(f.c.PaperOption1); }},
    {1194, 1194, [](const Facts& f) { return On(f.c.PaperOption2); }},
    {1196, 1196, [](const Facts& f) { return On(f.c.PaperOption2); }},
    {1204, 1204, [](const Facts& f) { return On(f.c.PrintPosition); }},
    {3145, 3145, [](const Facts& f) { return On(f.c.PrintPosition); }},
    {1205, 1205,
     [](const Facts& f) {
       // Holds for the types 0 and 1; type 2 has its own controls, 3103 to 3105 and 3107, under
       // the opposite test.
       return On(f.c.Overlay) && f.c.Overlay_DlgType != kOverlaySoftAndPrinter2;
     }},
    {1219, 1219,
     [](const Facts& f) {
       // Must stay the same condition as for 1205 and 1279, since the three are offered on the
       // same models.
       return On(f.c.Overlay) && f.c.Overlay_DlgType != kOverlaySoftAndPrinter2;
     }},
    {1279, 1279,
     [](const Facts& f) {
       return On(f.c.Overlay) && f.c.Overlay_DlgType != kOverlaySoftAndPrinter2;
     }},
    {1210, 1210, [](const Facts& f) { return On(f.c.PrinterOverlay_DLMgr); }},
    {1212, 1212, [](const Facts& f) { return On(f.c.ImageShift); }},
    {1291, 1291, [](const Facts& f) { return On(f.c.ImageShift); }},
    {2212, 2212, [](const Facts& f) { return On(f.c.ImageShift); }},
    {1218, 1218, [](const Facts& f) { return On(f.c.EmailNotify); }},
    {1233, 1233, [](const Facts& f) { return On(f.c.EmailNotify); }},
    {1880, 1880, [](const Facts& f) { return On(f.c.EmailNotify); }},
    {2501, 2501, [](const Facts& f) { return On(f.c.EmailNotify); }},
    {1220, 1220,
     [](const Facts& f) { return On(f.c.AccountTrackSetting) && On(f.c.MultiDepartmentMng); }},
    {1229, 1229, [](const Facts& f) { return On(f.c.AccountTrackSetting); }},
    {1230, 1230, [](const Facts& f) { return On(f.c.AdhesiveBind); }},
    {2209, 2209, [](const Facts& f) { return On(f.c.AdhesiveBind); }},
    {1276, 1276,
     [](const Facts& f) { return On(f.c.Overlay) && f.c.Overlay_DlgType == kOverlaySoft; }},
    {1287, 1287, [](const Facts& f) { return On(f.c.PaperSourceTraySetting); }},
    {1289, 1289, [](const Facts& f) { return On(f.c.Rotate180); }},
    {1290, 1290, [](const Facts& f) { return f.native && On(f.c.SaveBlankPaper); }},
    {1295, 1295, [](const Facts& f) { return On(f.c.Dlg_ColorAdjust); }},
    {3495, 3495, [](const Facts& f) { return On(f.c.Dlg_ColorAdjust); }},
    {1298, 1298, [](const Facts& f) { return On(f.c.GlossyMode); }},
    {2213, 2213, [](const Facts& f) { return On(f.c.GlossyMode); }},
    {1299, 1300, [](const Facts& f) { return f.native && On(f.c.ImageCompression); }},
    {2544, 2544, [](const Facts& f) { return f.native && On(f.c.ImageCompression); }},
    {1304, 1304, [](const Facts& f) { return f.native && On(f.c.Pattern); }},
    {1307, 1307, [](const Facts& f) { return f.native && On(f.c.Pattern); }},
    {1319, 1320,
     [](const Facts& f) { return On(f.c.OHP_Interleave) && On(f.c.OHP_Interleave_op); }},
    {1326, 1326, [](const Facts& f) { return On(f.c.Overlay); }},
    {1780, 1780, [](const Facts& f) { return On(f.c.CenterStaple); }},
    {2200, 2200, [](const Facts& f) { return On(f.c.CenterStaple); }},
    {1781, 1781, [](const Facts& f) { return On(f.c.CenterErase); }},
    {2201, 2201, [](const Facts& f) { return On(f.c.CenterErase); }},
    {1832, 1833, [](const Facts& f) { return On(f.c.SelectColorUI); }},
    {2280, 2280, [](const Facts& f) { return On(f.c.SelectColorUI); }},
    {1866, 1867, [](const Facts& f) { return On(f.c.UserAuthenticationSetting); }},
    {1868, 1869,
     [](const Facts& f) { return On(f.c.AccountTrackSetting) && !On(f.c.MultiDepartmentMng); }},
    {1875, 1875,
     [](const Facts& f) { return On(f.c.AccountTrackSetting) && !On(f.c.MultiDepartmentMng); }},
    {1898, 1898, [](const Facts& f) { return On(f.c.MediaTypeDetail); }},
    {2113, 2115, [](const Facts& f) { return On(f.c.DateTimePage); }},
    {2192, 2193, [](const Facts& f) { return On(f.c.DateTimePage); }},
    {2117, 2118, [](const Facts& f) { return On(f.c.PaperArrangement); }},
    {2206, 2206, [](const Facts& f) { return On(f.c.PaperArrangement); }},
    {2170, 2170,
     [](const Facts& f) { return On(f.c.UserAuthentication) || On(f.c.AccountTrackSetting); }},
    {2504, 2504,
     [](const Facts& f) { return On(f.c.UserAuthentication) || On(f.c.AccountTrackSetting); }},
    {2263, 2264, [](const Facts& f) { return On(f.c.ExcelJobCtrl); }},
    {2279, 2279, [](const Facts& f) { return f.native; }},
    {2289, 2296, [](const Facts& f) { return On(f.c.PICover_InsertPage); }},
    {2303, 2305, [](const Facts& f) { return On(f.c.PerfectBinding); }},
    {2306, 2307, [](const Facts& f) { return On(f.c.TABImageShift); }},
    {3454, 3454, [](const Facts& f) { return On(f.c.TABImageShift); }},
    {2338, 2340,
     [](const Facts& f) {
       // Number printing has to be on as well, so a model whose date dialog is of another type but
       // which prints no numbers hides 2338 to 2340.
       return On(f.c.HeaderFooterNumber_Number) && f.c.DateTimePage_DlgType != kDateTimeType3;
     }},
    {2343, 2344, [](const Facts& f) { return !On(f.c.Outline) && On(f.c.Smoothing); }},
    {2345, 2345,
     [](const Facts& f) {
       // Smoothing_op only adds to Smoothing: 2345 needs both, while 2343 and 2344 do without it.
       // Outline switches off all three, just as it does for the thinning controls 2351 to 2353.
       return !On(f.c.Outline) && On(f.c.Smoothing) && On(f.c.Smoothing_op);
     }},
    {2349, 2350, [](const Facts& f) { return On(f.c.Dnst_DraftPrint); }},
    {2351, 2352, [](const Facts& f) { return !On(f.c.Outline) && On(f.c.Thinning); }},
    {2353, 2353,
     [](const Facts& f) { return !On(f.c.Outline) && On(f.c.Thinning) && On(f.c.Thinning_op); }},
    {2354, 2356, [](const Facts& f) { return On(f.c.PrintWithBlack); }},
    {2500, 2500, [](const Facts& f) { return On(f.c.FullBleed); }},
    {2600, 2600, [](const Facts& f) { return On(f.c.FullBleed); }},
    {2527, 2528, [](const Facts& f) { return On(f.c.RectOutMode); }},
    {2533, 2533,
     [](const Facts& f) {
       // The exact opposite of the test for 3103 to 3105, so a model offers either 2533 or that
       // group. It also holds with Overlay off, which makes 2533 available on models that have no
       // overlay at all.
       return !On(f.c.Overlay) || f.c.Overlay_DlgType != kOverlaySoftAndPrinter2;
     }},
    // The switch these two test is not filled from the device description.
    {2591, 2592, [](const Facts&) { return false; }},
    {2596, 2598, [](const Facts& f) { return On(f.c.ChkBlankRatio); }},
    {2629, 2630,
     [](const Facts& f) {
       // Offered in addition to 2113 to 2115, which ask for DateTimePage alone and so are
       // available for this type too.
       return On(f.c.DateTimePage) && f.c.DateTimePage_DlgType == kDateTimeType3;
     }},
    {2631, 2633, [](const Facts& f) { return On(f.c.CropMark); }},
    {3010, 3010, [](const Facts& f) { return On(f.c.EntryPaperName); }},
    {3014, 3014, [](const Facts&) { return Pop_UsesEntryPaperNames() != FALSE; }},
    {3020, 3020, [](const Facts&) { return Pop_UsesEntryPaperNames() != FALSE; }},
    {3023, 3023, [](const Facts&) { return Pop_UsesEntryPaperNames() != FALSE; }},
    {3070, 3073, [](const Facts&) { return Pop_UsesEntryPaperNames() != FALSE; }},
    {3100, 3102, [](const Facts&) { return Pop_UsesEntryPaperNames() != FALSE; }},
    {3051, 3051, [](const Facts& f) { return On(f.c.OffsetSetting); }},
    {3103, 3105,
     [](const Facts& f) {
       // Written out with the switch as well as the type, because the type field may hold 2 even
       // where the overlay feature itself is off.
       return On(f.c.Overlay) && f.c.Overlay_DlgType == kOverlaySoftAndPrinter2;
     }},
    {3107, 3107,
     [](const Facts& f) {
       // Separate from the range above because 3106, which lies between, has a wider test and is
       // also offered for type 1.
       return On(f.c.Overlay) && f.c.Overlay_DlgType == kOverlaySoftAndPrinter2;
     }},
    {3106, 3106,
     [](const Facts& f) { return On(f.c.Overlay) && f.c.Overlay_DlgType != kOverlayPrinter; }},
    {3175, 3175, [](const Facts& f) { return f.c.CopyProtect == kCopyProtectType2; }},
    {3284, 3285, [](const Facts& f) { return On(f.c.ThinningArea); }},
    {3299, 3300, [](const Facts& f) { return On(f.c.FullBleed_PostCard); }},
    {3306, 3308, [](const Facts& f) { return On(f.c.FCover_PaperProfile); }},
    {3309, 3311, [](const Facts& f) { return On(f.c.BCover_PaperProfile); }},
    {3338, 3340, [](const Facts&) { return Pop_UsesPaperProfiles() != FALSE; }},
    {3341, 3341, [](const Facts& f) { return On(f.c.Outline); }},
    {3351, 3353, [](const Facts& f) { return On(f.c.FeedDirection); }},
    {3354, 3355, [](const Facts& f) { return On(f.c.TabPaperEjection); }},
    {3478, 3480, [](const Facts& f) { return On(f.c.RingBinding); }},
    {3496, 3498, [](const Facts& f) { return On(f.c.StapleWidth); }},
    {3501, 3502, [](const Facts& f) { return On(f.c.SetCenterStaple); }},
    {3503, 3506, [](const Facts& f) { return On(f.c.Slit); }},
    {3507, 3511, [](const Facts& f) { return On(f.c.Crease); }},
};

}  // namespace

// Answers for one control id, for the pages and for My Tab alike. It changes nothing, but the
// result is valid only for the model, session and settings at the time of the call.
BOOL Tab_IsControlAvailable(const void* context, int controlId) {
  // A linear scan, since the rows are not sorted by id (1119 stands before 1009). The first row
  // that covers the id decides and later ones are not tried, so an added range must not overlap an
  // earlier row with a different test.
  for (const Row& row : kRows) {
    if (controlId < row.first || controlId > row.last) continue;
    // Without a model every switch reads off.
    static const Cfg_DeviceConfig kNoModel = {};
    // Fetched after a row has matched, so an id outside the table is answered without touching the
    // model. With no model, tests that ask for a switch to be off still hold: 1003, 1005 and 2533
    // stay available.
    const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
    // Both sides of the choice are existing const records, so the reference in Facts binds
    // directly to one of them. The session query is turned into a bool by comparing it with zero.
    const Facts facts = {config ? *config : kNoModel, context, Ui_IsNativeSession(context) != 0};
    return row.available(facts) ? TRUE : FALSE;
  }
  // An id without a row does not depend on the model and is offered. A new control that needs a
  // feature must therefore get a row, or it shows on every model.
  return TRUE;
}
