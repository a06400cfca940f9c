/*
 * Turns the items of a middle-server form into an in-memory dialog template, and later places the
 * created controls in pixels and sizes the window around them. Auth_BuildMiddleServerTemplate gets
 * its buffer size from Auth_CountItemControls and records in the nodes the control ids it hands
 * out. The layout finds the controls again through those ids alone, so a list has to pass through
 * the builder first. The count, the builder and PlaceItem each switch on the item type and must
 * agree on which items own controls. The time-zone rows and Auth_TimeZoneValue pack a zone into
 * one number in the same way, so their values can be compared.
 */
#include "uiproc/devcomm/middle_server_template.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "common/kpd_reader.h"
#include "platform/win_base.h"
#include "platform/win_gdi.h"
#include "platform/win_user_draw.h"

namespace {

// Built-in control classes of a template, by atom.
constexpr WORD kButton = 0x0080;
constexpr WORD kEdit = 0x0081;
constexpr WORD kStatic = 0x0082;
constexpr WORD kComboBox = 0x0085;

// The buffer budget is one header share plus one share per control. A share is not a cap: a
// control with a long text uses space that shorter ones leave over, and only the total is checked,
// by TemplateWriter.
constexpr size_t kHeaderBytes = 94;
constexpr size_t kControlBytes = 242;
constexpr size_t kLabelChars = 260;

// These are pixels for MoveWindow, unlike the dialog units in the template. kColumnLimit bounds a
// column's height, not its width.
constexpr int kColumnTop = 57;
constexpr int kColumnLeft = 18;
constexpr int kColumnLimit = 600;
constexpr int kItemWidth = 480;
constexpr int kDateWidth = 800;
constexpr int kDateUnit = 13;
constexpr int kSeparator = 16;

// ---- the time-zone list ----
struct TimeZoneTable {
  // Rows from 1 on point into texts of the same object, so a copied table would still point at the
  // original's strings.
  Auth_TimeZoneRow rows[MS_TIME_ZONE_ROWS];
  char16_t texts[MS_TIME_ZONE_ROWS][8];
  TimeZoneTable() {
    rows[0] = {u"", 0, 0, MS_TIME_ZONE_NONE};
    texts[0][0] = 0;
    for (int i = 1; i < MS_TIME_ZONE_ROWS; ++i) {
      // Half-hour steps starting at -12:00. An offset of -210 has magnitude 210, so 3 hours and 30
      // minutes: the text is "-03:30" and the value is -3 * 65536 - 30 = -196638.
      const int offset = -720 + (i - 1) * 30;  // minutes from UTC
      const int magnitude = std::abs(offset);
      const int hours = magnitude / 60, minutes = magnitude % 60;
      char16_t* t = texts[i];
      t[0] = offset < 0 ? u'-' : u'+';
      t[1] = static_cast<char16_t>(u'0' + hours / 10);
      t[2] = static_cast<char16_t>(u'0' + hours % 10);
      t[3] = u':';
      t[4] = static_cast<char16_t>(u'0' + minutes / 10);
      t[5] = static_cast<char16_t>(u'0' + minutes % 10);
      t[6] = 0;
      // Hours and minutes both carry the sign. Otherwise "-00:30" and "+00:30" would get the same
      // value, as their hours are both 0.
      const int sign = offset < 0 ? -1 : 1;
      rows[i] = {t, sign * hours, sign * minutes,
                 static_cast<LPARAM>(sign * hours) * 65536 + sign * minutes};
    }
  }
};

// A decimal text of at most 7 digits after an optional sign; false for
// anything else.
bool ParseSmall(const CHAR* text, bool* negative, long* value) {
  const CHAR* at = text;
  *negative = false;
  // The sign is reported apart from the value, because "-0" parses to 0 and would lose it. A sign
  // with no digit after it is refused.
  if (*at == '+' || *at == '-') *negative = *at++ == '-';
  if (!*at) return false;
  long v = 0;
  for (int n = 0; *at; ++at, ++n) {
    // The eighth digit is refused, so v stays at or below 9999999 and cannot overflow a 32-bit
    // long. Spaces are refused too.
    if (*at < '0' || *at > '9' || n >= 7) return false;
    v = v * 10 + (*at - '0');
  }
  *value = v;
  return true;
}

// ---- the template writer ----
class TemplateWriter {
 public:
  // Appends to a buffer it does not own. The first write that does not fit clears ok_ for good and
  // later writes do nothing, so the caller needs to test ok() only once, at the end.
  TemplateWriter(BYTE* buffer, size_t size) : buffer_(buffer), size_(size) {}
  bool ok() const { return ok_; }
  size_t used() const { return at_; }
  WORD controls() const { return controls_; }

