// The printer queries against snmpd answering as a printer would, and the
// scripted peer where a printer must stay silent.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ddproc/mib_requests.h"
#include "ddproc/mib_tables.h"
#include "ddproc/module_entry.h"
#include "ddproc/snmp_binding.h"
#include "ddproc/snmp_client.h"
#include "platform/win_base.h"
#include "tests/ddproc/snmp_fixture.h"
#include "tools/kpdc/kpd_writer.h"

namespace {

using Override = quarten_test::SnmpdAgent::Override;
using quarten_test::Datagram;
using quarten_test::FakeAgent;
using quarten_test::SeenRequest;

// Sends the printer queries over loopback UDP and checks their answers, the last error and how
// many requests reached the peer. A test first puts up a peer, either snmpd with overridden
// objects or a scripted FakeAgent that PointAt selects, and then calls the request under test. The
// SNMP binding and the model tables outlive a single call, so TearDown releases both, in the
// reverse order of the set-up. Tests about waiting run on a held or agent-driven clock, which lets
// them compare durations without really spending them.
class MibRequests : public quarten_test::SnmpTest {
 protected:
  void SetUp() override {
    SnmpTest::SetUp();
    // A failed assertion here skips the test body, but gtest still runs TearDown.
    ASSERT_EQ(Snmp_Bind(), 1);
  }
  void TearDown() override {
    DDProc_FreeTables();
    Snmp_Unbind();
    SnmpTest::TearDown();
  }

