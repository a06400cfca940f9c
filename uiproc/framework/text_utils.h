// Small text and file-name helpers of the pages and popups.
#pragma once

#include "platform/win_types.h"

// Code page 1252 text (length bytes) to UTF-8 through UTF-16, terminated,
// at most capacity - 1 bytes (cut before a character that does not fit
// whole). 0 for null arguments, a capacity of 0, no memory or a failed
// conversion. A source that gives no characters leaves the destination as
// it was and answers 1.
int Ui_Cp1252ToUtf8(const CHAR* source, int length, CHAR* destination, int capacity);
// A zero-filled LocalAlloc copy of text; null for null text or no memory.
WCHAR* Ui_DupString(const WCHAR* text);
// A new LocalAlloc string a + b. When both are non-null a is freed, also
// when memory runs out (the answer is then null); null when either is null.
WCHAR* Ui_ConcatStringFree(WCHAR* a, const WCHAR* b);
// Clears both outputs (either may be null) and, at the first comma, copies
// the part before it and the part after it, each cut to its capacity - 1.
// Without a comma both stay empty.
void Ui_SplitAtComma(const WCHAR* text, WCHAR* first, int firstCapacity, WCHAR* second,
                     int secondCapacity);
// A name of 1 to 8 bytes in the ANSI code page, a point and 1 to 3 bytes (a
// double-byte character counts 2); none of " * + , / : ; < = > ? [ \ ] |
// and no second point.
BOOL Ui_IsValid83FileName(const WCHAR* name);

// Turns every backslash + "n" of text into a blank and a line feed, in
// place (the length is kept). Nothing for null.
void UiKit_ExpandLineBreaks(WCHAR* text);
// Appends CR LF and text to the buffer (no CR LF into an empty buffer),
// cut so that the buffer holds at most capacity - 1 characters. Nothing
// for a null argument or a capacity of 0.
void UiKit_AppendLine(WCHAR* buffer, int capacity, const WCHAR* text);

// Whether key is present in section of the initialisation file: the key is
// read twice with two different defaults, so that a value equal to one of
// them still counts as present.
BOOL Ui_IniKeyExists(const WCHAR* section, const WCHAR* key, const WCHAR* file);