  void Header(DWORD style, short x, short y, short cx, short cy, const char16_t* title, WORD points,
              const char16_t* face) {
    // The control count is 0 here because it is not known yet; SetCount and SetHeight patch the
    // structure at the start of the buffer once the items are written.
    DLGTEMPLATE t{style, 0, 0, x, y, cx, cy};
    Put(&t, sizeof t);
    Word(0);  // no menu
    Word(0);  // the default class
    Text(title);
    Word(points);
    Text(face);
  }
  void Control(WORD atom, DWORD style, short x, short y, short cx, short cy, WORD id,
               const char16_t* text) {
    // Windows expects each DLGITEMTEMPLATE on a DWORD boundary, while the texts before it end on
    // any even offset.
    Align();
    DLGITEMTEMPLATE item{static_cast<DWORD>(style | WS_CHILD), 0, x, y, cx, cy, id};
    Put(&item, sizeof item);
    // 0xFFFF announces that the class is given as an atom and not as a string.
    Word(0xFFFF);
    Word(atom);
    Text(text);
    Word(0);  // no creation data
    if (ok_) ++controls_;
  }
  void SetCount(WORD count) {
    if (ok_) reinterpret_cast<DLGTEMPLATE*>(buffer_)->cdit = count;
  }
  void SetHeight(short cy) {
    if (ok_) reinterpret_cast<DLGTEMPLATE*>(buffer_)->cy = cy;
  }

 private:
  void Put(const void* data, size_t bytes) {
    // at_ never exceeds size_, so the subtraction cannot wrap around; at_ + bytes > size_ could.
    if (!ok_ || size_ - at_ < bytes) {
      ok_ = false;
      return;
    }
    std::memcpy(buffer_ + at_, data, bytes);
    at_ += bytes;
  }
  void Word(WORD w) { Put(&w, sizeof w); }
  void Text(const char16_t* text) {
    Put(text, (std::char_traits<char16_t>::length(text) + 1) * sizeof(char16_t));
  }
  void Align() {
    // Rounds up to a multiple of 4: 58 becomes 60, and 60 stays 60. The skipped bytes keep the
    // zeros the builder allocated.
    const size_t aligned = (at_ + 3) & ~static_cast<size_t>(3);
    if (aligned > size_) ok_ = false;
    if (ok_) at_ = aligned;
  }

