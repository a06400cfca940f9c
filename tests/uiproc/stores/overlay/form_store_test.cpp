// The form file header reader, the form file store (registered files and
// the shared folder's files, in the registry or the NT 4.0 INI file), the
// remembered folder of the form file dialog and the host form list, and
// what a failed save leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "common/crypt/library_cipher.h"
#include "tests/uiproc/stores/overlay/form_fixture.h"
#include "tools/snmpd_agent/snmpd_agent.h"
#include "uiproc/framework/device_lib_binding.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/stores/overlay/form_file_header.h"
#include "uiproc/stores/overlay/form_store.h"

namespace form_store_test {

using namespace form_test;
using quarten_test::U8;
using quarten_test::W;

// Writes form files and stored values, opens the lists from them, changes and saves them, and then
// compares what the registry or the INI file holds with what was expected. The form file list and
// the host form list share the value names Form1, Form2 and so on with FormCount, so a test works
// with one kind at a time. For form files, SharedFormCount tells how many of the leading values
// belong to the shared folder; those are skipped on opening and come back through a scan. The
// failure tests repeat one save with the fault placed a little later each time, until the save
// gets through. Faults and the Windows version are process-wide settings that the fixture's
// TearDown resets.
constexpr char16_t kShared[] = u"C:\\Shared";
constexpr char16_t kFolder[] = u"C:\\Forms";

// Takes a node rather than a store, so one helper serves both lists; a null node gives an empty
// vector.
std::vector<std::u16string> Paths(const Tab_FormFileNode* node) {
  std::vector<std::u16string> out;
  for (; node; node = node->pNext) out.push_back(node->pszPath);
  return out;
}

// The links of a list agree in both directions.
void ExpectLinked(const Tab_FormFileNode* first, const Tab_FormFileNode* last) {
  const Tab_FormFileNode* previous = nullptr;
  for (const Tab_FormFileNode* n = first; n; n = n->pNext) {
    EXPECT_EQ(n->pPrev, previous);
    previous = n;
  }
  // Catches a removal at the tail that leaves the last pointer behind. For an empty list both ends
  // have to be null.
  EXPECT_EQ(previous, last);
}

class FormStoreTest : public FormTest {
 protected:
  // The caller owns the result and closes it. Opening also creates the printer's key in registry
  // mode, so checks that the key is missing must come before.
  Tab_FormStore* Open() { return Tab_FormStore_Open(kMaker, kPrinter, kDriver); }
};

// ---- the header reader ----

TEST_F(FormStoreTest, the_header_reader_takes_whole_headers_of_both_versions_only) {
  struct Case {
    const char* what;
    std::vector<BYTE> bytes;
    int expected;
  };
  // A version 1 header has 96 bytes and a version 2 header 224, and the version field decides
  // which size is required. So 96 bytes suffice for version 1 but not for version 2, although the
  // first part of the header is complete in both.
  const std::vector<Case> cases = {
      {"version 1 with a body", FormBytes(1), 1},
      {"version 1, the header alone", FormBytes(1, "Letterhead", u"", 96), 1},
      {"version 2", FormBytes(2, "", u"Briefkopf"), 1},
      {"version 2, the header alone", FormBytes(2, "x", u"", 224), 1},
      {"other magic", FormBytes(2, "x", u"", 0, "ZFO2"), 0},
      {"version 3", FormBytes(3), 0},
      {"version 0", FormBytes(0), 0},
      {"version 1 cut at 95 bytes", FormBytes(1, "x", u"", 95), 0},
      {"version 2 cut at 223 bytes", FormBytes(2, "x", u"", 223), 0},
      {"version 2 cut at 96 bytes", FormBytes(2, "x", u"", 96), 0},
      {"empty file", {}, 0},
  };
  const std::u16string path = In(kFolder, u"case.ZFO");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The file is created anew for each case, so a short case has no bytes left over from a longer
    // one before it.
    WriteFile(path, c.bytes);
    BYTE header[FORM_HEADER_SIZE_V2];
    // The filler makes the later zero check meaningful: zeros past byte 96 can only be there
    // because the reader wrote them.
    std::memset(header, 0x5A, sizeof header);
    ASSERT_EQ(Tab_ReadFormFileHeader(path.c_str(), header), c.expected);
    // After a failure the buffer's content is not part of what is tested.
    if (!c.expected) continue;
    const auto* h = reinterpret_cast<const Form_FileHeader*>(header);
    EXPECT_EQ(std::memcmp(header, c.bytes.data(), FORM_HEADER_SIZE_V1), 0);
    if (h->wVersion == 1) {
      // Past a version 1 header lies the body, never a name.
      EXPECT_TRUE(std::all_of(header + 96, header + 224, [](BYTE b) { return b == 0; }));
    } else {
      EXPECT_EQ(std::memcmp(header, c.bytes.data(), FORM_HEADER_SIZE_V2), 0);
    }
  }
  BYTE header[FORM_HEADER_SIZE_V2];
  EXPECT_EQ(Tab_ReadFormFileHeader(In(kFolder, u"missing.ZFO").c_str(), header), 0);
  EXPECT_EQ(Tab_ReadFormFileHeader(nullptr, header), 0);
  EXPECT_EQ(Tab_ReadFormFileHeader(path.c_str(), nullptr), 0);
  EXPECT_EQ(Tab_ReadFormFileHeader(kFolder, header), 0) << "a folder is no form file";
}

