/*
 * Shows a middle-server form as a dialog, checks what the user enters and stores it as encoded
 * answers. Auth_MiddleServerEntry reads and checks the stored form, and Auth_RunMiddleServerDlg
 * builds the item list and the dialog template from it and runs the dialog. One
 * Auth_MiddleServerDlg, kept in the window's DWLP_USER slot, carries the state for all handlers. A
 * null context means print time: the answers then come from InterimUITmp into a record of the
 * run's own, while otherwise the page state's answers are edited in place and put back on cancel.
 */
#include "uiproc/devcomm/middle_server_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <type_traits>

#include "common/auth/auth_messages.h"
#include "common/crypt/cipher.h"
#include "common/device_options.h"
#include "common/disp_string_catalogue.h"
#include "common/kpd_reader.h"
#include "common/option_catalogue.h"
#include "common/page_context.h"
#include "common/ui_controls.h"
#include "platform/win_base.h"
#include "platform/win_memory.h"
#include "platform/win_user_draw.h"
#include "uiproc/devcomm/answer_cache.h"
#include "uiproc/devcomm/middle_server_template.h"
#include "uiproc/devcomm/page_fetches.h"
#include "uiproc/framework/dialog_texts_gate.h"
#include "uiproc/framework/disp_string_export.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/framework/string_pool.h"