  BYTE* buffer_;
  size_t size_;
  size_t at_ = 0;
  WORD controls_ = 0;
  bool ok_ = true;
};

// The item's label as the dialog shows it: UTF-8 made UTF-16, at most 260
// characters, " *" after the label of a required item.
std::u16string LabelOf(const Auth_ItemNode& node) {
  CHAR label[sizeof node.pItem->szLabel + 1];
  Kpd_CopyField(label, node.pItem->szLabel, sizeof node.pItem->szLabel);
  char16_t wide[kLabelChars + 1] = {};
  // The size passed also counts the terminator, so a label that needs more than 259 UTF-16 units
  // fails to convert and becomes empty; it is not cut short.
  if (MultiByteToWideChar(CP_UTF8, 0, label, -1, wide, static_cast<int>(kLabelChars)) <= 0)
    wide[0] = 0;
  wide[kLabelChars] = 0;
  std::u16string text = wide;
  if (node.nType != MS_ITEM_TYPE_NOTE && node.pItem->nInputMode == 3) text += u" *";
  return text;
}

std::u16string ChoiceLabel(const CHAR (&field)[32]) {
  CHAR text[33];
  Kpd_CopyField(text, field, sizeof field);
  char16_t wide[33] = {};
  if (MultiByteToWideChar(CP_UTF8, 0, text, -1, wide, 32) <= 0) wide[0] = 0;
  return wide;
}

// The next free label id for an item that takes count consecutive ids: the
// counter passes over the separator line's id, which a long form's labels
// would otherwise reach.
WORD TakeLabels(WORD* counter, int count) {
  // With the counter two below MS_ID_LINE, a request for two ids still fits before the line, but a
  // request for three would include it and starts at MS_ID_LINE + 1 instead. The ids passed over
  // stay unused. The whole run moves, since callers address its parts by offset from the first id.
  if (*counter <= MS_ID_LINE && *counter + count > MS_ID_LINE) *counter = MS_ID_LINE + 1;
  const WORD first = *counter;
  *counter = static_cast<WORD>(*counter + count);
  return first;
}

// The entry style of a text or number item (1 plain, 2 masked, else none);
// user names are plain and passwords masked.
int EntryStyle(const Auth_ItemNode& node) {
  switch (node.nType) {
    case MS_ITEM_TYPE_TEXT:
      return node.pItem->Text.nEntryStyle;
    case MS_ITEM_TYPE_NUMBER:
      return node.pItem->Number.nEntryStyle;
    case MS_ITEM_TYPE_USER_NAME:
      return 1;
    case MS_ITEM_TYPE_PASSWORD:
      return 2;
    default:
      return 0;
  }
}

// ---- the layout ----
void Move(HWND dialog, int id, int x, int y, int cx, int cy) {
  // A missing control is passed over without error, so callers may move ids that an item never
  // received. Nothing is repainted here.
  if (HWND control = GetDlgItem(dialog, id)) MoveWindow(control, x, y, cx, cy, FALSE);
}

RECT ClientRectOf(HWND dialog, int id) {
  RECT r{};
  HWND control = GetDlgItem(dialog, id);
  // An empty rectangle leaves an Extent as it was, so a missing control does not affect the
  // layout.
  if (!control) return r;
  GetWindowRect(control, &r);
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  ScreenToClient(dialog, &corners[0]);
  ScreenToClient(dialog, &corners[1]);
  return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

int TextWidth(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) return 0;
  WCHAR text[kLabelChars + 1] = {};
  const int length = GetWindowTextW(control, text, static_cast<int>(kLabelChars));
  HDC dc = GetDC(control);
  if (!dc) return 0;
  // A fresh DC holds the system font, so the control's own font has to be selected for the width
  // to match what is drawn. The old font goes back before the DC is released.
  HGDIOBJ old =
      SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
  SIZE size{};
  GetTextExtentPoint32W(dc, text, length, &size);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return size.cx;
}

struct Extent {
  int right = 0;
  int bottom = 0;
  void Add(const RECT& r) {
    right = std::max(right, static_cast<int>(r.right));
    bottom = std::max(bottom, static_cast<int>(r.bottom));
  }
};

// Places one item at (x, y); its controls' extent and the next y.
int PlaceItem(HWND dialog, const Auth_ItemNode& node, int x, int y, Extent* extent) {
  auto add = [&](int id) { extent->Add(ClientRectOf(dialog, id)); };
  switch (node.nType) {
    case MS_ITEM_TYPE_TEXT:
    case MS_ITEM_TYPE_NUMBER:
    case MS_ITEM_TYPE_USER_NAME:
    case MS_ITEM_TYPE_PASSWORD:
      // The builder leaves this id at 0 for a text or number item whose entry style is neither 1
      // nor 2.
      if (!node.nInputId) return y;
      Move(dialog, node.nLabelId, x, y, kItemWidth, 15);
      Move(dialog, node.nInputId, x, y + 16, kItemWidth, 19);
      add(node.nLabelId);
      add(node.nInputId);
      return y + 40;
    case MS_ITEM_TYPE_CHOICE:
      Move(dialog, node.nGroupId, x, y, kItemWidth, 65);
      Move(dialog, node.nInputId, x + 8, y + 18, kItemWidth - 24, 17);
      Move(dialog, node.nInputId + 1, x + 8, y + 37, kItemWidth - 24, 17);
      add(node.nGroupId);
      return y + 70;
    case MS_ITEM_TYPE_DATE_TIME: {
      const int bottom = Auth_LayoutDateGroup(dialog, &node, x, y, kDateWidth, kDateUnit);
      add(node.nGroupId);
      return bottom + 5;
    }
    case MS_ITEM_TYPE_NOTE:
      ShowWindow(GetDlgItem(dialog, node.nLabelId), SW_HIDE);
      Move(dialog, node.nInputId, x, y, kItemWidth, 15);
      add(node.nInputId);
      return y + 20;
    case MS_ITEM_TYPE_LIST: {
      Move(dialog, node.nLabelId, x, y, kItemWidth, 15);
      // A closed list keeps the height of its field; the height given is
      // that of the dropped list: at most five entries.
      const int entries = std::clamp<int>(node.pItem->List.nCount + 1, 1, 5);
      HWND list = GetDlgItem(dialog, node.nInputId);
      const int item =
          list ? static_cast<int>(SendMessageW(list, CB_GETITEMHEIGHT, 0, 0)) : kDateUnit;
      const int field =
          list
              ? static_cast<int>(SendMessageW(list, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0)) +
                    6
              : 19;
      // With 3 entries, a row height of 16 and a field of 16 + 6 = 22, the control is given 22 + 2
      // + 4 * 16 = 88 pixels. The extent below counts only the 22 of the closed field, so the
      // dropped list does not push the next item down.
      Move(dialog, node.nInputId, x, y + 16, kItemWidth, field + 2 + entries * std::max(item, 1));
      add(node.nLabelId);
      const RECT r{x, y + 16, x + kItemWidth, y + 16 + field};
      extent->Add(r);
      return static_cast<int>(r.bottom) + 5;
    }
    default:
      return y;
  }
}

int CaptionHeight(HWND dialog) {
  RECT window{}, box{};
  GetWindowRect(dialog, &window);
  HWND check = GetDlgItem(dialog, MS_ID_PUBLIC_USER);
  if (check) GetWindowRect(check, &box);
  // Works only after the check box has been moved to client y 17. If the client area starts 31
  // pixels below the window's top, the result is 31 + 17 - 12 = 36: the caption with its border,
  // plus 5 pixels of margin.
  return static_cast<int>(box.top - window.top) - 12;
}

}  // namespace

