// The line writer, the header walk with its dispatch, the steps before the
// walk, the trailer, and the model's own header for its default settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/crypt/cipher.h"
#include "common/custom_paper.h"
#include "platform/plat_control.h"
#include "platform/win_spool.h"
#include "render/device/output_sink.h"
#include "render/device/render_config.h"
#include "render/pjl/job_header.h"
#include "render/pjl/value_encryption.h"
#include "tests/render/pjl/pjl_fixture.h"

namespace quarten_test {
namespace {

// The sequence is 9 characters long, but sizeof counts the closing zero byte as well. The tests
// below therefore use sizeof kUel - 1 as its length.
constexpr char kUel[] = "\x1B%-12345X";

class JobHeaderTest : public PjlTest {
 protected:
  // A job is open when each test body starts. FinishJob closes it and returns its bytes, so a test
  // that writes again has to call StartJob first.
  void SetUp() override {
    PjlTest::SetUp();
    StartJob();
  }
  // Writes one template line into a fresh job: {result, bytes}.
  std::pair<int, std::string> Line(const std::string& text) {
    // The result is kept apart from the bytes because a line may succeed and still write nothing,
    // as an omitted line does. Starting the next job here lets calls follow each other without
    // mixing their output.
    int result = Pjl_WriteTemplateLine(pdev_, text.c_str());
    std::string bytes = FinishJob();
    StartJob();
    return {result, bytes};
  }
};

// One template line as it stands in a template, with the return value and the exact bytes expected
// from it.
struct LineCase {
  const char* what;
  const char* text;
  int result;
  const char* written;
};

TEST_F(JobHeaderTest, template_lines_unescape_expand_and_omit) {
  // This is the value that API(JobName) puts into the placeholders below.
  SetDocumentName(u"Plan");
  // The raw strings pass their backslashes on to the line writer, which does the unescaping. A hex
  // escape needs two hex digits: \x4 followed by a backslash gives the plain characters x and 4.
  // An empty value with /OMIT drops the whole line and still returns 1, while a refused function
  // or an unclosed placeholder returns 0 and writes nothing.
  const LineCase cases[] = {
      {"quoted with escapes", R"("@PJL SET A=\"1\"\\x\r\n")", 1, "@PJL SET A=\"1\"\\x\r\n"},
      {"hex escapes either case", R"("\x1B%-12345X\x1b\x41")", 1,
       "\x1B%-12345X\x1B"
       "A"},
      {"other escapes give the character", R"("\q\x4\n")", 1, "qx4\n"},
      {"unquoted text", "@PJL\\r\\n", 1, "@PJL\r\n"},
      {"text ends at the closing quote", R"("A"B)", 1, "A"},
      {"placeholder", R"("N=%s{API(JobName),80,,}\r\n")", 1, "N=Plan\r\n"},
      {"a % without s{ keeps the rest literal", R"("50% %s{API(JobName),80,,}")", 1,
       "50% %s{API(JobName),80,,}"},
      {"omit with an empty value", R"("N=%s{VAL(Unknown),80,,}\r\n"/OMIT)", 1, ""},
      {"no omit marker", R"("N=%s{VAL(Unknown),80,,}\r\n")", 1, "N=\r\n"},
      {"omit with a value", R"("N=%s{API(JobName),80,,}"/OMIT)", 1, "N=Plan"},
      {"value function refuses", R"("N=%s{VAL(JobName),80,,}\r\n")", 0, ""},
      {"unterminated placeholder", R"("N=%s{API(JobName),80,,\r\n")", 0, ""},
      {"empty text", "", 1, ""},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto [result, bytes] = Line(c.text);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(bytes, c.written);
  }
  // A null text is a failure, unlike the empty text above, which returns 1.
  EXPECT_EQ(Pjl_WriteTemplateLine(pdev_, nullptr), 0);
}

TEST_F(JobHeaderTest, a_line_longer_than_2048_bytes_is_dropped) {
  // Eight placeholders give 8 * 250 = 2000 bytes, which fit. Nine give 2250, which is over the
  // limit of 2048. The length -1 leaves the name uncut, where a length such as 80 would shorten
  // it.
  SetDocumentName(std::u16string(250, u'd'));
  std::string eight, nine;
  for (int i = 0; i < 8; ++i) eight += "%s{API(JobName),-1,,}";
  nine = eight + "%s{API(JobName),-1,,}";
  EXPECT_EQ(Line("\"" + eight + "\"").second.size(), 2000u);
  auto [result, bytes] = Line("\"" + nine + "\"");
  // The long line is refused as a whole: no shortened part of it reaches the output.
  EXPECT_EQ(result, 0);
  EXPECT_EQ(bytes, "");
}

// DES ciphertext may hold zero bytes: the line goes out by its count, the
// ciphertext whole, also when a plain placeholder follows it.
TEST_F(JobHeaderTest, des_lines_are_written_by_count_and_aes_lines_as_text) {
  SetDocumentName(u"pin");
  // The value 2 selects DES for the encrypted placeholder and the value 1, set further down,
  // selects AES. The template asks for AES by name in both cases, so the configuration decides.
  config()->MachineEncryption = 2;
  auto [result, bytes] = Line(R"("P=%s{API(JobName),8,,AES};N=%s{API(JobName),8,,}\r\n")");
  ASSERT_EQ(result, 1);
  // The parts are "P=", 72 bytes of ciphertext, ";N=", "pin" and CR LF, 82 bytes together. A line
  // cut at a zero byte inside the ciphertext would come out shorter.
  ASSERT_EQ(bytes.size(), 2u + 72u + 3u + 3u + 2u);
  EXPECT_EQ(bytes.substr(74), ";N=pin\r\n");
  // The ciphertext lies at positions 2 to 73, after "P=". The buffer then grows to 80 bytes, the
  // size passed to the decryption beside the 72 bytes that count.
  std::vector<BYTE> cipher(bytes.begin() + 2, bytes.begin() + 74);
  cipher.resize(80, 0);
  int32_t keyId = 0, modelId = 0;
  // The key numbers come from the same configuration that the line was written with, so the
  // decryption follows the choice made there instead of repeating fixed numbers.
  Pjl_SelectBitCipherKey(config(), nullptr, nullptr, &keyId, &modelId);
  // The decryption returns the length of the plain text: 3 for "pin".
  EXPECT_EQ(Crypt_DecryptDes(cipher.data(), 80, 72, keyId, modelId), 3u);

  config()->MachineEncryption = 1;
  auto [aesResult, aesBytes] = Line(R"("P=%s{API(JobName),8,,AES}\r\n")");
  ASSERT_EQ(aesResult, 1);
  // One AES block of 16 bytes becomes 32 hexadecimal characters between "P=" and CR LF. Such text
  // holds no zero byte, which the next check confirms.
  EXPECT_EQ(aesBytes.size(), 2u + 32u + 2u);
  EXPECT_EQ(aesBytes.find('\0'), std::string::npos);
}

// Handlers that note which slot ran for which group.
std::vector<std::pair<int, DWORD>> g_embeddedCalls;
// The slot number is fixed in the function, because a handler receives the record and the group's
// index but not the slot it was registered for.
void Slot0(Rdr_Pdev*, DWORD group) {
  g_embeddedCalls.push_back({0, group});
}
void Slot1(Rdr_Pdev*, DWORD group) {
  g_embeddedCalls.push_back({1, group});
}

TEST_F(JobHeaderTest, embedded_groups_run_the_handler_of_their_number) {
  g_embeddedCalls.clear();
  // The handlers outlive a single job, so the previous ones are kept here and put back after the
  // walk.
  Pjl_EmbeddedHandler old0 = Pjl_SetEmbeddedHandler(0, Slot0);
  Pjl_EmbeddedHandler old1 = Pjl_SetEmbeddedHandler(1, Slot1);
  // Slots count from 0 and group numbers from 1: Embeded_2 runs slot 1 and Embeded_1 runs slot 0.
  // Embeded_257 also runs slot 0, as if its number were 257 - 256 = 1. The names with 0, 11, 5 or
  // no number reach neither of the two handlers.
  Load(StartCommands({{"Embeded_0", {}},
                      {"Embeded_11", {}},
                      {"Embeded_2", {}},
                      {"Embeded_257", {}},
                      {"Embeded", {}},
                      {"Embeded_1", {}},
                      {"Embeded_5", {}}}));
  Pjl_WriteJobHeader(pdev_);
  Pjl_SetEmbeddedHandler(0, old0);
  Pjl_SetEmbeddedHandler(1, old1);
  // Each pair is the slot and the group's position in the section, counted from 0: Embeded_2
  // stands at 2, Embeded_257 at 3 and Embeded_1 at 5.
  std::vector<std::pair<int, DWORD>> expected = {{1, 2}, {0, 3}, {0, 5}};
  EXPECT_EQ(g_embeddedCalls, expected);
  EXPECT_EQ(FinishJob(), "");
}

TEST_F(JobHeaderTest, group_names_are_matched_with_case) {
  SetDocumentName(u"Doc");
  // Only the second group matches. The first differs in case, the third has a name without an
  // item, and the last has a known name but a row that its item does not ask for.
  Load(StartCommands(
      {{"jobname", {{"JobNameAuto", R"("lower\r\n")"}}},
       {"JobName", {{"JobNameAuto", R"("@PJL SET JOBNAME=\"%s{API(JobName),80,,}\"\r\n")"}}},
       {"Unknown", {{"JobNameAuto", R"("never\r\n")"}}},
       {"HostName", {{"Other", R"("never\r\n")"}}}}));
  Pjl_WriteJobHeader(pdev_);
  EXPECT_EQ(FinishJob(), "@PJL SET JOBNAME=\"Doc\"\r\n");
}

TEST_F(JobHeaderTest, collate_and_language_rows) {
  Load(StartCommands(
      {{"Collate", {{"CollateON", R"("C=ON\r\n")"}, {"CollateOFF", R"("C=OFF\r\n")"}}},
       {"NonUI2",
        {{"OsType32bit", R"("OS\r\n")"},
         {"DrvLanguageJapanese", R"("JA\r\n")"},
         {"EnterLang", R"("ENTER\r\n")"}}}}));
  // Either collation field alone turns collation on. Country 17 adds the Japanese row and country
  // 4 leaves it out, while the other two NonUI2 rows are written in each case.
  const struct {
    SHORT dmCollate;
    BYTE bCollate;
    int32_t country;
    const char* written;
    WORD override;
  } cases[] = {
      {DMCOLLATE_TRUE, 0, 17, "C=ON\r\nOS\r\nJA\r\nENTER\r\n", 3},
      {0, 1, 4, "C=ON\r\nOS\r\nENTER\r\n", 3},
      {0, 0, 4, "C=OFF\r\nOS\r\nENTER\r\n", 0},
  };
  for (const auto& c : cases) {
    Rdr_GetSettings(pdev_)->DevMode.dmPublic.dmCollate = c.dmCollate;
    settings()->bCollate = c.bCollate;
    settings()->nCopies = 3;
    config()->Country = c.country;
    // The walk sets this field when collation is on, so it is cleared before each pass. Otherwise
    // the last case could see the 3 of the case before it.
    pdev_->wPageCopyOverride = 0;
    Pjl_WriteJobHeader(pdev_);
    EXPECT_EQ(FinishJob(), c.written);
    // With collation on, the override takes the job's copy count of 3. With it off, it stays 0.
    EXPECT_EQ(pdev_->wPageCopyOverride, c.override);
    StartJob();
  }
}

TEST_F(JobHeaderTest, trailer_writes_every_trailer_group) {
  TemplateImage none;
  // The section exists but has no group called Trailer, so its EndJob row must not be used.
  none.sections.push_back({"PJL_EndCommand", {{"Other", {{"EndJob", R"("X")"}}}}});
  Load(none);
  Pjl_WriteJobTrailer(pdev_);
  EXPECT_EQ(FinishJob(), "");
  // A job without its end fails: its output stops with the reason.
  EXPECT_EQ(Rdr_OutputStopError(pdev_), static_cast<DWORD>(ERROR_FILE_CORRUPT));
  // The failure above stopped the output of this record. The state is cleared so that the second
  // half of the test can write again.
  pdev_->dwOutputState = 0;
  StartJob();

  TemplateImage two;
  // Both groups spelled Trailer are written, in template order. The lower-case group is passed
  // over, and so is the row called Other, because only EndJob belongs to the trailer.
  two.sections.push_back({"PJL_EndCommand",
                          {{"Trailer", {{"EndJob", R"("E1\r\n")"}}},
                           {"trailer", {{"EndJob", R"("no\r\n")"}}},
                           {"Trailer", {{"Other", R"("no\r\n")"}, {"EndJob", R"("E2\r\n")"}}}}});
  Load(two);
  Pjl_WriteJobTrailer(pdev_);
  EXPECT_EQ(FinishJob(), "E1\r\nE2\r\n");
}

TEST_F(JobHeaderTest, colour_preset_follows_the_colour_mode) {
  // Item lists and the command list end with an empty entry instead of carrying a count, which is
  // why each array has one more element than it has settings.
  Rdr_ColorSettingItem auto_[2] = {{"Img_RGBProf", "Img_sRGB"}, {}};
  Rdr_ColorSettingItem photo[2] = {{"Img_RGBProf", "Img_DeviceRGB"}, {}};
  Rdr_ColorSettingItem disable[1] = {{}};
  Rdr_ColorSettingCommand commands[] = {
      {"Color_Auto", auto_}, {"Color_Photo", photo}, {"Color_Disable", disable}, {}};
  Rdr_PdevLive* live = Rdr_LiveOf(pdev_);
  Rdr_SetSlot(pdev_->pColorCommands, live->pColorCommands, commands);
  const struct {
    BYTE colorMatch;
    const Rdr_ColorSettingItem* rows;
  } cases[] = {{2, photo}, {3, nullptr}, {9, disable}, {0, auto_}, {7, auto_}};
  for (const auto& c : cases)
    EXPECT_EQ(Pjl_FindColorPreset(pdev_, c.colorMatch), c.rows) << int(c.colorMatch);
  // The result is an index. For a name that is not found it is the number of rows, here 1, so a
  // caller must compare it with the end of the list before using it. Names are compared with case.
  EXPECT_EQ(Pjl_FindColorPresetItem(photo, "Img_RGBProf"), 0u);
  EXPECT_EQ(Pjl_FindColorPresetItem(photo, "img_rgbprof"), 1u);
  // The command arrays live on this function's stack, so the record must let go of them before the
  // test returns.
  Rdr_SetSlot(pdev_->pColorCommands, live->pColorCommands,
              static_cast<Rdr_ColorSettingCommand*>(nullptr));
}

TEST_F(JobHeaderTest, fixed_secure_print_turns_the_job_into_secure_print) {
  config()->FixSecurePrint = 1;
  Rdr_GetSettings(pdev_)->DevSettings.OptionBlock.nFixSecurePrint = 1;
  // The job asks for method 5, and the walk changes the setting itself to 3, so whatever reads the
  // settings after the header sees a secure print job.
  settings()->nOutputMethod = 5;
  Pjl_WriteJobHeader(pdev_);
  EXPECT_EQ(settings()->nOutputMethod, 3);
}

// All 20 rows of the device's register reach the job's custom paper list, as
// far as the list has room.
TEST_F(JobHeaderTest, device_custom_papers_are_appended_to_the_list) {
  Cfg_DevicePaperData block{};
  // Both counts are set to the full number of rows, and the loop marks each row as in use, so no
  // row is left out for a reason other than lack of room.
  block.nCount = block.nCount2 = CFG_DEVICE_PAPER_ROWS;
  for (int r = 0; r < CFG_DEVICE_PAPER_ROWS; ++r) {
    // The name is made longer than a list entry can hold, so that the cut can be seen below.
    // Width, length and number differ from row to row, which shows where an entry came from.
    Cfg_DevicePaperRow& row = block.Rows[r];
    row.dwInUse = 1;
    std::snprintf(row.szName, sizeof row.szName, "Device paper number %02d long", r);
    row.nWidth = 1000 + r;
    row.nLength = 2000 + r;
    row.wPaperId = static_cast<WORD>(521 + r);
  }
  ASSERT_EQ(SetPrinterDataW(printer(), CFG_DEVICE_PAPER_VALUE, REG_BINARY,
                            reinterpret_cast<LPBYTE>(&block), sizeof block),
            static_cast<DWORD>(ERROR_SUCCESS));
  // The papers of users and device share 29 places: 25 user papers leave room for 4, and 29 leave
  // none. Without user papers all 20 rows fit.
  const struct {
    SHORT users;
    int appended;
  } cases[] = {{0, 20}, {25, 4}, {29, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.users);
    auto* list = reinterpret_cast<Cfg_CustomPaperData*>(pdev_->CustomPaperData);
    // The list keeps what an earlier pass appended, so it is emptied before the next user count is
    // set.
    std::memset(list, 0, sizeof *list);
    list->nUserCount = c.users;
    Pjl_WriteJobHeader(pdev_);
    EXPECT_EQ(list->nUserCount, c.users);
    EXPECT_EQ(list->nDeviceCount, c.appended);
    // With nothing appended there is no device entry at this position to look at.
    if (c.appended == 0) continue;
    // Device papers follow directly after the user papers, so the user count is the index of the
    // first one.
    const Cfg_CustomPaperEntry& first = list->Entries[c.users];
    // The name is cut to its first 18 characters.
    EXPECT_EQ(U8(first.szName), "Device paper numbe");
    // Sizes grow by a factor of 100 on the way into the list: 1000 becomes 100000. The imageable
    // area reaches the right and bottom edges of the sheet.
    EXPECT_EQ(first.nWidth, 100000);
    EXPECT_EQ(first.nLength, 200000);
    EXPECT_EQ(first.nImageableRight, 100000);
    EXPECT_EQ(first.nImageableBottom, 200000);
    EXPECT_EQ(first.wPaperId, 521);
    if (c.appended == 20) {
      // The numbers run on from 521, so the twentieth paper has 521 + 19 = 540.
      EXPECT_EQ(list->Entries[19].wPaperId, 540);
    }
  }
}

// Splits a header into its lines; every line must end with CR LF.
std::vector<std::string> PjlLines(const std::string& bytes, bool* wellEnded) {
  // The lines come back without their CR LF. Text after the last CR LF is kept as a final line and
  // clears the flag: "A\r\nB" gives "A" and "B" with false. Empty input gives no lines and leaves
  // the flag true.
  std::vector<std::string> lines;
  *wellEnded = true;
  size_t at = 0;
  while (at < bytes.size()) {
    size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) {
      *wellEnded = false;
      lines.push_back(bytes.substr(at));
      break;
    }
    lines.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

TEST_F(JobHeaderTest, model_header_for_default_settings_is_valid_pjl) {
  ASSERT_TRUE(Plat_SetProcessUser(u"S-1-5-21-100-200-300-1002"));
  ASSERT_TRUE(Plat_SetUserName(u"S-1-5-21-100-200-300-1002", u"carol"));
  // The name holds quotes, a line break and a PJL command, which would change the header if they
  // were copied as they are.
  SetDocumentName(u"Budget \"2014\"\r\n@PJL ENTER LANGUAGE=PCL");
  LoadModelTemplates();
  Pjl_WriteJobHeader(pdev_);
  std::string header = FinishJob();
  StartJob();
  Pjl_WriteJobTrailer(pdev_);
  std::string trailer = FinishJob();
  // The user is removed before the checks on the output, since a failed assertion ends the test at
  // once and would leave the user set for later tests.
  Plat_SetUserName(u"S-1-5-21-100-200-300-1002", nullptr);
  Plat_SetProcessUser(nullptr);

  // Searching backwards from position 0 can only match at the start, so this tests for a prefix.
  // The sequence has no line end of its own, so it is taken off before the header is split.
  ASSERT_EQ(header.rfind(kUel, 0), 0u) << header;
  bool ended = false;
  std::vector<std::string> lines = PjlLines(header.substr(sizeof kUel - 1), &ended);
  EXPECT_TRUE(ended) << header;
  ASSERT_GE(lines.size(), 3u);
  for (const std::string& l : lines) EXPECT_EQ(l.rfind("@PJL ", 0), 0u) << l;
  EXPECT_EQ(lines.front(), "@PJL JOB");
  EXPECT_EQ(lines.back(), "@PJL ENTER LANGUAGE=PCLXL");
  // The document name cannot end its quoted value or start a line of its own.
  EXPECT_NE(header.find("@PJL SET JOBNAME=\"Budget 2014@PJL ENTER LANGUAGE=PCL\"\r\n"),
            std::string::npos);
  // Only the last line may enter a language, since what follows that command is no longer read as
  // PJL.
  for (size_t i = 0; i + 1 < lines.size(); ++i)
    EXPECT_NE(lines[i].rfind("@PJL ENTER", 0), 0u) << lines[i];
  EXPECT_NE(header.find("@PJL SET USERNAME=\"carol\"\r\n"), std::string::npos) << header;

  ASSERT_EQ(trailer.rfind(kUel, 0), 0u) << trailer;
  // The trailer has to hold the sequence twice, at its start and at its end. Without this check
  // the unsigned subtraction below could wrap around on a short trailer.
  ASSERT_GE(trailer.size(), 2 * (sizeof kUel - 1));
  EXPECT_EQ(trailer.substr(trailer.size() - (sizeof kUel - 1)), kUel);
  std::string middle = trailer.substr(sizeof kUel - 1, trailer.size() - 2 * (sizeof kUel - 1));
  std::vector<std::string> trailerLines = PjlLines(middle, &ended);
  EXPECT_TRUE(ended);
  ASSERT_EQ(trailerLines.size(), 1u);
  EXPECT_EQ(trailerLines[0].rfind("@PJL EOJ", 0), 0u);
}

// The model's own templates for a secure, finished job: the rows the items
// choose exist there, and their lines carry the job's settings.
TEST_F(JobHeaderTest, model_header_for_a_finished_secure_job) {
  config()->MachineEncryption = 1;
  OEMDEV* s = settings();
  s->nOutputMethod = 3;
  std::u16string id = u"4711";
  std::copy(id.begin(), id.end(), s->szSecurePrintID);
  // The password is copied without a closing zero, so its length has to be set beside it.
  std::memcpy(s->bySecurePrintPass, "s3cr3tPW", 8);
  s->nSecurePrintPassLen = 8;
  s->bStaple = 1;
  s->nStapleMode = 3;
  s->bPunch = 1;
  // The finishing fields hold codes, not the text that is sent: nPunchNum 8 appears below as
  // PUNCH=3, nBinding 14 as BINDING=TOPEDGE and nStapleMode 3 as LEFT1POINT.
  s->nPunchNum = 8;
  s->bFolding = 1;
  s->nFoldingMode = 0;
  s->nDuplex = 2;
  s->nBinding = 14;
  s->nOrientation = 2;
  s->bCollate = 1;
  s->nCopies = 4;
  LoadModelTemplates();
  Pjl_WriteJobHeader(pdev_);
  std::string header = FinishJob();
  bool ended = false;
  std::vector<std::string> lines = PjlLines(header.substr(sizeof kUel - 1), &ended);
  EXPECT_TRUE(ended);
  for (const std::string& l : lines) EXPECT_EQ(l.rfind("@PJL ", 0), 0u) << l;
  // Whole lines are compared, so a longer value that merely begins with the expected one does not
  // count.
  auto has = [&](const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  for (const char* line :
       {"@PJL SET HOLD=SECURE", "@PJL SET OUTPUTMETHOD=SECURE", "@PJL SET SECUREID=\"4711\"",
        "@PJL SET COLLATE=ON", "@PJL SET ORIENTATION=LANDSCAPE", "@PJL SET DUPLEX=ON",
        "@PJL SET BINDING=TOPEDGE", "@PJL SET STAPLE=LEFT1POINT", "@PJL SET FINISH=LEFT1POINT",
        "@PJL SET PUNCH=3", "@PJL SET FOLD=HALFFOLDIN"})
    EXPECT_TRUE(has(line)) << line << "\n" << header;
  // The password line is looked up by its start, because its value is ciphertext and is checked by
  // length alone: 8 characters fit in one block of 16 bytes, which makes 32 hexadecimal
  // characters.
  auto password = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l.rfind("@PJL SET SECUREPASSWORD=\"", 0) == 0;
  });
  // The iterator is dereferenced next, so a missing line must end the test here.
  ASSERT_NE(password, lines.end());
  EXPECT_EQ(password->size(), std::string("@PJL SET SECUREPASSWORD=\"\"").size() + 32)
      << "one AES block as hexadecimal text";
  EXPECT_EQ(header.find("s3cr3tPW"), std::string::npos) << "the password never in clear";
  EXPECT_FALSE(has("@PJL SET USERAUTH=OFF")) << "secure print writes no authentication line";
}

}  // namespace
}  // namespace quarten_test
