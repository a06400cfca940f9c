// The controls the rule engine decides by when a change arrives: which
// controls start the device-option rules, how a deferred value reaches its
// control, which popup is open. The pages and popups that own these
// controls sit above the engine, so the engine names them here, after the
// feature each control shows in the control-item table.
#pragma once

enum Cst_Control : int {
  // Basics page.
  CST_CTL_PAPER_SIZE = 1000,
  CST_CTL_MEDIA_TYPE = 1003,  // also the Default Paper Setting popup's media type
  CST_CTL_IN_TRAY = 1006,
  CST_CTL_COPIES = 1011,
  CST_CTL_COLLATE = 1014,
  CST_CTL_JOB_OFFSET = 1018,
  CST_CTL_OUT_PAPER_SIZE = 1040,
  CST_CTL_OUTPUT_METHOD = 1138,
  CST_CTL_ZOOM_AUTO = 1227,
  CST_CTL_ZOOM_MANUAL = 1228,
  CST_CTL_FULL_BLEED = 2500,
  CST_CTL_ENTRY_PAPER_NAME = 3014,
  CST_CTL_PAPER_PROFILE = 3339,
  CST_CTL_FEED_DIRECTION = 3353,
  // Layout page.
  CST_CTL_NUP_OP = 1025,
  CST_CTL_NUP = 1779,
  // Finishing.
  CST_CTL_STAPLE = 1026,
  CST_CTL_HOLE_PUNCH = 1029,
  CST_CTL_FOLDING = 1037,
  CST_CTL_STAPLE_OP = 1047,
  CST_CTL_HOLE_PUNCH_OP = 1050,
  CST_CTL_FOLDING_OP = 1053,
  CST_CTL_OUTPUT_TRAY = 1179,
  CST_CTL_ADHESIVE_BIND = 1230,
  CST_CTL_CENTER_STAPLE = 1780,
  CST_CTL_PERFECT_BINDING = 2304,
  CST_CTL_PB_COVER_MODE = 2311,
  CST_CTL_PB_COVER_TRAY = 2313,
  CST_CTL_PB_ENTRY_PAPER_NAME = 3017,
  CST_CTL_SLIT = 3504,
  CST_CTL_CREASE = 3508,
  CST_CTL_CREASE_COMBO = 3709,
  CST_CTL_TOP_SLIT_POSITION = 3659,     // up-down of the slit popup
  CST_CTL_BOTTOM_SLIT_POSITION = 3663,  // up-down of the slit popup
  CST_CTL_CREASE_POSITION = 3712,       // up-down of the crease popup
  // Cover page.
  CST_CTL_FRONT_COVER_TRAY = 1311,
  CST_CTL_BACK_COVER_TRAY = 1316,
  CST_CTL_FRONT_COVER_ENTRY_PAPER = 3020,
  CST_CTL_BACK_COVER_ENTRY_PAPER = 3023,
  // Overlay page.
  CST_CTL_OVERLAY = 1205,
  CST_CTL_WATERMARK = 1208,
  CST_CTL_OVERLAY_PAGES = 1272,
  CST_CTL_OVERLAY_CREATE = 1276,
  CST_CTL_OVERLAY_SWITCH = 3104,
  CST_CTL_OVERLAY_OTHER_PAGES = 3168,
  // Quality page: the two colour-mode buttons and the colour list.
  CST_CTL_COLOUR_MODE_1 = 1060,
  CST_CTL_COLOUR_MODE_2 = 1061,
  CST_CTL_SELECT_COLOUR = 1833,
  CST_CTL_SCREEN_IMAGE = 3397,
  CST_CTL_SCREEN_TEXT_GRAPHICS = 3445,
  // Other page.
  CST_CTL_COPY_PROTECT = 1164,
  CST_CTL_OHP_INTERLEAVE = 1214,
  CST_CTL_VERIFY_AUTHENTICATION = 2189,
  CST_CTL_POPUP_AUTHENTICATION = 2190,
  CST_CTL_EMF_SPOOL = 2266,
  CST_CTL_FIX_SECURE_PRINT = 2583,
  CST_CTL_POPUP_USER_SETTING = 2585,
  CST_CTL_CHECK_BLANK_RATIO = 2597,
  CST_CTL_COPY_PROTECT_COLOUR = 2157,  // copy-protect popup
  // Configure page.
  CST_CTL_OPTION_LIST = 1078,
  CST_CTL_OPTION_SETTING = 1081,
  // The Default Paper Setting popup's tray media.
  CST_CTL_MEDIA_WEIGHT = 1086,
  CST_CTL_MEDIA_PRE_PUNCHED = 1094,
  // The per-page popups.
  CST_CTL_PER_PAGE_SETTING = 1159,
  CST_CTL_PER_PAGE_SETTING_OP = 1222,
  CST_CTL_PER_PAGE_LIST = 1539,
  CST_CTL_PER_PAGE_VALUE = 1610,
  CST_CTL_PER_PAGE_OUT_PAPER = 3459,      // the edited row's output paper
  CST_CTL_PER_PAGE_PAPER_PROFILE = 3460,  // the edited row's paper profile
  // A control no shipped template places; the device-option rules still
  // run after a change of it.
  CST_CTL_UNPLACED_TRIGGER = 1149,
};
