#include "CKanjiIterator.h"

CKanjiIterator::CKanjiIterator() : m_it(), m_bSet(false) {}

CKanjiIterator::CKanjiIterator(CKanjiMap::const_iterator it) : m_it(it), m_bSet(true) {}

CKanjiIterator::CKanjiIterator(const CKanjiIterator& other) = default;

CKanjiIterator::~CKanjiIterator() = default;

const CKanji& CKanjiIterator::Key() const { return m_it->first; }

const CKanji& CKanjiIterator::Value() const { return m_it->second; }

bool CKanjiIterator::operator==(const CKanjiIterator& other) const {
  // Two positions not yet set are the same; a set one differs from them.
  if (!m_bSet || !other.m_bSet) return m_bSet == other.m_bSet;
  return m_it == other.m_it;
}

CKanjiIterator& CKanjiIterator::operator=(const CKanjiIterator& other) {
  m_it = other.m_it;
  m_bSet = other.m_bSet;
  return *this;
}

CKanjiIterator& CKanjiIterator::operator++() {
  ++m_it;
  return *this;
}
