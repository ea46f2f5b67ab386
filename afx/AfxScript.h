// A script of user steps for the demo: when the environment variable
// KV_AFX_SCRIPT names a file, the program plays its steps as a user would,
// one after the other, from the first modal window on. A step that opens a
// modal window returns at once and the next step acts on that window; every
// step waits until the step before it has returned (a fetch runs to its end)
// or has opened a window that is now shown. The steps act on the top window:
// a message box waiting for an answer, else the innermost running modal
// dialog, else the program's main window.
//
// One step a line; blank lines and lines starting with '#' are skipped:
//   wait ID|main|box      until the top window is dialog ID, the main window
//                         or a message box
//   activate              the top window becomes the active window, as a window
//                         manager makes it when the user clicks it
//   resize WIDTH HEIGHT   the user resizes the top window
//   tab CTRL ITEM         a click on tab ITEM of tab control CTRL
//   select CTRL ITEM      the user chooses item ITEM of combo box CTRL
//   click CTRL            a click on button CTRL
//   command ID            menu command ID of the top window
//   shot FILE             the top window saved as a PNG picture, under a bar
//                         with its caption (a display without a window manager
//                         draws none)
//   answer                the default button of the message box on top
//   close                 the top window's close button
//   ended ID FILE         (any place in the script) dialog ID saved as FILE
//                         as it ends, for dialogs that close by themselves
//   timeout SECONDS       how long later steps wait (30 s at the start)
// CTRL is a control id, looked for among the visible controls of the top
// window and of its visible child dialogs (the page shown on a tab control),
// or DIALOG:CTRL, the control of the visible child dialog made from template
// DIALOG. ITEM is a position from 0 or the item's whole text (the rest of the
// line, UTF-8). Relative file names are taken from the current folder.
//
// A step that cannot be done (no such control, a wait that runs out) saves
// the top window as "script-error.png", writes the line to standard error
// and ends the program with exit code 3, so a demo run never hangs.
#pragma once
#include "WinTypes.h"

class CWnd;
class CDialog;

// Starts the script once, when the first modal window runs (nothing without
// KV_AFX_SCRIPT).
void AfxScriptModalStarted(CDialog* dialog);
// A modal dialog is about to end: saved when an `ended` line names it.
void AfxScriptModalEnding(CDialog* dialog);
