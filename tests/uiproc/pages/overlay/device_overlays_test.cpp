// The device overlay table from the printer's overlay list answer: entries
// land on the row of their number with the model's texts, and malformed
// answers (count past the data, unterminated texts, numbers out of range)
// read safely. The text of edit 3106 for device printing.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "common/device_config.h"
#include "common/oemdev.h"
#include "uiproc/pages/overlay/device_overlays.h"

namespace {

// Builds byte-exact printer answers and checks what Tab_OvlFillDevOvlTable and
// Tab_OvlDeviceFormText make of them. Row, Strings and NameRows supply the display texts; Put,
// Entry and Answer lay out the reply as a count followed by fixed-size entries. The fixture owns
// the texts and one table, and its Fill resets that table before filling it, so results of an
// earlier answer do not carry over. The tests then compare the table's rows, or the form text made
// from them, with literal strings.
Cfg_DispStringRow Row(const char* key, const char16_t* text) {
  Cfg_DispStringRow row{};
  row.ControlIds[0] = -1;
  std::strncpy(row.Key, key, sizeof row.Key);
  for (int i = 0; text[i] && i < CFG_DISP_TEXT_CHARS - 1; ++i) row.Text[i] = text[i];
  return row;
}

// The texts a model file gives the device overlay popup.
std::vector<Cfg_DispStringRow> Strings() {
  // The list is later passed as a bare pointer without a length, so it closes with an all-zero
  // row.
  return {Row("DevOvlSurface", u"Front"),
          Row("DevOvlBack", u"Back"),
          Row("DevOvl_OFF", u"OFF"),
          Row("DevOvl_Unknown", u"Unknown"),
          Row("DevOvlXAPI_A4", u"A4 paper"),
          Row("DevOvlXAPI_JpnPostcard", u"Postcard"),
          Row("DevOvlXAPI_Portrait", u"Portrait"),
          Row("DevOvlXAPI_Landscape", u"Landscape"),
          Row("DevOvlXAPI_Black", u"Black"),
          Row("DevOvlXAPI_FullColor", u"Full Color"),
          Row("DevOvlXAPI_600dpi", u"600 dpi"),
          Cfg_DispStringRow{}};
}

// The overlay name list: "No.1".."No.100".
std::vector<Cfg_TextRow> NameRows() {
  // One row more than there are overlays; the extra one stays all zero and closes the list, which
  // is also passed without a length.
  std::vector<Cfg_TextRow> rows(TAB_DEVOVL_ENTRIES + 1);
  for (int i = 0; i < TAB_DEVOVL_ENTRIES; ++i) {
    std::snprintf(rows[i].Head.Keyword, sizeof rows[i].Head.Keyword, "DevOvlDevSetting%02d", i + 1);
    rows[i].Head.RowSize = sizeof(Cfg_TextRow);
    // Two digits are built by hand: row 0 gives "No.01", row 11 gives "No.12", and row 99 gives
    // "No.00" because the hundreds digit is dropped.
    const std::u16string name = u"No." +
                                std::u16string(1, static_cast<char16_t>(u'0' + (i + 1) / 10 % 10)) +
                                std::u16string(1, static_cast<char16_t>(u'0' + (i + 1) % 10));
    // The size is in bytes, two per character, and the added one copies the terminator.
    std::memcpy(rows[i].Text, name.c_str(), (name.size() + 1) * 2);
  }
  return rows;
}

// Fills a fixed-width field the way the device record holds it: short text is padded with zeros,
// while text of N bytes or more fills the field and leaves no terminator. The unterminated cases
// depend on this, so do not reserve a byte for the zero.
template <size_t N>
void Put(CHAR (&field)[N], const std::string& text) {
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), text.size() < N ? text.size() : N);
}

// Makes an in-use entry whose defaults all map to known texts: "A4" to "A4 paper", "Lef" to
// "Portrait", "Dpi600x600" to "600 dpi", and the date to "2024/05/17". A test then changes just
// the field it is about.
Xapi_OverlayEntry Entry(int32_t number, const std::string& name, const std::string& paper = "A4",
                        int16_t year = 2024, const std::string& month = "05",
                        const std::string& day = "17") {
  Xapi_OverlayEntry e{};
  e.nNumber = number;
  e.bInUse = 1;
  Put(e.szName, name);
  Put(e.szPaper, paper);
  Put(e.szOrientation, "Lef");
  Put(e.szColor, "FullColor");
  e.nYear = year;
  Put(e.szMonth, month);
  Put(e.szDay, day);
  Put(e.szResolution, "Dpi600x600");
  return e;
}

