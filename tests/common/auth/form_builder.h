// Middle-server forms for the tests: a zeroed form on the heap and items of
// each type filled with recognisable values.
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "common/auth/middle_server.h"

namespace auth_test {

using FormPtr = std::unique_ptr<MiddleServerForm>;

// The parentheses after the type zero the whole form. Copying at most one byte less than each
// field's size therefore always leaves a NUL at the end of both ids.
inline FormPtr NewForm(const std::string& formId = "FORM-7",
                       const std::string& settingId = "SET-2024") {
  FormPtr form(new MiddleServerForm());
  std::memcpy(form->szFormId, formId.data(), std::min(formId.size(), sizeof form->szFormId - 1));
  std::memcpy(form->szSettingId, settingId.data(),
              std::min(settingId.size(), sizeof form->szSettingId - 1));
  return form;
}

// Clears the whole field first, so nothing of a longer earlier text remains. Unlike NewForm, it
// may use all N bytes: a text of N or more characters fills the field and leaves no NUL.
template <size_t N>
void Put(CHAR (&field)[N], const std::string& text) {
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(text.size(), N));
}

// Adds an item of the type with a label, key and the type's fields set.
inline MiddleServerFormItem& AddItem(MiddleServerForm* form, BYTE type, const std::string& key) {
  // Takes the next free slot and counts it at once. The caller must keep nCount within Items, and
  // the returned reference is good only while the form exists.
  MiddleServerFormItem& item = form->Items[form->nCount++];
  item.nKind = 9;
  item.nType = type;
  Put(item.szLabel, "Label of " + key);
  Put(item.szSecond, "Second text of " + key);
  Put(item.szKey, key);
  item.nVisibility = 1;
  item.nInputMode = 3;
  // At most four characters of the key are used, so "project" gives "shproj".
  Put(item.szShort, "sh" + key.substr(0, 4));
  switch (type) {
    case MS_ITEM_TYPE_TEXT:
      Put(item.Text.szDefault, "default text");
      item.Text.nEntryStyle = 2;
      item.Text.nCharClass = 3;
      item.Text.nMinLength = 4;
      item.Text.byCarried = 0x77;
      break;
    case MS_ITEM_TYPE_NUMBER:
      // Negative and between the two limits below, so the default is valid for its own item.
      item.Number.nDefault = -1234567;
      item.Number.nEntryStyle = 1;
      item.Number.byCarried = 0x11;
      item.Number.nMinimum = -2000000;
      item.Number.nMaximum = 2000000;
      break;
    case MS_ITEM_TYPE_CHOICE:
      item.Choice.nDefault = 1;
      Put(item.Choice.szFirst, "Yes please");
      Put(item.Choice.szSecond, "No thanks");
      break;
    case MS_ITEM_TYPE_DATE_TIME:
      item.Date.nYear = 2024;
      Put(item.Date.szMonth, "7");
      Put(item.Date.szDay, "31");
      Put(item.Date.szHour, "23");
      Put(item.Date.szMinute, "59");
      // Together with the minutes below this is an offset of +9:30, which is not a whole number of
      // hours.
      Put(item.Date.szZoneHours, "+9");
      Put(item.Date.szZoneMinutes, "30");
      item.nDateFormat = 4;
      item.bNoDefault = 0;
      break;
    case MS_ITEM_TYPE_NOTE:
      Put(item.szNote, "Please enter the project code.");
      break;
    case MS_ITEM_TYPE_LIST:
    case MS_ITEM_TYPE_TABLE: {
      // Lists and tables use the same entry type, so one loop can fill either with "key-0" to
      // "key-2".
      MiddleServerListEntry* entries =
          type == MS_ITEM_TYPE_LIST ? item.List.Entries : item.Table.Entries;
      for (int i = 0; i < 3; ++i) {
        Put(entries[i].szKey, "key-" + std::to_string(i));
        Put(entries[i].szText, "Entry number " + std::to_string(i));
      }
      if (type == MS_ITEM_TYPE_LIST) {
        // Differs from the second entry's "key-1" only in case.
        Put(item.List.szDefaultKey, "KEY-1");
        item.List.nCount = 3;
        item.List.byCarried = 0x42;
      } else {
        item.Table.nColumns = 2;
        Put(item.Table.szColumns[0], "Code");
        Put(item.Table.szColumns[1], "Name");
        item.Table.nCount = 3;
        item.Table.byCarried = 0x24;
      }
      break;
    }
    case MS_ITEM_TYPE_USER_NAME:
    case MS_ITEM_TYPE_PASSWORD: {
      // Both types use the same block layout and differ here only in the default text.
      MiddleServerUserBlock& user = type == MS_ITEM_TYPE_USER_NAME ? item.User : item.Password;
      Put(user.szDefault, type == MS_ITEM_TYPE_USER_NAME ? "ana" : "S3rver-pw");
      user.byCarried = 5;
      Put(user.szText32, "thirty-two");
      Put(user.szText16, "sixteen");
      user.nCharClass = 2;
      user.nMinLength = 6;
      user.byLast = 9;
      break;
    }
    // Any other type keeps just the common fields set above the switch.
    default:
      break;
  }
  return item;
}

}  // namespace auth_test
