// Reader of the .KPD model files: a file of named sections, loaded whole into
// memory and read at absolute offsets. The reader knows the container only;
// what a section means, and which shape it has, is its parser's business.
//
// Calling order of a section parser:
//   Kpd_FindSection -> Kpd_ReadSectionHeader (failure: the section is
//   absent) -> Kpd_ReadDescriptor at header + KPD_SECTION_HEADER_SIZE ->
//   the entries or records by the section's shape.
//
// Every offset stored in a file can be wrong. No reader writes outside its
// destination or reads outside the image; a read past the end delivers
// nothing (fixed-size reads cut at the end deliver what is there).
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "platform/win_types.h"

#define KPD_PATH_MAX 260
#define KPD_FILE_HEADER_SIZE 8
#define KPD_SECTION_HEADER_SIZE 52
#define KPD_DESCRIPTOR_SIZE 12
#define KPD_RANGE_RECORD_OFFSET (KPD_SECTION_HEADER_SIZE + KPD_DESCRIPTOR_SIZE)
#define KPD_SECTION_NAME_SIZE 32
// Section flag: the section's default entry is to be applied.
#define KPD_SECTION_APPLY_DEFAULT 0x100
// What Kpd_ReadAt answers when the file itself fails to read.
#define KPD_READ_ERROR 0xFFFFFFFFu
// Destination sizes of the string readers (NUL included).
#define KPD_STRINGA_SIZE 291
#define KPD_STRINGW_CHARS 290
#define KPD_LONG_STRINGW_CHARS 452

// The record of one model file that every library of the process shares:
// the file's image and its section index, loaded and built once however
// many files are open on it, freed with the last of them. It lives in a
// section named after the process and the file's identity, size and write
// time, so that a file replaced or rewritten on disk gets a record of its
// own. Its blocks come from the platform's memory and it holds no pointer
// into a library, so that the library that made it may be unloaded first.
// Changed only under Kpd_ShareLock.
struct Kpd_SharedImage {
  // Open files and holds (Kpd_HoldImage) on the image.
  LONG Users;
  DWORD ImageSize;
  // The whole file; never written after the load.
  BYTE* Image;
  // The section index, made by the first lookup of any user.
  struct Kpd_SectionIndex* Sections;
  // The device configuration built from the image and the holds on it
  // (device_config.cpp); the reader leaves them alone.
  void* Config;
  LONG ConfigUsers;
  int32_t ConfigCountry;
  // Whether the file had been written well before it was loaded, so that
  // the record may be kept while the file stays as it is; and how many
  // entries of the process's table of kept records hold it. A kept record
  // outlives its last user.
  BOOL Settled;
  LONG Kept;
};

// An open model file. Zero-filled when created; owned by whoever opened it.
struct Kpd_File {
  HANDLE hFile;
  union {
    CHAR PathA[KPD_PATH_MAX];
    WCHAR PathW[KPD_PATH_MAX];
  };
  BOOL bWidePath;
  // The whole file, or null when it could not be loaded (reads then go to
  // the file itself).
  BYTE* pImage;
  // The file size as reported at open (0 when the size was not known).
  DWORD ImageSize;
  // Reads made so far (Kpd_ReadAt calls): a walk over a damaged file is
  // bounded by the file, and the tests count its steps with this.
  DWORD ReadCount;
  // The section chain of the loaded image by name, made by the first
  // section lookup; null until then. Freed with the file when the image is
  // the file's own.
  struct Kpd_SectionIndex* Sections;
  // The shared record the image belongs to (null when the image is the
  // file's own or there is none), and the handle of its section (null for
  // a hold, which keeps the record by its view alone).
  Kpd_SharedImage* Shared;
  HANDLE SharedSection;
};

