// The texts that only dialogs read (the display-string tables, the labels
// of lists and columns, the list texts and the message, tooltip and hint
// pools) are not loaded with the model file: printing and the other entries
// that show nothing never read them. The start-up load leaves a loader
// here, and every place that shows a property page, popup, wait or login
// dialog, or message box, or hands dialog texts to another library, calls
// Ui_EnsureDialogTexts first: the first such call, on whichever thread,
// runs the loader once; later calls only look at a flag.
#pragma once

// Runs the model's text load once, on the first Ui_EnsureDialogTexts.
using Ui_DialogTextLoader = void (*)(void);

// Sets the loader the next Ui_EnsureDialogTexts runs (after a start-up load;
// it replaces one not run yet).
void Ui_DeferDialogTexts(Ui_DialogTextLoader loader);
// Forgets a loader not run yet (the state is put back to its built-in
// values, or another model is being loaded).
void Ui_CancelDialogTexts(void);
// Runs the deferred loader, if any, once; returns when the texts are in
// place. Threads that call it together wait for the one that loads; a call
// from inside the loader returns at once.
void Ui_EnsureDialogTexts(void);
// Whether a loader is waiting for its first dialog.
bool Ui_DialogTextsPending(void);