TEST_F(FormStoreTest, the_form_name_is_the_ansi_one_else_the_wide_one) {
  struct Case {
    std::vector<BYTE> bytes;
    std::u16string expected;
  };
  // The ANSI name field starts at byte 16 and holds 64 bytes. Filling it completely leaves no
  // terminator, so reading on to the next NUL would run into the fields behind it.
  std::vector<BYTE> full = FormBytes(2, "", u"");
  // A name field without its NUL ends at the field's end.
  std::memset(full.data() + 16, 'N', 64);
  for (const Case& c : std::vector<Case>{{FormBytes(1, "Invoice"), u"Invoice"},
                                         {FormBytes(2, "Invoice", u"Rechnung"), u"Invoice"},
                                         {FormBytes(2, "", u"Rechnung"), u"Rechnung"},
                                         {FormBytes(1, ""), u""},
                                         {full, std::u16string(64, u'N')}}) {
    Form_FileHeader h{};
    // A version 1 file from the fixture is 96 header bytes and 128 body bytes, so the copy puts
    // body filler where version 2 keeps the wide name. The empty version 1 name must still come
    // out empty, which shows that the version is looked at before the wide field.
    std::memcpy(&h, c.bytes.data(), std::min<size_t>(c.bytes.size(), sizeof h));
    WCHAR name[FORM_NAME_CHARS + 8];
    Tab_GetFormFileHeaderName(&h, name, FORM_NAME_CHARS + 8);
    EXPECT_EQ(std::u16string(name), c.expected);
    // Room for 4 means three characters and the NUL: "Invoice" becomes "Inv".
    Tab_GetFormFileHeaderName(&h, name, 4);
    EXPECT_EQ(std::u16string(name), c.expected.substr(0, 3));
  }
}

// ---- the form file store ----

TEST_F(FormStoreTest, a_printer_without_a_key_opens_with_empty_lists_and_gets_its_key) {
  ASSERT_FALSE(KeyExists());
  Tab_FormStore* store = Open();
  ASSERT_NE(store, nullptr);
  EXPECT_TRUE(KeyExists());
  EXPECT_EQ(Tab_FormStore_GetFiles(store), nullptr);
  EXPECT_EQ(Tab_FormStore_GetShared(store), nullptr);
  EXPECT_EQ(Tab_FormStore_Close(store), 1);
  EXPECT_EQ(Tab_FormStore_GetFiles(nullptr), nullptr);
  EXPECT_EQ(Tab_FormStore_GetShared(nullptr), nullptr);
  // Without a printer name there is no store at all, while a printer that merely has no stored
  // values gets an empty one.
  EXPECT_EQ(Tab_FormStore_Open(kMaker, nullptr, kDriver), nullptr);
}