// The process-wide lock of the shared records (a named mutex): taken while
// a record is made, changed or released. Taking and leaving it keep the
// last error.
class Kpd_ShareLock {
 public:
  Kpd_ShareLock();
  ~Kpd_ShareLock();
  Kpd_ShareLock(const Kpd_ShareLock&) = delete;
  Kpd_ShareLock& operator=(const Kpd_ShareLock&) = delete;
  bool Held() const { return mutex_ != nullptr; }

 private:
  HANDLE mutex_ = nullptr;
};

#pragma pack(push, 1)
struct Kpd_SectionHeader {
  CHAR Name[KPD_SECTION_NAME_SIZE];
  DWORD FirstEntry;
  DWORD Reserved1;
  DWORD Reserved2;
  DWORD Flags;
  DWORD NextHeader;
};
struct Kpd_Descriptor {
  int32_t Count;
  DWORD DefaultEntry;
  DWORD EntryTable;
};
struct Kpd_OptionEntry {
  DWORD Keyword;
  DWORD ValueText;
  DWORD DisplayText;
  DWORD Next;
};
struct Kpd_RangeRecord {
  BYTE Blocks[3][12];
  DWORD Minimum;
  DWORD Maximum;
  DWORD Default;
};
struct Kpd_RowTable {
  DWORD RowCount;
  DWORD Reserved;
  DWORD FirstRow;
};
struct Kpd_ValueRow {
  CHAR Keyword[32];
  CHAR Value[32];
};
// A row of the name/value sections whose values are long texts
// (RegistryKeySetting, ConsumSetting, ChkPclGlyphMode...).
struct Kpd_LongValueRow {
  CHAR Keyword[32];
  CHAR Value[256];
};
#pragma pack(pop)
static_assert(sizeof(Kpd_SectionHeader) == 52 && offsetof(Kpd_SectionHeader, Flags) == 44 &&
              offsetof(Kpd_SectionHeader, NextHeader) == 48);
static_assert(sizeof(Kpd_Descriptor) == 12);
static_assert(sizeof(Kpd_OptionEntry) == 16);
static_assert(sizeof(Kpd_RangeRecord) == 48 && offsetof(Kpd_RangeRecord, Minimum) == 36 &&
              offsetof(Kpd_RangeRecord, Maximum) == 40 && offsetof(Kpd_RangeRecord, Default) == 44);
static_assert(sizeof(Kpd_RowTable) == 12);
static_assert(sizeof(Kpd_ValueRow) == 64);
static_assert(sizeof(Kpd_LongValueRow) == 288 && offsetof(Kpd_LongValueRow, Value) == 32);

// ---- open and close ----
Kpd_File* Kpd_AllocFile(void);
void Kpd_FreeFile(Kpd_File* file);
// path is a CHAR* when wide is 0 and a WCHAR* when it is 1. A file of
// named sections whose entry-offset tables do not all lie inside it is
// refused: null, with ERROR_FILE_CORRUPT as the last error.
Kpd_File* Kpd_OpenFile(const void* path, BOOL wide);
Kpd_File* Kpd_OpenFileW(LPCWSTR path);
// A file with a layout of its own, read at offsets with this reader (the
// constraint rules QUARTENC.KPD, the command templates QUARTENM.KPD): opened,
// loaded and shared as Kpd_OpenFileW, without the check of section tables.
Kpd_File* Kpd_OpenOwnLayoutFileW(LPCWSTR path);
void Kpd_CloseFile(Kpd_File* file);
// A further hold on the shared image of an open file: a file object without
// a handle of its own that reads the same image, and keeps it (and what is
// built from it) after the file is closed; closed with Kpd_CloseFile. Null
// when the file's image is not shared.
Kpd_File* Kpd_HoldImage(Kpd_File* file);

// ---- raw reads ----
// Bytes copied; 0 at or past the end or when a seek fails; KPD_READ_ERROR
// when the file fails to read.
DWORD Kpd_ReadAt(Kpd_File* file, void* destination, DWORD length, DWORD offset);
// Fails only on a read error: past the end it succeeds and leaves the
// destination as it was.
int Kpd_ReadBytes(Kpd_File* file, DWORD offset, DWORD length, void* destination);
int Kpd_ReadDword(Kpd_File* file, DWORD offset, DWORD* destination);