// An answer of the full buffer size (or `size` bytes) stating `count`.
std::vector<BYTE> Answer(int16_t count, const std::vector<Xapi_OverlayEntry>& entries,
                         size_t size = XAPI_OVERLAY_LIST_BYTES) {
  // The count is written as given and never compared with the entries, so a case can state a false
  // one. Entries start at byte 4, and the buffer is cut to size only after they are written, which
  // lets an answer end in the middle of an entry.
  std::vector<BYTE> bytes(XAPI_OVERLAY_LIST_BYTES, 0);
  std::memcpy(bytes.data(), &count, sizeof count);
  for (size_t i = 0; i < entries.size(); ++i)
    std::memcpy(bytes.data() + 4 + i * sizeof(Xapi_OverlayEntry), &entries[i],
                sizeof(Xapi_OverlayEntry));
  bytes.resize(size);
  return bytes;
}

// Turns a terminated text into a string so that the expectations compare characters and not
// pointers.
std::u16string S(const WCHAR* text) {
  return text;
}

class DeviceOverlays : public ::testing::Test {
 protected:
  // The reset must come first: it clears rows left by the previous answer and gives the table,
  // which has no initial values, its list names.
  void Fill(const std::vector<BYTE>& answer) {
    Tab_OvlResetDevOvlTable(table_, texts_);
    valid_ = Tab_OvlFillDevOvlTable(table_, answer.data(), answer.size(), texts_);
  }
  std::vector<Cfg_DispStringRow> strings_ = Strings();
  std::vector<Cfg_TextRow> names_ = NameRows();
  // Holds pointers into strings_ and names_, so it must be declared after them, and neither vector
  // may be resized afterwards.
  Tab_DevOvlTexts texts_{strings_.data(), reinterpret_cast<const BYTE*>(names_.data())};
  Tab_DevOvlEntry table_[TAB_DEVOVL_ENTRIES];
  // Starts at -1, which no expected count equals, so a test that forgets to call Fill fails.
  int valid_ = -1;
};

TEST_F(DeviceOverlays, EntryLandsOnTheRowOfItsNumberWithTheModelsTexts) {
  Xapi_OverlayEntry sideways = Entry(100, "Invoice", "japanesepostcard", 2023, "12", "1");
  Put(sideways.szOrientation, "SEF");
  Put(sideways.szColor, "Black");
  Fill(Answer(2, {Entry(7, "Letterhead"), sideways}));
  EXPECT_EQ(valid_, 2);
  // Overlay numbers start at 1 and rows at 0, so number 7 is row 6 and number 100 is row 99.
  const Tab_DevOvlEntry& seven = table_[6];
  EXPECT_EQ(seven.bValid, 1);
  EXPECT_EQ(S(seven.szName), u"*Letterhead");
  EXPECT_EQ(S(seven.szPaper), u"A4 paper");
  EXPECT_EQ(S(seven.szOrientation), u"Portrait");
  EXPECT_EQ(S(seven.szColor), u"Full Color");
  EXPECT_EQ(S(seven.szResolution), u"600 dpi");
  EXPECT_EQ(S(seven.szDate), u"2024/05/17");
  // Names are compared without case.
  EXPECT_EQ(S(table_[99].szPaper), u"Postcard");
  EXPECT_EQ(S(table_[99].szOrientation), u"Landscape");
  EXPECT_EQ(S(table_[99].szColor), u"Black");
  // Month and day are joined as the device sent them; the day "1" is not padded to "01".
  EXPECT_EQ(S(table_[99].szDate), u"2023/12/1");
  // Overlays the printer did not report keep their list name and read OFF.
  for (int row : {0, 5, 7, 98}) {
    EXPECT_EQ(table_[row].bValid, 0);
    EXPECT_EQ(S(table_[row].szName).substr(0, 3), u"No.");
    for (const WCHAR* t : {table_[row].szPaper, table_[row].szOrientation, table_[row].szColor,
                           table_[row].szDate, table_[row].szResolution})
      EXPECT_EQ(S(t), u"OFF");
  }
  EXPECT_EQ(S(table_[0].szName), u"No.01");
}

