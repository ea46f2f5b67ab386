#include "AfxRes.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace kv::afx {

namespace {

std::vector<const ResourceTable*>& Tables() {
  static std::vector<const ResourceTable*> t;
  return t;
}

template <typename T, typename Get, typename Pred>
const T* Search(Get get, Pred pred) {
  auto& tables = Tables();
  for (auto it = tables.rbegin(); it != tables.rend(); ++it) {
    int n = 0;
    const T* items = get(*it, n);
    for (int i = 0; i < n; ++i)
      if (pred(items[i])) return &items[i];
  }
  return nullptr;
}

}  // namespace

void RegisterResources(const ResourceTable* table) { Tables().push_back(table); }

void UnregisterResources(const ResourceTable* table) {
  auto& t = Tables();
  t.erase(std::remove(t.begin(), t.end(), table), t.end());
}

const ResourceTable* FindResourceTable(const char* name) {
  for (const ResourceTable* t : Tables())
    if (name && t->name && std::strcmp(t->name, name) == 0) return t;
  return nullptr;
}

const DlgTemplate* FindDialogTemplate(int id) {
  return Search<DlgTemplate>([](const ResourceTable* t, int& n) { n = t->dialogCount; return t->dialogs; },
                             [id](const DlgTemplate& d) { return d.id == id; });
}

const MenuTemplate* FindMenuTemplate(int id) {
  return Search<MenuTemplate>([](const ResourceTable* t, int& n) { n = t->menuCount; return t->menus; },
                              [id](const MenuTemplate& m) { return m.id == id; });
}

const StringTemplate* FindStringTemplate(int id) {
  return Search<StringTemplate>([](const ResourceTable* t, int& n) { n = t->stringCount; return t->strings; },
                                [id](const StringTemplate& s) { return s.id == id; });
}

const BinaryTemplate* FindBinary(int id, BinaryTemplate::Kind kind) {
  return Search<BinaryTemplate>([](const ResourceTable* t, int& n) { n = t->binaryCount; return t->binaries; },
                                [id, kind](const BinaryTemplate& b) { return b.id == id && b.kind == kind; });
}

}  // namespace kv::afx

BOOL AfxLoadString(UINT id, CString& text) {
  const kv::afx::StringTemplate* s = kv::afx::FindStringTemplate((int)id);
  text = s ? s->text : "";
  return s ? TRUE : FALSE;
}