namespace {

// Used twice: as the typing limit in characters and, in TextPasses, as the limit in bytes after
// conversion to the ANSI code page.
constexpr int kEntryChars = 64;   // text, user-name and password entries
// Enough for the longest 32-bit number with its sign, -2147483648.
constexpr int kNumberChars = 11;  // number entries
// Indexed by date field from year to minute. It sets the typing limit of each entry and the
// longest text DateFieldPasses accepts.
constexpr int kDateDigits[] = {4, 2, 2, 2, 2};
constexpr int kMessageChars = UI_POOL_SLOT_CHARS;
// The longest text a control hands over: a note of 400 bytes.
constexpr int kControlChars = 400;
// One UTF-16 unit takes at most three bytes in UTF-8, and a surrogate pair takes four for its two
// units, so 400 units need at most 1200 bytes and the terminator.
constexpr size_t kUtf8Bytes = 3 * kControlChars + 1;

// A text of a control held only as long as needed: wiped when it goes.
struct EntryText {
  WCHAR wide[kControlChars + 1] = {};
  CHAR bytes[kUtf8Bytes + 4] = {};
  int length = 0;  // of wide
  EntryText() = default;
  // Copying is ruled out so that the destructor wipes the one place where the typed text is held.
  EntryText(const EntryText&) = delete;
  EntryText& operator=(const EntryText&) = delete;
  ~EntryText() {
    Crypt_Wipe(wide, sizeof wide);
    Crypt_Wipe(bytes, sizeof bytes);
  }
  void Read(HWND dialog, int id) {
    // Wiped before each read, so a shorter text does not leave the tail of a longer one behind it.
    Crypt_Wipe(wide, sizeof wide);
    length = GetDlgItemTextW(dialog, id, wide, static_cast<int>(std::size(wide)));
    if (length < 0) length = 0;
  }
  // The text in a code page into bytes; false when it does not convert.
  bool Convert(UINT codePage) {
    Crypt_Wipe(bytes, sizeof bytes);
    // An empty entry counts as converted. WideCharToMultiByte treats a source length of 0 as an
    // error, so it must not be called for one.
    if (length == 0) return true;
    // With an explicit length the function writes no terminator, so one byte is held back here and
    // the zero is added below.
    const int n = WideCharToMultiByte(codePage, 0, wide, length, bytes,
                                      static_cast<int>(sizeof bytes - 1), nullptr, nullptr);
    if (n <= 0) {
      // A conversion that fails partway may have written some of the text, so the buffer is wiped
      // again.
      Crypt_Wipe(bytes, sizeof bytes);
      return false;
    }
    bytes[n] = 0;
    return true;
  }
};

// Null until OnInit has stored the pointer. Messages can arrive before that, so OnCommand and
// Close test the result.
Auth_MiddleServerDlg* DlgOf(HWND dialog) {
  return reinterpret_cast<Auth_MiddleServerDlg*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

// Folds visibility and input mode into one state: 2 hides the item, 4 shows it disabled, other
// values leave it open for input. A visibility of 2 wins, so a required item (mode 3) that is not
// visible is hidden.
int ItemState(const MiddleServerFormItem& item) {
  return item.nVisibility == 2 ? 2 : item.nInputMode;
}

bool PublicUser(HWND dialog) {
  return IsDlgButtonChecked(dialog, MS_ID_PUBLIC_USER) == BST_CHECKED;
}

std::u16string Message(int slot) {
  // One character longer than the size passed on and zero-filled, so the text is terminated even
  // when it fills the slot.
  WCHAR text[kMessageChars + 1] = {};
  Ui_GetMessageText(slot, text, kMessageChars);
  return text;
}

std::u16string Utf8ToWide(const CHAR* text, size_t width) {
  // The form's fields may lack a terminator, so the width bounds the search for one and a
  // terminated copy goes to the conversion. Text that is empty, does not convert or needs more
  // than 512 units gives an empty string.
  std::string bytes(text, strnlen(text, width));
  WCHAR wide[512] = {};
  if (bytes.empty() || MultiByteToWideChar(CP_UTF8, 0, bytes.c_str(), -1, wide,
                                           static_cast<int>(std::size(wide))) <= 0)
    return u"";
  wide[std::size(wide) - 1] = 0;
  return wide;
}

std::u16string LabelOf(const Auth_ItemNode& node) {
  return Utf8ToWide(node.pItem->szLabel, sizeof node.pItem->szLabel);
}

// ---- the display strings ----
const Cfg_DispStringRow* Rows(int occurrence) {
  // Several tables share this dialog name and are told apart by occurrence: 0 holds the caption
  // and button texts, 1 the date labels and marks.
  const Ui_DispStringTable* table =
      Ui_FindDispStringTable("Dlg_InterimAuthenticSetting", occurrence);
  return table ? table->Rows : nullptr;
}

// An empty result means the table or the text is absent. Callers test for that to use a built-in
// text or keep the one already set.
std::u16string DisplayString(LPCSTR key) {
  WCHAR text[CFG_DISP_TEXT_CHARS + 1] = {};
  const Cfg_DispStringRow* rows = Rows(0);
  if (!rows || !Ui_GetDisplayString(rows, key, text, CFG_DISP_TEXT_CHARS)) return u"";
  return text;
}

// The texts of the date labels and marks (ids 1 to 8 of the table).
struct DateTexts {
  std::u16string texts[8];
  const WCHAR* pointers[8] = {};
  DateTexts() {
    const Cfg_DispStringRow* rows = Rows(1);
    // The table ends at a row whose first control id is 0. Ids count from 1 and the array from 0,
    // so id 3 fills texts[2]; a missing id leaves an empty text.
    for (const Cfg_DispStringRow* row = rows; row && row->ControlIds[0] != 0; ++row)
      if (row->ControlIds[0] >= 1 && row->ControlIds[0] <= 8)
        texts[row->ControlIds[0] - 1] = row->Text;
    // The pointers are taken after all texts are in place, because an assignment can move a
    // string's storage. They are good only as long as this object lives.
    for (int i = 0; i < 8; ++i) pointers[i] = texts[i].c_str();
  }
};

// The first row of the model's "InterimSSC" list: the entry of a list
// without a choice.
std::u16string NoChoiceText() {
  const BYTE* rows = Cfg_GetBuiltinRows("InterimSSC");
  if (!rows) return u"";
  const auto* row = reinterpret_cast<const Cfg_TextRow*>(rows);
  WCHAR text[sizeof(Cfg_TextRow::Text) / sizeof(WCHAR) + 1] = {};
  // The row's text may fill its field, so it is copied into a zeroed buffer with one more
  // character, which ends it.
  std::memcpy(text, row->Text, sizeof row->Text);
  return text;
}

// ---- the controls of an item ----
template <typename F>
void ForEachControl(const Auth_ItemNode& node, F f) {
  // The one place that knows which controls belong to an item of each type. The ids must agree
  // with those the template gives out.
  switch (node.nType) {
    case MS_ITEM_TYPE_TEXT:
    case MS_ITEM_TYPE_NUMBER:
    case MS_ITEM_TYPE_LIST:
    case MS_ITEM_TYPE_USER_NAME:
    case MS_ITEM_TYPE_PASSWORD:
      // An input id of 0 means that the item has no entry control, so there is nothing to visit.
      if (!node.nInputId) return;
      f(node.nInputId);
      f(node.nLabelId);
      return;
    case MS_ITEM_TYPE_CHOICE:
      f(node.nInputId);
      // A choice is two buttons with consecutive ids inside a group box; the first stands for yes.
      f(node.nInputId + 1);
      f(node.nGroupId);
      return;
    case MS_ITEM_TYPE_NOTE:
      f(node.nInputId);
      return;
    case MS_ITEM_TYPE_DATE_TIME: {
      const BYTE format = node.pItem->nDateFormat;
      // Entries and labels are numbered by date field from the item's base ids. Only the fields
      // its format shows are visited.
      for (int i = 0; i < MS_DATE_FIELDS; ++i)
        if (Auth_DateFieldShown(format, i)) {
          f(node.nInputId + i);
          f(node.nLabelId + i);
        }
      // A shown day stands for the whole date part and a shown minute for the time part. They
      // decide whether the two slashes and the colon between the entries are visited.
      const bool date = Auth_DateFieldShown(format, MS_DATE_DAY);
      const bool time = Auth_DateFieldShown(format, MS_DATE_MINUTE);
      if (date) {
        f(node.nLabelId + MS_DATE_SLASH1);
        f(node.nLabelId + MS_DATE_SLASH2);
      }
      if (time) f(node.nLabelId + MS_DATE_COLON);
      f(node.nGroupId);
      return;
    }
    default:
      return;
  }
}

// Run after filling and again on each click of the public user box, since that box disables all
// items at once. Hidden items stay hidden either way.
void ApplyItemStates(HWND dialog, Auth_MiddleServerDlg* dlg) {
  const bool publicUser = PublicUser(dialog);
  for (const Auth_ItemNode* node = dlg->pItems; node; node = node->pNext) {
    const int state = ItemState(*node->pItem);
    ForEachControl(*node, [&](int id) {
      HWND control = GetDlgItem(dialog, id);
      if (!control) return;
      ShowWindow(control, state == 2 ? SW_HIDE : SW_SHOW);
      // An item in state 1 is enabled until the public user box is ticked, while one in state 4
      // stays disabled in both cases.
      if (state != 2) EnableWindow(control, !(state == 4 || publicUser));
    });
  }
}

void UpdateButtons(HWND dialog, Auth_MiddleServerDlg* dlg) {
  // Without a form the public user is the only choice. Auth_MiddleServerEntry has set the user
  // kind to 0, so the box is ticked and is locked that way.
  if (!dlg->pItems && dlg->bFormMissing) Ui_EnableControl(dialog, MS_ID_PUBLIC_USER, FALSE);
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  const bool verifyShown = config && config->AuthenticationVerify;
  Ui_ShowControl(dialog, MS_ID_VERIFY, verifyShown);
  if (verifyShown) {
    const auto* cache =
        dlg->pState ? static_cast<const XAPICom*>(dlg->pState->pAnswerCache) : nullptr;
    // Verify needs both the device information and the capability in the answer cache; without a
    // page state or cache it stays disabled.
    const bool asked = cache && cache->bDeviceInfo && cache->bCapability;
    // Account track counts as on for any value but the disabled one, and as off when there are no
    // options. Verify is of use when either this or some user authentication is on.
    const bool accountTrack =
        dlg->pOptions && !Cfg_IsDeviceOptionValue(dlg->pOptions, Ui_GetDeviceOptionList(),
                                                  "DevAccountTrack", "DevAccountTrack_Dis");
    Ui_EnableControl(dialog, MS_ID_VERIFY,
                     asked && (Auth_GetAuthKind(dlg->pOptions) != 0 || accountTrack));
  }
  Ui_EnableControl(dialog, IDOK, TRUE);
}

// ---- filling ----
struct Decoded {
  CHAR text[kUtf8Bytes] = {};
  Decoded() = default;
  Decoded(const Decoded&) = delete;
  Decoded& operator=(const Decoded&) = delete;
  // Decoded values can be passwords, so the text is wiped on each way out of the function that
  // holds it.
  ~Decoded() { Crypt_Wipe(text, sizeof text); }
};

// Decodes an encoded field of an answer (a copy: decoding is in place).
template <size_t C>
void DecodeField(HANDLE printer, const BYTE (&field)[C], WORD length, Decoded* out) {
  BYTE copy[C];
  std::memcpy(copy, field, C);
  Auth_DecodeTextField(printer, copy, C, length, out->text, sizeof out->text);
  // After decoding in place the copy holds plain text, so it is wiped too.
  Crypt_Wipe(copy, sizeof copy);
}

void SetUtf8(HWND dialog, int id, const CHAR* text) {
  // UTF-8 text never has more UTF-16 units than bytes, so a buffer of the same count is large
  // enough for any decoded value.
  WCHAR wide[kUtf8Bytes] = {};
  // Text that is not valid for the conversion leaves the entry empty rather than partly filled. An
  // empty text skips the call and is set as it is.
  if (text[0] &&
      MultiByteToWideChar(CP_UTF8, 0, text, -1, wide, static_cast<int>(std::size(wide) - 1)) <= 0)
    wide[0] = 0;
  SetDlgItemTextW(dialog, id, wide);
  Crypt_Wipe(wide, sizeof wide);
}

// Tells which entries hide what is typed: passwords in any case, texts and numbers with entry
// style 2. FillItem leaves these empty at print time, and Close empties them.
bool Masked(const Auth_ItemNode& node) {
  switch (node.nType) {
    case MS_ITEM_TYPE_TEXT:
      return node.pItem->Text.nEntryStyle == 2;
    case MS_ITEM_TYPE_NUMBER:
      return node.pItem->Number.nEntryStyle == 2;
    case MS_ITEM_TYPE_PASSWORD:
      return true;
    default:
      return false;
  }
}

void FillTimeZones(HWND dialog, int id, LPARAM value) {
  HWND list = GetDlgItem(dialog, id);
  if (!list) return;
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  const Auth_TimeZoneRow* rows = Auth_GetTimeZoneRows();
  // When no row has the wanted value, the first row is chosen.
  int chosen = 0;
  for (int i = 0; i < MS_TIME_ZONE_ROWS; ++i) {
    const LRESULT at = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(rows[i].Text));
    // The zone's value travels as item data, so reading the choice back does not depend on the
    // row's position.
    SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(at), rows[i].Value);
    if (rows[i].Value == value) chosen = i;
  }
  SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
}

