// QUARTEND's model tables from the sections of its model file: the colour
// setting lists, the media-type list column titles and the keyword rows.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "ddproc/colour_dialogs.h"
#include "ddproc/dialog_hook.h"
#include "ddproc/hook_dispatch.h"
#include "ddproc/model_tables.h"
#include "ddproc/module_entry.h"
#include "ddproc/module_state.h"
#include "tests/support/state_root.h"
#include "tools/kpdc/kpd_writer.h"

namespace {

// Builds model files, loads them into the module's tables and compares the lists, titles and
// handlers that the getters then return. Load writes the file under the test's own root and Model
// supplies its base section. The tables are shared by the whole module: loading replaces parts of
// them and DDProc_FreeTables restores the built-in contents, so tests free them before loading
// again or ending.
struct Item {
  std::string key;
  int32_t value;
  bool operator==(const Item&) const = default;
};
// gtest uses this to print a readable key and value when lists differ.
std::ostream& operator<<(std::ostream& os, const Item& i) {
  return os << i.key << "=" << i.value;
}

// Copies a list up to its end mark, the row with an empty keyword. A null list also gives an empty
// vector, so a test that expects no items cannot tell the two apart.
std::vector<Item> Items(const DDProc_ColorListRow* list) {
  std::vector<Item> items;
  for (const DDProc_ColorListRow* row = list; row && row->Head.Keyword[0]; ++row)
    items.push_back({row->Head.Keyword, row->Head.Value});
  return items;
}

class ModelTables : public quarten_test::StateRootTest {
 protected:
  void TearDown() override {
    DDProc_FreeTables();
    StateRootTest::TearDown();
  }
  // Being a void helper, it can use ASSERT, but a failure leaves just this function; the calling
  // test goes on.
  void Load(const kpdw::SectionFile& file) {
    const std::string path = root() + "/QUARTEND.KPD";
    const std::vector<uint8_t> image = file.Build();
    // The temporary stream closes with this statement, so the loader finds the whole file.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()),
               static_cast<std::streamsize>(image.size()));
    DDProc_LoadTablesFrom(quarten_test::W(path).c_str(), nullptr);
    ASSERT_NE(DDProc_GetDeviceConfig(), nullptr);
  }
  // Without a type the Dlg_ColorSetting row is left out entirely, which is not the same as a row
  // with an empty value.
  static kpdw::SectionFile Model(const char* colorSettingType = nullptr) {
    kpdw::SectionFile file;
    auto& features = file.AddRows("FeatureSetting");
    features.AddRow("Collate", "Enable");
    if (colorSettingType) features.AddRow("Dlg_ColorSetting", colorSettingType);
    return file;
  }
};

TEST_F(ModelTables, present_sections_replace_their_lists_whole) {
  kpdw::SectionFile file = Model();
  file.AddKeywords("Text_RGBProf")
      .AddEntry("Text_sRGB", "", u"sRGB")
      .AddEntry("text_adobergb1998", "", u"Adobe RGB")
      .AddEntry("Text_Unheard", "", u"?");
  file.AddKeywords("SimulationProf")
      .AddEntry("Simu_SWOP")
      .AddEntry("Simu_Newspaper")
      .AddEntry("simu_dic", "", u"DIC");
  auto& rgb = file.AddKeywords("RGBProf");
  for (const char* key : {"P0", "P1", "P2", "P3", "P4"}) rgb.AddEntry(key);
  Load(file);

  // Keys are matched without regard to case but kept as the file spells them. An unknown key stays
  // in this list with value 0, while the short list below leaves it out.
  EXPECT_EQ(Items(DDProc_GetColorList("Text_RGBProf")),
            (std::vector<Item>{{"Text_sRGB", 1}, {"text_adobergb1998", 128}, {"Text_Unheard", 0}}));
  EXPECT_EQ(Items(DDProc_GetShortRgbSourceList("Text_RGBProf")),
            (std::vector<Item>{{"Text_sRGB", 1}, {"text_adobergb1998", 128}}));
  // Here Simu_Newspaper is dropped and not kept with 0, so the treatment of such keys differs from
  // list to list.
  EXPECT_EQ(Items(DDProc_GetColorList("SimulationProf")),
            (std::vector<Item>{{"Simu_SWOP", 1}, {"simu_dic", 5}}));
  // Five keys go in and two come out, their values being their positions 0 and 1.
  EXPECT_EQ(Items(DDProc_GetColorList("RGBProf")), (std::vector<Item>{{"P0", 0}, {"P1", 1}}));
  const DDProc_ColorListRow* text = DDProc_GetColorList("Text_RGBProf");
  EXPECT_EQ(std::u16string(text[1].Text), u"Adobe RGB");
  EXPECT_EQ(text[1].Head.RowSize, 144u);
  EXPECT_EQ(text[1].Head.IconId, 32515);
  EXPECT_EQ(text[1].Head.IconFlag, 0u);

  // Lists whose sections are missing keep their built-in contents, except
  // the graphics RGB source lists, which are emptied.
  EXPECT_EQ(
      Items(DDProc_GetColorList("Text_RGBColorMatch")),
      (std::vector<Item>{
          {"Text_Vivid", 0}, {"Text_Photographic", 1}, {"Text_Proof", 2}, {"Text_Match", 3}}));
  EXPECT_EQ(Items(DDProc_GetColorList("Img_RGBProf")).size(), 16u);
  EXPECT_EQ(Items(DDProc_GetShortRgbSourceList("Img_RGBProf")).size(), 2u);
  // A missing section does not mean the same for each list: Img_RGBProf keeps its 16 rows,
  // Graph_RGBProf loses them.
  EXPECT_TRUE(Items(DDProc_GetColorList("Graph_RGBProf")).empty());
  EXPECT_TRUE(Items(DDProc_GetShortRgbSourceList("Graph_RGBProf")).empty());
  EXPECT_EQ(Items(DDProc_GetColorList("Graph_Halftone")).front(), (Item{"Graph_HalftoneText", 3}));

  // Detaching puts the built-in lists back.
  DDProc_FreeTables();
  // Covers a replaced list, an emptied one and a filtered one; all three must be back at full
  // size.
  EXPECT_EQ(Items(DDProc_GetColorList("Text_RGBProf")).size(), 16u);
  EXPECT_EQ(Items(DDProc_GetColorList("Graph_RGBProf")).size(), 16u);
  EXPECT_EQ(Items(DDProc_GetColorList("SimulationProf")).size(), 7u);
}