// Two shared and three registered files: Form1 and Form2 are the shared
// ones; a later save with one registered file removes Form4 and Form5.
TEST_F(FormStoreTest, saving_numbers_shared_files_first_and_drops_the_old_tail) {
  const std::vector<std::u16string> registered = {In(kFolder, u"one.ZFO"), In(kFolder, u"two.ZFO"),
                                                  In(kFolder, u"three.ZFO")};
  for (const auto& p : registered) WriteForm(p);
  WriteForm(In(kShared, u"a.ZFO"));
  WriteForm(In(kShared, u"b.ZFO"), 1);

  Tab_FormStore* store = Open();
  ASSERT_NE(store, nullptr);
  for (const auto& p : registered) ASSERT_NE(Tab_FormStore_AddFile(store, p.c_str()), nullptr);
  // The scan returns the number of files it took. It changes the list in memory; the stored values
  // change at the save.
  EXPECT_EQ(Tab_FormStore_ScanSharedFolder(store, kShared), 2);
  ExpectLinked(store->pFirst, store->pLast);
  ExpectLinked(store->pSharedFirst, store->pSharedLast);
  for (const Tab_FormFileNode* n = store->pSharedFirst; n; n = n->pNext) EXPECT_EQ(n->bShared, 1u);
  for (const Tab_FormFileNode* n = store->pFirst; n; n = n->pNext) EXPECT_EQ(n->bShared, 0u);
  ASSERT_EQ(Tab_FormStore_Save(store), 1);

  Values v = Stored();
  EXPECT_EQ(DwordOf(v[u"FormCount"]), 5u);
  EXPECT_EQ(DwordOf(v[u"SharedFormCount"]), 2u);
  // Compared as a set because the order in which a folder lists its files is not fixed. The check
  // that follows ties Form1 to whatever order the list got.
  EXPECT_EQ((std::set<std::u16string>{TextOf(v[u"Form1"]), TextOf(v[u"Form2"])}),
            (std::set<std::u16string>{In(kShared, u"a.ZFO"), In(kShared, u"b.ZFO")}));
  EXPECT_EQ(TextOf(v[u"Form1"]), Paths(store->pSharedFirst)[0]) << "in the shared list's order";
  EXPECT_EQ(TextOf(v[u"Form3"]), registered[0]);
  EXPECT_EQ(TextOf(v[u"Form4"]), registered[1]);
  EXPECT_EQ(TextOf(v[u"Form5"]), registered[2]);
  EXPECT_EQ(v[u"Form3"].type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(v[u"FormCount"].type, static_cast<DWORD>(REG_DWORD));

  // Taking away the first and the last file leaves two.ZFO. With two shared files in front it
  // moves from Form4 to Form3, and the total falls from 5 to 3.
  ASSERT_EQ(Tab_FormStore_RemoveFile(store, store->pFirst), 1);
  ASSERT_EQ(Tab_FormStore_RemoveFile(store, store->pLast), 1);
  ExpectLinked(store->pFirst, store->pLast);
  // The result counts the shared entries, not the total, but the call rewrites the whole list: the
  // registered file is renumbered and the old tail disappears as well.
  EXPECT_EQ(Tab_FormStore_SaveShared(store), 2) << "the shared entries written";
  v = Stored();
  EXPECT_EQ(DwordOf(v[u"FormCount"]), 3u);
  EXPECT_EQ(TextOf(v[u"Form3"]), registered[1]);
  EXPECT_EQ(v.count(u"Form4"), 0u);
  EXPECT_EQ(v.count(u"Form5"), 0u);
  Tab_FormStore_Close(store);

  // Opened again: the registered file; the shared ones come from the scan.
  store = Open();
  // SharedFormCount is 2, so opening skips Form1 and Form2 and takes Form3 alone.
  EXPECT_EQ(Paths(store->pFirst), std::vector<std::u16string>{registered[1]});
  EXPECT_EQ(store->pSharedFirst, nullptr);
  Tab_FormStore_Close(store);
}

// Which stored values are the shared folder's is told by their position,
// not by their path: a registered network path survives the next save.
TEST_F(FormStoreTest, stored_values_are_shared_by_position) {
  const std::u16string a = In(kFolder, u"a.ZFO"), b = In(kFolder, u"b.ZFO");
  WriteForm(a);
  WriteForm(b);
  struct Case {
    DWORD shared;
    std::vector<std::u16string> expected;
  };
  // Both paths lie in the user's own folder, so a decision by path would keep them in each case.
  // By position, a shared count of 1 skips a and leaves b, and a count of 2, or 7 with just two
  // values stored, leaves nothing.
  for (const Case& c : std::vector<Case>{{0, {a, b}}, {1, {b}}, {2, {}}, {7, {}}}) {
    SCOPED_TRACE(c.shared);
    Register({a, b}, c.shared);
    Tab_FormStore* store = Open();
    EXPECT_EQ(Paths(store->pFirst), c.expected);
    Tab_FormStore_Close(store);
  }
}

TEST_F(FormStoreTest, values_that_do_not_name_a_readable_form_are_dropped_on_the_next_save) {
  const std::u16string good = In(kFolder, u"good.ZFO");
  WriteForm(good);
  WriteFile(In(kFolder, u"bad.ZFO"), FormBytes(2, "x", u"", 0, "JUNK"));
  // The usable value stands fourth on purpose: wrong magic, an empty text and a missing file come
  // before it, and none of them may end the reading.
  Register({In(kFolder, u"bad.ZFO"), u"", In(kFolder, u"gone.ZFO"), good});
  // Has to follow Register, which writes a count of 4 itself. The fifth value is then a number
  // where a text is expected.
  SetDword(u"FormCount", 5);  // a count past the values
  HKEY key = UserKey();
  const DWORD number = 7;
  RegSetValueExW(key, u"Form5", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4);
  RegCloseKey(key);
  Tab_FormStore* store = Open();
  EXPECT_EQ(Paths(store->pFirst), std::vector<std::u16string>{good});
  ASSERT_EQ(Tab_FormStore_Save(store), 1);
  Tab_FormStore_Close(store);
  const Values v = Stored();
  EXPECT_EQ(DwordOf(v.at(u"FormCount")), 1u);
  // The good path moves from Form4 to Form1, since a save numbers what was loaded and not where it
  // was found.
  EXPECT_EQ(TextOf(v.at(u"Form1")), good);
  for (const char16_t* gone : {u"Form2", u"Form3", u"Form4", u"Form5"})
    EXPECT_EQ(v.count(gone), 0u);
}

// A count far beyond the values it counts is not walked to its end.
TEST_F(FormStoreTest, a_huge_stored_count_reads_the_values_there_are) {
  const std::u16string a = In(kFolder, u"a.ZFO");
  WriteForm(a);
  Register({a});
  // Trying each index up to this count would mean some four billion registry reads, so the reader
  // needs another reason to stop. The save then puts the true count of 1 in its place.
  SetDword(u"FormCount", 0xFFFFFFFF);
  Tab_FormStore* store = Open();
  EXPECT_EQ(Paths(store->pFirst), std::vector<std::u16string>{a});
  EXPECT_EQ(Tab_FormStore_Save(store), 1);
  Tab_FormStore_Close(store);
  EXPECT_EQ(DwordOf(Stored()[u"FormCount"]), 1u);
}

TEST_F(FormStoreTest, the_shared_scan_takes_only_new_readable_form_files_of_the_folder) {
  WriteForm(In(kShared, u"A.ZFO"));
  WriteForm(In(kShared, u"b.zfo"));  // the pattern ignores case
  WriteFile(In(kShared, u"bad.ZFO"), FormBytes(9));
  WriteForm(In(kShared, u"note.txt"));
  // Writing the inner file creates a folder called sub.ZFO, which fits the search pattern but is
  // no file.
  WriteForm(In(kShared, u"sub.ZFO\\inner.ZFO"));  // a folder named like a form
  WriteForm(In(kFolder, u"elsewhere.ZFO"));
  Tab_FormStore* store = Open();
  // The user registered A already; the scan spells the folder otherwise.
  ASSERT_NE(Tab_FormStore_AddFile(store, In(kShared, u"A.ZFO").c_str()), nullptr);
  // A.ZFO is already registered as "C:\Shared\A.ZFO" and must be recognised under "c:\Shared" too,
  // so this comparison ignores case. That leaves b.zfo as the single new file.
  EXPECT_EQ(Tab_FormStore_ScanSharedFolder(store, u"c:\\Shared"), 1);
  EXPECT_EQ(Paths(store->pSharedFirst), std::vector<std::u16string>{u"c:\\Shared\\b.zfo"});
  // A second scan starts again; a folder with a trailing backslash is the same.
  EXPECT_EQ(Tab_FormStore_ScanSharedFolder(store, u"C:\\Shared\\"), 1);
  // Paths are built from the folder as it was passed in, so the drive letter now has the new
  // spelling, and the trailing backslash must not be doubled.
  EXPECT_EQ(Paths(store->pSharedFirst), std::vector<std::u16string>{In(kShared, u"b.zfo")});
  // No folder: nothing scanned, nothing changed.
  EXPECT_EQ(Tab_FormStore_ScanSharedFolder(store, u""), 0);
  // Both of these scans return 0, but they leave different lists: an empty folder name keeps the
  // earlier result, a folder that cannot be found clears it. The return value alone doesn't tell
  // them apart.
  EXPECT_NE(store->pSharedFirst, nullptr);
  EXPECT_EQ(Tab_FormStore_ScanSharedFolder(store, u"C:\\NoSuchFolder"), 0);
  EXPECT_EQ(store->pSharedFirst, nullptr);
  Tab_FormStore_Close(store);
}

// A name the folder lists is a name inside the folder: one that would
// lead out of it (a backslash in a file name of the host's file system)
// is not taken.
TEST_F(FormStoreTest, the_shared_scan_stays_inside_its_folder) {
  WriteForm(In(kShared, u"inside.ZFO"));
  // This target must exist and be a readable form. Otherwise the odd names below would be turned
  // down for pointing at nothing, and the test would pass without checking the folder's boundary.
  WriteForm(u"C:\\outside.ZFO");
  // The files are made through the host's file system, where a backslash is an ordinary character
  // in a name. The Windows calls would take it as a separator.
  const std::string folder = root() + "/drive_c/Shared/";
  for (const char* name : {"..\\outside.ZFO", "x\\..\\..\\outside.ZFO"}) {
    // The 240 bytes are a version 2 header of 224 and the fixture's 16 body bytes. The temporary
    // stream closes at the end of the statement, so the file is complete before the scan.
    std::ofstream(folder + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(FormBytes(2).data()), 240);
  }
  Tab_FormStore* store = Open();
  EXPECT_EQ(Tab_FormStore_ScanSharedFolder(store, kShared), 1);
  EXPECT_EQ(Paths(store->pSharedFirst), std::vector<std::u16string>{In(kShared, u"inside.ZFO")});
  Tab_FormStore_Close(store);
}

TEST_F(FormStoreTest, only_readable_form_files_are_added_and_removal_checks_its_node) {
  const std::u16string a = In(kFolder, u"a.ZFO");
  WriteForm(a, 1, "Memo");
  Tab_FormStore* store = Open();
  EXPECT_EQ(Tab_FormStore_AddFile(store, In(kFolder, u"missing.ZFO").c_str()), nullptr);
  EXPECT_EQ(Tab_FormStore_AddFile(store, nullptr), nullptr);
  EXPECT_EQ(Tab_FormStore_AddFile(nullptr, a.c_str()), nullptr);
  // Adding reads the header once and keeps it in the node, so name and version are at hand without
  // opening the file again.
  Tab_FormFileNode* node = Tab_FormStore_AddFile(store, a.c_str());
  ASSERT_NE(node, nullptr);
  EXPECT_STREQ(node->Header.szName, "Memo");
  EXPECT_EQ(node->Header.wVersion, 1);
  // Here the path pointer leads into the node's own buffer. A plain byte copy of such a node would
  // still point at the original.
  EXPECT_EQ(node->pszPath, node->szPath);
  EXPECT_EQ(Tab_FormStore_RemoveFile(store, nullptr), 0);
  EXPECT_EQ(Tab_FormStore_RemoveFile(nullptr, node), 0);
  // A memory failure adds nothing and leaves the list as it was.
  Plat_SetGlobalAllocFault(0, 1);
  EXPECT_EQ(Tab_FormStore_AddFile(store, a.c_str()), nullptr);
  Plat_SetGlobalAllocFault(0, 0);
  EXPECT_EQ(Paths(store->pFirst), std::vector<std::u16string>{a});
  EXPECT_EQ(Tab_FormStore_RemoveFile(store, node), 1);
  // Removing the sole node has to clear both ends; a last pointer left behind would name a node
  // that is no longer in the list.
  EXPECT_EQ(store->pFirst, nullptr);
  EXPECT_EQ(store->pLast, nullptr);
  Tab_FormStore_Close(store);
  // The fault is still set when the test ends; the fixture's TearDown clears it.
  Plat_SetGlobalAllocFault(0, 1);
  EXPECT_EQ(Open(), nullptr);
}

// A failure at any write of a save leaves the stored list as it was, and
// the save reports it.
TEST_F(FormStoreTest, a_failure_injected_mid_save_leaves_the_previous_store_whole) {
  std::vector<std::u16string> old;
  for (const char16_t* n : {u"o1.ZFO", u"o2.ZFO", u"o3.ZFO", u"o4.ZFO"}) {
    old.push_back(In(kFolder, n));
    WriteForm(old.back());
  }
  WriteForm(In(kShared, u"s1.ZFO"));
  WriteForm(In(kShared, u"s2.ZFO"));
  // Each turn lets one more write succeed before the failure, so a save is interrupted at each of
  // its writes in turn. The first turn whose save succeeds ends the loop, and the limit of 40
  // stops a save that never does.
  for (DWORD step = 0;; ++step) {
    SCOPED_TRACE("failing change " + std::to_string(step));
    ASSERT_LT(step, 40u);
    // Stores the starting list again, because the second save at the end of a turn may leave
    // anything behind. With a shared count of 1, opening yields o2, o3 and o4.
    Register(old, 1);
    const Values before = Stored();
    Tab_FormStore* store = Open();
    ASSERT_NE(store, nullptr);
    Tab_FormStore_RemoveFile(store, store->pFirst);
    Tab_FormStore_ScanSharedFolder(store, kShared);
    // Set after opening, removing and scanning, so the count starts at the first write of the save
    // itself.
    Plat_SetValueWriteFault(step, 1);
    const int saved = Tab_FormStore_Save(store);
    // Cleared before anything else happens, so the fault cannot reach later calls.
    Plat_SetValueWriteFault(0, 0);
    if (saved) {
      EXPECT_NE(Stored(), before);
      Tab_FormStore_Close(store);
      // The new list is two shared files, o3 and o4, which makes four paths and two counts, or six
      // values. Steps 0 to 5 must each have hit one of them. Form3 and Form4 hold the same text as
      // before, so they are expected to be written even when unchanged.
      EXPECT_GT(step, 5u) << "the save wrote fewer values than the list holds";
      break;
    }
    // One write failed and the following ones work again, so the save could put back what it had
    // already changed.
    EXPECT_EQ(Stored(), before);

    // Every change from here on fails, putting back too: the save reports
    // it.
    Plat_SetValueWriteFault(step, 1000);
    // With 1000 failures in a row the old values cannot be put back either. What they look like
    // then is not checked, just that the save doesn't claim success.
    EXPECT_EQ(Tab_FormStore_Save(store), 0);
    Plat_SetValueWriteFault(0, 0);
    Tab_FormStore_Close(store);
  }
}

// ---- Windows NT 4.0: the INI file ----

TEST_F(FormStoreTest, on_nt4_the_store_lives_in_the_ini_file_of_the_windows_folder) {
  // Has to come before the store is opened, because the open store carries its mode with it.
  UseNt4();
  const std::u16string a = In(kFolder, u"a.ZFO"), b = In(kFolder, u"b.ZFO");
  WriteForm(a);
  WriteForm(b);
  WriteForm(In(kShared, u"s.ZFO"));
  // Leaves an old fourth entry that no longer names a file. The new list has three files, so Form4
  // must be deleted and not just left outside the count.
  WritePrivateProfileStringW(kPrinter, u"Form4", u"C:\\old.ZFO", IniFile().c_str());
  WritePrivateProfileStringW(kPrinter, u"FormCount", u"4", IniFile().c_str());
  WritePrivateProfileStringW(u"Other Printer", u"FormCount", u"9", IniFile().c_str());

  Tab_FormStore* store = Open();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->bIniMode, 1u);
  EXPECT_EQ(std::u16string(store->szIniPath), IniFile());
  Tab_FormStore_AddFile(store, a.c_str());
  Tab_FormStore_AddFile(store, b.c_str());
  Tab_FormStore_ScanSharedFolder(store, kShared);
  ASSERT_EQ(Tab_FormStore_Save(store), 1);
  Tab_FormStore_Close(store);

  EXPECT_EQ(Ini(u"Form1"), In(kShared, u"s.ZFO"));
  EXPECT_EQ(Ini(u"Form2"), a);
  EXPECT_EQ(Ini(u"Form3"), b);
  EXPECT_EQ(Ini(u"Form4"), u"<none>");
  EXPECT_EQ(Ini(u"FormCount"), u"3");
  EXPECT_EQ(Ini(u"SharedFormCount"), u"1");
  EXPECT_EQ(Ini(u"FormCount", u"Other Printer"), u"9") << "other sections stay";
  EXPECT_FALSE(KeyExists()) << "nothing goes to the registry";

  store = Open();
  // The stored shared count of 1 works here as in the registry: Form1 is skipped, a and b are
  // loaded.
  EXPECT_EQ(Paths(store->pFirst), (std::vector<std::u16string>{a, b}));
  Tab_FormStore_Close(store);
}

