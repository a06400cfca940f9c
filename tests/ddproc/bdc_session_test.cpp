// The device status library as QUARTEND binds it: all 63 entries by name,
// only from the system folder or the driver's folder, one load per session;
// the connection descriptor the entries get, and the list fetches with their
// counts and caps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ddproc/bdc_binding.h"
#include "ddproc/bdc_session.h"
#include "tests/ddproc/bdc_fixture.h"

namespace {

using quarten_test::BdcTest;
using quarten_test::U8;
using quarten_test::W;

// Adds a reader for the debug output and a way to open sessions on the fixture's driver folder.
// Whoever calls Open() owns the session and must close it, or the library stays loaded and
// ExtraLoads() no longer returns to 0.
class BdcBinding : public BdcTest {
 protected:
  std::string DebugOutput() {
    // The call without a buffer only gives the length. One more character is reserved for the
    // terminator, and the resize below cuts it off again.
    std::string text(Plat_GetDebugOutput(nullptr, 0) + 1, '\0');
    Plat_GetDebugOutput(text.data(), static_cast<DWORD>(text.size()));
    text.resize(text.size() - 1);
    return text;
  }
  BdcSession* Open(LPCSTR address = "192.0.2.7", LPCSTR community = "public") {
    return Bdc_OpenSession(address, nullptr, community, W(driverDir()).c_str(), BDC_LIBRARY_FILE);
  }
};

TEST_F(BdcBinding, binds_every_entry_and_sizes_the_table) {
  // Without a table nothing is bound; the result is the size the caller has to provide.
  EXPECT_EQ(Bdc_BindLibrary(nullptr, nullptr), sizeof(BdcFunctionTable));
  BdcFunctionTable table;
  ASSERT_EQ(Bdc_BindLibrary(&table, W(driverDir() + "/QUARTENB.DLL").c_str()), 1u);
  // The table's index, the enum value and the name must agree. Comparing each pointer with a
  // lookup by name catches two swapped entries, which a mere check for null would miss.
  for (int i = 0; i < BDC_ENTRY_COUNT; ++i) {
    const char* name = Bdc_EntryName(static_cast<BdcEntry>(i));
    EXPECT_EQ(table.Entries[i], GetProcAddress(table.Library, name)) << name;
  }
  EXPECT_EQ(ExtraLoads(), 1);
  Bdc_FreeLibrary(&table);
  EXPECT_EQ(ExtraLoads(), 0);
  EXPECT_EQ(DebugOutput(), "");
}

TEST_F(BdcBinding, one_missing_entry_fails_the_binding_and_names_some_of_them) {
  struct Case {
    const char* hidden;
    const char* debugOutput;
  };
  // Each of the five hidden names must fail the binding, but only three leave debug output: the
  // entry's name followed by "TH". The other two fail silently.
  const Case cases[] = {
      {"BdcGetDevStatus2", ""},  // bound although never called
      {"BdcGetDevEntryPaperName", "BdcGetDevEntryPaperNameTH"},
      {"BdcGetDevEntryCustomPaper2", "BdcGetDevEntryCustomPaper2TH"},
      {"BdcGetDevInputTrayInfoEx", "BdcGetDevInputTrayInfoExTH"},
      {"BdcGetLibVersion", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hidden);
    // The output is cleared so that each comparison sees only the text of its own case.
    Plat_ClearDebugOutput();
    Plat_HideExport(u"QUARTENB.DLL", c.hidden, TRUE);
    BdcFunctionTable table;
    EXPECT_EQ(Bdc_BindLibrary(&table, W(driverDir() + "/QUARTENB.DLL").c_str()), 0u);
    // The handle must be null after a failure, so that no caller goes on to use or free a library
    // that is already released.
    EXPECT_EQ(table.Library, nullptr);
    EXPECT_EQ(ExtraLoads(), 0) << "the library is freed";
    EXPECT_EQ(DebugOutput(), c.debugOutput);
    // The same missing entry must also stop the two callers of the binding, the session and the
    // availability check.
    EXPECT_EQ(Open(), nullptr);
    EXPECT_EQ(DDProc_IsEnableBdcLib(), 0);
    Plat_HideExport(u"QUARTENB.DLL", c.hidden, FALSE);
  }
}

TEST_F(BdcBinding, the_library_comes_from_the_system_folder_first_then_the_driver_folder) {
  // A copy in the DLL search folder is never taken.
  const std::string planted = root() + "/planted";
  CopyLibraryTo(planted);
  SetDllDirectoryW(W(planted).c_str());
  const std::string empty = root() + "/empty";
  std::filesystem::create_directories(empty);
  // Neither the system folder nor the given one has a copy yet, so success here could only come
  // from some other place, such as the planted folder.
  EXPECT_EQ(Bdc_OpenSession("192.0.2.7", nullptr, nullptr, W(empty).c_str(), BDC_LIBRARY_FILE),
            nullptr);
  EXPECT_EQ(Bdc_IsLibraryComplete(W(empty).c_str(), BDC_LIBRARY_FILE), 0);

  // The copies are the same file, so only the path of the loaded module shows which one was taken.
  auto loadedFrom = [](BdcSession* session) {
    WCHAR path[MAX_PATH] = {};
    GetModuleFileNameW(session->Functions->Library, path, MAX_PATH);
    return U8(path);
  };
  BdcSession* session = Open();
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(loadedFrom(session), driverDir() + "/QUARTENB.DLL");
  Bdc_CloseSession(session);

  // This has to come after the first session: with a copy in the system folder the driver folder
  // would not have been reached. Now both have one, and the system folder must win.
  CopyLibraryTo(SystemDir());
  session = Open();
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(loadedFrom(session), SystemDir() + "/QUARTENB.DLL");
  Bdc_CloseSession(session);
  // The search folder belongs to the whole process, so it is reset for the tests that follow.
  SetDllDirectoryW(nullptr);
}

TEST_F(BdcBinding, the_check_needs_the_system_socket_libraries) {
  EXPECT_EQ(DDProc_IsEnableBdcLib(), 1);
  EXPECT_EQ(ExtraLoads(), 0) << "the check unloads the library";
  // Each library is hidden alone, so each one is needed by itself for the check to succeed.
  // Opening a session has no such condition and must still work.
  for (const char16_t* socketLibrary : {u"WSOCK32.DLL", u"WS2_32.DLL", u"KERNEL32.DLL"}) {
    SCOPED_TRACE(U8(socketLibrary));
    Plat_HideModule(socketLibrary, TRUE);
    EXPECT_EQ(DDProc_IsEnableBdcLib(), 0);
    BdcSession* session = Open();
    EXPECT_NE(session, nullptr) << "sessions still open";
    Bdc_CloseSession(session);
    Plat_HideModule(socketLibrary, FALSE);
  }
}

TEST_F(BdcBinding, a_session_gives_every_entry_its_descriptor_and_status_word) {
  // The number goes into the communication answer and is looked for again at offset 72 of the
  // descriptor that the device name entry receives.
  AnswerPreconditions(quarten_test::kSupportedModel, 0x00C0FFEE);
  Answer("BdcGetDevNameEx2").Status = 77;
  const std::string longAddress(80, 'a');
  BdcSession* session = Open(longAddress.c_str(), "a-community-longer-than-its-field");
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(ExtraLoads(), 1);
  // The order matters: the communication answer supplies a value of the descriptor, so it must be
  // fetched before the device name for that call to carry it.
  EXPECT_EQ(Bdc_FetchLibVersion(session), 1);
  EXPECT_EQ(Bdc_FetchCommInfo(session), 1);
  EXPECT_EQ(Bdc_FetchDeviceName(session), 1);
  EXPECT_EQ(session->LastStatus, 77u) << "the status the last entry left";

  const auto comm = CallsOf("BdcGetDevCommInfoEx");
  ASSERT_EQ(comm.size(), 1u);
  // Of the 80 characters 63 are left. The address starts at offset 8 and the next value at 72, so
  // the field has 64 bytes, the last one for the terminator. The community is cut to 31 characters
  // in the same way.
  EXPECT_EQ(comm[0].Address, std::string(63, 'a'));
  EXPECT_EQ(comm[0].Community, std::string("a-community-longer-than-its-fie"));
  const auto name = CallsOf("BdcGetDevNameEx2");
  ASSERT_EQ(name.size(), 1u);
  EXPECT_EQ(name[0].KindOrVersion, 2u);
  const BdcConnection& c = name[0].Connection;
  const auto* bytes = reinterpret_cast<const BYTE*>(&c);
  // The descriptor is read by byte offset and not by member, so that the layout the library relies
  // on is tested too. Copying the bytes avoids any demand on alignment.
  auto dword = [&](size_t at) {
    DWORD v;
    std::memcpy(&v, bytes + at, 4);
    return v;
  };
  EXPECT_EQ(dword(0), 1u);
  EXPECT_EQ(dword(4), 1u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes + 8)), std::string(63, 'a'));
  EXPECT_EQ(dword(72), 0x00C0FFEEu) << "taken from the communication answer";
  EXPECT_EQ(bytes[76], 0);
  EXPECT_EQ(bytes[332], 0) << "no user";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes + 396)),
            "a-community-longer-than-its-fie");
  // The status word is set to 1 before each call, so an entry does not see what an earlier one
  // left there.
  for (const FakeBdcCall& call : device().Calls) EXPECT_EQ(call.StatusIn, 1u) << call.Entry;

  EXPECT_EQ(Bdc_CloseSession(session), 1);
  EXPECT_EQ(ExtraLoads(), 0) << "nothing stays loaded between requests";
  EXPECT_EQ(Bdc_CloseSession(nullptr), 0);
}