void FillItem(HWND dialog, Auth_MiddleServerDlg* dlg, const Auth_ItemNode& node) {
  const MiddleServerFormItem& item = *node.pItem;
  // The answer is matched by type and key, not by position. It is null when the stored answers do
  // not know the item, for example after the form has changed.
  const InterimUIAnswer* answer = Auth_FindAnswer(dlg->pAnswers, item.nType, item.szKey);
  HANDLE printer = dlg->hPrinter;
  Decoded value;
  switch (node.nType) {
    case MS_ITEM_TYPE_TEXT:
    case MS_ITEM_TYPE_NUMBER:
    case MS_ITEM_TYPE_USER_NAME:
    case MS_ITEM_TYPE_PASSWORD: {
      if (!node.nInputId) return;
      const bool number = node.nType == MS_ITEM_TYPE_NUMBER;
      // EM_LIMITTEXT holds for typing only; a longer stored answer set below is still shown in
      // full and is judged by the checks.
      SendDlgItemMessageW(dialog, node.nInputId, EM_LIMITTEXT, number ? kNumberChars : kEntryChars,
                          0);
      // At print time a masked entry starts empty even when an answer is stored, so the user has
      // to type it again.
      if (!answer || (dlg->bPrintTime && Masked(node))) return;
      if (number)
        DecodeField(printer, answer->Value.Number.byText, answer->Value.Number.nTextLen, &value);
      else
        DecodeField(printer, answer->Value.Text.byText, answer->Value.Text.nTextLen, &value);
      SetUtf8(dialog, node.nInputId, value.text);
      return;
    }
    case MS_ITEM_TYPE_CHOICE: {
      // Without an answer the first button is ticked. A stored "1" ticks the first, "0" or an
      // empty text the second.
      bool first = true;
      if (answer) {
        DecodeField(printer, answer->Value.Number.byText, answer->Value.Number.nTextLen, &value);
        first = std::atoi(value.text) != 0;
      }
      CheckDlgButton(dialog, node.nInputId, first ? BST_CHECKED : BST_UNCHECKED);
      CheckDlgButton(dialog, node.nInputId + 1, first ? BST_UNCHECKED : BST_CHECKED);
      return;
    }
    case MS_ITEM_TYPE_DATE_TIME: {
      for (int i = MS_DATE_YEAR; i <= MS_DATE_MINUTE; ++i)
        SendDlgItemMessageW(dialog, node.nInputId + i, EM_LIMITTEXT, kDateDigits[i], 0);
      // The zone starts as none and stays so without an answer; with one, the hours and minutes
      // texts together name the row.
      LPARAM zone = MS_TIME_ZONE_NONE;
      if (answer) {
        const InterimUIDateValue& date = answer->Value.Date;
        DecodeField(printer, date.byYear, date.nYearLen, &value);
        SetUtf8(dialog, node.nInputId + MS_DATE_YEAR, value.text);
        // The year is stored apart, so entry i reads Fields[i - 1]: the month is Fields[0] and the
        // minute Fields[3].
        for (int i = MS_DATE_MONTH; i <= MS_DATE_MINUTE; ++i) {
          DecodeField(printer, date.Fields[i - 1].byText, date.Fields[i - 1].nTextLen, &value);
          SetUtf8(dialog, node.nInputId + i, value.text);
        }
        Decoded minutes;
        // Fields[4] and Fields[5] hold the zone hours and minutes. A second buffer is needed
        // because both texts must exist at the same time for the lookup.
        DecodeField(printer, date.Fields[4].byText, date.Fields[4].nTextLen, &value);
        DecodeField(printer, date.Fields[5].byText, date.Fields[5].nTextLen, &minutes);
        zone = Auth_TimeZoneValue(value.text, minutes.text);
      }
      FillTimeZones(dialog, node.nInputId + MS_DATE_ZONE, zone);
      return;
    }
    case MS_ITEM_TYPE_NOTE:
      if (answer) {
        DecodeField(printer, answer->Value.Text.byText, answer->Value.Text.nTextLen, &value);
        SetUtf8(dialog, node.nInputId, value.text);
      }
      return;
    case MS_ITEM_TYPE_LIST: {
      HWND list = GetDlgItem(dialog, node.nInputId);
      if (!list) return;
      SendMessageW(list, CB_RESETCONTENT, 0, 0);
      const bool chosen = answer && answer->Value.List.bChosen != 0;
      // An answer without a choice gets an extra entry with data 0, selected at first. Check and
      // CollectItem read that 0 as nothing chosen.
      if (!chosen) {
        const std::u16string none = NoChoiceText();
        SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(none.c_str()));
        // The list was just emptied, so the entry added above is at index 0.
        SendMessageW(list, CB_SETITEMDATA, 0, 0);
        SendMessageW(list, CB_SETCURSEL, 0, 0);
      }
      CHAR key[sizeof value.text] = {};
      if (answer) {
        DecodeField(printer, answer->Value.List.byKey, answer->Value.List.nKeyLen, &value);
        std::memcpy(key, value.text, sizeof key);
      }
      const MiddleServerListBlock& block = item.List;
      for (int i = 0; i < std::min<int>(block.nCount, MS_LIST_ENTRIES); ++i) {
        const MiddleServerListEntry& entry = block.Entries[i];
        const std::u16string text = Utf8ToWide(entry.szText, sizeof entry.szText);
        const LRESULT at =
            SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        // The item data is the address of the entry inside the form. The form must therefore stay
        // in place and unchanged while the dialog is open.
        SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(at),
                     reinterpret_cast<LPARAM>(&entry));
        CHAR entryKey[sizeof entry.szKey + 1];
        Kpd_CopyField(entryKey, entry.szKey, sizeof entry.szKey);
        // A stored key replaces the selection made above. A key that the form no longer has
        // matches nothing and leaves the selection as it was.
        if (answer && key[0] && Kpd_KeywordEquals(entryKey, key))
          SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
      }
      return;
    }
    default:
      return;
  }
}

