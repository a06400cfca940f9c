#include "tests/resources/libraries/disp_string_hosts.h"

#include <string>

namespace res_test {

namespace {

// Tables applied to more than their row 0's template. The common items go
// on every page and popup: the My Tab page has all the page's ones, and the
// Edit My Tab popup OK, Cancel, Help and Default (and neither has a control
// of its own among them, such as the hint panel). My Tab's table also labels
// its item area, and the version texts also fill the Version page.
struct Hosts {
  const char* rowZeroKey;
  std::vector<uint16_t> templates;
};
const Hosts kHosts[] = {
    {"ViewPrinter", {800, 820}},
    {"Prop_MyTab1", {800, 802}},
    {"Dlg_VersionInfo", {186, 106}},
};
// Popups whose pages are labelled by the popup's own table: the colour
// adjustment popup with pages (228) and its two pages.
struct PagesOf {
  uint16_t popup;
  std::vector<uint16_t> pages;
};
const PagesOf kPagesOfPopups[] = {
    {228, {230, 231}},
};
// Tables that label no dialog: the My Tab context menu (its rows carry the
// menu's id) and the interim authentication's date and time parts.
const char* const kNotDialogs[] = {"MRM_Help", "InterimDATCDateY"};

}  // namespace

bool IsCommonTable(const Ui_DispStringTable& table) {
  return std::string(table.Rows[0].Key) == "ViewPrinter";
}

std::vector<uint16_t> TemplatesOfTable(const Ui_DispStringTable& table) {
  for (const char* key : kNotDialogs)
    if (std::string(table.Rows[0].Key) == key) return {};
  for (const Hosts& h : kHosts)
    if (std::string(table.Rows[0].Key) == h.rowZeroKey) return h.templates;
  std::vector<uint16_t> ids;
  for (int32_t id : table.Rows[0].ControlIds) {
    if (id <= 0) continue;
    ids.push_back(static_cast<uint16_t>(id));
    for (const PagesOf& p : kPagesOfPopups)
      if (id == p.popup) ids.insert(ids.end(), p.pages.begin(), p.pages.end());
  }
  return ids;
}

}  // namespace res_test
