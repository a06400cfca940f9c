// The driver's document properties of a printer (or the printer's own
// properties), worked as a user would:
// a page chosen, list items picked by their text, fields typed into,
// buttons clicked (a button that opens a popup hands the actions after it
// to the popup), the window in front pictured (and a message box an action
// brings up, while it is up), then OK or Cancel. With OK
// the settings can be stored as the printer's own, so that the next job
// printed on it uses them.
#pragma once

#include <string>
#include <vector>

struct Uishot_Action {
  enum Kind { kSelect, kType, kClick, kFile, kDrop } kind;
  int control;
  // The item's text begins with it; or the text typed; or the file the
  // file dialog that the click opens answers.
  std::u16string text;
};

struct Uishot_PropertiesRun {
  std::u16string printer;
  std::string coreLibrary;  // path of QUARTENC.DLL
  int page = 0;             // index of the page in the sheet
  std::vector<Uishot_Action> actions;
  bool ok = false;
  bool store = false;
  std::string out;        // the picture after the actions; none when empty
  std::string boxOut;     // the picture of the message box the actions bring up
  bool controls = false;  // list the controls of the window in front
  bool device = false;    // the printer's properties, not the document's
};

// "select:ID=TEXT", "type:ID=TEXT", "click:ID", "file:ID=PATH" or
// "drop:ID" (opens the list of combo box ID, which the picture shows);
// false when malformed.
bool Uishot_ParseAction(const std::string& text, Uishot_Action* action);
// 0 done; 1 failed (the reason on stderr).
int Uishot_DocumentProperties(const Uishot_PropertiesRun& run);