const Auth_TimeZoneRow* Auth_GetTimeZoneRows(void) {
  // Built on the first call and kept until the program ends, so callers may hold on to the rows
  // and must not free them.
  static const TimeZoneTable table;
  return table.rows;
}

LPARAM Auth_TimeZoneValue(const CHAR* hours, const CHAR* minutes) {
  bool hoursNegative = false, minutesNegative = false;
  long h = 0, m = 0;
  if (!hours || !minutes || !ParseSmall(hours, &hoursNegative, &h) ||
      !ParseSmall(minutes, &minutesNegative, &m))
    return MS_TIME_ZONE_NONE;
  // The sign of the hours ("-0" included) is the sign of the zone.
  const bool negative = hoursNegative || minutesNegative;
  const long sign = negative ? -1 : 1;
  // "-3" and "30" give -196638, the value of the "-03:30" row; "-0" and "30" give -30. The cast
  // comes before the multiplication so that it is done in the width of LPARAM.
  return static_cast<LPARAM>(sign * h) * 65536 + sign * m;
}

// The comparisons depend on the field constants running in order from year to zone. The time-only
// format names its two fields because it does not start at the year.
bool Auth_DateFieldShown(BYTE format, int field) {
  switch (format) {
    case MS_DATE_FORMAT_DATE_TIME:
      return field <= MS_DATE_MINUTE;
    case MS_DATE_FORMAT_DATE:
      return field <= MS_DATE_DAY;
    case MS_DATE_FORMAT_TIME:
      return field == MS_DATE_HOUR || field == MS_DATE_MINUTE;
    case MS_DATE_FORMAT_WITH_ZONE:
      return field <= MS_DATE_ZONE;
    default:
      return false;
  }
}

int Auth_CheckMiddleServerForm(const MiddleServerForm* form) {
  if (!form) return MS_FORM_FIELD_PAST_ITS_SIZE;
  // The count is tested before the loop, which would otherwise read beyond Items. The list and
  // table counts are checked for the same reason, on behalf of code that walks their entries.
  if (form->nCount > MS_KEPT_ITEMS) return MS_FORM_TOO_MANY_ITEMS;
  for (int i = 0; i < form->nCount; ++i) {
    const MiddleServerFormItem& item = form->Items[i];
    if (item.nType < MS_ITEM_TYPE_TEXT || item.nType > MS_ITEM_TYPE_PASSWORD)
      return MS_FORM_FIELD_PAST_ITS_SIZE;
    if (item.nType == MS_ITEM_TYPE_LIST && item.List.nCount > MS_LIST_ENTRIES)
      return MS_FORM_FIELD_PAST_ITS_SIZE;
    if (item.nType == MS_ITEM_TYPE_TABLE &&
        (item.Table.nColumns > MS_TABLE_COLUMNS || item.Table.nCount > MS_LIST_ENTRIES))
      return MS_FORM_FIELD_PAST_ITS_SIZE;
  }
  return MS_FORM_OK;
}