TEST_F(BdcBinding, preconditions_fail_on_the_results_their_entries_refuse) {
  struct Case {
    const char* entry;
    int result;
    int (*fetch)(BdcSession*);
    int expected;
  };
  // The entries do not agree on what a failure is: a result of 1 is accepted for the library
  // version but refused for the communication information and the device name, and 2 is accepted
  // for the communication information.
  const Case cases[] = {
      {"BdcGetLibVersion", 1, Bdc_FetchLibVersion, 1},
      {"BdcGetLibVersion", -1, Bdc_FetchLibVersion, 0},
      {"BdcGetDevCommInfoEx", 1, Bdc_FetchCommInfo, 0},
      {"BdcGetDevCommInfoEx", 2, Bdc_FetchCommInfo, 1},
      {"BdcGetDevNameEx2", 1, Bdc_FetchDeviceName, 0},
      {"BdcGetDevNameEx2", -5, Bdc_FetchDeviceName, 0},
  };
  AnswerPreconditions();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.entry) + " " + std::to_string(c.result));
    Answer(c.entry).Result = c.result;
    // A new session for each case keeps anything an earlier fetch stored from affecting the
    // result.
    BdcSession* session = Open();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(c.fetch(session), c.expected);
    Bdc_CloseSession(session);
    // Set back so that the next case has only its own entry failing.
    Answer(c.entry).Result = 0;
  }
}