// The order matters: the general texts come first so that the specific ones can replace them, and
// the public user box is set before ApplyItemStates and UpdateButtons, which work from the
// controls.
void Fill(HWND dialog, Auth_MiddleServerDlg* dlg) {
  if (const Cfg_DispStringRow* rows = Rows(0)) ReplaceDlgDispString(dialog, rows);
  std::u16string caption = DisplayString("Dlg_InterimAuthenticSetting");
  SetWindowTextW(dialog, caption.empty() ? u"User Authentication" : caption.c_str());
  struct Relabel {
    int id;
    LPCSTR key;
    const char16_t* fallback;
  };
  // A null key means there is no table text to look up, so OK and Cancel take the built-in words
  // here.
  const Relabel sheet[] = {{MS_ID_PUBLIC_USER, "InterimPublicUser", u"Public user"},
                           {MS_ID_VERIFY, "InterimVerify", u"Verify"},
                           {IDOK, nullptr, u"OK"},
                           {IDCANCEL, nullptr, u"Cancel"}};
  const Relabel print[] = {{IDOK, "InterimAuthentic_OK", u"OK"},
                           {IDCANCEL, "InterimAuthentic_Cancel", u"Cancel"}};
  for (const Relabel& r : sheet) {
    const std::u16string text = r.key ? DisplayString(r.key) : u"";
    SetDlgItemTextW(dialog, r.id, text.empty() ? r.fallback : text.c_str());
  }
  // At print time the buttons say what becomes of the job.
  if (dlg->bPrintTime)
    for (const Relabel& r : print) {
      const std::u16string text = DisplayString(r.key);
      // A missing print-time text keeps the button's word from the first table, so no button ends
      // up blank.
      if (!text.empty()) SetDlgItemTextW(dialog, r.id, text.c_str());
    }
  // User kind 0 is the public user; Auth_CollectAnswers turns the box back into the same value.
  CheckDlgButton(dialog, MS_ID_PUBLIC_USER,
                 dlg->pSettings->byUserKind == 0 ? BST_CHECKED : BST_UNCHECKED);
  for (const Auth_ItemNode* node = dlg->pItems; node; node = node->pNext)
    FillItem(dialog, dlg, *node);
  ApplyItemStates(dialog, dlg);
  UpdateButtons(dialog, dlg);
}

// ---- checks ----
struct Failure {
  int id = 0;
  // A null node means that nothing failed. Otherwise it gives the label for the message, and id
  // the control that gets the focus.
  const Auth_ItemNode* node = nullptr;
};

// Hidden and disabled items are not checked, since the user could not correct them.
bool Skipped(const MiddleServerFormItem& item) {
  return item.nVisibility == 2 || item.nInputMode == 2 || item.nInputMode == 4;
}

bool TextPasses(HWND dialog, const Auth_ItemNode& node) {
  const MiddleServerFormItem& item = *node.pItem;
  EntryText entry;
  entry.Read(dialog, node.nInputId);
  // An empty entry is settled here and fails only when the item is required (mode 3), so the
  // minimum length applies only to entries with text.
  if (entry.length == 0) return item.nInputMode != 3;
  // Length and character class are judged in the ANSI code page, although the answer is later
  // stored as UTF-8. Text that does not convert fails.
  if (!entry.Convert(CP_ACP)) return false;
  const size_t length = std::strlen(entry.bytes);
  BYTE charClass, minimum;
  if (node.nType == MS_ITEM_TYPE_TEXT) {
    charClass = item.Text.nCharClass;
    minimum = item.Text.nMinLength;
  } else {
    const MiddleServerUserBlock& user =
        node.nType == MS_ITEM_TYPE_USER_NAME ? item.User : item.Password;
    charClass = user.nCharClass;
    minimum = user.nMinLength;
  }
  // The length is in bytes. In a double-byte code page 40 wide characters make 80 bytes and fail,
  // even though the entry let them be typed.
  if (length < std::max<size_t>(minimum, 1) || length > kEntryChars) return false;
  for (size_t i = 0; i < length; ++i) {
    // The cast keeps bytes from 0x80 up positive; as signed characters they would be negative and
    // compare wrongly with the limits.
    const auto c = static_cast<unsigned char>(entry.bytes[i]);
    // Class 2 admits printable ASCII from space to tilde, class 3 only ASCII letters and digits.
    // Other classes accept any character.
    if (charClass == 2 && (c < 0x20 || c > 0x7E)) return false;
    const bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (charClass == 3 && !alnum) return false;
  }
  return true;
}

bool NumberPasses(HWND dialog, const Auth_ItemNode& node, bool answersPass) {
  const MiddleServerFormItem& item = *node.pItem;
  EntryText entry;
  entry.Read(dialog, node.nInputId);
  // An empty number fails in both passes when required, and in the answers pass also for mode 1.
  // In other modes it may stay empty.
  if (entry.length == 0) return item.nInputMode != 3 && !(answersPass && item.nInputMode == 1);
  // Besides bounding the entry, this keeps the sum below in range: eleven digits fit easily in a
  // long long.
  if (entry.length > kNumberChars) return false;
  // One leading minus is allowed, but not alone. "-5" starts at index 1, adds up to 5 and is
  // negated afterwards; "+5" fails at the plus sign.
  int at = entry.wide[0] == u'-' ? 1 : 0;
  if (at == entry.length) return false;
  long long value = 0;
  for (int i = at; i < entry.length; ++i) {
    if (entry.wide[i] < u'0' || entry.wide[i] > u'9') return false;
    value = value * 10 + (entry.wide[i] - u'0');
  }
  if (at) value = -value;
  // The range counts only when the minimum is below the maximum. With 1 and 10 the entry "11"
  // fails; with 0 and 0 any number passes.
  if (item.Number.nMinimum < item.Number.nMaximum)
    return value >= item.Number.nMinimum && value <= item.Number.nMaximum;
  return true;
}

// A date field within its limits: digits only (the year 1 to 4 of them).
bool DateFieldPasses(const EntryText& entry, int field) {
  // The rows follow the order of kDateDigits, with the same ranges that the default dates are
  // clamped to. Month "13" fails by value and "012" by length.
  static constexpr int kLimits[][2] = {{0, 9999}, {1, 12}, {1, 31}, {0, 23}, {0, 59}};
  if (entry.length < 1 || entry.length > kDateDigits[field]) return false;
  int value = 0;
  for (int i = 0; i < entry.length; ++i) {
    if (entry.wide[i] < u'0' || entry.wide[i] > u'9') return false;
    value = value * 10 + (entry.wide[i] - u'0');
  }
  return value >= kLimits[field][0] && value <= kLimits[field][1];
}

