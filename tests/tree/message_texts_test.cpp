// The message boxes of the user-interface library read their texts from the
// model's MessageStr pool by slot number. A slot the code shows with no text
// in the shipped model gives the user an empty or half message; a text whose
// "%" fields do not match the values the code passes shows garbage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/state_root.h"
#include "tests/tree/source_tree.h"

namespace quarten_test {
namespace {

constexpr const char* kMessages = "data/quartend/messages.kpds";

// MessageStr's texts by slot.
std::map<int, std::string> ReadMessageTexts() {
  std::ifstream in(SourceDir() + "/" + kMessages);
  std::ostringstream all;
  all << in.rdbuf();
  const std::regex section(R"(^section\s+(\S+)\s+keywords\s*$)");
  const std::regex entry(R"re(^\s*entry\s+Msg(\d+)\s+text\s+(["'])(.*)\2\s*$)re");
  std::map<int, std::string> texts;
  std::string current;
  for (const std::string& line : Lines(all.str())) {
    std::smatch m;
    if (std::regex_match(line, m, section))
      current = m[1];
    else if (current == "MessageStr" && std::regex_match(line, m, entry))
      texts[std::stoi(m[1])] = m[3];
  }
  return texts;
}

// The "%" fields of a text in order: "d" for a number, "s" for a text.
std::string Fields(const std::string& text) {
  std::string kinds;
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '%') continue;
    size_t j = i + 1;
    while (j < text.size() && (std::isdigit(static_cast<unsigned char>(text[j])) != 0)) ++j;
    if (j < text.size() && (text[j] == 'd' || text[j] == 's')) kinds += text[j];
    i = j;
  }
  return kinds;
}

struct Shown {
  int slot;
  const char* fields;  // the "%" fields the code fills, in order
  bool follows;        // joined directly after another slot: starts on a new line
  const char* where;
};

// Every MessageStr slot a dialog of the driver can show, whichever model
// switches bring the dialog up. A box that the code shows only when its
// slot has a text is listed too: without the text the dialog refuses OK
// with no word said.
const Shown kShown[] = {
    {0, "", false, "caption of the change questions"},
    {1, "", false, "caption of the range and entry warnings"},
    {2, "", false, "heading of the range warnings"},
    {3, "", false, "heading of an empty entry"},
    {4, "", false, "heading of a name in use"},
    {5, "", false, "caption of the deletions (Easy Set, watermark, forms, custom paper)"},
    {6, "", false, "question of the deletions"},
    {7, "", false, "caption of device, overlay and secure print warnings"},
    {8, "", false, "caption of notices, profiles and envelope checks"},
    {10, "dd", true, "basics_handlers.cpp: zoom"},
    {11, "dd", true, "basics_handlers.cpp: copies"},
    // The user paper popup joins a blank line itself; the bounds are texts.
    {12, "ss", false, "user_paper_popup.cpp: width in millimetres"},
    {13, "ss", false, "user_paper_popup.cpp: width in inches"},
    {14, "ss", false, "user_paper_popup.cpp: length in millimetres"},
    {15, "ss", false, "user_paper_popup.cpp: length in inches"},
    {30, "", false, "easyset_file_dialog.cpp: imported Easy Set without a name"},
    {31, "", false, "easyset_file_dialog.cpp: imported Easy Set name taken"},
    {32, "", false, "copy_protect_driver_popup.cpp: empty custom text"},
    {40, "dd", false, "binding_margin_popup.cpp: margin in millimetres"},
    // The code turns each "%02d" into "%s" and passes the hundredths as text.
    {41, "dddd", false, "binding_margin_popup.cpp: margin in inches"},
    {42, "ss", false, "image shift popups: shift in millimetres"},
    {43, "ss", false, "image shift popups: shift in inches"},
    {44, "ss", false, "image_shift_pages_popup.cpp: interval in millimetres"},
    {45, "ss", false, "image_shift_pages_popup.cpp: interval in inches"},
    {46, "ss", false, "image_shift_pages_popup.cpp: outside offset in millimetres"},
    {47, "ss", false, "image_shift_pages_popup.cpp: outside offset in inches"},
    {50, "dd", true, "finish_page.cpp: number of sets"},
    {51, "dd", true, "offset_setting_popup.cpp: copies"},
    {52, "dd", true, "offset_setting_popup.cpp: sheets"},
    {54, "dd", true, "per_page_setting_popup.cpp, cover_page.cpp: page number"},
    {55, "dd", false, "tab_image_shift_popup.cpp: tab image shift"},
    {57, "dd", false, "perfect_binding_popup.cpp: spine width"},
    {60, "dd", true, "index_paper_popup.cpp: space above the first tab"},
    {61, "dd", true, "index_paper_popup.cpp: space below the last tab"},
    {62, "dd", true, "index_paper_popup.cpp: gap between tabs"},
    {63, "dd", true, "index_paper_popup.cpp: text position"},
    {64, "dd", true, "caption_detail_popup.cpp: caption size"},
    {70, "dd", true, "watermark_popup.cpp: size"},
    {71, "dd", true, "watermark_popup.cpp: angle"},
    {72, "dd", true, "watermark_popup.cpp: position"},
    {74, "dd", true, "watermark_popup.cpp: density"},
    {79, "dd", true, "colour_adjust_popup.cpp: density"},
    {80, "dd", true, "colour adjustment and matching: brightness"},
    {81, "dd", true, "colour adjustment and matching: contrast"},
    {82, "dd", true, "matching_panels.cpp: chroma"},
    {83, "dd", true, "matching_panels.cpp: yellow balance"},
    {84, "dd", true, "matching_panels.cpp: magenta balance"},
    {85, "dd", true, "matching_panels.cpp: cyan balance"},
    {86, "dd", true, "matching_panels.cpp: black balance"},
    {87, "ss", false, "easyset_file_dialog.cpp: file of another system"},
    {88, "ss", false, "easyset_file_dialog.cpp: file of another driver version"},
    {89, "", false, "easyset_file_dialog.cpp: file not an Easy Set"},
    {94, "dd", true, "copy_protect_colour_popups.cpp: density"},
    {95, "dd", true, "copy_protect_colour_popups.cpp: contrast"},
    {96, "dd", true, "device_overlay_info_popup.cpp: density"},
    {97, "dd", true, "date_time_page_popup.cpp: start page"},
    {98, "dd", true, "numbering_popup.cpp, date_time_page_popup.cpp: start number"},
    {100, "", true, "easyset_dialogs.cpp: Easy Set name empty"},
    // The edit-field rules (edit_fields.kpds) name 101 to 108.
    {101, "", false, "edit_rules.cpp: value refused"},
    {102, "ss", true, "edit_rules.cpp: range"},
    {103, "ss", true, "edit_rules.cpp: range in inches"},
    {104, "", false, "edit_rules.cpp: length refused"},
    {105, "dd", true, "edit_rules.cpp: characters"},
    {106, "dd", true, "edit_rules.cpp: bytes"},
    {107, "dd", true, "edit_rules.cpp: UTF-8 bytes"},
    {108, "", false, "edit_rules.cpp: caption of the edit-field warnings"},
    {110, "", true, "account_popups.cpp, other_page.cpp: e-mail address missing"},
    {120, "", true, "layout_page.cpp: chapter pages empty"},
    {130, "", true, "list_name_edit_popup.cpp: list name empty"},
    {131, "", true, "per_page_setting_popup.cpp: row pages empty"},
    {140, "", true, "watermark_popup.cpp: name empty"},
    {141, "", true, "watermark_popup.cpp: text empty"},
    {150, "", true, "acquisition_setting_popup.cpp: address missing"},
    {152, "", false, "configure_acquisition.cpp: no way to ask the printer"},
    {153, "", false, "device fetches: no data"},
    {154, "", false, "device fetches: printer not reached"},
    {155, "", false, "configure_page.cpp: Refresh question"},
    {160, "s", true, "easyset_dialogs.cpp: Easy Set name in use"},
    {161, "s", true, "edit_dialog.cpp: Easy Set name in use"},
    {170, "s", true, "list_name_edit_popup.cpp: list name in use"},
    {180, "s", true, "watermark_popup.cpp: watermark name in use"},
    {220, "", false, "custom_paper_popup.cpp: length below the width"},
    {221, "", false, "account_popups.cpp, other_page.cpp: e-mail address invalid"},
    {230, "s", false, "per_page_setting_popup.cpp, layout_page.cpp: pages in two rows"},
    {231, "d", false, "per_page_setting_popup.cpp: page above the maximum"},
    {232, "", false, "per_page_setting_popup.cpp, layout_page.cpp: page list malformed"},
    {233, "d", false, "per_page_setting_popup.cpp: too many pages"},
    {234, "d", false, "layout_page.cpp: too many chapter pages"},
    {235, "d", false, "layout_page.cpp: chapter page above the maximum"},
    {240, "s", false, "custom_paper_popup.cpp: custom paper name in use"},
    {241, "", false, "overlay_page.cpp: download manager not started"},
    {242, "", false, "edit_dialog.cpp: Easy Set import failed"},
    {243, "", false, "edit_dialog.cpp: Easy Set export failed"},
    {244, "", false, "overlay_page.cpp: caption of the download manager box"},
    {246, "", false, "initialize_page.cpp: access number"},
    {247, "", false, "account_secrets.cpp, copy_guard_popup.cpp: password characters"},
    {248, "", false, "account_secrets.cpp, copy_guard_popup.cpp: password too long"},
    {254, "", false, "configure_page.cpp: caption of the Windows NT 4.0 warning"},
    {255, "", false, "configure_page.cpp: Windows NT 4.0 warning"},
    {256, "ss", false, "easyset_file_dialog.cpp: file of another model"},
    {260, "", false, "copy protect pages: no item ticked"},
    {271, "", false, "shared_folder_popup.cpp: folder not found"},
    {281, "", false, "first_show.cpp: no user for the authentication"},
    {290, "", false, "configure_acquisition.cpp: USB printer cannot answer"},
    {291, "", false, "configure_acquisition.cpp: printer offline"},
    {292, "", false, "configure_acquisition.cpp: printer paused"},
    {293, "", false, "configure_acquisition.cpp: printer busy"},
    {294, "", false, "per_page_setting_popup.cpp: tab sheet row of one page"},
    {295, "", false, "overlay_page.cpp: no form for host printing"},
    {296, "", false, "device_overlay_info_popup.cpp: no side chosen"},
    {297, "", false, "shared_folder_popup.cpp: not a network path"},
    {298, "", false, "shared_folder_popup.cpp: folder not writable"},
    {299, "", false, "user_setting_popups.cpp: secure print without an ID"},
    {300, "s", true, "edit_dialog.cpp: Easy Set to delete"},
    {310, "ss", true, "overlay_info_popup.cpp, form_management_popup.cpp: form to delete"},
    {320, "s", true, "watermark_popup.cpp: watermark to delete"},
    {330, "s", true, "custom_paper_popup.cpp: custom paper to delete"},
    {400, "", false, "rule_effects.cpp: per-page notice"},
    {410, "", false, "overlay_info_popup.cpp: download manager not started"},
    {438, "", false, "configure_acquisition.cpp: another machine"},
    {439, "", false, "middle_server_dialog.cpp: no login form"},
    {440, "", false, "middle_server_dialog.cpp, form_files.cpp: form refused"},
    {441, "", false, "page_fetches.cpp: login failed"},
    {442, "", false, "form_files.cpp: check failed"},
    {447, "", false, "page_fetches.cpp: device information password refused"},
    {448, "dd", true, "page_number_start_popup.cpp: chapter number"},
    {449, "s", false, "custom_paper_profiles.cpp: profile name in use"},
    {450, "s", false, "custom_paper_profiles.cpp: form name in use"},
    {451, "", false, "fixed_values.cpp: envelope size in millimetres"},
    {452, "", false, "fixed_values.cpp: envelope size in inches"},
    {453, "", false, "fixed_values.cpp: envelope without its fusing unit"},
    {454, "", false, "fixed_values.cpp: envelope fusing unit fitted"},
    {455, "dd", true, "center_staple_popup.cpp: fold intensity; crease_slit_popups.cpp: shown"},
    {456, "", false, "crease_slit_popups.cpp: slit positions apart in millimetres"},
    {457, "", false, "crease_slit_popups.cpp: slit positions apart in inches"},
    {458, "", true, "crease_slit_popups.cpp: top slit position in millimetres"},
    {459, "", true, "crease_slit_popups.cpp: top slit position in inches"},
    {460, "", true, "crease_slit_popups.cpp: bottom slit position in millimetres"},
    {461, "", true, "crease_slit_popups.cpp: bottom slit position in inches"},
    {462, "", true, "crease_slit_popups.cpp: cover slit difference in millimetres"},
    {463, "", true, "crease_slit_popups.cpp: cover slit difference in inches"},
    {464, "s", false, "crease_slit_popups.cpp: width left too large, millimetres"},
    {465, "s", false, "crease_slit_popups.cpp: width left too large, inches"},
    {466, "s", false, "crease_slit_popups.cpp: width left too small, millimetres"},
    {467, "s", false, "crease_slit_popups.cpp: width left too small, inches"},
    // Crease positions: the range comes as one text ("50mm-260mm").
    {468, "s", false, "crease_slit_popups.cpp: crease line 1"},
    {469, "s", false, "crease_slit_popups.cpp: crease line 2"},
    {470, "s", false, "crease_slit_popups.cpp: crease line 3"},
    {471, "s", false, "crease_slit_popups.cpp: crease line 4"},
    {543, "", false, "wait_dialog.cpp: communicating"},
    {544, "dd", true, "share_number_popup.cpp: start number"},
    {550, "", false, "wait_dialog.cpp: printer waking up"},
    {600, "s", false, "print_question_popups.cpp: blank pages found"},
    {601, "", false, "print_question_popups.cpp: print anyway?"},
    {604, "ss", true, "cropmark_popup.cpp: corner length"},
    {605, "ss", true, "cropmark_popup.cpp: offset X"},
    {606, "ss", true, "cropmark_popup.cpp: offset Y"},
};

TEST(MessageTexts, every_message_the_driver_shows_has_a_text_with_the_fields_it_fills) {
  const std::map<int, std::string> texts = ReadMessageTexts();
  ASSERT_GT(texts.size(), 50u) << kMessages << " was not read";
  std::string missing, mismatched, unbroken;
  for (const Shown& s : kShown) {
    const auto it = texts.find(s.slot);
    const std::string where = "\n  " + std::to_string(s.slot) + " (" + s.where + ")";
    if (it == texts.end() || it->second.empty()) {
      missing += where;
      continue;
    }
    const std::string fields = Fields(it->second);
    if (fields != s.fields)
      mismatched += where + ": has \"" + fields + "\", the code fills \"" + s.fields + "\"";
    if (s.follows && it->second.rfind("\\n", 0) != 0) unbroken += where;
  }
  EXPECT_EQ(missing, "") << "message slots shown with no text:" << missing;
  EXPECT_EQ(mismatched, "") << "message texts whose fields do not match the code:" << mismatched;
  EXPECT_EQ(unbroken, "") << "texts joined after another that do not start a new line:" << unbroken;
}

bool IsLibraryCode(const SourceFile& file) {
  return file.path.rfind("uiproc/", 0) == 0 || file.path.rfind("uicore/", 0) == 0 ||
         file.path.rfind("ddproc/", 0) == 0;
}

// The numbers the user-interface code gives its names: `#define NAME 96`
// and `constexpr int kName = 455;`. Lines are looked at only when they can
// hold one (a regular expression over whole files takes minutes under the
// sanitizers).
std::map<std::string, int> NamedNumbers() {
  const std::regex named(R"(^\s*(?:#define\s+|constexpr\s+int\s+)(\w+)\s*=?\s*(\d+)\b.*$)");
  std::map<std::string, int> numbers;
  for (const SourceFile& file : SourceFiles()) {
    if (!IsLibraryCode(file)) continue;
    for (const std::string& line : Lines(file.text)) {
      if (line.find("#define") == std::string::npos &&
          line.find("constexpr int") == std::string::npos)
        continue;
      std::smatch m;
      if (std::regex_match(line, m, named)) numbers.emplace(m[1], std::stoi(m[2]));
    }
  }
  return numbers;
}

// The code decides whether to show some boxes by whether their slot holds a
// text. Each such slot must be among those listed above (so the model gives
// it a text): a box left out shows nothing while its dialog still refuses.
// A slot the code computes (a parameter, a rule's field) is listed by hand.
TEST(MessageTexts, every_slot_the_code_asks_for_a_text_is_listed) {
  const std::regex asked(
      R"((?:Ui_HasMessageText|Ui_GetPoolSlotText\(\s*Ui_GetMessagePool\(\)\s*,)\s*(\w+)\s*\))");
  const std::map<std::string, int> numbers = NamedNumbers();
  std::set<int> listed;
  for (const Shown& s : kShown) listed.insert(s.slot);
  std::string unlisted, unresolved;
  int asks = 0;
  for (const SourceFile& file : SourceFiles()) {
    if (!IsLibraryCode(file)) continue;
    for (const std::string& line : Lines(file.text)) {
      if (line.find("Ui_HasMessageText(") == std::string::npos &&
          line.find("Ui_GetMessagePool(),") == std::string::npos)
        continue;
      for (std::sregex_iterator m(line.begin(), line.end(), asked), end; m != end; ++m) {
        const std::string name = (*m)[1];
        ++asks;
        int slot = -1;
        if (std::isdigit(static_cast<unsigned char>(name[0])) != 0)
          slot = std::stoi(name);
        else if (const auto it = numbers.find(name); it != numbers.end())
          slot = it->second;
        else if (std::islower(static_cast<unsigned char>(name[0])) != 0)
          continue;  // a value of the moment: a parameter or a variable
        if (slot < 0)
          unresolved += "\n  " + file.path + ": " + name;
        else if (!listed.contains(slot))
          unlisted += "\n  " + file.path + ": " + std::to_string(slot);
      }
    }
  }
  EXPECT_GT(asks, 5) << "no asks found: the pattern no longer matches the code";
  EXPECT_EQ(unlisted, "") << "slots whose box depends on their text, not listed:" << unlisted;
  EXPECT_EQ(unresolved, "") << "slot names whose number was not found:" << unresolved;
}

// A slot the field rules name is theirs alone: a box of the code that
// shows it too reads the rules' text (a caption as the end of a sentence).
TEST(MessageTexts, the_slots_of_the_field_rules_serve_no_other_box) {
  std::ifstream in(SourceDir() + "/data/quartend/edit_fields.kpds");
  std::ostringstream all;
  all << in.rdbuf();
  // The numeric check (112, 113, 115) and the length check (114): mode,
  // then their slots.
  const std::regex check(R"(^\s*u32\s+(11[2-5])\s+(\d+)\s+(\d+)\s+(\d+)\s+(\d+)\b.*$)");
  std::map<int, bool> named;  // slot, whether the code shows it for the rules
  for (const std::string& line : Lines(all.str())) {
    std::smatch m;
    if (!std::regex_match(line, m, check)) continue;
    const int slots = m[1] == "114" ? 3 : 4;
    for (int i = 0; i < slots; ++i)
      if (const int slot = std::stoi(m[2 + i]); slot != 0) named[slot] = false;
  }
  ASSERT_GT(named.size(), 4u) << "edit_fields.kpds was not read";
  std::string shared;
  for (const Shown& s : kShown) {
    const auto it = named.find(s.slot);
    if (it == named.end()) continue;
    if (std::string(s.where).rfind("edit_rules.cpp:", 0) == 0)
      it->second = true;
    else
      shared += "\n  " + std::to_string(s.slot) + " (" + s.where + ")";
  }
  EXPECT_EQ(shared, "") << "slots of the field rules that other boxes show:" << shared;
  for (const auto& [slot, listed] : named)
    EXPECT_TRUE(listed) << slot << " is named by the field rules but not listed as theirs";
}

// HintStr's texts by slot.
std::map<int, std::string> ReadHintTexts() {
  std::ifstream in(SourceDir() + "/" + kMessages);
  std::ostringstream all;
  all << in.rdbuf();
  const std::regex section(R"(^section\s+(\S+)\s+keywords\s*$)");
  const std::regex entry(R"re(^\s*entry\s+Hint(\d+)\s+text\s+(["'])(.*)\2\s*$)re");
  std::map<int, std::string> texts;
  std::string current;
  for (const std::string& line : Lines(all.str())) {
    std::smatch m;
    if (std::regex_match(line, m, section))
      current = m[1];
    else if (current == "HintStr" && std::regex_match(line, m, entry))
      texts[std::stoi(m[1])] = m[3];
  }
  return texts;
}

const SourceFile* FindSource(const std::string& path) {
  for (const SourceFile& file : SourceFiles())
    if (file.path == path) return &file;
  return nullptr;
}

// The hint panel's own hints of each dialog (its context hints): every slot
// the panel shows, read from its code (the numbers of `hint.Always`,
// `hint.IfTextSlot` and the slot of `hint.InControl`, and the preset
// slots), has a text.
TEST(MessageTexts, every_hint_the_panel_shows_has_a_text) {
  const SourceFile* panel = FindSource("uiproc/framework/hint_panel.cpp");
  ASSERT_NE(panel, nullptr);
  const std::map<std::string, int> numbers = NamedNumbers();
  const std::regex call(R"(hint\.(Always|IfTextSlot|InControl)\(([^;]*)\);)");
  const std::regex pushed(R"(slots\.push_back\((\d+)\))");
  const std::regex word(R"(\b(\d+|k\w+)\b)");
  std::set<int> slots;
  const std::vector<std::string> lines = Lines(panel->text);
  for (const std::string& line : lines) {
    if (line.find("hint.") == std::string::npos) continue;
    std::smatch m;
    if (!std::regex_search(line, m, call)) continue;
    std::string arguments = m[2];
    // The slot is InControl's last argument, the others' first; a choice
    // between two slots gives both.
    if (const size_t choice = arguments.rfind('?'); choice != std::string::npos)
      arguments = arguments.substr(choice + 1);
    else if (m[1] == "InControl")
      arguments = arguments.substr(arguments.rfind(',') + 1);
    else if (const size_t comma = arguments.find(','); comma != std::string::npos)
      arguments = arguments.substr(0, comma);
    for (std::sregex_iterator w(arguments.begin(), arguments.end(), word), end; w != end; ++w) {
      const std::string name = (*w)[1];
      if (std::isdigit(static_cast<unsigned char>(name[0])) != 0)
        slots.insert(std::stoi(name));
      else if (const auto it = numbers.find(name); it != numbers.end())
        slots.insert(it->second);
    }
  }
  for (const std::string& line : lines) {
    std::smatch m;
    if (line.find("push_back(") != std::string::npos && std::regex_search(line, m, pushed))
      slots.insert(std::stoi(m[1]));
  }
  ASSERT_GT(slots.size(), 20u) << "the hint panel's slots were not read";
  const std::map<int, std::string> texts = ReadHintTexts();
  std::string missing;
  for (int slot : slots)
    if (const auto it = texts.find(slot); it == texts.end() || it->second.empty())
      missing += " " + std::to_string(slot);
  EXPECT_EQ(missing, "") << "hint slots the panel shows with no text:" << missing;
}

// The buttons of each dialog template, by their texts without the access
// key's "&".
std::map<int, std::vector<std::string>> TemplateButtons() {
  const std::regex dialog(R"(^dialog\s+(\d+)\s*$)");
  const std::regex button(R"re(^\s*control\s+button\s+\d+\s+"([^"]*)")re");
  std::map<int, std::vector<std::string>> buttons;
  for (const auto& entry :
       std::filesystem::directory_iterator(SourceDir() + "/resources/dialogs")) {
    if (entry.path().extension() != ".rsrc") continue;
    std::ifstream in(entry.path());
    int current = -1;
    for (std::string line; std::getline(in, line);) {
      std::smatch m;
      if (std::regex_match(line, m, dialog)) {
        current = std::stoi(m[1]);
      } else if (current >= 0 && std::regex_search(line, m, button)) {
        std::string text = m[1];
        std::erase(text, '&');
        buttons[current].push_back(text);
      }
    }
  }
  return buttons;
}

// A hint that tells the user to click a button names a button of the
// dialogs that show it.
TEST(MessageTexts, a_hint_names_only_buttons_its_dialogs_have) {
  struct Shows {
    int slot;
    std::vector<int> templates;
  };
  // The dialogs of the hint panel's table (the form management popup is
  // template 127 or, with the second manager type, 194).
  const Shows kShows[] = {
      {200, {127, 194}}, {201, {127}},  {202, {127, 194}}, {203, {127, 194}}, {204, {127, 194}},
      {304, {207}},      {305, {207}},  {308, {3467}},     {315, {230}},      {316, {231}},
      {317, {228}},      {285, {3490}}, {290, {2225}},     {291, {2225}},     {295, {3002}},
  };
  const std::map<int, std::string> texts = ReadHintTexts();
  const std::map<int, std::vector<std::string>> buttons = TemplateButtons();
  ASSERT_GT(buttons.size(), 50u) << "dialog templates not read";
  const std::regex click(R"(\b[Cc]lick ([A-Z][\w ]*?)(?:[,.;:]| to | and |$))");
  std::string strays;
  for (const Shows& s : kShows) {
    const auto found = texts.find(s.slot);
    if (found == texts.end()) continue;
    // A line break ("\n" in the source) separates words.
    std::string text = found->second;
    for (size_t at; (at = text.find("\\n")) != std::string::npos;) text.replace(at, 2, " ");
    for (std::sregex_iterator m(text.begin(), text.end(), click), end; m != end; ++m) {
      const std::string named = (*m)[1];
      for (int id : s.templates) {
        const auto dialog = buttons.find(id);
        const bool has = dialog != buttons.end() &&
                         std::any_of(dialog->second.begin(), dialog->second.end(),
                                     [&](const std::string& b) { return b.rfind(named, 0) == 0; });
        if (!has)
          strays += "\n  " + std::to_string(s.slot) + " names \"" + named + "\", which dialog " +
                    std::to_string(id) + " does not have";
      }
    }
  }
  EXPECT_EQ(strays, "") << "hints naming a button their dialog lacks:" << strays;
}

// The texts of one pool section of messages.kpds by slot: the slot is the
// first number of the entry's keyword, as the library loads them.
std::map<int, std::string> ReadPoolTexts(const std::string& pool) {
  std::ifstream in(SourceDir() + "/" + kMessages);
  std::ostringstream all;
  all << in.rdbuf();
  const std::regex section(R"(^section\s+(\S+)\s+keywords\s*$)");
  const std::regex entry(R"re(^\s*entry\s+\D*(\d+)\S*\s+text\s+(["'])(.*)\2\s*$)re");
  std::map<int, std::string> texts;
  std::string current;
  for (const std::string& line : Lines(all.str())) {
    std::smatch m;
    if (std::regex_match(line, m, section))
      current = m[1];
    else if (current == pool && std::regex_match(line, m, entry))
      texts[std::stoi(m[1])] = m[3];
  }
  return texts;
}

struct Asked {
  const char* pool;
  int slot;
  const char* where;
};

// The slots of the other pools that the pages and popups ask by name.
const Asked kAsked[] = {
    {"ChgMessageStr", 0, "caption of every change question"},
    {"ChgMessageStr", 1, "heading of the change questions"},
    {"ChgMessageStr", 72, "basics_handlers.cpp: manual zoom with a booklet"},
    {"ChgMessageStr", 132, "basics_handlers.cpp, device_option_rules.cpp: OHP interleave"},
    {"ChgMessageStr", 147, "rule_effects.cpp: heading of the per-page question"},
    {"ChgMessageStr", 181, "index_paper_popup.cpp: tab paper output size"},
    {"ChgMessageStr", 410, "per_page_rules.cpp: staple mode refused"},
    {"ChgMessageStr", 411, "per_page_rules.cpp: punch refused"},
    {"ChgMessageStr", 506, "user_paper_popup.cpp, custom_paper_popup.cpp: long paper too wide"},
    {"ChgMessageStr", 507, "user_paper_popup.cpp, custom_paper_popup.cpp: long paper too narrow"},
    {"ChgMessageStr", 640, "device_option_rules.cpp: entry paper by default"},
    {"CstMessageStr", 2, "per_page_rules.cpp, layout_rules.cpp: heading of paper and overlays"},
    {"CstMessageStr", 148, "per_page_rules.cpp: device form"},
    {"CstMessageStr", 149, "per_page_rules.cpp: shared device form"},
    {"ToolChipStr", 50, "user_setting_popups.cpp: secure print data missing"},
    {"CstMessageStr", 0, "rule_effects.cpp: caption of the warnings"},
    {"CstMessageStr", 1, "rule_effects.cpp: heading of the warnings"},
    {"ToolChipStr", 180, "watermark_popup.cpp: centre of the horizontal position"},
    {"ToolChipStr", 181, "watermark_popup.cpp: centre of the vertical position"},
    {"ToolChipStr", 336, "combo_tips.cpp: no entry paper"},
    {"ToolChipStr", 340, "the long tooltip"},
};

// What a rule names by its action pairs (QUARTENC.kpds): questions (1029),
// warnings (1030) and stop-icon tips (1031).
void AddRulePairs(std::map<std::string, std::map<int, std::string>>& asked) {
  std::ifstream in(SourceDir() + "/data/QUARTENC.kpds");
  std::ostringstream all;
  all << in.rdbuf();
  bool pairs = false;
  for (std::string line : Lines(all.str())) {
    if (line.rfind("label pairs", 0) == 0) pairs = true;
    if (!pairs) continue;
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::string word;
    if (!(words >> word) || word != "u32") continue;
    std::vector<long> values;
    while (words >> word) values.push_back(std::stol(word));
    for (size_t i = 0; i + 1 < values.size(); i += 2) {
      const char* pool = values[i] == 1029   ? "ChgMessageStr"
                         : values[i] == 1030 ? "CstMessageStr"
                         : values[i] == 1031 ? "ToolChipStr"
                                             : nullptr;
      if (pool && values[i + 1] > 0)
        asked[pool].emplace(static_cast<int>(values[i + 1]), "QUARTENC.kpds rule pairs");
    }
  }
}

// The slots the rule functions name by number: r.Text(...) and
// r.FormattedText(...) of the change rules (questions) and of the layout
// rules (warnings), every number of the argument (a choice gives both).
void AddRuleTexts(std::map<std::string, std::map<int, std::string>>& asked) {
  const std::regex call(R"(\br\.(?:Text|FormattedText)\(([^;]*)\);)");
  const std::regex number(R"(\b(\d+)\b)");
  const struct {
    const char* path;
    const char* pool;
  } files[] = {{"uiproc/constraints/device_option_rules.cpp", "ChgMessageStr"},
               {"uiproc/constraints/layout_rules.cpp", "CstMessageStr"}};
  for (const auto& f : files) {
    const SourceFile* file = FindSource(f.path);
    ASSERT_NE(file, nullptr) << f.path;
    size_t found = 0;
    for (const std::string& line : Lines(file->text)) {
      if (line.find("r.") == std::string::npos) continue;
      for (std::sregex_iterator m(line.begin(), line.end(), call), end; m != end; ++m) {
        // A heading slot after the comma is a slot too.
        const std::string arguments = (*m)[1];
        for (std::sregex_iterator n(arguments.begin(), arguments.end(), number), e; n != e; ++n) {
          asked[f.pool].emplace(std::stoi((*n)[1]), f.path);
          ++found;
        }
      }
    }
    EXPECT_GT(found, 10u) << f.path << ": the rule calls were not found";
  }
}

// The integer literals of a text, in order.
std::vector<int> Numbers(const std::string& text) {
  static const std::regex number(R"(((?:\B-)?\b\d+)\b)");
  std::vector<int> out;
  for (std::sregex_iterator n(text.begin(), text.end(), number), e; n != e; ++n)
    out.push_back(std::stoi((*n)[1]));
  return out;
}

// The lines of a source file from the line holding `from` up to the next
// line that holds `to` ("}" alone: the closing line of a function).
std::vector<std::string> Block(const SourceFile& file, const std::string& from,
                               const std::string& to) {
  std::vector<std::string> block;
  bool in = false;
  for (const std::string& line : Lines(file.text)) {
    if (!in && line.find(from) != std::string::npos) in = true;
    if (!in) continue;
    block.push_back(line);
    if (block.size() > 1 && (to == "}" ? line == "}" : line.find(to) != std::string::npos)) break;
  }
  return block;
}

// The tips of the preview pane's summary icons (summary_icons.cpp): every
// number of a `.Tip(...)` (a choice gives each it chooses; `N + op` gives N plus each
// value op is bounded to), the third number of the folding pictures
// ({image, mask, tip}) and the slots the cover tip functions return.
void AddSummaryTips(std::map<std::string, std::map<int, std::string>>& asked) {
  const char* path = "uiproc/framework/summary_icons.cpp";
  const SourceFile* file = FindSource(path);
  ASSERT_NE(file, nullptr) << path;
  const std::regex tip(R"(\.Tip\(([^;]*?)\)(?:\.|;))");
  const std::regex offset(R"(\b(\d+)\s*\+\s*(\w+))");
  const std::regex fold(R"(\{\s*\d+,\s*\d+,\s*(\d+)\s*\})");
  const std::regex returned(R"(^\s*return\s+(\d+);)");
  const std::regex chosen(R"([?:]\s*\(?\s*(\d+)\b)");
  auto add = [&](int slot) {
    if (slot > 0) asked["ViewTipsStr"].emplace(slot, path);
  };
  size_t found = 0;
  for (const std::string& line : Lines(file->text)) {
    std::smatch m;
    for (std::sregex_iterator t(line.begin(), line.end(), tip), end; t != end; ++t, ++found) {
      const std::string arguments = (*t)[1];
      if (std::regex_search(arguments, m, offset)) {
        // The bounds of the variable: `name >= A && name <= B`.
        const std::regex bounds("\\b" + m[2].str() + R"(\s*>=\s*(\d+)\s*&&\s*)" + m[2].str() +
                                R"(\s*<=\s*(\d+))");
        std::smatch b;
        ASSERT_TRUE(std::regex_search(file->text, b, bounds)) << path << ": " << arguments;
        for (int v = std::stoi(b[1]); v <= std::stoi(b[2]); ++v) add(std::stoi(m[1]) + v);
        continue;
      }
      // A choice gives the numbers it chooses between, not those it tests.
      if (arguments.find('?') == std::string::npos) {
        for (int slot : Numbers(arguments)) add(slot);
        continue;
      }
      for (std::sregex_iterator c(arguments.begin(), arguments.end(), chosen), e; c != e; ++c)
        add(std::stoi((*c)[1]));
    }
    for (std::sregex_iterator f(line.begin(), line.end(), fold), end; f != end; ++f, ++found)
      add(std::stoi((*f)[1]));
  }
  for (const char* function : {"int FrontCoverTip(", "int BackCoverTip("})
    for (const std::string& line : Block(*file, function, "}")) {
      std::smatch m;
      if (std::regex_search(line, m, returned)) add(std::stoi(m[1]));
    }
  EXPECT_GT(found, 30u) << path << ": the tips were not found";
}

// The heading slots of the stop-icon tips (CST_HEADING_SLOT_n): the rule
// texts and the driver's own stop-icon rules put them above their lines.
std::set<int> TipHeadings() {
  std::set<int> headings;
  const SourceFile* file = FindSource("uiproc/constraints/stop_icon_rules.h");
  if (!file) return headings;
  const std::regex heading(R"(^#define\s+CST_HEADING_SLOT_(\d+)\b.*$)");
  for (const std::string& line : Lines(file->text)) {
    std::smatch m;
    if (std::regex_match(line, m, heading)) headings.insert(std::stoi(m[1]));
  }
  return headings;
}

// The slots of the finishing tables (paper_predicates.cpp): each staple and
// punch row's change slots (ChgMessageStr) and warning slot
// (CstMessageStr), the folding warning, and the centre staple's tips
// (ToolChipStr).
void AddFinishingTables(std::map<std::string, std::map<int, std::string>>& asked) {
  const char* path = "uiproc/constraints/paper_predicates.cpp";
  const SourceFile* file = FindSource(path);
  ASSERT_NE(file, nullptr) << path;
  const std::regex row(R"(\{\s*(-?\d+(?:\s*,\s*-?\d+){8})\s*\})");
  size_t rows = 0;
  for (const char* table : {"kStapleFeedRows[] = {", "kPunchFeedRows[] = {"})
    for (const std::string& line : Block(*file, table, "};"))
      for (std::sregex_iterator r(line.begin(), line.end(), row), end; r != end; ++r) {
        const std::vector<int> v = Numbers((*r)[1]);
        if (v.size() != 9 || v[1] < 0) continue;  // the closing row
        ++rows;
        for (int slot : {v[5], v[6]})
          if (slot > 0) asked["ChgMessageStr"].emplace(slot, std::string(path) + " " + table);
        if (v[8] > 0) asked["CstMessageStr"].emplace(v[8], std::string(path) + " " + table);
      }
  EXPECT_GT(rows, 20u) << path << ": the feed tables were not read";
  for (const std::string& line : Block(*file, "int Cst_GetFinishingWarnSlots(", "}"))
    if (line.find("*foldSlot =") != std::string::npos)
      for (int slot : Numbers(line.substr(line.find('='))))
        asked["CstMessageStr"].emplace(slot, std::string(path) + ": folding");
  for (const std::string& line : Block(*file, "int Cst_GetCenterStapleTipSlots(", "}"))
    if (line.find("TipSlot =") != std::string::npos)
      for (int slot : Numbers(line.substr(line.find('='))))
        asked["ToolChipStr"].emplace(slot, std::string(path) + ": centre staple");
}

// The device library's entry paper and cover tray checks
// (entry_paper_checks.cpp): the warnings of a forbidden choice
// (CstMessageStr), the base messages 698 and 702 in every variant of the
// document's weight unit; the questions of a change (ChgMessageStr), one
// for each tray the cover moves to.
void AddCoverTrayChecks(std::map<std::string, std::map<int, std::string>>& asked) {
  const char* path = "ddproc/entry_paper_checks.cpp";
  const SourceFile* file = FindSource(path);
  ASSERT_NE(file, nullptr) << path;
  const std::regex triple(R"(\{\s*(\d+),\s*(\d+),\s*(\d+)\s*\})");
  size_t variants = 0;
  for (const std::string& line : Block(*file, "kVariants[11][3] = {", "};"))
    for (std::sregex_iterator t(line.begin(), line.end(), triple), end; t != end; ++t) {
      ++variants;
      for (int column : {1, 3})
        asked["CstMessageStr"].emplace(std::stoi((*t)[column]),
                                       std::string(path) + ": weight unit variant");
    }
  EXPECT_EQ(variants, 11u) << path << ": the variants were not read";
  size_t trays = 0;
  for (const std::string& line : Block(*file, "kTrayMessages[] = {", "};"))
    for (int slot : Numbers(line.substr(line.find('{') == std::string::npos ? 0 : line.find('{'))))
      if (slot > 0) {
        ++trays;
        asked["ChgMessageStr"].emplace(slot, std::string(path) + ": cover tray moved");
      }
  EXPECT_GT(trays, 5u) << path << ": the tray messages were not read";
}

// The text between the parenthesis that opens at `open` and the one that
// closes it.
std::string Parenthesised(const std::string& text, size_t open) {
  int depth = 0;
  for (size_t i = open; i < text.size(); ++i) {
    if (text[i] == '(') ++depth;
    if (text[i] == ')' && --depth == 0) return text.substr(open + 1, i - open - 1);
  }
  return "";
}

// The arguments of a call, split at the commas outside parentheses and
// braces, each without its surrounding blanks.
std::vector<std::string> Arguments(const std::string& inside) {
  std::vector<std::string> out(1);
  int depth = 0;
  for (char c : inside) {
    if (c == '(' || c == '{' || c == '[') ++depth;
    if (c == ')' || c == '}' || c == ']') --depth;
    if (c == ',' && depth == 0)
      out.emplace_back();
    else
      out.back() += c;
  }
  for (std::string& a : out) {
    a.erase(0, a.find_first_not_of(" \n\t"));
    a.erase(a.find_last_not_of(" \n\t") + 1);
  }
  return out;
}

// The slots an argument names: a number, or the numbers a choice chooses
// between (not those it tests); none for a value of the moment.
std::vector<int> SlotsOf(const std::string& argument) {
  static const std::regex whole(R"(^\d+$)");
  static const std::regex chosen(R"([?:]\s*\(?\s*(\d+)\b)");
  if (std::regex_match(argument, whole)) return {std::stoi(argument)};
  std::vector<int> out;
  if (argument.find('?') != std::string::npos)
    for (std::sregex_iterator c(argument.begin(), argument.end(), chosen), e; c != e; ++c)
      out.push_back(std::stoi((*c)[1]));
  return out;
}

// The tips of the driver's own stop-icon rules (stop_icon_rules.cpp): the
// slot of every table row (`Shows(control, slot, ...)`,
// `ShowsUnder(control, heading, slot, ...)`), every slot a rule shows or
// tests (`.Show(...)`, `.ShowFormatted(slot, ...)`, `.Empty(...)`, the
// slots a rule loops over), the slots the Easy Set limits return, and the
// postcard check's slots that a rule shows from the page state.
void AddStopIconTips(std::map<std::string, std::map<int, std::string>>& asked) {
  const char* path = "uiproc/constraints/stop_icon_rules.cpp";
  const SourceFile* file = FindSource(path);
  ASSERT_NE(file, nullptr) << path;
  const std::string& text = file->text;
  auto add = [&](int slot, const std::string& how) {
    if (slot > 0) asked["ToolChipStr"].emplace(slot, std::string(path) + ": " + how);
  };
  // A call and the argument that holds its slot.
  const struct {
    const char* call;
    size_t slotArgument;
    size_t least;  // calls expected at least
  } calls[] = {{"Shows(", 1, 20},
               {"ShowsUnder(", 2, 15},
               {".Show(", 0, 40},
               {".ShowFormatted(", 0, 5},
               {".Empty(", 0, 5}};
  for (const auto& c : calls) {
    size_t found = 0;
    for (size_t at = text.find(c.call); at != std::string::npos; at = text.find(c.call, at + 1)) {
      // Whole names only: "Shows(" is not the end of another name.
      if (c.call[0] != '.' && at > 0 &&
          (std::isalnum(static_cast<unsigned char>(text[at - 1])) != 0 || text[at - 1] == '_'))
        continue;
      const std::vector<std::string> arguments =
          Arguments(Parenthesised(text, at + std::strlen(c.call) - 1));
      // The definitions of the row makers name their parameters.
      if (arguments.size() <= c.slotArgument || arguments[0].find("int") == 0) continue;
      ++found;
      for (int slot : SlotsOf(arguments[c.slotArgument])) add(slot, c.call);
    }
    EXPECT_GE(found, c.least) << path << ": the " << c.call << " calls were not found";
  }
  // for (int slot : {316, 317, 318, 319})
  size_t loops = 0;
  for (const std::string& line : Lines(text))
    if (const size_t at = line.find("for (int slot : {"); at != std::string::npos) {
      ++loops;
      for (int slot : Numbers(line.substr(at))) add(slot, "slots a rule loops over");
    }
  EXPECT_GT(loops, 0u) << path << ": the loops over slots were not found";
  const std::regex returned(R"(\breturn\s+([^;]*);)");
  size_t limits = 0;
  for (const std::string& line : Block(*file, "int Cst_EasySetLimitSlot(", "}")) {
    std::smatch m;
    if (!std::regex_search(line, m, returned)) continue;
    const std::string value = m[1];
    for (int slot : value.find('?') == std::string::npos ? Numbers(value) : SlotsOf(value)) {
      ++limits;
      add(slot, "Easy Set limit");
    }
  }
  EXPECT_GT(limits, 5u) << path << ": the Easy Set limits were not read";
  ASSERT_NE(text.find("Show(r.in.State->nPostcardMessage)"), std::string::npos) << path;
  const SourceFile* postcard = FindSource("uiproc/framework/settings_normalizers.h");
  ASSERT_NE(postcard, nullptr);
  const std::regex message(R"(^#define\s+UI_POSTCARD_MSG_\w+\s+(\d+)\b.*$)");
  size_t messages = 0;
  for (const std::string& line : Lines(postcard->text)) {
    std::smatch m;
    if (std::regex_match(line, m, message)) {
      ++messages;
      add(std::stoi(m[1]), "postcard check");
    }
  }
  EXPECT_GT(messages, 3u) << "the postcard check's slots were not read";
}

// Every slot the code asks of the change questions, the constraint warnings
// and the tooltips has a text in the shipped model: a question with an
// empty line names no change, an empty warning lets a refused choice pass
// with no word, an empty tip shows an empty box.
TEST(MessageTexts, every_question_warning_and_tip_the_code_asks_has_a_text) {
  std::map<std::string, std::map<int, std::string>> asked;
  for (const Asked& a : kAsked) asked[a.pool].emplace(a.slot, a.where);
  AddRulePairs(asked);
  AddRuleTexts(asked);
  AddSummaryTips(asked);
  AddFinishingTables(asked);
  AddCoverTrayChecks(asked);
  AddStopIconTips(asked);
  for (int heading : TipHeadings()) asked["ToolChipStr"].emplace(heading, "stop-icon heading");
  ASSERT_GT(asked["ChgMessageStr"].size(), 20u);
  ASSERT_GT(asked["CstMessageStr"].size(), 10u);
  std::string missing;
  for (const auto& [pool, slots] : asked) {
    const std::map<int, std::string> texts = ReadPoolTexts(pool);
    ASSERT_FALSE(texts.empty()) << pool << " was not read";
    for (const auto& [slot, where] : slots)
      if (const auto it = texts.find(slot); it == texts.end() || it->second.empty())
        missing += "\n  " + pool + " " + std::to_string(slot) + " (" + where + ")";
  }
  EXPECT_EQ(missing, "") << "slots asked with no text:" << missing;
}

// The heading slots of the stop-icon tips stay headings: no rule of the
// rule file names one as its reason (the tip would read the heading as a
// reason, or the reason as every tip's heading), and each ends with the
// line break the code drops or expands.
TEST(MessageTexts, the_stop_icon_headings_are_no_rule_reasons) {
  const std::set<int> headings = TipHeadings();
  ASSERT_GE(headings.size(), 5u) << "the heading slots were not read";
  std::map<std::string, std::map<int, std::string>> asked;
  AddRulePairs(asked);
  ASSERT_GT(asked["ToolChipStr"].size(), 2u) << "the rule pairs were not read";
  std::string reasons;
  for (const auto& [slot, where] : asked["ToolChipStr"])
    if (headings.contains(slot)) reasons += " " + std::to_string(slot);
  EXPECT_EQ(reasons, "") << "heading slots named as rule reasons in QUARTENC.kpds:" << reasons;
  const std::map<int, std::string> texts = ReadPoolTexts("ToolChipStr");
  std::string unbroken;
  for (int slot : headings)
    if (const auto it = texts.find(slot); it == texts.end() || it->second.size() < 2 ||
                                          it->second.compare(it->second.size() - 2, 2, "\\n") != 0)
      unbroken += " " + std::to_string(slot);
  EXPECT_EQ(unbroken, "") << "heading slots without a heading's closing line break:" << unbroken;
}

// The long-paper question names the width the sheet takes: the model's
// bound of UserLongLengthPaper_Width (paper.kpds), in millimetres.
TEST(MessageTexts, the_long_paper_question_names_the_model_widths) {
  std::ifstream in(SourceDir() + "/data/quartend/paper.kpds");
  std::ostringstream all;
  all << in.rdbuf();
  const std::regex bounds(R"(section UserLongLengthPaper_Width raw\s+u32\s+(\d+)\s+(\d+))");
  std::smatch m;
  const std::string text = all.str();
  ASSERT_TRUE(std::regex_search(text, m, bounds));
  auto millimetres = [](int tenths) {
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " mm";
  };
  const std::map<int, std::string> texts = ReadPoolTexts("ChgMessageStr");
  EXPECT_NE(texts.at(506).find(millimetres(std::stoi(m[2]))), std::string::npos) << texts.at(506);
  EXPECT_NE(texts.at(507).find(millimetres(std::stoi(m[1]))), std::string::npos) << texts.at(507);
}

TEST(MessageTexts, every_message_fits_its_slot) {
  std::string long_texts;
  for (const auto& [slot, text] : ReadMessageTexts())
    if (text.size() > 289) long_texts += "\n  " + std::to_string(slot);
  EXPECT_EQ(long_texts, "") << "message texts longer than a slot (289 characters):" << long_texts;
}

TEST(MessageTexts, fields_are_read_in_order_and_by_kind) {
  EXPECT_EQ(Fields("from %d.%02d to %d.%02d"), "dddd");
  EXPECT_EQ(Fields("\"%s\" and 100%"), "s");
  EXPECT_EQ(Fields("no fields"), "");
}

}  // namespace
}  // namespace quarten_test