TEST_F(DeviceOverlays, ResetShowsListNamesAndUnknownUntilTheDeviceAnswers) {
  // Fills row 2 first, so that the reset has a valid row to clear. After a reset the details read
  // "Unknown"; "OFF" appears only once an answer has been processed.
  Fill(Answer(1, {Entry(3, "Old")}));
  Tab_OvlResetDevOvlTable(table_, texts_);
  for (int row = 0; row < TAB_DEVOVL_ENTRIES; ++row) {
    ASSERT_EQ(table_[row].bValid, 0);
    ASSERT_EQ(S(table_[row].szName).substr(0, 3), u"No.");
    ASSERT_EQ(S(table_[row].szPaper), u"Unknown");
    ASSERT_EQ(S(table_[row].szDate), u"Unknown");
  }
}

// Each case: the answer, how many rows become valid, rows that must be
// among them and, for the first of those, the name, paper and date texts.
struct Malformed {
  const char* what;
  std::vector<BYTE> answer;
  int valid;
  std::vector<int> validRows;
  std::u16string name, paper, date;
};

TEST_F(DeviceOverlays, MalformedAnswersReadSafely) {
  const std::string full32(32, 'N');
  // The first answer is 4 + 2 * 184 + 100 = 472 bytes, so two whole entries fit and the third is
  // cut, although the count says 5. In the text cases, \xC3 followed by "(" gives one replacement
  // character and keeps the "(", while 29 letters plus three bytes of a four-byte character fill
  // the 32-byte name and give three replacements.
  const std::vector<Malformed> cases = {
      {"count past the data: only whole entries within the size are read",
       Answer(5, {Entry(1, "One"), Entry(2, "Two"), Entry(3, "Three")}, 4 + 2 * 184 + 100),
       2,
       {0, 1},
       u"*One",
       u"A4 paper",
       u"2024/05/17"},
      {"count past 100 in a longer buffer stops at 100",
       [] {
         auto a = Answer(100, {});
         for (int i = 0; i < 100; ++i) {
           auto e = Entry(i + 1, "X");
           std::memcpy(a.data() + 4 + i * 184, &e, sizeof e);
         }
         // Overwrites the count of 100 with 32767, so only the limit of 100 can stop the reading.
         const int16_t huge = SHRT_MAX;
         std::memcpy(a.data(), &huge, 2);
         // The extra entry reuses number 50. Row 49 is therefore listed first among the valid
         // rows: had the extra entry been read, its name would be "*Beyond" and not "*X".
         auto extra = Entry(50, "Beyond");
         a.insert(a.end(), reinterpret_cast<BYTE*>(&extra), reinterpret_cast<BYTE*>(&extra) + 184);
         return a;
       }(),
       100,
       {49, 0, 99},
       u"*X",
       u"A4 paper",
       u"2024/05/17"},
      {"negative count reads nothing", Answer(-3, {Entry(1, "One")}), 0, {}, u"", u"", u""},
      {"shorter than the count field reads nothing",
       Answer(1, {Entry(1, "One")}, 1),
       0,
       {},
       u"",
       u"",
       u""},
      {"numbers 0, 101, -1 and INT_MAX are ignored",
       Answer(5, {Entry(0, "Zero"), Entry(101, "Big"), Entry(-1, "Neg"), Entry(INT_MAX, "Max"),
                  Entry(100, "Last")}),
       1,
       {99},
       u"*Last",
       u"A4 paper",
       u"2024/05/17"},
      {"entry not in use is ignored",
       [] {
         auto e = Entry(4, "Gone");
         e.bInUse = 0;
         return Answer(1, {e});
       }(),
       0,
       {},
       u"",
       u"",
       u""},
      {"unterminated name, paper and date texts stay within their fields",
       [&] {
         // Name, month and day fill their fields to the last byte, so a reader that looks for a
         // terminator would run on into the following field.
         auto e = Entry(9, full32, std::string(32, 'A'), 1999, "12345678", "ABCDEFGH");
         return Answer(1, {e});
       }(),
       1,
       {8},
       u"*" + std::u16string(32, u'N'),
       u"Unknown",
       u"1999/12345678/ABCDEFGH"},
      {"paper name with text after its end still maps",
       Answer(1, {[] {
                auto e = Entry(2, "P");
                // Copied by hand because a std::string made from this literal would end at the
                // embedded zero. The seven bytes are "A4", the zero and "junk".
                std::memcpy(e.szPaper, "A4\0junk", 7);
                return e;
              }()}),
       1,
       {1},
       u"*P",
       u"A4 paper",
       u"2024/05/17"},
      {"bytes that are not UTF-8 read as replacement characters",
       Answer(1, {Entry(5, "\xC3(\xFF")}),
       1,
       {4},
       u"*\uFFFD(\uFFFD",
       u"A4 paper",
       u"2024/05/17"},
      {"a four-byte character cut by the field end reads as replacements",
       Answer(1, {Entry(6, std::string(29, 'a') + "\xF0\x9F\x98")}),
       1,
       {5},
       u"*" + std::u16string(29, u'a') + u"\uFFFD\uFFFD\uFFFD",
       u"A4 paper",
       u"2024/05/17"},
      {"year 0 or an empty day give the unknown date",
       Answer(2, {Entry(10, "Y", "A4", 0), Entry(11, "D", "A4", 2020, "01", "")}),
       2,
       {9, 10},
       u"*Y",
       u"A4 paper",
       u"Unknown"},
      {"names the driver does not know read as unknown",
       Answer(1, {Entry(12, "U", "Tabloid-XL")}),
       1,
       {11},
       u"*U",
       u"Unknown",
       u"2024/05/17"},
  };
  for (const Malformed& c : cases) {
    SCOPED_TRACE(c.what);
    Fill(c.answer);
    EXPECT_EQ(valid_, c.valid);
    for (int row : c.validRows) EXPECT_EQ(table_[row].bValid, 1) << row;
    // The texts are compared only for the first listed row; the others are checked for bValid
    // alone.
    if (!c.validRows.empty()) {
      const Tab_DevOvlEntry& first = table_[c.validRows[0]];
      EXPECT_EQ(S(first.szName), c.name);
      EXPECT_EQ(S(first.szPaper), c.paper);
      EXPECT_EQ(S(first.szDate), c.date);
    }
  }
  Tab_OvlResetDevOvlTable(table_, texts_);
  // A null answer with a plausible size counts no rows, yet still turns the details from "Unknown"
  // to "OFF", as an answer without entries does. Fill cannot pass null, hence the direct calls.
  EXPECT_EQ(Tab_OvlFillDevOvlTable(table_, nullptr, XAPI_OVERLAY_LIST_BYTES, texts_), 0);
  EXPECT_EQ(S(table_[0].szPaper), u"OFF");
}