TEST_F(FormStoreTest, on_nt4_a_save_that_cannot_be_written_leaves_the_ini_file_as_it_was) {
  UseNt4();
  std::vector<std::u16string> paths;
  for (const char16_t* n : {u"a.ZFO", u"b.ZFO", u"c.ZFO"}) {
    paths.push_back(In(kFolder, n));
    WriteForm(paths.back());
  }
  for (size_t i = 0; i < paths.size(); ++i)
    WritePrivateProfileStringW(kPrinter, (u"Form" + W(std::to_string(i + 1))).c_str(),
                               paths[i].c_str(), IniFile().c_str());
  // No SharedFormCount is written, and the reader takes that as none shared, so all three files
  // load as registered ones.
  WritePrivateProfileStringW(kPrinter, u"FormCount", u"3", IniFile().c_str());
  const std::string before = IniBytes();
  bool saved = false;
  // The disk gets 7 bytes more room on each turn, which cuts the save at many different points of
  // the file. A failed turn leaves the INI file untouched, so the next one starts from the same
  // three entries without writing them again.
  for (DWORD bytes = 0; !saved; bytes += 7) {
    SCOPED_TRACE("the disk fills after " + std::to_string(bytes) + " bytes");
    ASSERT_LT(bytes, 4000u);
    Tab_FormStore* store = Open();
    Tab_FormStore_RemoveFile(store, store->pFirst);
    Plat_SetFileWriteFault(bytes);
    saved = Tab_FormStore_Save(store) == 1;
    // Lifted before the file is read and compared, and before the next turn opens the store.
    Plat_SetFileWriteFault(PLAT_FILE_WRITE_NORMAL);
    Tab_FormStore_Close(store);
    if (!saved) {
      // The comparison is on the raw bytes, so a lost line or a changed order would show as well
      // as a wrong value.
      EXPECT_EQ(IniBytes(), before);
    }
  }
  EXPECT_EQ(Ini(u"FormCount"), u"2");
  EXPECT_EQ(Ini(u"Form1"), paths[1]);
  // No copy is left beside the file.
  WIN32_FIND_DATAW found{};
  // The pattern finds a work copy named after the INI file, whatever follows ".new". Neither the
  // failed saves nor the final one may leave such a copy.
  HANDLE find = FindFirstFileW((IniFile() + u".new*").c_str(), &found);
  EXPECT_EQ(find, INVALID_HANDLE_VALUE);
  if (find != INVALID_HANDLE_VALUE) FindClose(find);
}