// The first date field that fails (its id), or 0.
int DateFails(HWND dialog, const Auth_ItemNode& node, bool answersPass) {
  const MiddleServerFormItem& item = *node.pItem;
  const BYTE format = item.nDateFormat;
  // All shown fields are read before any is judged, because an empty one settles the result for
  // the whole date.
  EntryText fields[MS_DATE_ZONE];
  bool anyEmpty = false;
  int firstEmpty = 0;
  for (int i = MS_DATE_YEAR; i <= MS_DATE_MINUTE; ++i) {
    if (!Auth_DateFieldShown(format, i)) continue;
    fields[i].Read(dialog, node.nInputId + i);
    if (fields[i].length == 0 && !anyEmpty) {
      anyEmpty = true;
      firstEmpty = node.nInputId + i;
    }
  }
  // One empty field ends the check. A required date then fails at its first empty field; in other
  // modes the date passes without a look at the remaining fields.
  if (anyEmpty) return item.nInputMode == 3 ? firstEmpty : 0;
  for (int i = MS_DATE_YEAR; i <= MS_DATE_MINUTE; ++i) {
    if (!Auth_DateFieldShown(format, i) || DateFieldPasses(fields[i], i)) continue;
    // A malformed field fails a required date in either pass, but a mode 1 date only in the
    // answers pass. In other modes it does not fail.
    if (item.nInputMode == 3 || (answersPass && item.nInputMode == 1)) return node.nInputId + i;
  }
  return 0;
}

// Also used for list items, so a missing selection gives the zone constant there too. A caller
// expecting a pointer has to rule that value out before using it.
LPARAM SelectedData(HWND dialog, int id) {
  const LRESULT at = SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0);
  if (at < 0) return MS_TIME_ZONE_NONE;
  return SendDlgItemMessageW(dialog, id, CB_GETITEMDATA, static_cast<WPARAM>(at), 0);
}

// One pass over the items: the entries, then (answersPass) what the
// answers need on top.
Failure Check(HWND dialog, Auth_MiddleServerDlg* dlg, bool answersPass) {
  // Stops at the first failure in form order, so the user is told of one item at a time.
  for (const Auth_ItemNode* node = dlg->pItems; node; node = node->pNext) {
    const MiddleServerFormItem& item = *node->pItem;
    if (Skipped(item)) continue;
    switch (node->nType) {
      case MS_ITEM_TYPE_TEXT:
      case MS_ITEM_TYPE_USER_NAME:
      case MS_ITEM_TYPE_PASSWORD:
        if (node->nInputId && !TextPasses(dialog, *node)) return {node->nInputId, node};
        break;
      case MS_ITEM_TYPE_NUMBER:
        if (node->nInputId && !NumberPasses(dialog, *node, answersPass))
          return {node->nInputId, node};
        break;
      case MS_ITEM_TYPE_DATE_TIME: {
        if (const int id = DateFails(dialog, *node, answersPass)) return {id, node};
        const int zone = node->nInputId + MS_DATE_ZONE;
        // A missing zone matters only for a required date whose format shows the zone.
        if (item.nInputMode == 3 && Auth_DateFieldShown(item.nDateFormat, MS_DATE_ZONE) &&
            SelectedData(dialog, zone) == MS_TIME_ZONE_NONE)
          return {zone, node};
        break;
      }
      case MS_ITEM_TYPE_LIST:
        // Only a required list can fail. No selection and the extra entry with data 0 are treated
        // alike, as nothing chosen.
        if (item.nInputMode == 3 && node->nInputId) {
          const LRESULT at = SendDlgItemMessageW(dialog, node->nInputId, CB_GETCURSEL, 0, 0);
          const LRESULT data = at < 0 ? 0
                                      : SendDlgItemMessageW(dialog, node->nInputId, CB_GETITEMDATA,
                                                            static_cast<WPARAM>(at), 0);
          if (data == 0) return {node->nInputId, node};
        }
        break;
      default:
        break;
    }
  }
  return {};
}

void ShowFailure(HWND dialog, const Failure& failure) {
  // The focus moves before the message box opens, so the user is in the failing entry when it
  // closes. The caller passes a failure with a node, as the label is read from it.
  if (HWND control = GetDlgItem(dialog, failure.id)) SetFocus(control);
  const std::u16string text = Message(MS_MSG_CHECK_FAILED) + u"\n[" + LabelOf(*failure.node) + u"]";
  const std::u16string caption = Message(MS_MSG_CHECK_CAPTION);
  MessageBoxW(dialog, text.c_str(), caption.c_str(), MB_OK | MB_ICONWARNING);
}

// ---- the answers ----
template <size_t C>
WORD EncodeEntry(HANDLE printer, HWND dialog, int id, BYTE (&field)[C]) {
  EntryText entry;
  entry.Read(dialog, id);
  // Text that does not convert is stored as length 0, and the field keeps the zeros that
  // CollectItem gave it.
  if (!entry.Convert(CP_UTF8)) return 0;
  return Auth_EncodeTextField(printer, entry.bytes, sizeof entry.bytes, C - 1, field, C);
}

template <size_t C>
WORD EncodeText(HANDLE printer, const CHAR* text, BYTE (&field)[C]) {
  // For the short texts made by the dialog itself, such as "1" or "-0"; the source size includes
  // the terminator.
  return Auth_EncodeTextField(printer, text, std::strlen(text) + 1, C - 1, field, C);
}

