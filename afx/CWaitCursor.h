// The application's wait cursor for the life of a scope; it also ends when
// an exception leaves the scope.
#pragma once

class CWaitCursor {
 public:
  CWaitCursor();
  ~CWaitCursor();
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;
  // Shows the wait cursor again after a message box replaced it.
  void Restore();
};

// Whether the wait cursor is showing (for tests).
bool AfxIsWaitCursorShown();
