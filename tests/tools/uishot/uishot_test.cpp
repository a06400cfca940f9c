// uishot end to end: the tool run on the fixture library and on the
// driver's own dialogs, its PNG files read back with libpng and looked at
// pixel by pixel, and what it says when it cannot make a picture.
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/state_root.h"

namespace {

const std::string kFixture = QUARTEN_UIFIX_PATH;

struct Png {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> rgb;
  uint32_t At(uint32_t x, uint32_t y) const {
    const uint8_t* p = &rgb[((size_t)y * width + x) * 3];
    return (uint32_t)p[0] << 16 | (uint32_t)p[1] << 8 | p[2];
  }
};

bool ReadPng(const std::string& path, Png* out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  out->width = image.width;
  out->height = image.height;
  out->rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out->rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  return true;
}

class UishotTest : public quarten_test::StateRootTest {
 protected:
  int Run(const std::string& arguments, std::string* output) {
    return quarten_test::RunCommand(quarten_test::BinDir() + "/uishot " + arguments + " 2>&1",
                                    output);
  }
  std::string Out(const char* name) const { return root() + "/" + name; }
};

// The frame the tool draws: 3 pixels of border, a 22-pixel caption.
constexpr uint32_t kBorder = 3, kTop = 3 + 22;

TEST_F(UishotTest, a_dialog_with_a_tab_control_and_a_default_button) {
  std::string output;
  ASSERT_EQ(Run("dialog '" + kFixture + "' 102 --out '" + Out("d.png") + "'", &output), 0)
      << output;
  EXPECT_NE(output.find("(246 x 174)"), std::string::npos) << output;
  Png png;
  ASSERT_TRUE(ReadPng(Out("d.png"), &png));
  // 160 x 90 dialog units of 6 x 13 / (4 x 8) pixels, in the frame.
  EXPECT_EQ(png.width, 240 + 2 * kBorder);
  EXPECT_EQ(png.height, 146 + kTop + kBorder);
  // The caption bar, then the dialog's face.
  EXPECT_EQ(png.At(kBorder + 1, kBorder + 1), 0x99B4D1u);
  EXPECT_EQ(png.At(kBorder + 2, kTop + 2), 0xF0F0F0u);
  // The default button (103, 68, 50 x 14 units) has an outer frame of the
  // window-frame colour.
  uint32_t bx = kBorder + 103 * 6 / 4, by = kTop + 68 * 13 / 8;
  EXPECT_EQ(png.At(bx, by + 5), 0x646464u);
  EXPECT_EQ(png.At(bx + 5, by), 0x646464u);
  // The "OK" inside it is written in black somewhere in its middle.
  int dark = 0;
  for (uint32_t y = by + 4; y < by + 18; ++y)
    for (uint32_t x = bx + 25; x < bx + 50; ++x) dark += png.At(x, y) == 0;
  EXPECT_GT(dark, 10);
  // The tab control's panel edge: lit on its left side.
  EXPECT_EQ(png.At(kBorder + 7 * 6 / 4, kTop + 7 * 13 / 8 + 40), 0xFFFFFFu);
}

TEST_F(UishotTest, a_sheet_shows_the_page_asked_for) {
  std::string output;
  const std::string modules = "'" + kFixture + "' 100,101 --title Printer";
  ASSERT_EQ(Run("sheet " + modules + " --out '" + Out("s0.png") + "'", &output), 0) << output;
  ASSERT_EQ(Run("sheet " + modules + " --page 1 --out '" + Out("s1.png") + "'", &output), 0)
      << output;
  Png first, second;
  ASSERT_TRUE(ReadPng(Out("s0.png"), &first));
  ASSERT_TRUE(ReadPng(Out("s1.png"), &second));
  EXPECT_EQ(first.width, second.width);
  EXPECT_EQ(first.height, second.height);
  // Same frame and buttons, a different page: the second has the disabled
  // static's grey text, the first has none.
  auto grey = [](const Png& png) {
    int n = 0;
    for (uint32_t y = kTop; y < png.height; ++y)
      for (uint32_t x = 0; x < png.width; ++x) n += png.At(x, y) == 0x6D6D6Du;
    return n;
  };
  EXPECT_EQ(grey(first), 0);
  EXPECT_GT(grey(second), 20);
  int different = 0;
  for (uint32_t y = 0; y < first.height; ++y)
    for (uint32_t x = 0; x < first.width; ++x) different += first.At(x, y) != second.At(x, y);
  EXPECT_GT(different, 100);
}

TEST_F(UishotTest, the_drivers_dialogs_are_found_in_the_driver_folder) {
  std::string output;
  ASSERT_EQ(Run("dialog QUARTENS.DLL 820 --out '" + Out("820.png") + "'", &output), 0) << output;
  Png png;
  ASSERT_TRUE(ReadPng(Out("820.png"), &png));
  // 387 x 281 units.
  EXPECT_EQ(png.width, 387 * 6 / 4 + 2 * kBorder);
  EXPECT_EQ(png.height, 281 * 13 / 8 + kTop + kBorder);
}

TEST_F(UishotTest, the_paper_picture_for_named_settings) {
  std::string output;
  ASSERT_EQ(Run("paper QUARTENR.DLL --out '" + Out("p.png") + "'", &output), 0) << output;
  ASSERT_EQ(Run("paper QUARTENR.DLL orientation=2 nup=2 order=4 duplex=2 binding=15 --out '" +
                    Out("l.png") + "'",
                &output),
            0)
      << output;
  EXPECT_NE(output.find("(244 x 226)"), std::string::npos) << output;
  Png portrait, landscape;
  ASSERT_TRUE(ReadPng(Out("p.png"), &portrait));
  ASSERT_TRUE(ReadPng(Out("l.png"), &landscape));
  ASSERT_EQ(portrait.width, 244u);
  ASSERT_EQ(portrait.height, 226u);
  // The sheet's shadow: taller than wide on the portrait sheet, wider on
  // the landscape one.
  auto shadow = [](const Png& png) {
    uint32_t left = png.width, right = 0, top = png.height, bottom = 0;
    for (uint32_t y = 0; y < png.height; ++y)
      for (uint32_t x = 0; x < png.width; ++x)
        if (png.At(x, y) == 0x3C3C3C) {
          left = std::min(left, x), right = std::max(right, x);
          top = std::min(top, y), bottom = std::max(bottom, y);
        }
    return std::make_pair(right - left + 1, bottom - top + 1);
  };
  EXPECT_EQ(shadow(portrait), std::make_pair(104u - 4, 146u - 4));
  EXPECT_EQ(shadow(landscape), std::make_pair(146u - 4, 104u - 4));
  EXPECT_EQ(Run("paper QUARTENR.DLL bogus=1 --out '" + Out("x.png") + "'", &output), 2);
  EXPECT_NE(output.find("unknown setting bogus=1"), std::string::npos) << output;
}

// The driver's document properties, worked through uishot: a printer of
// the driver in the test's state root.
class UishotPropertiesTest : public UishotTest {
 protected:
  void SetUp() override {
    UishotTest::SetUp();
    std::string output;
    ASSERT_EQ(quarten_test::RunCommand(quarten_test::BinDir() + "/quartenadm add-printer " +
                                           kPrinter + " --port 127.0.0.1 --driver-dir '" +
                                           quarten_test::DriverDir() + "'",
                                       &output),
              0)
        << output;
  }
  int Properties(const std::string& arguments, std::string* output) {
    return Run(std::string("properties ") + kPrinter + " " + arguments, output);
  }
  static constexpr const char* kPrinter = "'Office MFP'";
};

int Differing(const Png& a, const Png& b) {
  if (a.width != b.width || a.height != b.height) return -1;
  int n = 0;
  for (uint32_t y = 0; y < a.height; ++y)
    for (uint32_t x = 0; x < a.width; ++x) n += a.At(x, y) != b.At(x, y);
  return n;
}

// Page 1 is Basic; its button 1285 opens the User Setting popup (template
// 3356 of a model that saves on hard disks, 284 x 190 units).
TEST_F(UishotPropertiesTest, a_popup_opened_by_a_button_is_pictured_in_front) {
  std::string output;
  ASSERT_EQ(Properties("--page 1 --out '" + Out("sheet.png") + "'", &output), 0) << output;
  EXPECT_NE(output.find("in front: page 1 \"Basics\""), std::string::npos) << output;
  ASSERT_EQ(Properties("--page 1 click:1285 --controls --out '" + Out("popup.png") + "'", &output),
            0)
      << output;
  EXPECT_NE(output.find("in front: popup \"User Setting\""), std::string::npos) << output;
  // The controls listed are the popup's, not the page's.
  EXPECT_NE(output.find("control 2 push-button enabled visible \"Cancel\""), std::string::npos)
      << output;
  EXPECT_EQ(output.find("control 1285 "), std::string::npos) << output;
  Png sheet, popup;
  ASSERT_TRUE(ReadPng(Out("sheet.png"), &sheet));
  ASSERT_TRUE(ReadPng(Out("popup.png"), &popup));
  EXPECT_EQ(popup.width, 284 * 6 / 4 + 2 * kBorder);
  EXPECT_EQ(popup.height, 190 * 13 / 8 + kTop + kBorder);
  EXPECT_GT(sheet.width, popup.width);
  EXPECT_GT(sheet.height, popup.height);
}

// My Tab (page 0) hosts a dialog of its own: its controls are the page's
// for the actions and the list. Ticking its box 1779 (pages per sheet)
// enables button 1124, which opens the Style Setting popup (template 116,
// 300 x 186 units).
TEST_F(UishotPropertiesTest, the_controls_of_a_dialog_inside_the_page_are_the_pages) {
  std::string output;
  ASSERT_EQ(Properties("--page 0 --controls", &output), 0) << output;
  EXPECT_NE(output.find("control 1779 check-box enabled visible"), std::string::npos) << output;
  EXPECT_NE(output.find("control 1124 push-button disabled visible"), std::string::npos) << output;
  ASSERT_EQ(Properties("--page 0 click:1779 click:1124 --out '" + Out("style.png") + "'", &output),
            0)
      << output;
  EXPECT_NE(output.find("in front: popup \"Style Setting\" (level 1)"), std::string::npos)
      << output;
  Png popup;
  ASSERT_TRUE(ReadPng(Out("style.png"), &popup));
  EXPECT_EQ(popup.width, 300 * 6 / 4 + 2 * kBorder);
  EXPECT_EQ(popup.height, 186 * 13 / 8 + kTop + kBorder);
}

// --device: the printer's own properties, Configure (page 0) and Settings.
TEST_F(UishotPropertiesTest, the_printers_own_properties) {
  std::string output;
  ASSERT_EQ(Properties("--device --page 1 --out '" + Out("settings.png") + "'", &output), 0)
      << output;
  EXPECT_NE(output.find("in front: page 1 \"Settings\""), std::string::npos) << output;
  Png png;
  EXPECT_TRUE(ReadPng(Out("settings.png"), &png));
  EXPECT_EQ(Properties("--device --page 2", &output), 1);
  EXPECT_NE(output.find("the sheet has no page 2 (its pages are 0 to 1)"), std::string::npos)
      << output;
}

// OK on the printer's own sheet keeps what was changed there: the sheet
// gets the right to administer the printer, as the spooler gives it to an
// administrator (before, the settings were silently not stored).
TEST_F(UishotPropertiesTest, the_printers_own_settings_last_after_ok) {
  std::string output;
  ASSERT_EQ(Properties("--device --page 1 --controls", &output), 0) << output;
  EXPECT_NE(output.find("control 2266 check-box enabled visible checked \"Use EMF Spooling\""),
            std::string::npos)
      << output;
  ASSERT_EQ(Properties("--device --page 1 click:2266 --ok", &output), 0) << output;
  EXPECT_NE(output.find("printer properties: OK"), std::string::npos) << output;
  ASSERT_EQ(Properties("--device --page 1 --controls", &output), 0) << output;
  EXPECT_NE(output.find("control 2266 check-box enabled visible \"Use EMF Spooling\""),
            std::string::npos)
      << output;
}

// Cancel in the popup gives the actions left back to the page: the next
// click lands on Basic, and the sheet is pictured as without the popup.
TEST_F(UishotPropertiesTest, closing_a_popup_hands_the_actions_back_to_the_page) {
  std::string output;
  ASSERT_EQ(Properties("--page 1 click:1023 --out '" + Out("direct.png") + "'", &output), 0)
      << output;
  ASSERT_EQ(Properties("--page 1 click:1285 click:2 click:1023 --out '" + Out("after.png") + "'",
                       &output),
            0)
      << output;
  EXPECT_NE(output.find("in front: page 1 \"Basics\""), std::string::npos) << output;
  Png direct, after;
  ASSERT_TRUE(ReadPng(Out("direct.png"), &direct));
  ASSERT_TRUE(ReadPng(Out("after.png"), &after));
  EXPECT_EQ(Differing(direct, after), 0);
  // The next popup the page opens is the only one open: level 1.
  ASSERT_EQ(Properties("--page 1 click:1285 click:2 click:2170", &output), 0) << output;
  EXPECT_NE(output.find("in front: popup \"Authentication / Department Setting\" (level 1)"),
            std::string::npos)
      << output;
}

// A popup with pages behind a tab control (Layout, page 2: box 1291 enables
// button 1212, the Image Shift Setting popup): select picks a tab by its
// text, and a page that refuses to be left keeps its tab, which is said.
TEST_F(UishotPropertiesTest, select_picks_a_tab_of_a_popup) {
  std::string output;
  ASSERT_EQ(Properties("--page 2 click:1291 click:1212 select:3375=Offset --controls", &output), 0)
      << output;
  EXPECT_NE(output.find("control 1368 Edit enabled visible"), std::string::npos) << output;
  EXPECT_NE(output.find("control 1366 Edit enabled hidden"), std::string::npos) << output;
  ASSERT_EQ(Properties("--page 2 click:1291 click:1212 type:1366=999 select:3375=Offset --controls",
                       &output),
            0)
      << output;
  EXPECT_NE(output.find("kept its tab instead of \"Offset\""), std::string::npos) << output;
  EXPECT_NE(output.find("control 1366 Edit enabled visible"), std::string::npos) << output;
  EXPECT_NE(Properties("--page 2 click:1291 click:1212 select:3375=Nonesuch", &output), 0);
  EXPECT_NE(output.find("has no tab \"Nonesuch\""), std::string::npos) << output;
}

// An action that cannot be done stops the run with the reason, and no
// picture is written.
TEST_F(UishotPropertiesTest, an_action_that_cannot_be_done_says_why) {
  const struct {
    const char* actions;
    const char* says;
  } cases[] = {
      {"select:3339=A", "list 3339 \"Not set\" of the page 1 \"Basics\" is disabled"},
      {"click:3051", "button 3051 \"Offset Setting...\" of the page 1 \"Basics\" is disabled"},
      {"click:4242", "the page 1 \"Basics\" has no control 4242"},
      {"click:1285 click:4242", "the popup \"User Setting\" has no control 4242"},
      {"select:1285=A", "button 1285 \"User Setting...\" is not a list"},
      {"select:1000=Nonesuch", "has no item \"Nonesuch\""},
      {"--page 1 --page 8", "the sheet has no page 8 (its pages are 0 to 7)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.actions);
    std::string output;
    const std::string file = Out("failed.png");
    EXPECT_EQ(Properties(std::string("--page 1 ") + c.actions + " --out '" + file + "'", &output),
              1);
    EXPECT_NE(output.find(c.says), std::string::npos) << output;
    Png png;
    EXPECT_FALSE(ReadPng(file, &png));
  }
}

// Each list opens on the stored choice of a new printer's document: the
// controls listed carry a drop list's text and a list box's selected item.
TEST_F(UishotPropertiesTest, lists_open_on_the_stored_choice) {
  const struct {
    const char* actions;  // from the page to the window that shows the list
    const char* list;     // its line up to the text
    const char* shows;
  } cases[] = {
      // Layout: Style Setting's border line.
      {"--page 2 click:1779 click:1124", "control 1578 ComboBox", "Frame Each Page"},
      // Cover/Insert Options: the per-page list.
      {"--page 4", "control 1222 ComboBox", "List 1"},
      // Stamp/Composition: the header/footer setting and the watermarks,
      // on the page and in Watermark Setting.
      {"--page 5 click:1202", "control 2116 ComboBox", "Registered Setting 1"},
      {"--page 5", "control 1280 ListBox", "CONFIDENTIAL"},
      {"--page 5 click:1208 click:1255", "control 1681 ListBox", "CONFIDENTIAL"},
      // Layout: Booklet Setting's binding; Stamp/Composition: Copy Protect
      // Setting's string.
      {"--page 2 select:1286=Booklet click:1128", "control 1590 ComboBox", "Opens to the Left"},
      {"--page 5 click:1164 click:1166", "control 2129 ComboBox", "Invalid copy"},
      // The Easy Set box of every page: the model's defaults.
      {"--page 0", "control 1132 ComboBox", "Defaults"},
      {"--page 1", "control 1132 ComboBox", "Defaults"},
      {"--page 2", "control 1132 ComboBox", "Defaults"},
      {"--page 3", "control 1132 ComboBox", "Defaults"},
      {"--page 4", "control 1132 ComboBox", "Defaults"},
      {"--page 5", "control 1132 ComboBox", "Defaults"},
      {"--page 6", "control 1132 ComboBox", "Defaults"},
      {"--page 7", "control 1132 ComboBox", "Defaults"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.actions);
    std::string output;
    ASSERT_EQ(Properties(std::string(c.actions) + " --controls", &output), 0) << output;
    const size_t at = output.find(std::string(c.list) + " ");
    ASSERT_NE(at, std::string::npos) << output;
    const std::string line = output.substr(at, output.find('\n', at) - at);
    EXPECT_NE(line.find(std::string("\"") + c.shows + "\""), std::string::npos) << line;
  }
}

// A printer added with the driver folder as shipped offers the model's own
// Easy Sets: each can be chosen in the Easy Set box of a page.
TEST_F(UishotPropertiesTest, a_new_printer_offers_the_models_presets) {
  for (const char* preset : {"2-Sided", "2 Pages per Sheet, 2-Sided", "Grayscale"}) {
    SCOPED_TRACE(preset);
    std::string output;
    ASSERT_EQ(Properties(std::string("--page 1 'select:1132=") + preset + "' --controls --out '" +
                             Out("easyset.png") + "'",
                         &output),
              0)
        << output;
    const size_t at = output.find("control 1132 ComboBox ");
    ASSERT_NE(at, std::string::npos) << output;
    const std::string line = output.substr(at, output.find('\n', at) - at);
    EXPECT_NE(line.find(std::string("\"") + preset + "\""), std::string::npos) << line;
  }
}

// A chain of popups: each popup a button of the one in front opens comes
// in front, one level up, and is pictured as the user sees it.
TEST_F(UishotPropertiesTest, a_chain_of_popups_is_pictured_from_its_last) {
  std::string output;
  // Stamp/Composition: Copy Protect ticked, its setting popup, Date/Time
  // ticked there and its format popup.
  ASSERT_EQ(Properties("--page 5 click:1164 click:1166 click:2130 click:2133 --out '" +
                           Out("chain.png") + "'",
                       &output),
            0)
      << output;
  EXPECT_NE(output.find("in front: popup \"Date/Time Format\" (level 2)"), std::string::npos)
      << output;
  ASSERT_EQ(Properties("--page 5 click:1164 click:1166 --out '" + Out("first.png") + "'", &output),
            0)
      << output;
  EXPECT_NE(output.find("in front: popup \"Copy Protect Setting\" (level 1)"), std::string::npos)
      << output;
  Png chain, first;
  ASSERT_TRUE(ReadPng(Out("chain.png"), &chain));
  ASSERT_TRUE(ReadPng(Out("first.png"), &first));
  EXPECT_NE(Differing(chain, first), 0);
}

// The wait dialog (template 211, 199 x 80 units) as the driver starts it,
// and with the wake-up message and Cancel enabled.
TEST_F(UishotPropertiesTest, the_wait_dialog_as_the_driver_shows_it) {
  std::string output;
  ASSERT_EQ(Run(std::string("wait ") + kPrinter + " --out '" + Out("w.png") + "'", &output), 0)
      << output;
  ASSERT_EQ(
      Run(std::string("wait ") + kPrinter + " --message 550 --cancel --out '" + Out("c.png") + "'",
          &output),
      0)
      << output;
  Png waiting, waking;
  ASSERT_TRUE(ReadPng(Out("w.png"), &waiting));
  ASSERT_TRUE(ReadPng(Out("c.png"), &waking));
  EXPECT_EQ(waiting.width, 199 * 6 / 4 + 2 * kBorder);
  EXPECT_EQ(waiting.height, 80 * 13 / 8 + kTop + kBorder);
  // Only the message and the Cancel button change; the caption does not.
  EXPECT_GT(Differing(waiting, waking), 100);
  for (uint32_t y = 0; y < kTop; ++y)
    for (uint32_t x = 0; x < waiting.width; ++x)
      ASSERT_EQ(waiting.At(x, y), waking.At(x, y)) << x << "," << y;
  EXPECT_EQ(Run("wait 'No such printer' --out '" + Out("x.png") + "'", &output), 1);
  EXPECT_NE(output.find("no printer of that name"), std::string::npos) << output;
  EXPECT_EQ(Run("wait --bogus", &output), 2);
}

// drop:ID opens the list of a combo box, and the picture shows it open over
// the window; a control without such a list says so.
TEST_F(UishotPropertiesTest, a_dropped_list_is_pictured_open) {
  std::string output;
  ASSERT_EQ(Properties("--page 1 --out '" + Out("closed.png") + "'", &output), 0) << output;
  ASSERT_EQ(Properties("--page 1 drop:1000 --out '" + Out("open.png") + "'", &output), 0) << output;
  Png closed, open;
  ASSERT_TRUE(ReadPng(Out("closed.png"), &closed));
  ASSERT_TRUE(ReadPng(Out("open.png"), &open));
  ASSERT_GE(open.width, closed.width);
  ASSERT_GE(open.height, closed.height);
  // The list's rows cover a part of the page below the paper size list.
  int differing = 0;
  for (uint32_t y = 0; y < closed.height; ++y)
    for (uint32_t x = 0; x < closed.width; ++x) differing += closed.At(x, y) != open.At(x, y);
  EXPECT_GT(differing, 1000);
  EXPECT_EQ(Properties("--page 1 drop:1285", &output), 1);
  EXPECT_NE(output.find("button 1285 \"User Setting...\" has no list that drops down"),
            std::string::npos)
      << output;
}

// --store keeps what OK accepts: without --ok it is refused with the
// reason, before any sheet is shown.
TEST_F(UishotTest, store_without_ok_is_refused_with_the_reason) {
  std::string output;
  EXPECT_EQ(Run("properties 'Office MFP' --page 1 select:1000=A3 --store", &output), 2);
  EXPECT_NE(output.find("uishot: --store needs --ok"), std::string::npos) << output;
  EXPECT_EQ(output.find("in front:"), std::string::npos) << output;
}

// --help tells a newcomer how a change made in the sheet reaches the main
// job: --ok accepts the settings, --store keeps them as the printer's.
// A long paper narrower than a long sheet can be: OK of the User Defined
// Paper popup asks whether the width may change. --box-out pictures that
// question as it shows: the question icon on the left, the words in
// ink, the Yes and No buttons; a run whose actions bring up no box fails.
TEST_F(UishotPropertiesTest, a_message_box_is_pictured_while_it_is_up) {
  std::string output;
  const std::string box = Out("question.png");
  ASSERT_EQ(Properties("--page 1 select:1000=Custom type:1336=100.0 type:1337=600.0 click:1 "
                       "--box-out '" +
                           box + "'",
                       &output),
            0)
      << output;
  EXPECT_NE(output.find("message box \"Printer Driver\": The following settings are changed:"),
            std::string::npos)
      << output;
  EXPECT_NE(output.find("wrote " + box), std::string::npos) << output;
  Png png;
  ASSERT_TRUE(ReadPng(box, &png));
  // Two buttons of 75 pixels and the margins at the least; not a sheet.
  EXPECT_GE(png.width, 2 * 75 + 2 * kBorder);
  EXPECT_LT(png.width, 700u);
  EXPECT_LT(png.height, 200u);
  int blue = 0, ink = 0;
  for (uint32_t y = kTop; y < png.height - kBorder; ++y)
    for (uint32_t x = kBorder; x < png.width - kBorder; ++x) {
      const uint32_t c = png.At(x, y);
      if (c == 0x1E64DCu && x < 60) ++blue;  // the question's disc
      if (c == 0x000000u && x >= 60) ++ink;  // the words
    }
  EXPECT_GT(blue, 200);
  EXPECT_GT(ink, 100);
  EXPECT_EQ(Properties("--page 1 --box-out '" + Out("none.png") + "'", &output), 1);
  EXPECT_NE(output.find("no message box came up"), std::string::npos) << output;
}

TEST_F(UishotTest, help_explains_how_to_change_what_the_main_job_prints) {
  std::string output;
  ASSERT_EQ(Run("--help", &output), 0) << output;
  for (const char* said :
       {"--ok     closes the sheet with OK", "--store  (with --ok, document properties only) keeps",
        "The main job", "prints with the printer's", "select:ID=TEXT", "--controls lists"})
    EXPECT_NE(output.find(said), std::string::npos) << said << "\n" << output;
  EXPECT_EQ(Run("", &output), 2);
  EXPECT_NE(output.find("uishot --help"), std::string::npos) << output;
}

TEST_F(UishotTest, says_why_there_is_no_picture) {
  std::string output;
  EXPECT_EQ(Run("", &output), 2);
  EXPECT_NE(output.find("usage:"), std::string::npos);
  EXPECT_EQ(Run("dialog '" + Out("none.dll") + "' 1", &output), 1);
  EXPECT_NE(output.find("cannot load"), std::string::npos) << output;
  EXPECT_EQ(Run("dialog '" + kFixture + "' 999 --out '" + Out("x.png") + "'", &output), 1);
  EXPECT_NE(output.find("no dialog 999"), std::string::npos) << output;
  // Dialog 103 stops inside its first control.
  EXPECT_EQ(Run("dialog '" + kFixture + "' 103 --out '" + Out("x.png") + "'", &output), 1);
  EXPECT_NE(output.find("cannot be created (error 13)"), std::string::npos) << output;
  EXPECT_EQ(Run("sheet '" + kFixture + "' 100,103 --out '" + Out("x.png") + "'", &output), 0)
      << output;
  EXPECT_EQ(Run("sheet '" + kFixture + "' 103 --out '" + Out("x.png") + "'", &output), 1);
  EXPECT_NE(output.find("cannot be shown"), std::string::npos) << output;
  EXPECT_EQ(Run("dialog '" + kFixture + "' 102 --out /nonexistent/dir/x.png", &output), 1);
}

}  // namespace