TEST_F(ModelTables, code_rows_of_the_tray_dialog_rename_media_type_columns) {
  kpdw::SectionFile file = Model();
  // An entry renames the column whose key it names, whatever its place in the section: the size is
  // column 2, the hole column 8. "MediaType_Info" names no column, so its text must not appear
  // among the titles.
  file.AddKeywords("Dlg_PaperSourceTraySetting")
      .AddEntry("MediaTypeList_Size", "", u"Paper size")
      .AddEntry("mediatypelist_hole", "", u"Holes")
      .AddEntry("MediaType_Info", "", u"not a column");
  file.AddKeywords("MediaTypeList_PaperPrf")
      .AddEntry("MediaTypeList_PaperPrf_Unknown", "", u"(none)");
  file.AddKeywords("SelectEntryPaperName").AddEntry("entrynamenoset", "", u"Not set");
  Load(file);
  const DDProc_MediaTypeColumn* columns = DDProc_GetMediaTypeColumns();
  std::vector<std::u16string> titles;
  for (int i = 0; i < DDPROC_MEDIA_COLUMNS; ++i) titles.push_back(columns[i].Title);
  // Titles without an entry keep their built-in text, so the renamed ones stand among them.
  EXPECT_EQ(titles, (std::vector<std::u16string>{u"Tray", u"PaperProFile", u"Paper size",
                                                 u"Orientation", u"EntryPaperName", u"Type",
                                                 u"Weight", u"Color", u"Holes"}));
  EXPECT_EQ(std::u16string(DDProc_GetPaperProfileUnknownRow()->Text), u"(none)");
  EXPECT_EQ(std::u16string(DDProc_GetEntryNameNoSetRow()->Text), u"Not set");
  DDProc_FreeTables();
  EXPECT_EQ(std::u16string(DDProc_GetMediaTypeColumns()[2].Title), u"Size");
}

TEST_F(ModelTables, without_a_model_file_the_lists_stay_built_in_and_there_is_no_record) {
  DDProc_LoadTablesFrom(quarten_test::W(root() + "/missing/QUARTEND.KPD").c_str(), nullptr);
  // No record exists after a failed load, so callers of the getter have to expect null. The
  // handler lookup below works regardless and gives the plain variant.
  EXPECT_EQ(DDProc_GetDeviceConfig(), nullptr);
  EXPECT_EQ(Items(DDProc_GetColorList("Text_RGBProf")).size(), 16u);
  EXPECT_EQ(DDProc_FindHookHandler(123), &ColorDlg_Template123);
}

TEST_F(ModelTables, colour_dialog_123_has_a_variant_for_colour_setting_type_3) {
  struct Case {
    const char* type;  // null: the key is absent
    DDProc_HookHandler handler;
  };
  const Case cases[] = {{"TYPE3", &ColorDlg_Template123Type3},
                        {"TYPE1", &ColorDlg_Template123},
                        {"TYPE2", &ColorDlg_Template123},
                        {nullptr, &ColorDlg_Template123}};
  // Each case loads and frees its own file, so no type carries over to the next one; the absent
  // key comes last and would otherwise show it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type ? c.type : "absent");
    Load(Model(c.type));
    EXPECT_EQ(DDProc_FindHookHandler(123), c.handler);
    // Template 122 is the control: its handler must not change with the type.
    EXPECT_EQ(DDProc_FindHookHandler(122), &ColorDlg_Template122);
    DDProc_FreeTables();
  }
}

}  // namespace