// Keeps one session open for the whole test, so here ExtraLoads() is 1 at rest and not 0.
class BdcLists : public BdcBinding {
 protected:
  void SetUp() override {
    BdcBinding::SetUp();
    session_ = Open();
    ASSERT_NE(session_, nullptr);
  }
  void TearDown() override {
    // The session goes first, while the library and the module state it was opened with are still
    // in place. If opening failed, the pointer is null, which closing accepts.
    Bdc_CloseSession(session_);
    BdcBinding::TearDown();
  }
  BdcSession* session_ = nullptr;
};

TEST_F(BdcLists, a_count_of_zero_or_a_failed_count_asks_no_records) {
  for (int result : {0, -1}) {
    device().Calls.clear();
    AnswerList("BdcGetDevOptionInfo2", std::vector<BdcOptionRecord>{}).Result = result;
    // The failed call still reports three records, so the fetch must go by the result and not
    // trust the count.
    Answer("BdcGetDevOptionInfo2").ReportedCount = result < 0 ? 3 : 0;
    EXPECT_EQ(Bdc_FetchOptions(session_), 0);
    const auto calls = CallsOf("BdcGetDevOptionInfo2");
    // One call without a record buffer is the count alone; the filling call must not follow.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FALSE(calls[0].WithRecords);
    EXPECT_EQ(session_->Options.Block, nullptr);
    EXPECT_EQ(session_->Options.Count, 0u);
  }
}

