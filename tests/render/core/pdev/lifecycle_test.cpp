// The life of a device record: enable, complete, documents, reset and
// disable, as the engine drives the entries directly.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/user_registry.h"
#include "platform/engine_control.h"
#include "platform/plat_control.h"
#include "platform/win_base.h"
#include "platform/win_registry.h"
#include "render/core/core_kit.h"
#include "render/core/ddi_entries.h"
#include "render/core/pdev_lifecycle.h"
#include "render/core/private_escapes.h"
#include "render/device/render_config.h"
#include "tests/render/core/pdev/pdev_fixture.h"

namespace {

using pdev_test::At;
using pdev_test::PdevTest;

// Keeps the records a test enables and disables them at the end, so a test may stop at a failed
// ASSERT without leaking a record or its configuration reference.
class LifecycleTest : public PdevTest {
 protected:
  void TearDown() override {
    // DrvDisablePDEV refuses a record whose marks are damaged, so a test that damages one must
    // repair it before it ends or the record is never released.
    for (Rdr_Pdev* pdev : live_) DrvDisablePDEV(pdev);
    // Drops failures armed with Eng_FailCalls, which would otherwise hit the next test's engine
    // calls.
    Eng_ClearFailures();
    PdevTest::TearDown();
  }
  // A failed enable returns null and is not tracked, so tests that expect failure can use this
  // helper too.
  Rdr_Pdev* EnableLive() {
    Rdr_Pdev* pdev = Enable(nullptr);
    if (pdev != nullptr) live_.push_back(pdev);
    return pdev;
  }
  // A test that disables a record itself must first take it out of this list, or TearDown would
  // disable it a second time.
  std::vector<Rdr_Pdev*> live_;
};

// Most checks read raw byte offsets instead of members, so they hold the record to its fixed
// layout as well as to its contents.
TEST_F(LifecycleTest, enabled_record_carries_marks_names_handles_and_one_config_reference) {
  const LONG before = Rdr_GetConfigRefCount();
  Rdr_Pdev* pdev = EnableLive();
  ASSERT_NE(pdev, nullptr) << GetLastError();
  EXPECT_EQ(Rdr_GetConfigRefCount(), before + 1);
  EXPECT_EQ(Rdr_IsValidPdev(pdev), TRUE);
  EXPECT_EQ(At<WORD>(pdev, 0), 0x8940);
  EXPECT_EQ(At<WORD>(pdev, 2), 0);
  // The record is 47824 bytes long, which makes the DWORD at 47820, checked below, its last four
  // bytes.
  EXPECT_EQ(At<DWORD>(pdev, 4), 47824u);
  EXPECT_EQ(At<WORD>(pdev, 42400), 0x8940);
  EXPECT_EQ(At<DWORD>(pdev, 47820), 0u);
  EXPECT_NE(At<DWORD>(pdev, 19760), 0u) << "settings copy in use";
  EXPECT_EQ(Rdr_GetSettings(pdev), &pdev->Settings);
  EXPECT_EQ(At<DWORD>(pdev, 11640), DMODE_SIGNATURE);
  EXPECT_EQ(
      std::u16string(reinterpret_cast<const char16_t*>(reinterpret_cast<BYTE*>(pdev) + 22920)),
      pdev_test::kPrinter);
  EXPECT_EQ(
      std::u16string(reinterpret_cast<const char16_t*>(reinterpret_cast<BYTE*>(pdev) + 23440)),
      pdev_test::kPort);
  // The slot in the record is only 32 bits wide, so it is compared with the low half of the
  // handle. The cast of the member below must still yield the full handle.
  EXPECT_EQ(At<DWORD>(pdev, 25480), static_cast<DWORD>(reinterpret_cast<uintptr_t>(printer())));
  EXPECT_EQ(static_cast<HANDLE>(pdev->hPrinter), printer())
      << "the slot gives the handle back whole";
  EXPECT_EQ(At<DWORD>(pdev, 25484), 0u) << "engine handle comes with DrvCompletePDEV";
  EXPECT_NE(At<DWORD>(pdev, 25488), 0u) << "default palette";
  EXPECT_NE(At<DWORD>(pdev, 25496), 0u) << "font resource module";
  EXPECT_NE(At<DWORD>(pdev, 25504), 0u) << "own address";
  EXPECT_EQ(At<DWORD>(pdev, 25456), 0u);
  EXPECT_EQ(At<DWORD>(pdev, 25460), 0u);
  EXPECT_EQ(At<DWORD>(pdev, 25464), 1024u);
  EXPECT_EQ(At<DWORD>(pdev, 25476), 1016u);
  // These three slots are compared with other slots of the same record, so the checks hold
  // whatever settings the record was enabled with.
  EXPECT_EQ(At<DWORD>(pdev, 26536), At<DWORD>(pdev, 19764));
  EXPECT_EQ(At<DWORD>(pdev, 32848), At<DWORD>(pdev, 19768));
  EXPECT_EQ(At<DWORD>(pdev, 32860), At<DWORD>(pdev, 22764));
  // The three geometry copies agree.
  EXPECT_EQ(
      std::memcmp(reinterpret_cast<BYTE*>(pdev) + 25004, reinterpret_cast<BYTE*>(pdev) + 25044, 40),
      0);
  // The copies are 40 bytes each and lie back to back at 25004, 25044 and 25084. Comparing the
  // second and third with the first is enough to show that all three agree.
  EXPECT_EQ(
      std::memcmp(reinterpret_cast<BYTE*>(pdev) + 25004, reinterpret_cast<BYTE*>(pdev) + 25084, 40),
      0);

  // The record is disabled by hand next so that the reference count can be checked, and it must
  // leave the list before that.
  live_.clear();
  DrvDisablePDEV(pdev);
  EXPECT_EQ(Rdr_GetConfigRefCount(), before);
}

TEST_F(LifecycleTest, font_resources_come_from_the_module_or_answer_nothing) {
  Rdr_Pdev* pdev = EnableLive();
  ASSERT_NE(pdev, nullptr);
  ULONG size = 0;
  EXPECT_NE(Rdr_FindFontResource(pdev, 259, 1, &size), nullptr);
  EXPECT_GT(size, 0u);
  Rdr_PdevLive* live = Rdr_LiveOf(pdev);
  // The module handle is taken away for a moment to imitate a record without font resources, and
  // is put back at the end so that disabling the record can still release the module.
  HANDLE module = live->hFontModule;
  live->hFontModule = nullptr;
  // Preset to a non-zero value to show that a failed lookup writes 0 to the size instead of
  // leaving it alone.
  size = 99;
  EXPECT_EQ(Rdr_FindFontResource(pdev, 259, 1, &size), nullptr);
  EXPECT_EQ(size, 0u);
  live->hFontModule = module;
}

// `arrange` is a plain function pointer, so the lambdas in the case list must not capture
// anything.
struct EnableFailure {
  const char* name;
  void (*arrange)();
};

// WithParamInterface is used because LifecycleTest already derives from ::testing::Test;
// TestWithParam would bring in a second copy of that base.
class EnableFailures : public LifecycleTest, public ::testing::WithParamInterface<EnableFailure> {};

// The count is taken before the failure is armed. The configuration reference gained during a
// successful enable must be given back when a later step fails, so the count has to end where it
// began.
TEST_P(EnableFailures, failed_enable_holds_nothing) {
  const LONG before = Rdr_GetConfigRefCount();
  GetParam().arrange();
  EXPECT_EQ(EnableLive(), nullptr);
  EXPECT_EQ(Rdr_GetConfigRefCount(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EnableFailures,
    ::testing::Values(EnableFailure{"palette", [] { Eng_FailCalls("EngCreatePalette", 1); }},
                      EnableFailure{"font_module_missing",
                                    [] { Plat_HideModule(u"QUARTENF.DLL", TRUE); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LifecycleTest, enable_without_a_readable_printer_fails) {
  const LONG before = Rdr_GetConfigRefCount();
  std::u16string port = pdev_test::kPort;
  // The last argument is a made-up value that no printer was opened under. The enable must fail
  // and leave no configuration reference behind.
  EXPECT_EQ(DrvEnablePDEV(nullptr, port.data(), 0, nullptr, 0, nullptr, 0, nullptr, nullptr,
                          nullptr, reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x7FFF0))),
            nullptr);
  EXPECT_EQ(Rdr_GetConfigRefCount(), before);
}

TEST_F(LifecycleTest, entries_refuse_a_damaged_record) {
  Rdr_Pdev* pdev = EnableLive();
  ASSERT_NE(pdev, nullptr);
  // Only the second mark is damaged; the first mark and the size stay valid. An entry that checked
  // the first mark alone would accept this record.
  pdev->wMark2 = 0;
  SURFOBJ* surface = SurfaceOf(pdev);
  SetLastError(0);
  // The entry returns nothing, so the last error and the unchanged engine slot are the only signs
  // that the call was refused.
  DrvCompletePDEV(pdev, reinterpret_cast<HDEV>(5));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(At<DWORD>(pdev, 25484), 0u);
  SetLastError(0);
  EXPECT_EQ(DrvStartDoc(surface, nullptr, 1), FALSE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(DrvEndDoc(surface, 0), FALSE);
  EXPECT_EQ(DrvResetPDEV(pdev, pdev), FALSE);
  SetLastError(0);
  // A refused disable must also leave the record allocated, since the mark is written back into it
  // below.
  DrvDisablePDEV(pdev);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(DrvStartDoc(nullptr, nullptr, 1), FALSE);
  // Repairs the record so that TearDown can really disable it.
  pdev->wMark2 = RDR_PDEV_MARK;
}

TEST_F(LifecycleTest, complete_stores_the_engine_handle) {
  Rdr_Pdev* pdev = EnableLive();
  ASSERT_NE(pdev, nullptr);
  DrvCompletePDEV(pdev, reinterpret_cast<HDEV>(static_cast<uintptr_t>(0x1234)));
  EXPECT_EQ(At<DWORD>(pdev, 25484), 0x1234u);
}

struct DocNameCase {
  const char* name;
  std::u16string given;
  std::u16string kept;
};

class DocNames : public LifecycleTest, public ::testing::WithParamInterface<DocNameCase> {};

TEST_P(DocNames, document_name_is_bounded_and_cut_at_the_first_line_feed) {
  Rdr_Pdev* pdev = EnableLive();
  ASSERT_NE(pdev, nullptr);
  // A local copy, because the entry takes a pointer to writable text while the parameter is const.
  std::u16string name = GetParam().given;
  ASSERT_EQ(DrvStartDoc(SurfaceOf(pdev), name.data(), 12), TRUE);
  EXPECT_EQ(
      std::u16string(reinterpret_cast<const char16_t*>(reinterpret_cast<BYTE*>(pdev) + 23960)),
      GetParam().kept);
  // 259 is the last index of the 260-character field. It must be NUL even for the 300-character
  // name, which is cut to 259 characters.
  EXPECT_EQ(At<WCHAR>(pdev, 23960 + 259 * 2), 0);
}

// A line feed in first place leaves an empty name, and a carriage return is ordinary text that
// does not cut.
INSTANTIATE_TEST_SUITE_P(Cases, DocNames,
                         ::testing::Values(DocNameCase{"plain", u"Report.docx", u"Report.docx"},
                                           DocNameCase{"long", std::u16string(300, u'n'),
                                                       std::u16string(259, u'n')},
                                           DocNameCase{"line_feed", u"abc\ndef", u"abc"},
                                           DocNameCase{"line_feed_first", u"\nabc", u""},
                                           DocNameCase{"carriage_return_kept", u"ab\rc", u"ab\rc"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The two slots treat zero differently. Starting with job 77 sets both 25000 and 38060 to 77;
// starting again with job 0 overwrites 25000 with 0 but leaves 77 at 38060. A null document name
// stores an empty text.
TEST_F(LifecycleTest, job_id_zero_keeps_the_document_job_id) {
  Rdr_Pdev* pdev = EnableLive();
  ASSERT_NE(pdev, nullptr);
  SURFOBJ* surface = SurfaceOf(pdev);
  ASSERT_EQ(DrvStartDoc(surface, nullptr, 77), TRUE);
  EXPECT_EQ(At<DWORD>(pdev, 25000), 77u);
  EXPECT_EQ(At<DWORD>(pdev, 38060), 77u);
  EXPECT_EQ(At<WCHAR>(pdev, 23960), 0);
  ASSERT_EQ(DrvStartDoc(surface, nullptr, 0), TRUE);
  EXPECT_EQ(At<DWORD>(pdev, 25000), 0u);
  EXPECT_EQ(At<DWORD>(pdev, 38060), 77u);
}

TEST_F(LifecycleTest, end_doc_clears_the_document_state_and_keeps_the_record_pages) {
  Rdr_Pdev* pdev = EnableLive();
  ASSERT_NE(pdev, nullptr);
  SURFOBJ* surface = SurfaceOf(pdev);
  ASSERT_EQ(DrvStartDoc(surface, nullptr, 5), TRUE);
  // The state is set by hand to non-zero values, so each zero read after DrvEndDoc proves a real
  // reset. dwRecordPages at 26548 is the exception and must keep its 3.
  pdev->byJobStarted = 1;
  pdev->dwDocPages = 3;
  pdev->dwJobPageNumber = 3;
  pdev->dwRecordPages = 3;
  pdev->dwOutputState = RDR_STATE_JOB_BEGUN | RDR_STATE_PAGE_ENDED;
  pdev->wSheetPosition = 2;
  pdev->dwSheetBegun = 1;
  // The job end writes its epilogue; this record has no spooler job to take it.
  pdev->dwNoOutput = 1;
  EXPECT_EQ(DrvEndDoc(surface, 0), TRUE);
  EXPECT_EQ(At<BYTE>(pdev, 38034), 0);
  EXPECT_EQ(At<DWORD>(pdev, 38060), 0u);
  EXPECT_EQ(At<DWORD>(pdev, 26540), 0u);
  EXPECT_EQ(At<DWORD>(pdev, 26544), 0u);
  EXPECT_EQ(At<DWORD>(pdev, 26548), 3u);
  EXPECT_EQ(At<DWORD>(pdev, 32964), 0u);
  EXPECT_EQ(At<WORD>(pdev, 37788), 0);
  EXPECT_EQ(At<DWORD>(pdev, 37792), 0u);
}

// An aborted document still answers TRUE, because the caller asked for the loss. A document that
// ends normally with the stopped bit set answers FALSE, which is how the caller learns that output
// is missing.
TEST_F(LifecycleTest, end_doc_reports_output_lost_to_a_failed_write_but_not_an_abort) {
  Rdr_Pdev* pdev = EnableLive();
  ASSERT_NE(pdev, nullptr);
  SURFOBJ* surface = SurfaceOf(pdev);
  ASSERT_EQ(DrvStartDoc(surface, nullptr, 5), TRUE);
  EXPECT_EQ(DrvEndDoc(surface, ED_ABORTDOC), TRUE);
  ASSERT_EQ(DrvStartDoc(surface, nullptr, 6), TRUE);
  // Sets the stopped bit directly in place of a real failed write.
  pdev->dwOutputState = RDR_STATE_JOB_BEGUN | RDR_STATE_STOPPED;
  EXPECT_EQ(DrvEndDoc(surface, 0), FALSE);
  EXPECT_EQ(At<DWORD>(pdev, 32964), 0u) << "the next document starts clean";
}

// ---- reset ----

struct SecurePrintCase {
  const char* name;
  // Both ids go into dwDocJobId, where a non-zero value means that the record has a document open.
  DWORD oldDocJob;
  DWORD newDocJob;
  bool copied;
};

class ResetSecurePrint : public LifecycleTest,
                         public ::testing::WithParamInterface<SecurePrintCase> {};

// The values move only when the old record has an open document and the new one has none. Job ids
// 40 and 0 copy them; 40 and 41, or 0 and 0, leave the new record's own values.
TEST_P(ResetSecurePrint, secure_print_values_follow_an_open_document_into_a_fresh_record) {
  const SecurePrintCase& c = GetParam();
  Rdr_Pdev* oldPdev = EnableLive();
  Rdr_Pdev* newPdev = EnableLive();
  ASSERT_NE(oldPdev, nullptr);
  ASSERT_NE(newPdev, nullptr);
  OEMDEV& from = oldPdev->Settings.DevMode.oemPrivate;
  // Ten bytes are the four digits and the terminator at two bytes each.
  std::memcpy(from.szSecurePrintID, u"4711", 10);
  std::memset(from.bySecurePrintPass, 0x3C, sizeof from.bySecurePrintPass);
  from.nSecurePrintPassLen = 9;
  oldPdev->dwDocJobId = c.oldDocJob;
  newPdev->dwDocJobId = c.newDocJob;
  ASSERT_EQ(DrvResetPDEV(oldPdev, newPdev), TRUE);
  const BYTE* base = reinterpret_cast<const BYTE*>(newPdev);
  EXPECT_EQ(std::memcmp(base + 232 + 832, u"4711", 10) == 0, c.copied);
  // Byte 72 of the password buffer lies far beyond the stored length of 9, so this shows that the
  // whole buffer is copied and not just the used part.
  EXPECT_EQ(At<BYTE>(newPdev, 232 + 866 + 72) == 0x3C, c.copied);
  EXPECT_EQ(At<WORD>(newPdev, 232 + 940) == 9, c.copied);
}

INSTANTIATE_TEST_SUITE_P(Cases, ResetSecurePrint,
                         ::testing::Values(SecurePrintCase{"old_open_new_not", 40, 0, true},
                                           SecurePrintCase{"both_open", 40, 41, false},
                                           SecurePrintCase{"none_open", 0, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LifecycleTest, reset_carries_the_document_into_the_new_record) {
  Rdr_Pdev* oldPdev = EnableLive();
  Rdr_Pdev* newPdev = EnableLive();
  ASSERT_NE(oldPdev, nullptr);
  ASSERT_NE(newPdev, nullptr);
  std::u16string doc = u"Quarterly";
  ASSERT_EQ(DrvStartDoc(SurfaceOf(oldPdev), doc.data(), 31), TRUE);
  // A page is left open on purpose, so the reset has to end it before the state is carried over.
  oldPdev->dwOutputState = RDR_STATE_JOB_BEGUN | RDR_STATE_PAGE_BEGUN;
  oldPdev->dwJobPageNumber = 4;
  oldPdev->dwRecordPages = 6;
  oldPdev->byJobStarted = 1;
  std::memset(oldPdev->AuthRecord, 0x42, sizeof oldPdev->AuthRecord);
  // The old record's text is empty here, so this text in the new record must survive the reset.
  std::memcpy(newPdev->szReservedText, u"kept", 10);
  // A per-page list as the escape keeps it (the record frees it).
  BYTE block[POP_PER_PAGE_HEAD_SIZE] = {};
  Pop_PerPageList* perPageList = Rdr_CopyPerPageList(block, sizeof block);
  ASSERT_NE(perPageList, nullptr);
  // Sets the slot in the record and the full pointer beside it together. The reset must move both,
  // which is why both are checked on the old record afterwards.
  Rdr_SetSlot(oldPdev->pPerPageList, Rdr_LiveOf(oldPdev)->pPerPageList, perPageList);

  ASSERT_EQ(DrvResetPDEV(oldPdev, newPdev), TRUE);
  // The old page was ended before the state moved.
  // (Its EndPage found no spooler job here, so the stopped bit may be set too.)
  EXPECT_EQ(At<DWORD>(newPdev, 32964) & ~RDR_STATE_STOPPED,
            RDR_STATE_JOB_BEGUN | RDR_STATE_PAGE_ENDED);
  EXPECT_EQ(At<DWORD>(newPdev, 26544), 4u);
  EXPECT_EQ(At<DWORD>(newPdev, 26548), 6u);
  EXPECT_EQ(std::u16string(newPdev->szDocName), u"Quarterly");
  EXPECT_EQ(std::u16string(newPdev->szReservedText), u"kept") << "an empty text is not carried";
  EXPECT_EQ(At<DWORD>(newPdev, 25000), 31u);
  EXPECT_EQ(At<DWORD>(newPdev, 38060), 31u);
  EXPECT_EQ(At<BYTE>(newPdev, 38034), 1);
  EXPECT_EQ(At<BYTE>(newPdev, 43348), 0x42);
  // AuthRecord is carried to its end: 43348 + 4471 is byte 47819, right before the DWORD at 47820.
  EXPECT_EQ(At<BYTE>(newPdev, 43348 + 4471), 0x42);
  EXPECT_EQ(Rdr_LiveOf(newPdev)->pPerPageList, perPageList);
  EXPECT_EQ(Rdr_LiveOf(oldPdev)->pPerPageList, nullptr) << "only one record owns the list";
  EXPECT_EQ(At<DWORD>(oldPdev, 38088), 0u);
  // Freed through the new record, which owns the list after the reset.
  Rdr_FreePerPageList(newPdev);
}

class ResetUserValues : public LifecycleTest {
 protected:
  // subKey brings its own leading backslash and is appended directly to the printer name.
  std::u16string KeyPath(const char16_t* subKey) {
    return std::u16string(u"Software\\ZEPHRA LUMERIS\\") + pdev_test::kDriver + u"\\" +
           pdev_test::kPrinter + subKey;
  }
  bool KeyExists(const char16_t* subKey) {
    HKEY key = nullptr;
    // FALSE opens an existing key without creating it, so a missing key is reported as missing.
    // SetValue passes TRUE because its key may not exist yet.
    if (Cfg_OpenUserRegKey(FALSE, KeyPath(subKey).c_str(), &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
  }
  // `size` is in bytes and includes the terminator for texts, so "12345" is passed as 12. A failed
  // ASSERT leaves only this helper, not the test that called it.
  void SetValue(const char16_t* subKey, const char16_t* name, DWORD type, const void* data,
                DWORD size) {
    HKEY key = nullptr;
    ASSERT_EQ(Cfg_OpenUserRegKey(TRUE, KeyPath(subKey).c_str(), &key), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }
  Rdr_Pdev* Reset() {
    Rdr_Pdev* oldPdev = EnableLive();
    Rdr_Pdev* newPdev = EnableLive();
    // ASSERT macros cannot be used in a function that returns a value, so failure is passed on as
    // null for the caller to check.
    if (oldPdev == nullptr || newPdev == nullptr) return nullptr;
    OEMDEV& o = newPdev->Settings.DevMode.oemPrivate;
    // The new record starts with leftover values, so a test can tell a value the reset wrote from
    // one it never touched.
    o.nOutputMethod = 7;
    std::memcpy(o.szBoxFileName, u"stale", 12);
    std::memcpy(o.szBoxNumber, u"99", 6);
    EXPECT_EQ(DrvResetPDEV(oldPdev, newPdev), TRUE);
    return newPdev;
  }
};

// With nothing stored, the leftover 7, "stale" and "99" must give way to 0 and empty texts, and
// all three keys must exist afterwards.
TEST_F(ResetUserValues, first_reset_creates_the_keys_with_empty_values) {
  Rdr_Pdev* pdev = Reset();
  ASSERT_NE(pdev, nullptr);
  const OEMDEV& o = pdev->Settings.DevMode.oemPrivate;
  EXPECT_EQ(o.nOutputMethod, 0);
  EXPECT_EQ(o.szBoxFileName[0], 0);
  EXPECT_EQ(o.szBoxNumber[0], 0);
  for (const char16_t* subKey : {u"\\OutputMethod", u"\\BoxFileName", u"\\BoxNumber"}) {
    EXPECT_TRUE(KeyExists(subKey)) << quarten_test::U8(subKey);
  }
}

TEST_F(ResetUserValues, stored_values_are_read_and_long_texts_stay_terminated) {
  // Only the low byte is kept, so 0x105 reads back as 5.
  const DWORD method = 0x105;
  SetValue(u"\\OutputMethod", u"OutputMethodValue", REG_DWORD, &method, sizeof method);
  std::u16string longName(40, u'f');
  SetValue(u"\\BoxFileName", u"BoxFileNameValue", REG_SZ, longName.c_str(),
           (longName.size() + 1) * 2);
  SetValue(u"\\BoxNumber", u"BoxNumberValue", REG_SZ, u"12345", 12);
  Rdr_Pdev* pdev = Reset();
  ASSERT_NE(pdev, nullptr);
  const OEMDEV& o = pdev->Settings.DevMode.oemPrivate;
  EXPECT_EQ(o.nOutputMethod, 5) << "the low byte";
  // The 40 stored characters are cut to 30, with the terminator still in place.
  EXPECT_EQ(std::u16string(o.szBoxFileName), std::u16string(30, u'f'));
  EXPECT_EQ(std::u16string(o.szBoxNumber), u"12345");
}

TEST_F(ResetUserValues, unreadable_output_method_becomes_zero_and_is_stored) {
  // The text "3" with its terminator is 4 bytes, the same size as a DWORD, so a check of the size
  // alone would accept it and read 0x33. The type has to be checked as well.
  SetValue(u"\\OutputMethod", u"OutputMethodValue", REG_SZ, u"3", 4);
  Rdr_Pdev* pdev = Reset();
  ASSERT_NE(pdev, nullptr);
  EXPECT_EQ(pdev->Settings.DevMode.oemPrivate.nOutputMethod, 0);
  HKEY key = nullptr;
  ASSERT_EQ(Cfg_OpenUserRegKey(FALSE, KeyPath(u"\\OutputMethod").c_str(), &key), ERROR_SUCCESS);
  // `value` starts at 9 so that the 0 expected below must have come from the registry, where the
  // reset replaced the text with a REG_DWORD.
  DWORD value = 9, type = 0, size = sizeof value;
  EXPECT_EQ(RegQueryValueExW(key, u"OutputMethodValue", nullptr, &type,
                             reinterpret_cast<BYTE*>(&value), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(value, 0u);
  RegCloseKey(key);
}

}  // namespace