int Auth_CountItemControls(const Auth_ItemNode* list) {
  int n = 0;
  for (const Auth_ItemNode* node = list; node; node = node->pNext) {
    switch (node->nType) {
      case MS_ITEM_TYPE_TEXT:
      case MS_ITEM_TYPE_NUMBER:
        // Any other entry style gives the item no controls, just as the builder skips it.
        n += EntryStyle(*node) == 1 || EntryStyle(*node) == 2 ? 2 : 0;
        break;
      case MS_ITEM_TYPE_NOTE:
      case MS_ITEM_TYPE_LIST:
      case MS_ITEM_TYPE_USER_NAME:
      case MS_ITEM_TYPE_PASSWORD:
        n += 2;
        break;
      case MS_ITEM_TYPE_CHOICE:
        n += 3;
        break;
      case MS_ITEM_TYPE_DATE_TIME:
        // Six field names, five edit boxes, three marks, the zone list and the group box.
        n += 16;
        break;
      default:
        break;
    }
  }
  return n;
}

size_t Auth_TemplateBufferBytes(int controls) {
  // The 6 are the controls every dialog has: the check box, the frame, "Verify", the line, OK and
  // CANCEL. Two text items need 4 more, so 94 + 242 * 10 = 2514 bytes.
  return kHeaderBytes + kControlBytes * (6 + static_cast<size_t>(std::max(controls, 0)));
}