void CollectItem(HWND dialog, Auth_MiddleServerDlg* dlg, const Auth_ItemNode& node,
                 const InterimUIRecord& previous, InterimUIAnswer* answer) {
  const MiddleServerFormItem& item = *node.pItem;
  HANDLE printer = dlg->hPrinter;
  // The same layout as the default answers: everything is zero first, so an item without a control
  // or a date field not shown ends with length 0 and the key is zero-padded.
  std::memset(answer, 0, sizeof *answer);
  Kpd_CopyField(answer->szKey, item.szKey, sizeof answer->szKey - 1);
  answer->nType = item.nType;
  auto& value = answer->Value;
  switch (node.nType) {
    case MS_ITEM_TYPE_TEXT:
    case MS_ITEM_TYPE_USER_NAME:
    case MS_ITEM_TYPE_PASSWORD:
    case MS_ITEM_TYPE_NOTE:
      if (node.nInputId)
        value.Text.nTextLen = EncodeEntry(printer, dialog, node.nInputId, value.Text.byText);
      break;
    case MS_ITEM_TYPE_NUMBER:
      if (node.nInputId)
        value.Number.nTextLen = EncodeEntry(printer, dialog, node.nInputId, value.Number.byText);
      break;
    case MS_ITEM_TYPE_CHOICE:
      // The two buttons exclude each other, so reading the first is enough.
      value.Number.nTextLen =
          EncodeText(printer, IsDlgButtonChecked(dialog, node.nInputId) == BST_CHECKED ? "1" : "0",
                     value.Number.byText);
      break;
    case MS_ITEM_TYPE_DATE_TIME: {
      InterimUIDateValue& date = value.Date;
      date.nDateFormat = item.nDateFormat;
      if (Auth_DateFieldShown(item.nDateFormat, MS_DATE_YEAR))
        date.nYearLen = EncodeEntry(printer, dialog, node.nInputId + MS_DATE_YEAR, date.byYear);
      for (int i = MS_DATE_MONTH; i <= MS_DATE_MINUTE; ++i)
        if (Auth_DateFieldShown(item.nDateFormat, i))
          date.Fields[i - 1].nTextLen =
              EncodeEntry(printer, dialog, node.nInputId + i, date.Fields[i - 1].byText);
      const LPARAM zone = SelectedData(dialog, node.nInputId + MS_DATE_ZONE);
      if (Auth_DateFieldShown(item.nDateFormat, MS_DATE_ZONE) && zone != MS_TIME_ZONE_NONE) {
        const Auth_TimeZoneRow* rows = Auth_GetTimeZoneRows();
        // Row 0 is left out; it is the row shown when no zone value matches. The loop finds the
        // row by value to get its hours and minutes.
        for (int i = 1; i < MS_TIME_ZONE_ROWS; ++i) {
          if (rows[i].Value != zone) continue;
          CHAR hours[12], minutes[12];
          // Minus half an hour has 0 hours and -30 minutes and is stored as "-0" and "30". Minus
          // three and a half hours becomes "-3" and "30", with the sign on the hours alone.
          if (rows[i].Hours == 0 && rows[i].Minutes < 0)
            std::snprintf(hours, sizeof hours, "-0");
          else
            std::snprintf(hours, sizeof hours, "%d", static_cast<int>(rows[i].Hours));
          std::snprintf(minutes, sizeof minutes, "%d", static_cast<int>(std::abs(rows[i].Minutes)));
          date.Fields[4].nTextLen = EncodeText(printer, hours, date.Fields[4].byText);
          date.Fields[5].nTextLen = EncodeText(printer, minutes, date.Fields[5].byText);
          break;
        }
      }
      break;
    }
    case MS_ITEM_TYPE_LIST: {
      // Looked up in the copy of the old record, because the new answer is written over the old
      // one in place.
      const InterimUIAnswer* before =
          Auth_FindAnswer(const_cast<InterimUIRecord*>(&previous), item.nType, item.szKey);
      // bChosen is carried over rather than taken from the selection. It decides whether the entry
      // for no choice is offered next time, while the key tells which entry was picked.
      value.List.bChosen = before ? before->Value.List.bChosen : 0;
      const auto* entry =
          node.nInputId
              ? reinterpret_cast<const MiddleServerListEntry*>(SelectedData(dialog, node.nInputId))
              : nullptr;
      // Rules out both values that are not an entry: 0 from the entry for no choice, and the zone
      // constant from SelectedData when nothing is selected.
      if (entry && reinterpret_cast<LPARAM>(entry) != MS_TIME_ZONE_NONE) {
        CHAR key[sizeof entry->szKey + 1];
        Kpd_CopyField(key, entry->szKey, sizeof entry->szKey);
        value.List.nKeyLen = EncodeText(printer, key, value.List.byKey);
      }
      break;
    }
    default:
      break;
  }
}

// The answers must be collected before this is called, since masked entries are empty afterwards.
void Close(HWND dialog, INT_PTR result) {
  // What was typed into masked entries leaves the dialog with it.
  if (Auth_MiddleServerDlg* dlg = DlgOf(dialog))
    for (const Auth_ItemNode* node = dlg->pItems; node; node = node->pNext)
      if (node->nInputId && Masked(*node)) SetDlgItemTextW(dialog, node->nInputId, u"");
  EndDialog(dialog, result);
}

bool ChecksPass(HWND dialog, Auth_MiddleServerDlg* dlg) {
  return Auth_CheckMiddleServerEntries(dialog, dlg) != FALSE;
}

// The public user and a form without items have nothing to check. The answers go to InterimUITmp,
// which a print-time dialog reads as its start; a failed check leaves the dialog open.
void OnOk(HWND dialog, Auth_MiddleServerDlg* dlg) {
  if (!PublicUser(dialog) && dlg->pItems && !ChecksPass(dialog, dlg)) return;
  Auth_CollectAnswers(dialog, dlg);
  Auth_WriteInterimUITmp(dlg->hPrinter, nullptr, dlg->pAnswers);
  Close(dialog, IDOK);
}

void OnCancel(HWND dialog, Auth_MiddleServerDlg* dlg) {
  // Needed even though OK was not pressed: Verify collects the answers too and so has already
  // changed the record and the user kind.
  std::memcpy(dlg->pSettings, &dlg->SettingsCopy, sizeof(OEMDEV));
  // At print time the answers are the run's own record, which is wiped and dropped after the
  // dialog, so there is nothing to put back.
  if (!dlg->bPrintTime) std::memcpy(dlg->pAnswers, &dlg->AnswersCopy, sizeof(InterimUIRecord));
  Close(dialog, IDCANCEL);
}

void OnVerify(HWND dialog, Auth_MiddleServerDlg* dlg) {
  if (!PublicUser(dialog) && !ChecksPass(dialog, dlg)) return;
  auto kept = std::unique_ptr<InterimUIRecord>(new (std::nothrow) InterimUIRecord());
  if (!kept) return;
  // What InterimUITmp holds now is read first, because the typed answers take its place while the
  // login is tried.
  const bool hadKept = Auth_ReadInterimUITmp(dlg->hPrinter, nullptr, kept.get()) == 1;
  Auth_CollectAnswers(dialog, dlg);
  Auth_WriteInterimUITmp(dlg->hPrinter, nullptr, dlg->pAnswers);
  CHAR error[64] = {};
  const int result =
      Bidi_VerifyLogin(dialog, dlg->hPrinter, dlg->pState ? dlg->pState->pAnswerCache : nullptr,
                       dlg->pOptions, dlg->pSettings, error, static_cast<int>(sizeof error), 1);
  // The earlier answers go back, or the value is deleted when there was none, so trying a login
  // does not change what is stored. The record in memory keeps the typed answers until OK or
  // Cancel.
  if (hadKept)
    Auth_WriteInterimUITmp(dlg->hPrinter, nullptr, kept.get());
  else
    Auth_DeleteInterimUITmp(dlg->hPrinter, nullptr);
  Crypt_Wipe(kept.get(), sizeof *kept);
  const WCHAR* text = Auth_GetDeviceMessage(result, error);
  const std::u16string caption = Message(MS_MSG_VERIFY_CAPTION);
  MessageBoxW(dialog, text ? text : u"", caption.c_str(), MB_OK | MB_ICONINFORMATION);
}