TEST_F(BdcLists, the_filling_call_decides_by_its_entry) {
  struct Case {
    const char* entry;
    int (*fetch)(BdcSession*);
    BdcList BdcSession::*list;
    int fillResult;
    int expected;
  };
  // The count succeeds in each case and only the filling call's result varies. The options accept
  // 0 and 2 but refuse 1 and -1, whereas colour and paper profiles refuse 2 as well.
  const Case cases[] = {
      {"BdcGetDevOptionInfo2", Bdc_FetchOptions, &BdcSession::Options, 0, 1},
      {"BdcGetDevOptionInfo2", Bdc_FetchOptions, &BdcSession::Options, 2, 1},
      {"BdcGetDevOptionInfo2", Bdc_FetchOptions, &BdcSession::Options, 1, 0},
      {"BdcGetDevOptionInfo2", Bdc_FetchOptions, &BdcSession::Options, -1, 0},
      {"BdcGetDevCMProfileInfo2", Bdc_FetchColorProfiles, &BdcSession::ColorProfiles, 2, 0},
      {"BdcGetDevCMProfileInfo2", Bdc_FetchColorProfiles, &BdcSession::ColorProfiles, 0, 1},
      {"BdcGetDevPaperProfileInfo2", Bdc_FetchPaperProfiles, &BdcSession::PaperProfiles, 2, 0},
      {"BdcGetDevToneCurveInfo2", Bdc_FetchToneCurves, &BdcSession::ToneCurves, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.entry) + " " + std::to_string(c.fillResult));
    FakeBdcAnswer& answer = Answer(c.entry);
    answer.Records.assign(2, std::vector<BYTE>(8, 0x41));
    answer.FillResult = c.fillResult;
    BdcList& list = session_->*c.list;
    // A successful fetch leaves its block in the session, so it is freed and the list cleared;
    // otherwise the checks below could pass on what an earlier case had stored.
    if (list.Block) GlobalFree(list.Block);  // what the case before kept
    list = {};
    EXPECT_EQ(c.fetch(session_), c.expected);
    // A refused filling call must leave neither a count nor a block, although memory had to be
    // there for the call.
    EXPECT_EQ(list.Count, c.expected ? 2u : 0u);
    EXPECT_EQ(list.Block != nullptr, c.expected == 1);
  }
}

