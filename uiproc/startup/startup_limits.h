// The sizes of what the start-up loader keeps: watermark fonts and default
// watermarks, the consumables-shop address and the copy-protect string
// lists. Both the loader's entry and the state it fills are sized by them.
#pragma once

#define UI_WM_FONTS 32
#define UI_WM_FONT_CHARS 32
#define UI_DEFAULT_WATERMARKS 20
#define UI_WATERMARK_ENTRY_SIZE 80
#define UI_SHOP_ADDRESS_BYTES 256
#define UI_COPY_PROTECT_STRING_ROWS 17