// ---- sections ----
// Offset of the section header named name (whole name, ASCII case ignored),
// or 0. Headers at or past the chain end are never found.
DWORD Kpd_FindSection(Kpd_File* file, LPCSTR name);
int Kpd_ReadSectionHeader(Kpd_File* file, DWORD offset, Kpd_SectionHeader* destination);
int Kpd_ReadDescriptor(Kpd_File* file, DWORD offset, Kpd_Descriptor* destination);

// ---- fixed-size records: succeed when at least one byte was delivered ----
// sizeof(Record) bytes at offset, cut at the end of the file (the rest of
// the record keeps what it held). The record types are those of the
// container above and the section shapes of kpd_records.h.
int Kpd_ReadFixed(Kpd_File* file, DWORD offset, void* destination, DWORD size);
template <typename Record>
int Kpd_ReadRecord(Kpd_File* file, DWORD offset, Record* record) {
  static_assert(std::is_trivially_copyable_v<Record>);
  return Kpd_ReadFixed(file, offset, record, sizeof(Record));
}
// Reads the range record at offset (header + KPD_RANGE_RECORD_OFFSET) and
// stores values[0] = maximum, values[1] = minimum, values[2] = default.
int Kpd_ReadTripleRecord(Kpd_File* file, DWORD offset, DWORD values[3]);

// ---- strings ----
// 8-bit text of at most 290 characters with its NUL; fails (destination
// untouched) on a read error or a longer text.
int Kpd_ReadStringA(Kpd_File* file, DWORD offset, CHAR destination[KPD_STRINGA_SIZE]);
// UTF-16 text, cut after 289 characters, with its NUL; an empty text fails
// and leaves the destination untouched.
int Kpd_ReadStringW(Kpd_File* file, DWORD offset, WCHAR destination[KPD_STRINGW_CHARS]);
// As Kpd_ReadStringW, cut after 451 characters.
int Kpd_ReadLongStringW(Kpd_File* file, DWORD offset, WCHAR destination[KPD_LONG_STRINGW_CHARS]);
// Keyword of the section's default entry; fails when it does not fit in
// size - 2 characters.
int Kpd_GetDefaultEntryKey(Kpd_File* file, LPCSTR sectionName, CHAR* destination, DWORD size);

// ---- numbers in texts ----
// Blanks, one sign, decimal digits up to the first other character; null
// text gives 0; no overflow check (the value wraps).
int32_t Kpd_ParseInt(LPCSTR text);
// Kpd_ParseInt from the first digit of the text; 0 without a digit.
int32_t Kpd_ParseFirstInt(LPCSTR text);
// The first two runs of digits; a destination whose number is missing keeps
// its value.
void Kpd_ParseIntPair(LPCSTR text, WORD* first, WORD* second);
// n when text is "TYPEn" (n from 1 to 255, no leading zeros, ASCII case
// ignored), else 0.
int Kpd_ParseTypeKeyword(LPCSTR text);

// ---- helpers for section parsers ----
// Keywords and value texts: equal apart from ASCII case, whole text.
bool Kpd_KeywordEquals(LPCSTR a, LPCSTR b);
// Copies a text field that may lack its NUL (at most fieldSize bytes) into
// destination[fieldSize + 1], always terminated.
void Kpd_CopyField(CHAR* destination, const CHAR* field, size_t fieldSize);
// Whether count entries of entryBytes each can lie in the file: counts read
// from a file drive allocations and loops, so a count that the file cannot
// hold is refused rather than trusted. A count of 0 or less always fits.
bool Kpd_CountFits(const Kpd_File* file, int64_t count, size_t entryBytes);
