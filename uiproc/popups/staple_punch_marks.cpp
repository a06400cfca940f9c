#include "uiproc/popups/staple_punch_marks.h"

#include <cstring>
#include <string>

#include "common/page_context.h"
#include "common/sheet_feed.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/preview_pane.h"

namespace {

// The values of one binding edge's block in a position-table row.
constexpr int kBlockInts = 4;

// Where the settings put the binding of a staple or punch row: the edge,
// in the stored nBinding (not the computed edge), for an orientation and a
// feed direction of the input paper.
struct BindingSide {
  int orientation;
  int feedDirection;
  int binding;
  const char* side;  // the ending of the position names of that side
};
constexpr BindingSide kSides[] = {
    {1, 2, UI_FEED_TOP, "Top"},          {1, 1, UI_FEED_LONG_LEFT, "Left"},
    {1, 1, UI_FEED_LONG_RIGHT, "Right"}, {2, 2, UI_FEED_LONG_LEFT, "Left"},
    {2, 2, UI_FEED_LONG_RIGHT, "Right"}, {2, 1, UI_FEED_TOP, "Top"},
};

const char* SideOf(const OEMDEV& settings) {
  for (const BindingSide& s : kSides)
    if (s.orientation == settings.nOrientation &&
        s.feedDirection == settings.InTrayPPFValue.nPPFFeedDirection &&
        s.binding == settings.nBinding)
      return s.side;
  return nullptr;
}

const Cfg_StaplePunchRow* FindPosition(const Cfg_StaplePunchRow* table, const CHAR* keyword) {
  for (; table->Keyword[0]; ++table)
    if (std::strncmp(table->Keyword, keyword, CFG_KEYWORD_SIZE) == 0) return table;
  return nullptr;
}

// Step one: the position table's not-available flag of the edge.
void MarkByTable(Cfg_ShortTextExtraSpareRow* rows, const Cfg_StaplePunchRow* table, int edge) {
  if (edge < UI_FEED_LONG_LEFT || edge > UI_FEED_TOP) return;
  const int block = edge - UI_FEED_LONG_LEFT;
  for (; rows && rows->Head.Keyword[0]; ++rows)
    if (const Cfg_StaplePunchRow* position = FindPosition(table, rows->Head.Keyword))
      rows->Head.IconFlag |= static_cast<uint32_t>(position->Values[block * kBlockInts]);
}

// Step two: every row named exactly keyword.
void MarkNamed(Cfg_ShortTextExtraSpareRow* rows, const char* keyword) {
  for (; rows && rows->Head.Keyword[0]; ++rows)
    if (std::strncmp(rows->Head.Keyword, keyword, CFG_KEYWORD_SIZE) == 0) rows->Head.IconFlag = 1;
}

}  // namespace

int Tab_UpdateStaplePunchAvailability(HWND page, const void* context, int controlId) {
  const OEMDEV* settings = Ui_GetPrivateDevMode(context);
  auto* config = const_cast<Cfg_DeviceConfig*>(Ui_GetDeviceConfig());
  if (!settings || !config) return 1;
  const int edge = Ui_GetEffectiveFeedCode(config, settings->nOrientation, settings);
  if (config->BindingEdge) return 1;
  const bool staple =
      controlId == 0 || controlId == TAB_STAPLE_CHECK || controlId == TAB_STAPLE_LIST;
  const bool punch = controlId == 0 || controlId == TAB_PUNCH_CHECK || controlId == TAB_PUNCH_LIST;
  const char* side = SideOf(*settings);
  if (staple) {
    MarkByTable(config->StapleList, Tab_StaplePositionTable(), edge);
    if (settings->bStaple == 1 && side)
      MarkNamed(config->StapleList, (std::string("TwoStaples") + side).c_str());
  }
  if (punch) {
    MarkByTable(config->HolePunchList, Tab_PunchPositionTable(), edge);
    if (settings->bPunch == 1 && side)
      for (const char* holes : {"TwoHoles", "ThreeHoles", "FourHoles", "StreamHoles"})
        MarkNamed(config->HolePunchList, (std::string(holes) + side).c_str());
  }
  Prv_InvalidatePane(page);
  return 1;
}
