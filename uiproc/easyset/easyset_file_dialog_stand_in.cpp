// Stand-in for the Easy Set file dialog, which is not built yet: the user
// never chooses a file.
#include "uiproc/easyset/easyset_file_dialog.h"

int EasySet_RunFileDialog(EasySet_FileDialogRequest*) {
  return 0;
}
