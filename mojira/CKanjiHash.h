// CKanjiHash: an ordered map from CKanji keys to CKanji values. Each entry
// owns copies of its key and value (configuration and text); keys are the
// same when neither is less than the other (CKanji::operator<).
//
// The map keeps one position of its own: Begin, End and Find set it and
// return it, so each call moves what an earlier one returned; a caller keeps
// a position by assigning it to a CKanjiIterator of its own.
#pragma once

#include "CKanji.h"
#include "CKanjiIterator.h"
#include "MojiraExport.h"

class MOJIRA_API CKanjiHash {
public:
  CKanjiHash();
  CKanjiHash(const CKanjiHash& other);
  ~CKanjiHash();
  CKanjiHash& operator=(const CKanjiHash& other);

  CKanjiIterator& Begin() const;
  CKanjiIterator& End() const;
  CKanjiIterator& Find(const CKanji& key) const;

  // The value of the entry with the key; a missing key is inserted first
  // with an empty Shift_JIS value.
  CKanji& operator[](const CKanji& key);

  void Erase(const CKanjiIterator& it);
  void Erase(const CKanjiIterator& first, const CKanjiIterator& last);
  int Erase(const CKanji& key);
  void Clear();
  bool Empty() const;

private:
  CKanjiMap m_map;
  mutable CKanjiIterator m_pos;
};