void OnCommand(HWND dialog, WORD id, WORD code) {
  Auth_MiddleServerDlg* dlg = DlgOf(dialog);
  if (!dlg) return;
  // Filling and clearing entries sends these notifications as well, so this branch has to work
  // while the dialog is still being set up.
  if (code == EN_CHANGE || code == CBN_SELENDOK) {
    UpdateButtons(dialog, dlg);
    return;
  }
  if (code != BN_CLICKED) return;
  switch (id) {
    case IDOK:
      OnOk(dialog, dlg);
      return;
    case IDCANCEL:
      OnCancel(dialog, dlg);
      return;
    case MS_ID_PUBLIC_USER:
      ApplyItemStates(dialog, dlg);
      UpdateButtons(dialog, dlg);
      return;
    case MS_ID_VERIFY:
      OnVerify(dialog, dlg);
      return;
    default:
      if (id >= MS_ID_CHOICES && id < MS_ID_DATES) {
        // Buttons of a choice are paired by even and odd id: a click on even id n ticks n and
        // clears n + 1, and the reverse for the odd one. The first button of each pair must
        // therefore have an even id.
        const int partner = (id % 2 == 0) ? id + 1 : id - 1;
        CheckDlgButton(dialog, id, BST_CHECKED);
        CheckDlgButton(dialog, partner, BST_UNCHECKED);
      }
      return;
  }
}

void OnInit(HWND dialog, Auth_MiddleServerDlg* dlg) {
  // Stored before anything else, since filling the entries sends notifications whose handler
  // fetches this pointer.
  SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(dlg));
  // Kept hidden while controls are moved and filled, so the user does not see a half-built dialog.
  ShowWindow(dialog, SW_HIDE);
  HCURSOR old = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  // A local that lives until the function ends, because the layout call gets pointers into its
  // strings.
  const DateTexts dates;
  Auth_LayoutMiddleServerDlg(dialog, dlg->pItems, dates.pointers);
  Fill(dialog, dlg);
  SetCursor(old);
  ShowWindow(dialog, SW_SHOW);
}

void ShowWarning(HWND owner, int slot) {
  const std::u16string text = Message(slot);
  const std::u16string caption = Message(MS_MSG_WARNING_CAPTION);
  MessageBoxW(owner, text.c_str(), caption.c_str(), MB_OK | MB_ICONWARNING);
}

}  // namespace

// The kind as a number: 1, 2 or 3 by the option's value, and 0 for missing options or any other
// value. UpdateButtons asks only whether it is nonzero.
int Auth_GetAuthKind(const DMode_DeviceOptionBlock* options) {
  if (!options) return 0;
  const Cfg_DeviceOptionRow* list = Ui_GetDeviceOptionList();
  constexpr LPCSTR kOption = "DevUserAuthentication";
  if (Cfg_IsDeviceOptionValue(options, list, kOption, "DevUserAuthentic_Engin")) return 1;
  if (Cfg_IsDeviceOptionValue(options, list, kOption, "DevUserAuthentic_GeneralSV")) return 2;
  // The third kind counts only when the model's configuration has the middle-server setting;
  // otherwise the same option value gives 0.
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  if (config && config->InterimAuthenticSetting &&
      Cfg_IsDeviceOptionValue(options, list, kOption, "DevUserAuthentic_InterSV"))
    return 3;
  return 0;
}

InterimUIAnswer* Auth_FindAnswer(InterimUIRecord* answers, BYTE type, const CHAR* key) {
  if (!answers) return nullptr;
  for (InterimUIAnswer& answer : answers->Answers)
    if (answer.nType == type && std::memcmp(answer.szKey, key, sizeof answer.szKey) == 0)
      return &answer;
  return nullptr;
}

BOOL Auth_CheckMiddleServerEntries(HWND dialog, Auth_MiddleServerDlg* dlg) {
  if (PublicUser(dialog)) return TRUE;
  // Two passes over all items, so that faulty entries are reported before missing answers. With an
  // empty mode 1 number first and a too short text after it, the text is named first.
  for (bool answersPass : {false, true}) {
    const Failure failure = Check(dialog, dlg, answersPass);
    if (failure.node) {
      ShowFailure(dialog, failure);
      return FALSE;
    }
  }
  return TRUE;
}

void Auth_CollectAnswers(HWND dialog, Auth_MiddleServerDlg* dlg) {
  InterimUIRecord* answers = dlg->pAnswers;
  // CollectItem clears each answer before filling it, so the old record is copied for the list
  // items. If memory fails, the empty record takes its place and bChosen becomes 0.
  auto previous = std::unique_ptr<InterimUIRecord>(new (std::nothrow) InterimUIRecord(*answers));
  InterimUIRecord none{};
  // The id is copied at full width, and the last byte is then set to zero so that it is terminated
  // in any case.
  std::memcpy(answers->szSettingId, dlg->pForm->szSettingId, sizeof answers->szSettingId);
  answers->szSettingId[sizeof answers->szSettingId - 1] = 0;
  answers->nRenewal = dlg->nRenewal;
  std::memset(answers->szFormId, 0, sizeof answers->szFormId);
  Kpd_CopyField(answers->szFormId, dlg->pForm->szFormId, sizeof answers->szFormId - 1);
  dlg->pSettings->byUserKind = PublicUser(dialog) ? 0 : 1;
  int i = 0;
  // Answers are stored by item position, up to the record's capacity, and the count is taken from
  // where the loop ended.
  for (const Auth_ItemNode* node = dlg->pItems; node && i < MS_KEPT_ITEMS; node = node->pNext, ++i)
    CollectItem(dialog, dlg, *node, previous ? *previous : none, &answers->Answers[i]);
  answers->nCount = static_cast<WORD>(i);
  if (previous) Crypt_Wipe(previous.get(), sizeof *previous);
}

INT_PTR CALLBACK Auth_MiddleServerDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      OnInit(dialog, reinterpret_cast<Auth_MiddleServerDlg*>(lParam));
      // TRUE lets the system give the focus to the first control that can take it.
      return TRUE;
    case WM_COMMAND:
      OnCommand(dialog, LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_ACTIVATE:
      ShowWindow(dialog, SW_SHOW);
      // FALSE leaves the message to the dialog manager as well, which restores the focus to the
      // control that had it.
      return FALSE;
    default:
      return FALSE;
  }
}

