// Labels: texts of the pages kept outside the display-string tables, each
// with a built-in text that the model file's tables may replace.
#include <iterator>
#include <string>
#include <unordered_map>

#include "common/kpd_reader.h"
#include "platform/win_base.h"
#include "uiproc/startup/startup_loader.h"
#include "uiproc/startup/startup_state.h"

namespace {

// Each row gives the key, the built-in text, the size of the text in characters with its
// terminator, and the current text, left empty here and filled by Ui_ResetLabels. A size of 32
// thus keeps at most 31 characters.
const Ui_Label kBuiltinLabels[] = {
    {"EasySetDefaults", u"Default", 32, {}},
    {"EasySetUntitled", u"Untitled", 32, {}},
    {"PerPageListNum", u"No.", 48, {}},
    {"PerPageListPrintType", u"Print Type", 48, {}},
    {"PerPageListTabPaper", u"Tab Paper", 48, {}},
    {"PerPageListPaperSrc", u"Paper Source", 48, {}},
    {"PPSListEntryPaperName", u"Paper Name", 48, {}},
    {"PerPageListOutPaperSize", u"Output Size", 48, {}},
    {"PerPageListPaperProfile", u"Paper Profile", 48, {}},
    {"PerPageListFeedDirection", u"Feed Direction", 48, {}},
    {"PerPageListStaple", u"Staple", 48, {}},
    {"PerPageListStapleWidth", u"Staple Width", 48, {}},
    {"PerPageListStapleEnd", u"Staple End", 48, {}},
    {"PerPageListHolePunch", u"Punch", 48, {}},
    {"PerPageListGlossyMode", u"Glossy Mode", 48, {}},
    {"PerPageListCaption", u"Caption", 48, {}},
    {"PerPageListCapPos", u"Caption Position", 48, {}},
    {"PPSListInsertPage", u"Insert Page", 48, {}},
    {"PPList_PrintTypeStart", u"Start", 64, {}},
    {"PPList_PrintTypeEnd", u"End", 64, {}},
    {"PPView_PrintType", u"Print Type", 64, {}},
    {"PPView_TabPosition", u"Tab Position", 64, {}},
    {"PPView_PageNumber", u"Page", 64, {}},
    {"TabPaperViewTopSpace", u"Top Space", 48, {}},
    {"TabPaperViewBtmSpace", u"Bottom Space", 48, {}},
    {"TabPaperViewGap", u"Gap", 48, {}},
    {"TabPaperViewTextPos", u"Text Position", 48, {}},
    {"PPView_TabPositionNUM", u"Tab", 64, {}},
    {"Dlg_CreateOvlForm", u"Create New Overlay Form File", 48, {}},
    {"Dlg_ImportOvlForm", u"Import Overlay Form File", 48, {}},
    {"OvlForm_FileNameList", u"File Name", 48, {}},
    {"OvlForm_FormNameList", u"Overlay Name", 48, {}},
    {"OvlForm_LocationList", u"Location", 48, {}},
    {"OvlInfo_FormName", u"Overlay Name:", 64, {}},
    {"OvlInfo_FileName", u"File Name:", 64, {}},
    {"OvlInfo_Folder", u"Folder:", 64, {}},
    {"OvlInfo_Paper", u"Paper Size:", 64, {}},
    {"OvlInfo_Orientation", u"Orientation:", 64, {}},
    {"OvlInfo_Color", u"Color:", 64, {}},
    {"OvlInfo_Resolution", u"Resolution:", 64, {}},
    {"OvlInfo_FirstPage", u"FirstPage", 64, {}},
    {"OvlInfo_OtherPages", u"OtherPages", 64, {}},
    {"Overlay", u"<None>", 48, {}},
    {"WM_None", u"<None>", 32, {}},
    {"DPE_PN_Preview_PageNum", u"1", 64, {}},
    {"CopyProtectFontName", UI_DEFAULT_WM_FONT, 32, {}},
    {"Prof_RGBColor", u"RGB Color", 48, {}},
    {"Prof_Simulation", u"Simulation", 48, {}},
    {"Prof_Destination", u"Destination", 48, {}},
    {"Prof_FileNameList", u"File Name", 48, {}},
    {"Prof_ProfNameList", u"Profile Name", 48, {}},
    {"Prof_LocationList", u"Location", 48, {}},
    {"PrinterFontNotUse", u"<Not use>", 48, {}},
    {"Version_Driver", u"Version", 48, {}},
    {"MediaTypeList_Tray", u"Tray", 48, {}},
    {"MediaTypeList_PaperPrf", u"Paper Profile", 48, {}},
    {"MediaTypeList_Size", u"Size", 48, {}},
    {"MediaTypeList_Orient", u"Orientation", 48, {}},
    {"MediaTypeList_EPN", u"Paper Name", 48, {}},
    {"MediaTypeList_Type", u"Type", 48, {}},
    {"MediaTypeList_Weight", u"Weight", 48, {}},
    {"MediaTypeList_Color", u"Color", 48, {}},
    {"MediaTypeList_Hole", u"Pre-punched", 48, {}},
};

// A key as Kpd_KeywordEquals compares it: ASCII letters in upper case.
std::string Folded(const char* key) {
  // Only a to z change, whatever the locale: "WM_None" becomes "WM_NONE", and bytes outside ASCII
  // stay as they are.
  std::string folded(key);
  for (char& c : folded)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return folded;
}

}  // namespace