// The caller owns the returned buffer and frees it with delete[]. On a null result the reason
// tells the cases apart: it stays MS_FORM_OK when memory ran out and is MS_FORM_TEMPLATE_TOO_LARGE
// when the controls did not fit. The size is set only on success and is that of the whole buffer,
// not of the part used.
BYTE* Auth_BuildMiddleServerTemplate(Auth_ItemNode* list, size_t* size, int* reason) {
  if (reason) *reason = MS_FORM_OK;
  const size_t bytes = Auth_TemplateBufferBytes(Auth_CountItemControls(list));
  BYTE* buffer = new (std::nothrow) BYTE[bytes]();
  if (!buffer) return nullptr;
  TemplateWriter w(buffer, bytes);
  w.Header(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 22, 17,
           180, 23, u"???", 9, u"MS Shell Dlg");
  // Template coordinates only stack the controls; the layout places them.
  short y = 7;
  constexpr short kX = 7, kW = 166;
  w.Control(kButton, BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP | WS_VISIBLE, kX, y, kW, 10,
            MS_ID_PUBLIC_USER, u"Public user");
  y += 14;
  w.Control(kButton, BS_GROUPBOX, kX, y, kW, 10, MS_ID_FRAME, u"");
  WORD label = MS_ID_LABELS, text = MS_ID_TEXTS, number = MS_ID_NUMBERS, choice = MS_ID_CHOICES,
       date = MS_ID_DATES, entries = MS_ID_LISTS, user = MS_ID_USER_NAMES,
       password = MS_ID_PASSWORDS;
  constexpr DWORD kEditStyle = WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP;
  for (Auth_ItemNode* node = list; node; node = node->pNext) {
    // Clears ids from an earlier build, since 0 is how the layout recognises an entry without
    // controls.
    node->nInputId = node->nLabelId = node->nGroupId = 0;
    const std::u16string caption = node->pItem ? LabelOf(*node) : std::u16string();
    switch (node->nType) {
      case MS_ITEM_TYPE_TEXT:
      case MS_ITEM_TYPE_NUMBER:
      case MS_ITEM_TYPE_USER_NAME:
      case MS_ITEM_TYPE_PASSWORD: {
        const int style = EntryStyle(*node);
        if (style != 1 && style != 2) break;
        // A reference, so that the increment below advances the counter of this item's own type.
        WORD& counter = node->nType == MS_ITEM_TYPE_TEXT        ? text
                        : node->nType == MS_ITEM_TYPE_NUMBER    ? number
                        : node->nType == MS_ITEM_TYPE_USER_NAME ? user
                                                                : password;
        node->nInputId = counter++;
        node->nLabelId = TakeLabels(&label, 1);
        w.Control(kEdit, kEditStyle | (style == 2 ? ES_PASSWORD : 0), kX, y + 10, kW, 12,
                  node->nInputId, u"");
        w.Control(kStatic, 0, kX, y, kW, 8, node->nLabelId, caption.c_str());
        y += 24;
        break;
      }
      case MS_ITEM_TYPE_CHOICE:
        node->nGroupId = node->nLabelId = TakeLabels(&label, 1);
        node->nInputId = choice;
        choice += 2;
        w.Control(kButton, BS_GROUPBOX, kX, y, kW, 36, node->nGroupId, caption.c_str());
        // WS_GROUP only on the first button makes the pair one group: checking one clears the
        // other, and the next choice item starts a group of its own.
        w.Control(kButton, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, kX + 4, y + 10, kW - 8, 10,
                  node->nInputId, ChoiceLabel(node->pItem->Choice.szFirst).c_str());
        w.Control(kButton, BS_AUTORADIOBUTTON | WS_TABSTOP, kX + 4, y + 22, kW - 8, 10,
                  node->nInputId + 1, ChoiceLabel(node->pItem->Choice.szSecond).c_str());
        y += 40;
        break;
      case MS_ITEM_TYPE_DATE_TIME: {
        // One unbroken run of ids: the field names at their field index, then the marks, then the
        // group box at MS_DATE_GROUP. Auth_LayoutDateGroup reaches all of them by offset from
        // nLabelId.
        node->nLabelId = TakeLabels(&label, MS_DATE_GROUP + 1);
        node->nInputId = date;
        node->nGroupId = static_cast<WORD>(node->nLabelId + MS_DATE_GROUP);
        const WORD first = node->nLabelId;
        static const char16_t* const kNames[] = {u"Year", u"Month",  u"Day",
                                                 u"Hour", u"Minute", u"Timezone"};
        for (int i = 0; i < MS_DATE_FIELDS; ++i)
          w.Control(kStatic, SS_CENTERIMAGE, static_cast<short>(kX + 4 + i * 26), y + 10, 24, 8,
                    static_cast<WORD>(first + i), kNames[i]);
        auto field = [&](int i) {
          w.Control(kEdit, kEditStyle, static_cast<short>(kX + 4 + i * 26), y + 20, 24, 12,
                    static_cast<WORD>(date + i), u"");
        };
        // Fields are 24 units wide and 26 apart, so a mark fills the 2-unit gap after its field:
        // month spans 37 to 61, its mark 61 to 63, and day starts at 63.
        auto mark = [&](int i, int after, const char16_t* t) {
          w.Control(kStatic, SS_CENTER | SS_CENTERIMAGE, static_cast<short>(kX + 28 + after * 26),
                    y + 20, 2, 12, static_cast<WORD>(first + i), t);
        };
        field(MS_DATE_YEAR);
        mark(MS_DATE_SLASH1, MS_DATE_YEAR, u"/");
        field(MS_DATE_MONTH);
        mark(MS_DATE_SLASH2, MS_DATE_MONTH, u"/");
        field(MS_DATE_DAY);
        field(MS_DATE_HOUR);
        mark(MS_DATE_COLON, MS_DATE_HOUR, u":");
        field(MS_DATE_MINUTE);
        w.Control(kComboBox, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP,
                  static_cast<short>(kX + 4 + MS_DATE_ZONE * 26), y + 20, 30, 80,
                  static_cast<WORD>(date + MS_DATE_ZONE), u"");
        w.Control(kButton, BS_GROUPBOX, kX, y, kW, 36, node->nGroupId, caption.c_str());
        date = static_cast<WORD>(date + MS_DATE_FIELDS);
        y += 40;
        break;
      }
      case MS_ITEM_TYPE_NOTE:
        node->nLabelId = TakeLabels(&label, 2);
        node->nInputId = static_cast<WORD>(node->nLabelId + 1);
        w.Control(kStatic, WS_VISIBLE, kX, y, kW, 8, node->nLabelId, caption.c_str());
        w.Control(kStatic, WS_VISIBLE, kX, y + 10, kW, 8, node->nInputId, u"");
        y += 20;
        break;
      case MS_ITEM_TYPE_LIST: {
        node->nInputId = entries++;
        node->nLabelId = TakeLabels(&label, 1);
        // As wide as its longest entry.
        size_t longest = 0;
        const MiddleServerListBlock& block = node->pItem->List;
        for (int i = 0; i < std::min<int>(block.nCount, MS_LIST_ENTRIES); ++i)
          longest =
              std::max(longest, strnlen(block.Entries[i].szText, sizeof block.Entries[i].szText));
        // The length is in bytes, so text with multi-byte characters gets extra room. 10 bytes
        // give 56 units, 3 bytes are raised to 40 and 100 bytes are held at 400. PlaceItem later
        // sets the list to kItemWidth.
        const short width = static_cast<short>(std::clamp<size_t>(longest * 4 + 16, 40, 400));
        w.Control(kComboBox, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, kX, y + 10, width, 60,
                  node->nInputId, u"");
        w.Control(kStatic, 0, kX, y, kW, 8, node->nLabelId, caption.c_str());
        y += 24;
        break;
      }
      default:
        break;
    }
  }
  w.Control(kButton, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP | WS_VISIBLE, 100, y, 70, 14,
            MS_ID_VERIFY, u"Verify");
  w.Control(kStatic, SS_ETCHEDHORZ | WS_GROUP | WS_VISIBLE, kX, y + 18, kW, 1, MS_ID_LINE, u"");
  w.Control(kButton, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP | WS_VISIBLE, 60, y + 22, 50, 14,
            IDOK, u"OK");
  w.Control(kButton, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP | WS_VISIBLE, 120, y + 22, 50, 14,
            IDCANCEL, u"CANCEL");
  if (!w.ok()) {
    delete[] buffer;
    if (reason) *reason = MS_FORM_TEMPLATE_TOO_LARGE;
    return nullptr;
  }
  w.SetCount(w.controls());
  // The lower buttons end at y + 36. Without items y is 21, which makes the height 84.
  w.SetHeight(static_cast<short>(std::max(23, y + 36 + 27)));
  if (size) *size = bytes;
  return buffer;
}

