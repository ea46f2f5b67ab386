// CKanjiIterator: one position in a CKanjiHash, an entry or the end.
#pragma once

#include <map>

#include "CKanji.h"
#include "MojiraExport.h"

// Orders keys by CKanji::operator<: byte order in the comparable code.
struct CKanjiLess {
  bool operator()(const CKanji& a, const CKanji& b) const { return a < b; }
};

typedef std::map<CKanji, CKanji, CKanjiLess> CKanjiMap;

class MOJIRA_API CKanjiIterator {
public:
  CKanjiIterator();
  CKanjiIterator(const CKanjiIterator& other);
  ~CKanjiIterator();

  // The entry at the position; the position must be an entry.
  const CKanji& Key() const;
  const CKanji& Value() const;

  bool operator==(const CKanjiIterator& other) const;
  bool operator!=(const CKanjiIterator& other) const { return !operator==(other); }
  CKanjiIterator& operator=(const CKanjiIterator& other);
  // To the entry with the next greater key, or to the end after the last.
  CKanjiIterator& operator++();

private:
  friend class CKanjiHash;
  explicit CKanjiIterator(CKanjiMap::const_iterator it);

  CKanjiMap::const_iterator m_it;
  bool m_bSet;
};