void Ui_ResetLabels(Ui_StartupState& state) {
  // Afterwards the labels match the built-in table in count and order, which the quick path of
  // Ui_FindLabel relies on.
  state.Labels.assign(std::begin(kBuiltinLabels), std::end(kBuiltinLabels));
  for (Ui_Label& row : state.Labels) lstrcpynW(row.Text, row.Builtin, static_cast<int>(row.Chars));
}

// Looks the key up in an index over the built-in table and uses the position found in
// state.Labels; a plain walk over the labels is the fallback. A null key finds nothing.
Ui_Label* Ui_FindLabel(Ui_StartupState& state, LPCSTR key) {
  if (!key) return nullptr;
  // The first built-in label of each key (ASCII case folded): the labels
  // are the built-in ones in their order once reset.
  static const auto byKey = [] {
    // Built once, on the first lookup. It holds positions rather than pointers, so it stays valid
    // when a reset refills the vector.
    std::unordered_map<std::string, size_t> index;
    for (size_t i = 0; i < std::size(kBuiltinLabels); ++i)
      index.emplace(Folded(kBuiltinLabels[i].Key), i);
    return index;
  }();
  // An equal count makes the positions usable. Before the first reset the vector is empty, and the
  // walk below finds nothing.
  if (state.Labels.size() == std::size(kBuiltinLabels)) {
    auto it = byKey.find(Folded(key));
    // With the full set of labels, a key missing from the index is unknown, so the walk is spared.
    if (it == byKey.end()) return nullptr;
    // This compares addresses, not characters: it asks whether the row at this position still
    // comes from the built-in table. If not, the walk decides.
    if (state.Labels[it->second].Key == kBuiltinLabels[it->second].Key)
      return &state.Labels[it->second];
  }
  for (Ui_Label& row : state.Labels)
    if (Kpd_KeywordEquals(row.Key, key)) return &row;
  return nullptr;
}

// An unknown key is ignored, and a null or empty text leaves the label as it is, so a blank row in
// the model's tables cannot wipe a built-in text. Longer texts are cut to the label's size less
// one.
void Ui_SetLabel(Ui_StartupState& state, LPCSTR key, const WCHAR* text) {
  Ui_Label* label = Ui_FindLabel(state, key);
  if (label && text && text[0]) lstrcpynW(label->Text, text, static_cast<int>(label->Chars));
}

// Offers every row of the table to Ui_SetLabel, which drops those whose key is no label. When keys
// repeat, the last row with a text wins.
void Ui_CopyLabels(Ui_StartupState& state, const Ui_DispStringTable* table, bool onlyCodeRows) {
  if (!table) return;
  for (int i = 0; i < table->RowCount; ++i) {
    const Cfg_DispStringRow& row = table->Rows[i];
    // With onlyCodeRows set, rows whose first control id names a control are passed over.
    if (onlyCodeRows && row.ControlIds[0] != CFG_DISP_NO_CONTROL) continue;
    // The extra byte leaves room for a terminator behind a key that fills its whole field.
    CHAR key[CFG_DISP_KEY_BYTES + 1];
    Kpd_CopyField(key, row.Key, CFG_DISP_KEY_BYTES);
    Ui_SetLabel(state, key, row.Text);
  }
}

const WCHAR* Ui_GetLabel(LPCSTR key) {
  const Ui_Label* row = Ui_FindLabel(Ui_StartupStateOf(), key);
  // The pointer leads to the label's own buffer, so a later Ui_SetLabel changes the text behind
  // it; do not keep it across a reset.
  return row ? row->Text : nullptr;
}