// ---- the remembered folder ----

TEST_F(FormStoreTest, the_remembered_folder_defaults_to_the_windows_drive_root) {
  WCHAR windows[MAX_PATH] = {};
  GetWindowsDirectoryW(windows, MAX_PATH);
  // The first three characters are the drive root: "C:\WINDOWS" gives "C:\".
  const std::u16string root = std::u16string(windows).substr(0, 3);
  // The registry pass must run first, since the NT 4.0 setting stays on afterwards. The second
  // pass expects the default again, which shows that the folder just stored in the registry is not
  // used there.
  for (bool nt4 : {false, true}) {
    SCOPED_TRACE(nt4 ? "NT 4.0" : "registry");
    if (nt4) UseNt4();
    WCHAR folder[TAB_FORM_FOLDER_CHARS];
    Tab_ReadFormInitialDir(kMaker, kPrinter, kDriver, folder, TAB_FORM_FOLDER_CHARS);
    EXPECT_EQ(std::u16string(folder), root);
    if (!nt4) {
      EXPECT_FALSE(KeyExists()) << "reading creates nothing";
    }
    ASSERT_TRUE(Tab_WriteFormInitialDir(kMaker, kPrinter, kDriver, u"D:\\Forms\\Mine"));
    Tab_ReadFormInitialDir(kMaker, kPrinter, kDriver, folder, TAB_FORM_FOLDER_CHARS);
    EXPECT_EQ(std::u16string(folder), u"D:\\Forms\\Mine");
    // Cut to the room; the INI file is read with one character less.
    Tab_ReadFormInitialDir(kMaker, kPrinter, kDriver, folder, 5);
    // Room for 5 gives four characters and the NUL from the registry, "D:\F", but three from the
    // INI file, "D:\".
    EXPECT_EQ(std::u16string(folder), nt4 ? u"D:\\" : u"D:\\F");
  }
  // Both places hold the folder at the end, because each pass wrote to its own store.
  EXPECT_EQ(Ini(u"FormInitialDir"), u"D:\\Forms\\Mine");
  EXPECT_EQ(TextOf(Stored()[u"FormInitialDir"]), u"D:\\Forms\\Mine");
}

