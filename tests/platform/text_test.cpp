/*
 * Checks the wide string helpers, the formatter, MulDiv and the code page conversions, mostly by
 * running small tables of inputs against expected results. The conversion tests go both ways: a
 * first call without a buffer measures, a second fills, and the result has to match the original
 * bytes or text. Failures are judged by the returned count together with GetLastError. The active
 * code page and the last error outlive a call, so tests that depend on them set them first, and
 * the one that changes the code page puts 1252 back at its end.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/plat_control.h"
#include "platform/win_base.h"

namespace {

TEST(WideText, copy_with_limit_always_terminates) {
  WCHAR buffer[6];
  // The limit counts the terminator, so 6 leaves room for five characters and "printer" is cut to
  // "print".
  lstrcpynW(buffer, u"printer", 6);
  EXPECT_EQ(std::u16string(buffer), u"print");
  // A null source still has to empty the buffer, which holds "print" from the call before.
  lstrcpynW(buffer, nullptr, 6);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(lstrlenW(nullptr), 0);
}

TEST(WideText, compare_ignores_ascii_case_only) {
  EXPECT_EQ(lstrcmpiW(u"Letter", u"LETTER"), 0);
  EXPECT_LT(lstrcmpiW(u"A4", u"a5"), 0);
  // The two letters differ in case alone, but lie outside ASCII, so they must stay unequal.
  EXPECT_NE(lstrcmpiW(u"\u00e9", u"\u00c9"), 0);
  // Six characters cover "Staple" in both, so the differing ends are not compared.
  EXPECT_EQ(_wcsnicmp(u"StapleLeft", u"STAPLERIGHT", 6), 0);
  EXPECT_EQ(lstrcmpiA("FeatureSetting", "featuresetting"), 0);
}

TEST(WideText, to_integer_stops_at_the_first_non_digit) {
  struct Case {
    const char16_t* text;
    int value;
  } cases[] = {{u"42", 42}, {u"  -7x", -7}, {u"+13", 13},
               {u"x5", 0},  {u"", 0},       {u"99999999999", INT32_MAX}};
  // The last case exceeds 2147483647 and has to stop at that limit rather than wrap round.
  for (const Case& c : cases) EXPECT_EQ(_wtoi(c.text), c.value);
}

TEST(WideText, formatting_follows_the_wide_rules) {
  struct Case {
    std::u16string expected;
    std::u16string got;
  };
  WCHAR out[64];
  // Returns a copy because each call overwrites the shared buffer, while the table below keeps all
  // the results at once.
  auto f = [&out](auto... args) {
    Plat_FormatW(out, 64, args...);
    return std::u16string(out);
  };
  Case cases[] = {
      {u"1-5", f(u"%d-%d", 1, 5)},
      {u"WaterMark07", f(u"WaterMark%02d", 7)},
      {u"kp00ab12.tmp", f(u"kp%06x.tmp", 0xab12)},
      {u"[  -3][-3  ][-003]", f(u"[%4d][%-4d][%04d]", -3, -3, -3)},
      {u"Software\\Maker\\Drv", f(u"Software\\%s\\%s", u"Maker", u"Drv")},
      {u"8-bit ab", f(u"8-bit %hs", "ab")},
      {u"4294967295 FFFFFFFF", f(u"%u %X", 0xFFFFFFFFu, 0xFFFFFFFFu)},
      {u"abc|", f(u"%.3s|", u"abcdef")},
      {u"100%", f(u"100%%")},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);

  WCHAR small[5];
  // The result counts the characters stored, without the terminator: 4 of the 6 digits fit in five
  // places.
  EXPECT_EQ(Plat_FormatW(small, 5, u"%d", 123456), 4);
  EXPECT_EQ(std::u16string(small), u"1234");
}

TEST(WideText, muldiv_rounds_half_away_from_zero) {
  EXPECT_EQ(MulDiv(3, 1, 2), 2);
  EXPECT_EQ(MulDiv(-3, 1, 2), -2);
  // 10 * 254 / 600 is 4.23, which rounds to 4, while 3 * 1 / 2 is 1.5 and moves away from zero to
  // 2.
  EXPECT_EQ(MulDiv(10, 254, 600), 4);
  EXPECT_EQ(MulDiv(1, 1, 0), -1);
  EXPECT_EQ(MulDiv(0x7FFFFFFF, 2, 1), -1);
}

TEST(CodePages, convert_932_1252_and_utf8) {
  struct Case {
    UINT codePage;
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {932, "\x82\xa0\x8a\xbf", u"\u3042\u6f22"},
      {932, "ABC", u"ABC"},
      {1252, "\x80 caf\xe9", u"\u20ac caf\u00e9"},
      {CP_UTF8, "\xe2\x82\xac", u"\u20ac"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codePage);
    int n = MultiByteToWideChar(c.codePage, 0, c.bytes.data(), static_cast<int>(c.bytes.size()),
                                nullptr, 0);
    // Fatal on a mismatch, because n sizes the buffer used next.
    ASSERT_EQ(n, static_cast<int>(c.text.size()));
    std::u16string wide(static_cast<size_t>(n), u'\0');
    MultiByteToWideChar(c.codePage, 0, c.bytes.data(), static_cast<int>(c.bytes.size()),
                        wide.data(), n);
    EXPECT_EQ(wide, c.text);

    int m = WideCharToMultiByte(c.codePage, 0, c.text.data(), static_cast<int>(c.text.size()),
                                nullptr, 0, nullptr, nullptr);
    std::string back(static_cast<size_t>(m), '\0');
    WideCharToMultiByte(c.codePage, 0, c.text.data(), static_cast<int>(c.text.size()), back.data(),
                        m, nullptr, nullptr);
    EXPECT_EQ(back, c.bytes);
  }
}

TEST(CodePages, terminator_short_buffer_and_bad_bytes) {
  WCHAR out[8];
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, out, 8), 4);  // counts the terminator
  EXPECT_EQ(out[3], 0);
  // Cleared first, so the code read afterwards must come from the failing call, which needs 11
  // places and has 8.
  SetLastError(0);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abcdefghij", -1, out, 8), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));

  // A lead byte with nothing after it: refused when asked, replaced otherwise.
  EXPECT_EQ(MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, "A\x82", 2, out, 8), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
  EXPECT_EQ(MultiByteToWideChar(932, 0, "A\x82", 2, out, 8), 2);
  EXPECT_EQ(out[1], 0xFFFD);

  char narrow[8];
  BOOL usedDefault = FALSE;
  // U+3042 has no byte in 1252, so the default character stands in for it and the flag is raised.
  int n = WideCharToMultiByte(1252, 0, u"a\u3042b", 3, narrow, 8, nullptr, &usedDefault);
  EXPECT_EQ(std::string(narrow, static_cast<size_t>(n)), "a?b");
  EXPECT_TRUE(usedDefault);

  // A lone high surrogate is replaced alone: the character after it, and
  // the terminator of a counted-by-NUL text, are kept.
  const char16_t lone[] = {u'h', 0xD8D8, 0};
  EXPECT_EQ(WideCharToMultiByte(1252, 0, lone, -1, nullptr, 0, nullptr, nullptr), 3);
  EXPECT_EQ(WideCharToMultiByte(1252, 0, lone, -1, narrow, 8, nullptr, nullptr), 3);
  EXPECT_STREQ(narrow, "h?");
  const char16_t beforeLetter[] = {0xD8D8, u'x', 0};
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, beforeLetter, -1, narrow, 8, nullptr, nullptr), 3);
  EXPECT_STREQ(narrow, "?x");

  Plat_SetACP(932);
  EXPECT_EQ(GetACP(), 932u);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "\x82\xa0", 2, out, 8), 1);
  EXPECT_EQ(out[0], 0x3042);
  // Put back for the tests that follow, which would otherwise convert CP_ACP text as 932.
  Plat_SetACP(1252);
}

// Conversions share nothing: one that stops inside a character leaves no
// state behind for the next one of its code page, and threads converting
// at the same time each get their own answers.
TEST(CodePages, each_conversion_starts_clean_on_every_thread) {
  struct Step {
    UINT codePage;
    DWORD flags;
    std::string bytes;
    std::u16string text;  // empty: refused
  };
  const Step steps[] = {
      {932, MB_ERR_INVALID_CHARS, "A\x82", u""},
      {932, 0, "\x82\xa0", u"\u3042"},
      {CP_UTF8, MB_ERR_INVALID_CHARS, "\xe2\x82", u""},
      {CP_UTF8, 0, "\xe2\x82\xac", u"\u20ac"},
      {1252, 0, "\x80", u"\u20ac"},
      {932, 0, "\x8a\xbf", u"\u6f22"},
  };
  // Counts the failures instead of using EXPECT, so that the same check can run on one thread or
  // on several and be summed.
  auto mismatches = [&steps](int rounds) {
    int wrong = 0;
    for (int round = 0; round < rounds; ++round) {
      for (const Step& step : steps) {
        WCHAR wide[8] = {};
        int n = MultiByteToWideChar(step.codePage, step.flags, step.bytes.data(),
                                    static_cast<int>(step.bytes.size()), wide, 8);
        // A refused conversion returns 0, which makes an empty string here and so equals the
        // step's empty text.
        if (std::u16string(wide, static_cast<size_t>(n)) != step.text) ++wrong;
        if (step.text.empty()) continue;
        char narrow[8] = {};
        int m =
            WideCharToMultiByte(step.codePage, 0, step.text.data(),
                                static_cast<int>(step.text.size()), narrow, 8, nullptr, nullptr);
        if (std::string(narrow, static_cast<size_t>(m)) != step.bytes) ++wrong;
      }
    }
    return wrong;
  };
  EXPECT_EQ(mismatches(2), 0);

  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) threads.emplace_back([&] { wrong += mismatches(200); });
  // Joined before the total is read, and before the locals that the threads hold by reference go
  // away.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