TEST_F(BdcLists, kept_lists_stop_at_their_caps_and_at_what_was_allocated) {
  // Here reported is the count the device claims, with -1 leaving it at the real number of
  // records; roomAsked is what the filling call is offered, and kept is what stays in the session.
  struct Case {
    const char* entry;
    int (*fetch)(BdcSession*);
    BdcList BdcSession::*list;
    size_t records;
    long reported;
    DWORD roomAsked;
    DWORD kept;
  };
  // Two limits apply at different points. With 600 paper profiles there is room for 600, but only
  // 500 are kept. A finisher count of 1000000 is cut before the allocation, and the three records
  // that really arrive are kept. Where the count says 2 but 9 exist, the room for 2 decides.
  const Case cases[] = {
      {"BdcGetDevPaperProfileInfo2", Bdc_FetchPaperProfiles, &BdcSession::PaperProfiles, 600, -1,
       600, 500},
      {"BdcGetDevToneCurveInfo2", Bdc_FetchToneCurves, &BdcSession::ToneCurves, 70, -1, 70, 50},
      {"BdcGetDevColorConfigInfo2", Bdc_FetchColorConfigs, &BdcSession::ColorConfigs, 12, -1, 12,
       8},
      {"BdcGetDevFinisherInfo2", Bdc_FetchFinishers, &BdcSession::Finishers, 3, 1000000,
       BDC_MAX_LIST_RECORDS, 3},
      {"BdcGetDevMemoryCapacity2", Bdc_FetchMemory, &BdcSession::Memory, 9, 2, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    device().Calls.clear();
    FakeBdcAnswer& answer = Answer(c.entry);
    answer.Records.assign(c.records, std::vector<BYTE>{1, 2, 3, 4});
    answer.ReportedCount = c.reported;
    EXPECT_EQ(c.fetch(session_), 1);
    const auto calls = CallsOf(c.entry);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_TRUE(calls[1].WithRecords);
    EXPECT_EQ(calls[1].CountIn, c.roomAsked);
    EXPECT_EQ((session_->*c.list).Count, c.kept);
  }
  // A filling call that claims more records than it was given room for
  // keeps only the room.
  FakeBdcAnswer& answer = Answer("BdcGetDevOptionInfo2");
  answer.Records.assign(3, std::vector<BYTE>{1});
  // The count that comes back from the filling call is not trusted either: 1000 claimed with room
  // for 3 must leave 3, or later readers would run past the block.
  answer.ClaimedCount = 1000;
  EXPECT_EQ(Bdc_FetchOptions(session_), 1);
  EXPECT_EQ(session_->Options.Count, 3u);
  EXPECT_EQ(GlobalSize(session_->Options.Block), 3 * sizeof(BdcOptionRecord));
}

TEST_F(BdcLists, input_tray_records_follow_the_models_paper_profile_switch) {
  BdcInputTrayRecordV3 tray = {};
  tray.Tray.TrayCode = 1;
  AnswerList("BdcGetDevInputTrayInfoEx2", std::vector<BdcInputTrayRecordV3>{tray});
  for (int paperProfiles : {0, 1}) {
    device().Calls.clear();
    config().MediaPaperProfile = paperProfiles;
    EXPECT_EQ(Bdc_FetchInputTrays(session_), 1);
    // The switch decides the record version: 0 asks for version 2 and 1 for version 3, in both the
    // count and the filling call.
    const DWORD version = paperProfiles ? 3 : 2;
    for (const FakeBdcCall& call : CallsOf("BdcGetDevInputTrayInfoEx2"))
      EXPECT_EQ(call.KindOrVersion, version);
    // The version is stored beside the block because the two record layouts differ, and a reader
    // needs it to step through the block. With a single record the block is exactly one record
    // long.
    EXPECT_EQ(session_->InputTrayVersion, version);
    EXPECT_EQ(GlobalSize(session_->InputTrays.Block),
              paperProfiles ? sizeof(BdcInputTrayRecordV3) : sizeof(BdcInputTrayRecordV2));
  }
}

TEST_F(BdcLists, memory_running_out_fails_the_fetch_or_the_open) {
  Answer("BdcGetDevOptionInfo2").Records.assign(2, std::vector<BYTE>(4, 0));
  // The first argument is the number of allocations that still succeed, the second how many fail
  // after them. Here the very next one fails, and the fetch after it works again.
  Plat_SetGlobalAllocFault(0, 1);
  EXPECT_EQ(Bdc_FetchOptions(session_), 0);
  EXPECT_EQ(session_->Options.Count, 0u);
  EXPECT_EQ(Bdc_FetchOptions(session_), 1) << "the session stays usable";
  // Opening needs more than one allocation; failing the first and then the second checks that what
  // was set up before the failure is undone.
  for (DWORD after : {0u, 1u}) {
    Plat_SetGlobalAllocFault(after, 1);
    EXPECT_EQ(Open(), nullptr);
    // Removes any failure not yet used up, so that it cannot hit a later allocation.
    Plat_SetGlobalAllocFault(0, 0);
    EXPECT_EQ(ExtraLoads(), 1) << "only this test's session holds the library";
  }
}

}  // namespace