  // Answers of the named options.
  std::vector<std::string> Options(const std::vector<std::string>& names) {
    std::vector<MibOptionAnswerRow> rows(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
      lstrcpynA(rows[i].OptionName, names[i].c_str(), sizeof rows[i].OptionName);
      // Each answer starts as "stale", so an empty string in the result shows that the request
      // cleared the row and did not merely leave it alone.
      lstrcpynA(rows[i].Answer, "stale", sizeof rows[i].Answer);
    }
    // The request returns 1 even when options stay unanswered, so failures show in the rows and
    // not in this result. EXPECT is needed because ASSERT cannot be used in a function that
    // returns a value.
    EXPECT_EQ(MIB_OptionRequest("127.0.0.1", static_cast<int>(rows.size()), rows.data(), "public"),
              1);
    std::vector<std::string> answers;
    for (const MibOptionAnswerRow& row : rows) answers.push_back(row.Answer);
    return answers;
  }
};

TEST_F(MibRequests, access_test_asks_the_model_object) {
  ASSERT_TRUE(StartSnmpd({{".1.3.6.1.2.1.1.2.0", "object_id", ".1.3.6.1.4.1.59377.1.1"}}));
  EXPECT_EQ(MIB_IsAccessOK("127.0.0.1", "public"), 1);
  // Clearing the last error keeps a leftover value from satisfying the check below.
  SetLastError(0);
  EXPECT_EQ(MIB_IsAccessOK("", "public"), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(MIB_IsAccessOK(nullptr, "public"), 0);
  // snmpd does not answer another community.
  EXPECT_EQ(MIB_IsAccessOK("127.0.0.1", "secret"), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(4102));
}

TEST_F(MibRequests, model_test_accepts_every_model_without_asking) {
  // An empty vector means no datagram goes back, but the agent still records what it was asked; a
  // question sent by mistake would show in Requests.
  FakeAgent agent([](const SeenRequest&, size_t) { return std::vector<Datagram>{}; });
  PointAt(agent.Port());
  EXPECT_EQ(MIB_IsModelOK("127.0.0.1", "public"), 1);
  EXPECT_TRUE(agent.Requests().empty());
  EXPECT_EQ(MIB_IsModelOK(nullptr, "public"), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(MibRequests, options_take_the_first_matching_row_of_their_walk) {
  // Memory 512 becomes "512MB". Input row 2 exists, so OpInTray2 is enabled, while tray 3 has no
  // row and comes back disabled. The value 12 in the last object matches neither output tray; the
  // next test uses 11, which enables OpOutTray1.
  ASSERT_TRUE(StartSnmpd({
      {".1.3.6.1.2.1.1.2.0", "object_id", ".1.3.6.1.4.1.59377.1.1.1.1.1.11.1.1"},
      {".1.3.6.1.2.1.25.2.3.1.5.1", "integer", "512"},
      {".1.3.6.1.2.1.25.2.3.1.2.2", "object_id", ".1.3.6.1.2.1.25.2.1.4"},
      {".1.3.6.1.2.1.25.2.3.1.2.4", "object_id", ".1.3.6.1.2.1.25.2.1.5"},
      {".1.3.6.1.2.1.43.8.2.1.2.1.2", "integer", "4"},
      {".1.3.6.1.2.1.43.13.4.1.2.1.2", "octet_str", "\"duplex\""},
      {".1.3.6.1.4.1.59377.1.1.1.5.6.3.1.5.1", "integer", "12"},
  }));
  // Names and expected answers run in parallel. "opmemorycard1" is in lower case on purpose: names
  // match without regard to case, and the answer carries its own spelling.
  const std::vector<std::string> names = {
      "OpMachine",  "OpMemory",   "OpHDD",         "OpInTray2",  "OpInTray3",    "OpDuplex",
      "OpOutTray1", "OpOutTray2", "opmemorycard1", "OpFinisher", "OpStaplerUnit"};
  // Three outcomes differ here: an Ena answer, a Dis answer, and an empty one. The last two
  // options stay empty and do not turn into Dis, so a caller must handle all three.
  const std::vector<std::string> expected = {"OpMachine2",
                                             "512MB",
                                             "EnaOpHDD",
                                             "EnaOpInTray2",
                                             "DisOpInTray3",
                                             "EnaOpDuplex",
                                             "DisOpOutTray1",
                                             "DisOpOutTray2",
                                             "EnaOpMemoryCard1CNG",
                                             "",
                                             ""};
  EXPECT_EQ(Options(names), expected);
}

TEST_F(MibRequests, a_memory_size_without_its_row_answers_nothing) {
  // The size must match a row exactly: 500 is not rounded to the 512 that the test before accepts.
  // One unanswered option does not stop those after it, as OpOutTray1 shows.
  ASSERT_TRUE(StartSnmpd({{".1.3.6.1.2.1.25.2.3.1.5.1", "integer", "500"},
                          {".1.3.6.1.4.1.59377.1.1.1.5.6.3.1.5.1", "integer", "11"}}));
  EXPECT_EQ(Options({"OpMemory", "OpOutTray1", "OpMachine"}),
            (std::vector<std::string>{"", "EnaOpOutTray1", ""}));
}

TEST_F(MibRequests, a_printer_that_stays_silent_leaves_the_option_empty) {
  FakeAgent agent([](const SeenRequest&, size_t) { return std::vector<Datagram>{}; });
  PointAt(agent.Port());
  // The clock is held before the start time is taken, so the difference counts the request's own
  // waits and not real running time.
  HoldClock();
  const DWORD start = GetTickCount();
  EXPECT_EQ(Options({"OpInTray2"}), std::vector<std::string>{""});
  // Each attempt waits out what is left of its timeout, on the held clock.
  const DWORD waited = GetTickCount() - start;
  EXPECT_LE(waited, (1u + MIB_REQUEST_RETRIES) * MIB_REQUEST_TIMEOUT);
  // With the upper bound above, this places the wait beyond the timeouts of the retries alone and
  // within those of all attempts, so the final attempt must have waited as well.
  EXPECT_GT(waited, MIB_REQUEST_RETRIES * MIB_REQUEST_TIMEOUT);
  // One GET, asked once and again for each retry.
  EXPECT_EQ(agent.Requests().size(), 1u + MIB_REQUEST_RETRIES);
}

TEST_F(MibRequests, marker_supplies_in_per_cent_and_as_states) {
  // Column 8 is the capacity and column 9 the level. Consumable2 reads index 1, Consumable3 index
  // 2 and Consumable5 index 4, but Consumable11 reads index 8. For Consumable3 the level 50 of 200
  // gives 25 per cent.
  ASSERT_TRUE(StartSnmpd({
      {".1.3.6.1.2.1.43.11.1.1.8.1.1", "integer", "0"},
      {".1.3.6.1.2.1.43.11.1.1.9.1.1", "integer", "5"},
      {".1.3.6.1.2.1.43.11.1.1.8.1.2", "integer", "200"},
      {".1.3.6.1.2.1.43.11.1.1.9.1.2", "integer", "50"},
      {".1.3.6.1.2.1.43.11.1.1.8.1.4", "integer", "300"},
      {".1.3.6.1.2.1.43.11.1.1.9.1.4", "integer", "400"},
      {".1.3.6.1.2.1.43.11.1.1.8.1.8", "integer", "100"},
      {".1.3.6.1.2.1.43.11.1.1.9.1.8", "integer", "0"},
  }));
  struct Expect {
    const char* name;
    int32_t kind, value, colour;
  };
  // A colour goes with Kind 1 alone in this table; the other rows must have it set to 0. Capacity
  // 0 would make the percentage a division by zero, so a level of 5 there is answered as 100.
  const Expect expected[] = {
      {"Consumable1", 0, 0, 0},
      {"Consumable2", 1, 100, 0xFFFF00},  // capacity 0, some toner left
      {"Consumable3", 1, 25, 0xFF00FF},
      {"Consumable4", 0, 0, 0},  // the printer has no such supply
      {"Consumable5", 0, 0, 0},  // 400 of 300: not a level
      {"Consumable6", 3, 0, 0},
      {"consumable11", 2, 4, 0},  // the waste container is full
  };
  std::vector<MibMarkerStateRow> rows(std::size(expected));
  for (size_t i = 0; i < rows.size(); ++i) {
    lstrcpynA(rows[i].ItemName, expected[i].name, sizeof rows[i].ItemName);
    // 77 appears nowhere in the expected values, so a field the request forgets to write fails its
    // comparison.
    rows[i].Kind = rows[i].Value = rows[i].Colour = 77;
  }
  ASSERT_EQ(MIB_MrkSupRequest("127.0.0.1", static_cast<int>(rows.size()), rows.data(), "public"),
            1);
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(rows[i].Kind, expected[i].kind);
    EXPECT_EQ(rows[i].Value, expected[i].value);
    EXPECT_EQ(rows[i].Colour, expected[i].colour);
  }

  // A name that is no item ends the request there; the rows before it keep
  // their answers.
  MibMarkerStateRow two[2] = {{"Consumable3", 0, 0, 0}, {"Toner", 0, 0, 0}};
  EXPECT_EQ(MIB_MrkSupRequest("127.0.0.1", 2, two, "public"), 0);
  // The row started with Value 0, so 25 can only come from the request that then failed on
  // "Toner".
  EXPECT_EQ(two[0].Value, 25);
}

TEST_F(MibRequests, container_states_by_level) {
  // Consumable11 is a container that fills up.
  struct Case {
    int32_t level;
    int32_t state;
  };
  // The level of a waste container counts the space left, so 0 means full. With capacity 100,
  // level 1 gives state 3 and level 2 already gives 5. Of the negative levels, -3 counts as space
  // remaining and shares state 5, while -2 and -1 give state 0 with Kind still 2.
  const Case cases[] = {{0, 4}, {1, 3}, {2, 5}, {-3, 5}, {-2, 0}, {-1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // The level is fixed when snmpd starts, so each case starts it again with its own value.
    ASSERT_TRUE(StartSnmpd({{".1.3.6.1.2.1.43.11.1.1.8.1.8", "integer", "100"},
                            {".1.3.6.1.2.1.43.11.1.1.9.1.8", "integer", std::to_string(c.level)}}));
    MibMarkerStateRow row = {"Consumable11", 0, 0, 0};
    ASSERT_EQ(MIB_MrkSupRequest("127.0.0.1", 1, &row, "public"), 1);
    EXPECT_EQ(row.Kind, 2);
    EXPECT_EQ(row.Value, c.state);
  }
}

// Builds an object id by joining string literals: OVERLAY(3, 1) ends in ".3.1.1". The arguments
// are turned into text as written, so they must be plain digits; a variable or macro name would
// land in the id itself.
#define OVERLAY(column, index) ".1.3.6.1.4.1.59377.1.1.1.1.6.12.1.1." #column ".1." #index

TEST_F(MibRequests, overlays_of_a_kind_in_index_order) {
  ASSERT_TRUE(StartSnmpd({
      {OVERLAY(3, 1), "octet_str", "\"FORM1\""},
      {OVERLAY(2, 1), "integer", "2"},
      {OVERLAY(4, 1), "octet_str", "\"Letterhead\""},
      {OVERLAY(3, 2), "octet_str", "\"FORM2\""},
      {OVERLAY(2, 2), "integer", "1"},
      {OVERLAY(4, 2), "octet_str", "\"Invoice\""},
      {OVERLAY(3, 3), "octet_str", "\"FORM3\""},
      {OVERLAY(2, 3), "integer", "2"},
      {OVERLAY(4, 3), "octet_str", "\"Memo\""},
  }));
  // Kind 1 selects the rows whose column 2 holds 2, and kind 0 below selects those holding 1.
  // Index 2 is therefore skipped here, and FORM1 and FORM3 close up as entries 0 and 1. The caller
  // frees the list.
  MibOverlayList* list = MIB_OverlayRequest("127.0.0.1", 1, "public");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Count, 2u);
  MibOverlayEntry* e = Mib_OverlayEntries(list);
  EXPECT_STREQ(e[0].NameText, "FORM1");
  EXPECT_STREQ(e[0].SecondText, "Letterhead");
  EXPECT_STREQ(e[0].LocationName, "OvlForm_HDD");
  EXPECT_STREQ(e[1].NameText, "FORM3");
  EXPECT_STREQ(e[1].SecondText, "Memo");
  MIB_FreeOverlayInfo(list);

  list = MIB_OverlayRequest("127.0.0.1", 0, "public");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Count, 1u);
  EXPECT_STREQ(Mib_OverlayEntries(list)->NameText, "FORM2");
  MIB_FreeProfileInfo(list);  // the same function

  SetLastError(0);
  // Kind 2 is refused as a bad parameter, which differs from a valid kind without matches: that
  // gives a list with Count 0.
  EXPECT_EQ(MIB_OverlayRequest("127.0.0.1", 2, "public"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  MIB_FreeOverlayInfo(nullptr);
}

TEST_F(MibRequests, the_overlay_walk_stops_at_its_last_index_on_a_printer_that_always_answers) {
  // Every index has a name; none is of the asked kind.
  FakeAgent agent([](const SeenRequest& r, size_t) {
    // Counting from 0, element 15 of the name is the table column, after the fifteen numbers of
    // the table's prefix. The size check keeps shorter names from being read past their end.
    const bool nameColumn = r.name.size() > 15 && r.name[15] == 3;
    return std::vector<Datagram>{quarten_test::EncodeResponse(
        r.community, r.requestId, 0, 0, r.name,
        nameColumn ? quarten_test::EncodeTextValue("F") : quarten_test::EncodeIntegerValue(9))};
  });
  PointAt(agent.Port());
  MibOverlayList* list = MIB_OverlayRequest("127.0.0.1", 1, "public");
  ASSERT_NE(list, nullptr);
  // Finding nothing is a success: the list is not null, and it still has to be freed.
  EXPECT_EQ(list->Count, 0u);
  MIB_FreeOverlayInfo(list);
  // The walk ends at the most rows a model's table has: two objects an
  // index, the last index that many.
  const std::vector<SeenRequest> seen = agent.Requests();
  // Name and kind are asked for each index; the second text is not, because kind 9 never matches.
  ASSERT_EQ(seen.size(), 2u * MIB_TABLE_ROWS_MAX);
  EXPECT_EQ(seen.back().name.back(), static_cast<uint32_t>(MIB_TABLE_ROWS_MAX));
}

// A printer that answers every index of a walk, and takes a second for each
// answer (on the request's clock, which the agent moves): the walk ends
// when the request's time is spent, having asked nothing after that, and
// fails with a time-out.
std::atomic<uint64_t> g_agentNow{0};
// Reads the time the agent's handler advances. The handler runs on the agent's thread and the
// request on the test's, hence the atomic.
uint64_t AgentClock() {
  return g_agentNow.load();
}

TEST_F(MibRequests, a_walk_ends_when_its_time_is_spent) {
  g_agentNow = 0;
  Mib_SetClock(AgentClock);
  FakeAgent agent([](const SeenRequest& r, size_t) {
    // One answer costs 1000 ms, so the number of requests equals the budget in seconds.
    g_agentNow += 1000;
    // Columns 3 and 4 are texts; anything else is answered with 2, the value that kind 1 selects.
    // Each index therefore matches and the walk has no reason of its own to end early.
    const bool textColumn = r.name.size() > 15 && (r.name[15] == 3 || r.name[15] == 4);
    return std::vector<Datagram>{quarten_test::EncodeResponse(
        r.community, r.requestId, 0, 0, r.name,
        textColumn ? quarten_test::EncodeTextValue("F") : quarten_test::EncodeIntegerValue(2))};
  });
  PointAt(agent.Port());
  SetLastError(0);
  // Overlays gathered before the time ran out are not handed over as a partial list.
  EXPECT_EQ(MIB_OverlayRequest("127.0.0.1", 1, "public"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));
  // The clock is shared by later tests and must be put back. The checks above are EXPECTs, so this
  // line is reached even when one fails.
  Mib_SetClock(nullptr);
  EXPECT_EQ(agent.Requests().size(), static_cast<size_t>(MIB_REQUEST_BUDGET_MS / 1000));
}

// A silent printer is asked one object (with its retries) in a request,
// not every object the request has.
TEST_F(MibRequests, a_silent_printer_is_asked_one_object_a_request) {
  FakeAgent agent([](const SeenRequest&, size_t) { return std::vector<Datagram>{}; });
  PointAt(agent.Port());
  HoldClock();
  const std::vector<std::string> all = {"OpMachine", "OpMemory",  "OpMemoryCard1", "OpHDD",
                                        "OpInTray2", "OpInTray3", "OpInTray4",     "OpDuplex"};
  EXPECT_EQ(Options(all), std::vector<std::string>(all.size(), ""));
  // Eight options cost no more than one: the first object that stays silent ends the asking for
  // the rest.
  EXPECT_EQ(agent.Requests().size(), 1u + MIB_REQUEST_RETRIES);
  std::vector<MibMarkerStateRow> rows(4);
  for (size_t i = 0; i < rows.size(); ++i)
    lstrcpynA(rows[i].ItemName, ("Consumable" + std::to_string(i + 2)).c_str(),
              sizeof rows[i].ItemName);
  EXPECT_EQ(MIB_MrkSupRequest("127.0.0.1", static_cast<int>(rows.size()), rows.data(), "public"),
            1);
  // The count runs on from the options request. The marker request asks anew, so silence is
  // remembered within a request but not from one to the next.
  EXPECT_EQ(agent.Requests().size(), 2u * (1u + MIB_REQUEST_RETRIES));
}

// A printer whose agent port refuses (nothing listens on it) ends each
// request at the refusal: no retry, no further object, nothing waited for.
TEST_F(MibRequests, a_refusing_printer_ends_each_request_at_once) {
  PointAt(quarten_test::FreeUdpPort());
  HoldClock();
  const DWORD start = GetTickCount();
  SetLastError(0);
  EXPECT_EQ(MIB_IsAccessOK("127.0.0.1", "public"), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(SNMP_ERROR_REFUSED));
  const std::vector<std::string> all = {"OpMachine", "OpMemory", "OpInTray2", "OpDuplex"};
  // A refusal leaves the options empty while their request still returns 1; the overlay request
  // below reports the same refusal through null and the last error.
  EXPECT_EQ(Options(all), std::vector<std::string>(all.size(), ""));
  SetLastError(0);
  EXPECT_EQ(MIB_OverlayRequest("127.0.0.1", 1, "public"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(SNMP_ERROR_REFUSED));
  EXPECT_EQ(GetTickCount() - start, 0u) << "the held clock moves only when a wait runs out";
}

// One look at the agent's port: an answer, a refusal or silence; the look
// keeps the caller's last error.
TEST_F(MibRequests, a_look_at_the_agent_tells_an_answer_a_refusal_and_silence) {
  ASSERT_TRUE(StartSnmpd({{".1.3.6.1.2.1.1.2.0", "object_id", ".1.3.6.1.4.1.59377.1.1"}}));
  // This peer stays up beside snmpd; which one is asked depends on the port set in the loop.
  FakeAgent silent(quarten_test::NoAnswer);
  const unsigned short closed = quarten_test::FreeUdpPort();
  HoldClock();
  struct Case {
    const char* what;
    unsigned short port;  // 0: snmpd's
    const char* address;
    Mib_AgentReply reply;
  };
  // The case without an address uses the closed port yet expects silence, so it shows that an
  // empty address is not sent to the port at all.
  const Case cases[] = {
      {"an agent that answers", 0, "127.0.0.1", Mib_AgentReply::kAnswered},
      {"a silent printer", silent.Port(), "127.0.0.1", Mib_AgentReply::kSilent},
      {"a port nobody listens on", closed, "127.0.0.1", Mib_AgentReply::kRefused},
      {"no address", closed, "", Mib_AgentReply::kSilent},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Port 0 leaves the port as StartSnmpd set it. That case must stay first, because nothing
    // points back at snmpd after a later case has moved the port.
    if (c.port) PointAt(c.port);
    // 1234 is a marker value: it must survive the look whatever its outcome.
    SetLastError(1234);
    EXPECT_EQ(Mib_AskAgent(c.address, "public", 500), c.reply);
    EXPECT_EQ(GetLastError(), 1234u);
  }
  // Asked once, without retries (the peer reads on its own thread; the
  // held clock makes Sleep no wait).
  size_t seen = 0;
  // Polls in real time, up to 1000 looks of about a millisecond, and stops at the first request
  // seen.
  for (int look = 0; look < 1000 && seen == 0; ++look) {
    seen = silent.Requests().size();
    if (seen == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(seen, 1u);
}

#define PROFILE(column, index) ".1.3.6.1.4.1.59377.1.1.1.1.6.13.1.1." #column ".1." #index

// Describes five profiles, one per index. Column 4 becomes EnumText, 5 is the kind, 3 the name, 2
// the location and 6 the colour space. Kind 1 goes to list 0 and kind 3 to lists 1 and 2; profiles
// 4 and 5 must appear in no list.
std::vector<Override> ProfileAgent() {
  std::vector<Override> o;
  struct Row {
    const char* index;
    const char* kind;
    const char* location;
    const char* space;
  };
  const Row rows[] = {{"1", "1", "3", "6"},
                      {"2", "3", "4", "10"},
                      {"3", "4", "5", "6"},
                      {"4", "2", "9", "6"},
                      {"5", "7", "4", "6"}};
  const std::string base = ".1.3.6.1.4.1.59377.1.1.1.1.6.13.1.1.";
  for (const Row& r : rows) {
    const std::string i = std::string(".1.") + r.index;
    o.push_back({base + "4" + i, "octet_str", std::string("\"enum") + r.index + "\""});
    o.push_back({base + "5" + i, "integer", r.kind});
    o.push_back({base + "3" + i, "octet_str", std::string("\"profile") + r.index + "\""});
    o.push_back({base + "2" + i, "integer", r.location});
    o.push_back({base + "6" + i, "integer", r.space});
  }
  return o;
}

// Collects the names of one of the lists in stored order, so comparisons check order as well as
// content.
std::vector<std::string> Names(MibProfileList* list, int which) {
  std::vector<std::string> names;
  MibProfileEntry* e = Mib_ProfileEntries(list, which);
  for (uint32_t i = 0; i < list->Lists[which].Count; ++i) names.push_back(e[i].NameText);
  return names;
}

TEST_F(MibRequests, profiles_fall_into_the_lists_their_kind_names) {
  ASSERT_TRUE(StartSnmpd(ProfileAgent()));
  // Without the model's device-link switch the kind 4 profile is skipped.
  MibProfileList* list = MIB_ProfileRequest("127.0.0.1", "public");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(Names(list, 0), std::vector<std::string>{"profile1"});
  EXPECT_EQ(Names(list, 1), std::vector<std::string>{"profile2"});
  EXPECT_EQ(Names(list, 2), std::vector<std::string>{"profile2"});
  MibProfileEntry* first = Mib_ProfileEntries(list, 1);
  EXPECT_STREQ(first->EnumText, "enum2");
  // Location 4 becomes "Prof_HDD"; location 5 becomes "Prof_MemoryCard1" further down.
  EXPECT_STREQ(first->LocationName, "Prof_HDD");
  EXPECT_EQ(first->ColourSpace, 10);
  MIB_FreeProfileInfo(list);

  kpdw::SectionFile file;
  file.AddRows("FeatureSetting").AddRow("UseDeviceLinkProfile", "Enable");
  const std::string path = root() + "/QUARTEND.KPD";
  const std::vector<uint8_t> image = file.Build();
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before the tables are loaded from it.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(image.data()),
             static_cast<std::streamsize>(image.size()));
  DDProc_LoadTablesFrom(quarten_test::W(path).c_str(), nullptr);
  list = MIB_ProfileRequest("127.0.0.1", "public");
  ASSERT_NE(list, nullptr);
  // With the switch on, the kind 4 profile joins both list 0 and list 1, but not list 2. The
  // agent's answers are unchanged, so the difference comes from the model file.
  EXPECT_EQ(Names(list, 0), (std::vector<std::string>{"profile1", "profile3"}));
  EXPECT_EQ(Names(list, 1), (std::vector<std::string>{"profile2", "profile3"}));
  EXPECT_EQ(Names(list, 2), std::vector<std::string>{"profile2"});
  EXPECT_STREQ(Mib_ProfileEntries(list, 0)[1].LocationName, "Prof_MemoryCard1");
  MIB_FreeProfileInfo(list);
}

}  // namespace
