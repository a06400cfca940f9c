// Secrets in the clear never reach a freed block: the wiping buffer's own
// promise, and the numeric check of a PIN field on OK. This program gives
// every block back through its own operator delete, which, while a case
// watches, looks into each block before it is freed. Only blocks the
// driver's code gives back count: the copies the platform's own controls
// make of their text are theirs.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "common/crypt/wiped_buffer.h"
#include "platform/win_user.h"
#include "tests/support/state_root.h"
#include "uiproc/framework/edit_rules.h"
#include "uiproc/framework/edit_units.h"

namespace secret_wipe_test {

// What the watch looks for and what it saw; nothing here allocates.
struct Watch {
  bool on = false;
  const void* pattern = nullptr;
  size_t patternBytes = 0;
  int blocksWithPattern = 0;
  const void* block = nullptr;  // one block to look at closely
  bool blockFreed = false;
  bool blockAllZero = false;
};
Watch g_watch;

// Whether code at address lies in this program (where the driver's code
// under test is linked), not in a shared library such as the platform's.
bool InThisProgram(const void* address) {
  Dl_info mine{}, theirs{};
  return dladdr(reinterpret_cast<const void*>(&InThisProgram), &mine) && dladdr(address, &theirs) &&
         mine.dli_fbase == theirs.dli_fbase;
}

void Look(const void* p, size_t n, const void* caller) {
  if (!g_watch.on || !p) return;
  if (g_watch.pattern && g_watch.patternBytes && n >= g_watch.patternBytes &&
      memmem(p, n, g_watch.pattern, g_watch.patternBytes) && InThisProgram(caller))
    ++g_watch.blocksWithPattern;
  if (p == g_watch.block) {
    g_watch.blockFreed = true;
    const auto* bytes = static_cast<const unsigned char*>(p);
    g_watch.blockAllZero = true;
    for (size_t i = 0; i < n; ++i) g_watch.blockAllZero = g_watch.blockAllZero && bytes[i] == 0;
  }
}

}  // namespace secret_wipe_test

void* operator new(std::size_t n) {
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  return ::operator new(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  return std::malloc(n ? n : 1);
}
// Every form of delete looks at the block with the address of the code
// that gave it back.
#define SECRET_WIPE_LOOK(p)                                                               \
  do {                                                                                    \
    if (p) secret_wipe_test::Look(p, malloc_usable_size(p), __builtin_return_address(0)); \
    std::free(p);                                                                         \
  } while (0)
void operator delete(void* p) noexcept {
  SECRET_WIPE_LOOK(p);
}
void operator delete[](void* p) noexcept {
  SECRET_WIPE_LOOK(p);
}
void operator delete(void* p, std::size_t) noexcept {
  SECRET_WIPE_LOOK(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  SECRET_WIPE_LOOK(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  SECRET_WIPE_LOOK(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  SECRET_WIPE_LOOK(p);
}

namespace secret_wipe_test {

// A PIN long enough that any string copy of it lives on the heap.
constexpr char16_t kPin[] = u"31415926535897932384";
constexpr size_t kPinChars = std::char_traits<char16_t>::length(kPin);

class SecretWipeTest : public quarten_test::StateRootTest {
 protected:
  void SetUp() override {
    StateRootTest::SetUp();
    g_watch = Watch{};
    g_watch.pattern = kPin;
    g_watch.patternBytes = kPinChars * sizeof(char16_t);
  }
  void TearDown() override {
    g_watch = Watch{};
    StateRootTest::TearDown();
  }
  static void StartWatching() { g_watch.on = true; }
  static void StopWatching() { g_watch.on = false; }
};

// The buffer's own promise: the block it gives back is all zero, while a
// plain string of the same text leaves the text in its freed block (the
// watch sees what it is meant to see).
TEST_F(SecretWipeTest, a_wiped_buffer_gives_back_a_zeroed_block) {
  StartWatching();
  {
    std::u16string plain(kPin);
    ASSERT_NE(plain.data(), nullptr);
  }
  StopWatching();
  EXPECT_EQ(g_watch.blocksWithPattern, 1) << "the watch sees a plain string's freed text";

  g_watch.blocksWithPattern = 0;
  {
    Crypt_WipedBuffer<char16_t> secret(kPin, kPinChars, kPinChars + 1);
    EXPECT_EQ(std::u16string(secret.data()), kPin);
    g_watch.block = secret.data();
    StartWatching();
  }
  StopWatching();
  EXPECT_TRUE(g_watch.blockFreed);
  EXPECT_TRUE(g_watch.blockAllZero) << "the buffer's block was given back wiped";
  EXPECT_EQ(g_watch.blocksWithPattern, 0);

  // A moved buffer hands its block on; only the last holder gives it back.
  g_watch = Watch{};
  g_watch.pattern = kPin;
  g_watch.patternBytes = kPinChars * sizeof(char16_t);
  StartWatching();
  {
    Crypt_WipedBuffer<char16_t> first(kPin, kPinChars, kPinChars + 1);
    Crypt_WipedBuffer<char16_t> second(std::move(first));
    g_watch.block = second.data();
    EXPECT_EQ(std::memcmp(second.data(), kPin, sizeof kPin), 0);
  }
  StopWatching();
  EXPECT_TRUE(g_watch.blockFreed);
  EXPECT_TRUE(g_watch.blockAllZero);
  EXPECT_EQ(g_watch.blocksWithPattern, 0);
}

// The numeric check on OK of a field that holds the secure-print PIN reads
// and copies the field's text; no freed block keeps the PIN.
TEST_F(SecretWipeTest, the_numeric_check_of_a_pin_field_leaves_no_pin_in_freed_memory) {
  HWND dialog = CreateWindowExW(0, u"Static", u"PIN", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                                nullptr, nullptr, nullptr);
  ASSERT_NE(dialog, nullptr);
  constexpr int kPinField = 2027;
  HWND edit =
      CreateWindowExW(0, u"Edit", kPin, WS_CHILD | WS_VISIBLE, 0, 0, 200, 20, dialog,
                      reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kPinField)), nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  // A PIN rule as a model gives it: digits filtered while typing, held to
  // its bounds on OK.
  UiKit_EditFieldDesc rule{};
  rule.TextKind = UI_TEXT_KIND_NONE;
  rule.MinValue = UI_NO_BOUND;
  rule.MaxValue = UI_NO_BOUND;
  rule.Numeric.Mode = UI_CHECK_FILTER;

  StartWatching();
  UiKit_ClampNumericEdit(dialog, &rule, kPinField, FALSE, 0, 0);
  StopWatching();
  EXPECT_EQ(g_watch.blocksWithPattern, 0) << "a freed block still held the PIN";

  WCHAR text[64] = {};
  GetDlgItemTextW(dialog, kPinField, text, 64);
  EXPECT_EQ(std::u16string(text), kPin) << "a PIN inside its bounds stays as typed";
  DestroyWindow(dialog);
}

}  // namespace secret_wipe_test