// ---- the host form list ----

struct Entry {
  std::string name, comment;
  int32_t location;
  // The two marks are independent. The first says the user keeps the form and decides whether a
  // save writes it; the second says the printer reported it and is not stored.
  DWORD registered, onDevice;
  bool operator==(const Entry&) const = default;
};
// Lets a failed comparison print the fields of each entry; without it the test library would show
// raw bytes.
std::ostream& operator<<(std::ostream& out, const Entry& e) {
  return out << e.name << "|" << e.comment << "|" << e.location << "|" << e.registered << "|"
             << e.onDevice;
}
// Checks the backward links while it copies the entries, so each comparison of contents also
// covers the list's structure. The list must not be null, because its last pointer is read at the
// end.
std::vector<Entry> Entries(const Tab_HostFormList* list) {
  std::vector<Entry> out;
  const Tab_HostFormEntry* previous = nullptr;
  for (const Tab_HostFormEntry* e = Tab_HostFormList_GetFirst(list); e; e = e->pNext) {
    EXPECT_EQ(e->pPrev, previous);
    previous = e;
    out.push_back({e->szName, e->szComment, e->nLocation, e->bRegistered, e->bOnDevice});
  }
  EXPECT_EQ(previous, list->pLast);
  return out;
}

class HostFormTest : public FormTest {
 protected:
  Tab_HostFormList* Open() { return Tab_HostFormList_Open(kMaker, kPrinter, kDriver); }
  // Writes no SharedFormCount, as host forms have no shared part. Values beyond the new count
  // would stay, so it suits a key that is still empty.
  void Store(const std::vector<std::u16string>& values) {
    for (size_t i = 0; i < values.size(); ++i)
      SetText((u"Form" + W(std::to_string(i + 1))).c_str(), values[i]);
    SetDword(u"FormCount", static_cast<DWORD>(values.size()));
  }
};

// "name,comment,location": a location that begins with a letter keeps the
// one before; a comma in a comment stays in the comment.
TEST_F(HostFormTest, stored_values_read_as_name_comment_and_location) {
  // Seven values give six entries: "logo,again,2" equals Logo apart from case and has the same
  // location, so it is dropped and the first comment stays.
  Store({u"Logo,Company logo,2", u"Seal,Red seal,Top", u"Memo,Notes, rev 3,5", u"logo,again,2",
         u"Plain", u"Bare,only comment", u"Neg,,-4"});
  Tab_HostFormList* list = Open();
  ASSERT_NE(list, nullptr);
  // Seal's location "Top" begins with a letter and takes over the 2 from Logo. Plain has no
  // location at all and gets 0, not the 5 of the entry before it. The single comma in Bare starts
  // a comment, so its location is 0 as well.
  const std::vector<Entry> expected = {
      {"Logo", "Company logo", 2, 1, 0}, {"Seal", "Red seal", 2, 1, 0},
      {"Memo", "Notes, rev 3", 5, 1, 0}, {"Plain", "", 0, 1, 0},
      {"Bare", "only comment", 0, 1, 0}, {"Neg", "", -4, 1, 0}};
  EXPECT_EQ(Entries(list), expected);
  Tab_HostFormList_Close(list);
}

TEST_F(HostFormTest, saving_writes_name_comment_location_and_reads_back_the_same) {
  Store({u"Logo,Company logo,2", u"Memo,Notes, rev 3,5", u"Old,entry,1", u"Older,entry,1"});
  Tab_HostFormList* list = Open();
  ASSERT_NE(list, nullptr);
  // The printer's own form, not kept by the user, is not stored.
  Tab_HostFormEntry* device = Tab_HostFormList_Add(list, "Device", 3);
  ASSERT_NE(device, nullptr);
  device->bOnDevice = 1;
  // Device is now last, so the entry before it is Older; once that is gone, the same expression
  // names Old.
  Tab_HostFormList_Remove(list, list->pLast->pPrev);  // Older
  Tab_HostFormList_Remove(list, list->pLast->pPrev);  // Old
  ASSERT_EQ(Tab_HostFormList_Save(list), 1);
  Tab_HostFormList_Close(list);
  Values v = Stored();
  EXPECT_EQ(DwordOf(v[u"FormCount"]), 2u);
  EXPECT_EQ(TextOf(v[u"Form1"]), u"Logo,Company logo,2");
  // The comment's own comma needs no escaping: reading splits at the first and the last comma, and
  // the location behind the last one is a number.
  EXPECT_EQ(TextOf(v[u"Form2"]), u"Memo,Notes, rev 3,5");
  EXPECT_EQ(v.count(u"Form3"), 0u);
  EXPECT_EQ(v.count(u"Form4"), 0u);
  list = Open();
  EXPECT_EQ(Entries(list), (std::vector<Entry>{{"Logo", "Company logo", 2, 1, 0},
                                               {"Memo", "Notes, rev 3", 5, 1, 0}}));
  Tab_HostFormList_Close(list);
}

