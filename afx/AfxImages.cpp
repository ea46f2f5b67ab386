#include "AfxImages.h"

#include <map>
#include <memory>

#include "AfxRes.h"

namespace {
std::map<UINT, std::unique_ptr<QIcon>>& Icons() {
  static std::map<UINT, std::unique_ptr<QIcon>> icons;
  return icons;
}
}  // namespace

HICON AfxLoadIcon(UINT id) {
  auto& icons = Icons();
  auto it = icons.find(id);
  if (it != icons.end()) return reinterpret_cast<HICON>(it->second.get());
  const kv::afx::BinaryTemplate* b = kv::afx::FindBinary((int)id, kv::afx::BinaryTemplate::kIcon);
  if (!b) return nullptr;
  QPixmap pm;
  if (!pm.loadFromData(b->data, (uint)b->size)) return nullptr;
  auto icon = std::make_unique<QIcon>(pm);
  HICON h = reinterpret_cast<HICON>(icon.get());
  icons[id] = std::move(icon);
  return h;
}

QIcon AfxIconOf(HICON icon) { return icon ? *reinterpret_cast<QIcon*>(icon) : QIcon(); }

QPixmap AfxLoadBitmap(UINT id) {
  QPixmap pm;
  const kv::afx::BinaryTemplate* b = kv::afx::FindBinary((int)id, kv::afx::BinaryTemplate::kBitmap);
  if (b) pm.loadFromData(b->data, (uint)b->size, "BMP");
  return pm;
}