int Auth_RunMiddleServerDlg(const void* context, HWND parent, HANDLE printer, DWORD renewal,
                            OEMDEV* settings, DMode_DeviceOptionBlock* options,
                            const MiddleServerForm* form, BOOL formMissing, Ui_PageState* state) {
  Ui_EnsureDialogTexts();
  if (!settings || !form || !state) return IDCANCEL;
  auto dlg = std::unique_ptr<Auth_MiddleServerDlg>(new (std::nothrow) Auth_MiddleServerDlg());
  if (!dlg) return IDCANCEL;
  std::unique_ptr<InterimUIRecord> own;
  dlg->bPrintTime = context == nullptr;
  if (!dlg->bPrintTime) {
    // On the property sheet the page's own answers are edited directly, so a cancel needs the copy
    // taken below.
    dlg->pAnswers = reinterpret_cast<InterimUIRecord*>(state->InterimAnswers);
  } else {
    own.reset(new (std::nothrow) InterimUIRecord());
    if (!own) return IDCANCEL;
    // A form without items asks nothing, so it has no stored answers to
    // start from; any other form without the job's answers cannot be shown.
    if (!formMissing && form->nCount > 0 && Auth_ReadInterimUITmp(printer, nullptr, own.get()) != 1)
      return IDCANCEL;
    dlg->pAnswers = own.get();
  }
  dlg->hPrinter = printer;
  dlg->pSettings = settings;
  dlg->SettingsCopy = *settings;
  dlg->pForm = form;
  dlg->nRenewal = renewal;
  // Taken after the answers were loaded and before the dialog runs, so OnCancel can restore both
  // this and the settings to their state at opening.
  dlg->AnswersCopy = *dlg->pAnswers;
  dlg->pOptions = options;
  dlg->pState = state;
  dlg->bFormMissing = formMissing;
  int result = IDCANCEL;
  int reason = MS_FORM_OK;
  if (Auth_BuildItemList(form, &dlg->pItems)) {
    size_t size = 0;
    BYTE* dialogTemplate = Auth_BuildMiddleServerTemplate(dlg->pItems, &size, &reason);
    if (dialogTemplate) {
      // The call returns only when the dialog has closed, so the form, the list, the template and
      // the state stay valid throughout. A result other than IDOK, including a failure to create
      // the dialog, counts as cancel.
      const INT_PTR shown = DialogBoxIndirectParamW(
          Ui_GetModuleInstance(), reinterpret_cast<LPCDLGTEMPLATEW>(dialogTemplate), parent,
          Auth_MiddleServerDlgProc, reinterpret_cast<LPARAM>(dlg.get()));
      result = shown == IDOK ? IDOK : IDCANCEL;
      delete[] dialogTemplate;
    } else if (reason != MS_FORM_OK) {
      ShowWarning(parent, MS_MSG_FORM_REFUSED);
    }
    // Freed after the dialog has closed, since its handlers walk the list up to the end.
    Auth_FreeItemList(dlg->pItems);
  }
  // The copy holds encoded answers just like the record itself, so both are wiped before they are
  // released.
  Crypt_Wipe(&dlg->AnswersCopy, sizeof dlg->AnswersCopy);
  if (own) Crypt_Wipe(own.get(), sizeof *own);
  return result;
}

int Auth_MiddleServerEntry(const void* context, HWND parent, OEMDEV* settings,
                           DMode_DeviceOptionBlock* options, HANDLE printer, void* answerCache,
                           Ui_PageState* state) {
  Ui_EnsureDialogTexts();
  if (!settings) return IDCANCEL;
  Ui_PageState* sheetState = context ? Ui_GetPageState(context) : state;
  if (!sheetState) return IDCANCEL;
  // Remembered because the paths below may switch the settings to the public user and have to undo
  // that.
  const BYTE userKind = settings->byUserKind;
  sheetState->pAnswerCache = answerCache;
  auto form = std::unique_ptr<MiddleServerForm>(new (std::nothrow) MiddleServerForm());
  if (!form) return IDCANCEL;
  DWORD renewal = 0;
  // Both the form and its renewal flag must be readable; if either is missing, the form counts as
  // absent.
  const bool stored = Auth_ReadControlInfo(printer, form.get()) == 1;
  const bool renewed = Auth_ReadRenewalFlag(printer, nullptr, &renewal) == 1;
  BOOL missing = FALSE;
  if (stored && renewed) {
    DWORD count = 0;
    // For the sheet only: when the stored update count differs from the one last seen, the answers
    // are read again from InterimUI. With an equal count the user's edits on the sheet stay.
    if (context && Auth_ReadUpdateCount(printer, nullptr, &count) == 1 &&
        count != sheetState->nLastUpdateCount) {
      sheetState->nLastUpdateCount = count;
      Auth_ReadInterimUI(printer, nullptr,
                         reinterpret_cast<InterimUIRecord*>(sheetState->InterimAnswers));
    }
  } else {
    ShowWarning(parent, MS_MSG_NO_FORM);
    settings->byUserKind = 0;
    missing = TRUE;
    // Without a usable form the dialog offers only the public user.
    std::memset(form.get(), 0, sizeof(MiddleServerForm));
  }
  // The form comes from the device: one the dialog cannot show is refused
  // with its reason rather than shown in part.
  if (Auth_CheckMiddleServerForm(form.get()) != MS_FORM_OK) {
    ShowWarning(parent, MS_MSG_FORM_REFUSED);
    // A refused form leaves the settings as the caller passed them.
    settings->byUserKind = userKind;
    return IDCANCEL;
  }
  const int result = Auth_RunMiddleServerDlg(context, parent, printer, renewal, settings, options,
                                             form.get(), missing, sheetState);
  // The dialog's own restore is not enough here: its copy was taken after the kind was set to 0,
  // so a cancel without a form has to bring the earlier kind back.
  if (result != IDOK && missing) settings->byUserKind = userKind;
  return result == IDOK ? IDOK : IDCANCEL;
}

DLLEXPORT int WINAPI Popup_MiddleServerAuthenticDlg(HANDLE printer, OEMDEV* settings,
                                                    DMode_DeviceOptionBlock* options,
                                                    LPVOID answerCache) {
  // A zero-filled record stands in for the sheet's page state.
  static_assert(std::is_trivial_v<Ui_PageState>);
  // Zero-filled memory serves as a valid record because the type is trivial, as the assertion
  // above makes sure.
  auto* state =
      static_cast<Ui_PageState*>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, sizeof(Ui_PageState)));
  if (!state) return MS_RESULT_NO_MEMORY;
  // The null context selects the print-time path, and the active window becomes the owner of the
  // dialog.
  const int result = Auth_MiddleServerEntry(nullptr, GetActiveWindow(), settings, options, printer,
                                            answerCache, state);
  // The answers are wiped before the block is freed. The caller gets IDOK or IDCANCEL, or the
  // separate no-memory result when the block could not be allocated.
  Crypt_Wipe(state->InterimAnswers, sizeof state->InterimAnswers);
  GlobalFree(state);
  return result;
}

// Ignores its three arguments and reports 1 in every case.
DLLEXPORT int WINAPI Bidi_DocumentEvent_CreateDC(DWORD, DWORD, DWORD) {
  return 1;
}