TEST_F(HostFormTest, entries_are_told_by_name_without_case_and_location) {
  Tab_HostFormList* list = Open();
  ASSERT_NE(list, nullptr);
  Tab_HostFormEntry* logo = Tab_HostFormList_Add(list, "Logo", 2);
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(Tab_HostFormList_Add(list, "LOGO", 2), nullptr) << "an equal entry exists";
  EXPECT_NE(Tab_HostFormList_Add(list, "Logo", 3), nullptr) << "another location";
  EXPECT_EQ(Tab_HostFormList_Find(list, "logo", 2), logo);
  EXPECT_EQ(Tab_HostFormList_Find(list, "Logos", 2), nullptr);
  EXPECT_EQ(Tab_HostFormList_Find(list, nullptr, 2), nullptr);
  EXPECT_EQ(Tab_HostFormList_Add(nullptr, "Logo", 1), nullptr);
  EXPECT_EQ(Tab_HostFormList_Add(list, nullptr, 1), nullptr);
  // A long name keeps 40 bytes, and is found by its full text too.
  const std::string longName(70, 'L');
  Tab_HostFormEntry* cut = Tab_HostFormList_Add(list, longName.c_str(), 1);
  ASSERT_NE(cut, nullptr);
  // The name is cut to 40 bytes when stored, and a search with the full 70 still has to find it.
  // Names that differ only after the 40th byte therefore count as equal at the same location.
  EXPECT_EQ(std::string(cut->szName), longName.substr(0, 40));
  EXPECT_EQ(Tab_HostFormList_Find(list, longName.c_str(), 1), cut);
  EXPECT_EQ(Tab_HostFormList_Remove(list, nullptr), 0);
  EXPECT_EQ(Tab_HostFormList_Remove(nullptr, cut), 0);
  Plat_SetGlobalAllocFault(0, 1);
  EXPECT_EQ(Tab_HostFormList_Add(list, "Memo", 1), nullptr);
  Plat_SetGlobalAllocFault(0, 0);
  // Logo at location 2, Logo at 3 and the cut name at 1; the refused and failed additions left
  // nothing in the list.
  EXPECT_EQ(Entries(list).size(), 3u);
  Tab_HostFormList_Close(list);
}

TEST_F(HostFormTest, dropping_device_only_entries_keeps_what_the_user_stored) {
  Store({u"Kept,on both,1", u"Mine,only stored,1"});
  Tab_HostFormList* list = Open();
  // Covers the four combinations of the two marks. An entry goes when it is on the device and not
  // registered, as Device is. Fresh has neither mark and stays, so a form the user has just added
  // is not lost.
  Tab_HostFormList_Find(list, "Kept", 1)->bOnDevice = 1;
  Tab_HostFormList_Add(list, "Device", 1)->bOnDevice = 1;
  Tab_HostFormList_Add(list, "Fresh", 1);  // added by the user, not yet stored
  Tab_HostFormList_DropDeviceOnly(list);
  EXPECT_EQ(Entries(list), (std::vector<Entry>{{"Kept", "on both", 1, 1, 1},
                                               {"Mine", "only stored", 1, 1, 0},
                                               {"Fresh", "", 1, 0, 0}}));
  Tab_HostFormList_DropDeviceOnly(nullptr);
  Tab_HostFormList_Close(list);
}

TEST_F(HostFormTest, a_failed_save_leaves_the_stored_list_whole) {
  // Stored once, before the loop: a failed save must leave these values alone, so each turn also
  // relies on the turn before it.
  Store({u"A,one,1", u"B,two,1", u"C,three,1"});
  for (DWORD step = 0;; ++step) {
    SCOPED_TRACE("failing change " + std::to_string(step));
    ASSERT_LT(step, 20u);
    const Values before = Stored();
    Tab_HostFormList* list = Open();
    Tab_HostFormList_Remove(list, list->pFirst);
    // The mark has to be set by hand, or the save would pass over the new entry and there would be
    // no Form3 to check.
    Tab_HostFormList_Add(list, "D", 1)->bRegistered = 1;
    Plat_SetValueWriteFault(step, 1);
    const int saved = Tab_HostFormList_Save(list);
    Plat_SetValueWriteFault(0, 0);
    Tab_HostFormList_Close(list);
    if (saved) {
      // A is gone, so B, C and D become Form1 to Form3. D has no comment, which leaves two commas
      // side by side.
      EXPECT_EQ(TextOf(Stored()[u"Form3"]), u"D,,1");
      break;
    }
    EXPECT_EQ(Stored(), before);
  }
}

TEST_F(HostFormTest, a_printer_without_an_address_or_community_adds_nothing) {
  Store({u"Logo,Company logo,2"});
  Tab_HostFormList* list = Open();
  // The test printer's port answers an address but the printer has no read
  // community: the device is not asked.
  Tab_HostFormList_MergeDevice(list, kPrinter, nullptr);
  Tab_HostFormList_MergeDevice(list, u"No Such Printer", nullptr);
  Tab_HostFormList_MergeDevice(list, nullptr, nullptr);
  EXPECT_EQ(Entries(list), (std::vector<Entry>{{"Logo", "Company logo", 2, 1, 0}}));
  Tab_HostFormList_Close(list);
}