int Auth_LayoutDateGroup(HWND dialog, const Auth_ItemNode* node, int x, int y, int available,
                         int unit) {
  const BYTE format = node->pItem->nDateFormat;
  int w = 48;
  for (int i = MS_DATE_YEAR; i <= MS_DATE_MINUTE; ++i)
    w = std::max(w, TextWidth(dialog, node->nLabelId + i));
  int wt = std::max(96, TextWidth(dialog, node->nLabelId + MS_DATE_ZONE));
  // All six columns shrink to one width when they do not fit. With 800 available, w = 120 and wt =
  // 96 would need 840, so each becomes (800 - 144) / 6 = 109.
  if (available < 5 * w + wt + 144) w = wt = (available - 144) / 6;
  const int labelTop = y + unit + 7, labelHeight = unit + 6;
  const int fieldTop = y + 2 * unit + 14, fieldHeight = unit + 6;
  int at = x + 6;
  int right = at;
  auto show = [&](int id, bool shown) {
    if (HWND control = GetDlgItem(dialog, id)) ShowWindow(control, shown ? SW_SHOW : SW_HIDE);
  };
  // Fields in order, each with the separator column that follows it.
  struct Step {
    int field;
    int separator;  // label offset of the mark after it, or -1 (a gap)
  };
  constexpr Step kSteps[] = {{MS_DATE_YEAR, MS_DATE_SLASH1},
                             {MS_DATE_MONTH, MS_DATE_SLASH2},
                             {MS_DATE_DAY, -1},
                             {MS_DATE_HOUR, MS_DATE_COLON},
                             {MS_DATE_MINUTE, -1},
                             {MS_DATE_ZONE, -1}};
  for (const Step& s : kSteps) {
    const bool shown = Auth_DateFieldShown(format, s.field);
    const int width = s.field == MS_DATE_ZONE ? wt : w;
    show(node->nLabelId + s.field, shown);
    show(node->nInputId + s.field, shown);
    // Each mark is hidden first and shown again below only if the field after it is shown too, so
    // no mark trails the last field.
    if (s.separator >= 0) show(node->nLabelId + s.separator, false);
    // A hidden field does not advance the position, so the shown ones close up; a time-only group
    // starts with the hour at the left edge.
    if (!shown) continue;
    Move(dialog, node->nLabelId + s.field, at, labelTop, width, labelHeight);
    // For the zone list the height is that of the dropped list, not of the closed field.
    const int height = s.field == MS_DATE_ZONE ? 240 : fieldHeight;
    Move(dialog, node->nInputId + s.field, at, fieldTop, width, height);
    right = at + width;
    at = right;
    // The mark between two shown fields of the same half.
    const bool nextShown = s.field < MS_DATE_ZONE && Auth_DateFieldShown(format, s.field + 1);
    if (s.separator >= 0 && nextShown) {
      Move(dialog, node->nLabelId + s.separator, at, fieldTop, kSeparator, fieldHeight);
      show(node->nLabelId + s.separator, true);
    }
    at += kSeparator;
  }
  const int bottom = y + 3 * unit + 20 + unit;
  // right is the end of the last shown field without its separator gap. A narrow group is still
  // drawn as wide as the other items.
  const int groupRight = std::max(right + 6, x + kItemWidth);
  Move(dialog, node->nGroupId, x, y, groupRight - x, bottom - y);
  show(node->nGroupId, true);
  return bottom;
}

