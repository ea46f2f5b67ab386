// Compiled resources: dialog templates, menus, string tables, icons and
// bitmaps. tools/rc/kvrc.py turns each program's resource scripts into these
// tables; every table registers itself at start-up (the generated file holds
// a ResourceRegistrar), and the lookups below search every registered table.
#pragma once
#include <cstddef>

#include "CString.h"
#include "WinTypes.h"

namespace kv::afx {

struct DlgItemTemplate {
  const char* className;  // "Button", "Edit", "Static", "ComboBox", "SysTabControl32", ...
  const char* text;       // CP932; "#<id>" names a resource (icons)
  int id;
  int x, y, cx, cy;       // dialog units
  DWORD style;
  DWORD exStyle;
};

struct DlgTemplate {
  int id;
  const char* caption;
  DWORD style;
  DWORD exStyle;
  int x, y, cx, cy;       // dialog units; cx and cy are the client area
  int menuId;             // 0: none
  const char* fontName;   // CP932
  int fontSize;           // points
  const DlgItemTemplate* items;
  int itemCount;
};

// Menu items in pre-order: an item with MF_POPUP is followed by its children
// at depth + 1.
struct MenuItemTemplate {
  int depth;
  UINT flags;
  int id;
  const char* text;
};

struct MenuTemplate {
  int id;
  const MenuItemTemplate* items;
  int itemCount;
};

struct StringTemplate {
  int id;
  const char* text;
};

struct BinaryTemplate {
  enum Kind { kIcon, kBitmap };
  int id;
  Kind kind;
  const unsigned char* data;
  size_t size;
};

struct ResourceTable {
  const char* name;
  const DlgTemplate* dialogs;
  int dialogCount;
  const MenuTemplate* menus;
  int menuCount;
  const StringTemplate* strings;
  int stringCount;
  const BinaryTemplate* binaries;
  int binaryCount;
};

void RegisterResources(const ResourceTable* table);
void UnregisterResources(const ResourceTable* table);

// The registered table of that name (a program's is named after it:
// "kumovar", "kvtimer", "updater"), nullptr when none is.
const ResourceTable* FindResourceTable(const char* name);

// Lookups over every registered table; the most recently registered table
// wins when two define the same id. nullptr when none has it.
const DlgTemplate* FindDialogTemplate(int id);
const MenuTemplate* FindMenuTemplate(int id);
const StringTemplate* FindStringTemplate(int id);
const BinaryTemplate* FindBinary(int id, BinaryTemplate::Kind kind);

class ResourceRegistrar {
 public:
  explicit ResourceRegistrar(const ResourceTable* t) : m_table(t) { RegisterResources(t); }
  ~ResourceRegistrar() { UnregisterResources(m_table); }
  ResourceRegistrar(const ResourceRegistrar&) = delete;
  ResourceRegistrar& operator=(const ResourceRegistrar&) = delete;

 private:
  const ResourceTable* m_table;
};

}  // namespace kv::afx

// String resource `id` (CP932); FALSE and an empty text when there is none.
BOOL AfxLoadString(UINT id, CString& text);