// The shipped model-specific library asks snmpd on loopback for the
// printer's forms: a form the user keeps stays as it is and is marked
// found; a new one comes with its comment, found but not kept.
TEST_F(HostFormTest, the_printers_forms_come_from_snmpd_through_the_shipped_library) {
  ASSERT_TRUE(quarten_test::SnmpdAgent::Installed());
// Builds the object identifier from a column and a row number. In the data below, column 3 is the
// form's name, column 4 its comment, and column 2 a number by which some forms are left out.
#define OVERLAY(column, index) ".1.3.6.1.4.1.59377.1.1.1.1.6.12.1.1." #column ".1." #index
  quarten_test::SnmpdAgent agent(root(), "forms-read",
                                 {
                                     {OVERLAY(3, 1), "octet_str", "\"FORM1\""},
                                     {OVERLAY(2, 1), "integer", "2"},
                                     {OVERLAY(4, 1), "octet_str", "\"Letterhead\""},
                                     {OVERLAY(3, 2), "octet_str", "\"FORM2\""},
                                     {OVERLAY(2, 2), "integer", "1"},
                                     {OVERLAY(4, 2), "octet_str", "\"Invoice\""},
                                     {OVERLAY(3, 3), "octet_str", "\"FORM3\""},
                                     {OVERLAY(2, 3), "integer", "2"},
                                     {OVERLAY(4, 3), "octet_str", "\"Memo, short\""},
                                 });
#undef OVERLAY
  ASSERT_TRUE(agent.Ready()) << agent.Log();
  // Requests to the usual SNMP port go to the port this agent listens on, so the library runs as
  // shipped. Must be in place before the merge.
  Plat_RedirectUdpPort(161, agent.Port());
  constexpr char16_t kLab[] = u"Lab MFP";
  HANDLE lab = quarten_test::OpenTestPrinter(
      {.name = kLab, .port = u"IP_127.0.0.1", .address = u"127.0.0.1"});
  ASSERT_NE(lab, nullptr);
  BYTE community[81] = "forms-read";
  // Encrypts in place and returns the length to store. The printer's community must match the one
  // the agent was started with, or the agent won't answer.
  const DWORD length = Crypt_EncryptSecret(lab, community, sizeof community);
  ASSERT_EQ(SetPrinterDataW(lab, u"SNMPReadCommunityName", REG_BINARY, community, length),
            static_cast<DWORD>(ERROR_SUCCESS));
  HMODULE shipped = LoadLibraryW(quarten_test::DriverPath("QUARTEND.DLL").c_str());
  ASSERT_NE(shipped, nullptr);
  // Comes before the location lookup and the merge, since both work on what the bound library
  // provides.
  Cfg_BindDeviceLib(shipped);

  // Where the device keeps its forms, in the model's location list.
  int32_t location = -1;
  Ui_LookupKeywordValue("OvlForm_HDD", &location);
  Tab_HostFormList* list = Tab_HostFormList_Open(kMaker, kLab, kDriver);
  ASSERT_NE(list, nullptr);
  // Spelled in lower case to show that "FORM1" from the printer meets the same entry. The location
  // must agree too, as name and location together identify a form.
  Tab_HostFormEntry* kept = Tab_HostFormList_Add(list, "form1", location);
  kept->bRegistered = 1;
  lstrcpynA(kept->szComment, "My comment", TAB_HOST_FORM_COMMENT_BYTES);
  Tab_HostFormList_MergeDevice(list, kLab, nullptr);
  // The kept entry retains its spelling and comment and just gains the device mark; "Letterhead"
  // is not taken over. FORM2, with 1 in column 2, does not appear, while the two forms with 2 do.
  EXPECT_EQ(Entries(list), (std::vector<Entry>{{"form1", "My comment", location, 1, 1},
                                               {"FORM3", "Memo, short", location, 0, 1}}));
  // What the user keeps is stored; the printer's own form is not.
  ASSERT_EQ(Tab_HostFormList_Save(list), 1);
  Tab_HostFormList_Close(list);
  list = Tab_HostFormList_Open(kMaker, kLab, kDriver);
  // The device mark reads 0 again after reopening, because it describes the last merge and is not
  // part of the stored value.
  EXPECT_EQ(Entries(list), (std::vector<Entry>{{"form1", "My comment", location, 1, 0}}));
  Tab_HostFormList_Close(list);

  // Unbinding goes before FreeLibrary, so that nothing still refers to code that has been
  // unloaded.
  Cfg_UnbindDeviceLib();
  FreeLibrary(shipped);
  Plat_RedirectUdpPort(161, 0);
  ClosePrinter(lab);
}

TEST(HostFormValue, splits_at_the_first_and_the_last_comma) {
  struct Case {
    const char16_t* value;
    const char16_t *name, *comment, *location;
  };
  // A single comma is both the first and the last one; it then starts the comment, and the
  // location stays empty. In "a,b,c,d,7" the cuts fall after "a" and before "7", so the comment is
  // "b,c,d".
  for (const Case& c : std::vector<Case>{{u"a,b,c", u"a", u"b", u"c"},
                                         {u"a,b", u"a", u"b", u""},
                                         {u"a", u"a", u"", u""},
                                         {u"", u"", u"", u""},
                                         {u",,", u"", u"", u""},
                                         {u"a,b,c,d,7", u"a", u"b,c,d", u"7"}}) {
    // The function is given no sizes, so each of the three buffers must have the full 260
    // characters.
    WCHAR name[260], comment[260], location[260];
    Tab_SplitHostFormValue(c.value, name, comment, location);
    EXPECT_EQ(std::u16string(name), c.name) << U8(c.value);
    EXPECT_EQ(std::u16string(comment), c.comment) << U8(c.value);
    EXPECT_EQ(std::u16string(location), c.location) << U8(c.value);
  }
  const std::u16string longValue = std::u16string(300, u'n') + u",c,1";
  WCHAR name[260], comment[260], location[260];
  Tab_SplitHostFormValue(longValue.c_str(), name, comment, location);
  // 300 characters are cut to 259 and the NUL, which fills the buffer exactly.
  EXPECT_EQ(std::u16string(name), std::u16string(259, u'n'));
}

}  // namespace form_store_test