TEST_F(DeviceOverlays, FormTextNamesTheOverlaysOfBothSides) {
  Fill(Answer(2, {Entry(7, "Letterhead"), Entry(9, "Invoice")}));
  OEMDEV o{};
  WCHAR text[TAB_DEVOVL_FORM_TEXT_CHARS];
  struct Case {
    BYTE surfacePrint, surfaceNo, backPrint, backNo, same;
    std::u16string expected;
  };
  // With the same-side flag set, the back takes the front's number, 7 and not 9. A side whose
  // print flag is 0 reads OFF whatever its number. Number 3 was not reported and shows its list
  // name without a star, while 0 and 200 lie outside the table and leave only the indent.
  const Case cases[] = {
      {1, 7, 1, 9, 0, u"Front\r\n  *Letterhead\r\nBack\r\n  *Invoice"},
      {1, 7, 1, 9, 1, u"Front\r\n  *Letterhead\r\nBack\r\n  *Letterhead"},
      {0, 7, 1, 9, 0, u"Front\r\n  OFF\r\nBack\r\n  *Invoice"},
      {1, 7, 0, 9, 0, u"Front\r\n  *Letterhead\r\nBack\r\n  OFF"},
      {1, 3, 0, 0, 0, u"Front\r\n  No.03\r\nBack\r\n  OFF"},
      {1, 0, 1, 200, 0, u"Front\r\n  \r\nBack\r\n  "},
  };
  for (const Case& c : cases) {
    o.DevOvlInfo.bDevOvlSurfacePrint = c.surfacePrint;
    o.DevOvlInfo.DevOvlSurface.nDevOvlNo = c.surfaceNo;
    o.DevOvlInfo.bDevOvlBackPrint = c.backPrint;
    o.DevOvlInfo.DevOvlBack.nDevOvlNo = c.backNo;
    o.DevOvlInfo.bDevOvlSameSurface = c.same;
    Tab_OvlDeviceFormText(&o, table_, strings_.data(), text, TAB_DEVOVL_FORM_TEXT_CHARS);
    EXPECT_EQ(S(text), c.expected);
  }
  // Eight characters hold "Front", the line break and the terminator exactly (5 + 2 + 1), so the
  // text must be cut there and still be terminated.
  Tab_OvlDeviceFormText(&o, table_, strings_.data(), text, 8);
  EXPECT_EQ(S(text), u"Front\r\n");
}

}  // namespace