void Auth_LayoutMiddleServerDlg(HWND dialog, const Auth_ItemNode* list,
                                const WCHAR* const dateTexts[8]) {
  // The date labels and marks take the model's texts before they are
  // measured.
  for (const Auth_ItemNode* node = list; node; node = node->pNext) {
    if (node->nType != MS_ITEM_TYPE_DATE_TIME || !dateTexts) continue;
    // Texts 1 to 6 name the fields, 7 is both "/" marks and 8 the ":".
    constexpr int kTextOf[] = {0, 1, 2, 3, 4, 5, 6, 6, 7};
    for (int i = 0; i <= MS_DATE_COLON; ++i) {
      // A null or empty text leaves the name or mark that the template set.
      const WCHAR* text = dateTexts[kTextOf[i]];
      if (text && text[0]) SetDlgItemTextW(dialog, node->nLabelId + i, text);
    }
  }
  Move(dialog, MS_ID_PUBLIC_USER, 10, 17, kItemWidth, 15);
  // Must follow the move of the check box above, from whose position the height is measured.
  const int h0 = CaptionHeight(dialog);
  int x = kColumnLeft, y = kColumnTop;
  Extent all;
  bool any = false;
  for (const Auth_ItemNode* node = list; node; node = node->pNext) {
    Extent item;
    int next = PlaceItem(dialog, *node, x, y, &item);
    // With h0 = 36 an item may end at 540 at most. Twelve text items of 40 pixels reach 57 + 480 =
    // 537, and the thirteenth moves on. An item already at the top of a column stays there even if
    // it is too tall, as a new column would not help.
    if (next != y && h0 + next + 24 > kColumnLimit && y != kColumnTop) {
      // The column is full: the item starts the next one.
      x = all.right + 20;
      y = kColumnTop;
      // Drops the extent of the first attempt, which would otherwise stretch the dialog to a place
      // the item has left.
      item = Extent{};
      next = PlaceItem(dialog, *node, x, y, &item);
    }
    if (next != y) {
      any = true;
      all.right = std::max(all.right, item.right);
      all.bottom = std::max(all.bottom, item.bottom);
    }
    y = next;
  }
  // Without items the lowest control is the check box.
  const int lowest = any ? all.bottom : 32;
  int width = std::max(all.right - 2, 500);
  if (list) {
    // The frame also holds "Verify", which stands below the items.
    Move(dialog, MS_ID_FRAME, 10, 37, width, lowest + 5 + 35 - 37);
    ShowWindow(GetDlgItem(dialog, MS_ID_FRAME), SW_SHOW);
  }
  // For one column of text items the width goes from 500 to 525: the frame ends at 510, and
  // "Verify", the line and CANCEL all end at 500.
  width += 25;
  const int b = lowest + 5;
  Move(dialog, MS_ID_VERIFY, width - 195, b + 10, 170, 19);
  Move(dialog, MS_ID_LINE, 10, b + 39, width - 35, 1);
  Move(dialog, IDOK, width - 195, b + 45, 80, 19);
  Move(dialog, IDCANCEL, width - 105, b + 45, 80, 19);
  // The window, centred on the desktop and no larger than it.
  RECT desktop{};
  GetWindowRect(GetDesktopWindow(), &desktop);
  const int dw = static_cast<int>(desktop.right - desktop.left);
  const int dh = static_cast<int>(desktop.bottom - desktop.top);
  const int cx = dw > 0 ? std::min(width, dw) : width;
  // The buttons end at client y b + 64, and h0 adds the caption above the client area. If the
  // desktop reports no size, the computed size is used unlimited.
  const int cy = dh > 0 ? std::min(b + 64 + h0, dh) : b + 64 + h0;
  MoveWindow(dialog, desktop.left + (dw - cx) / 2, desktop.top + (dh - cy) / 2, cx, cy, FALSE);
}
