#include "CKanjiHash.h"

CKanjiHash::CKanjiHash() = default;

CKanjiHash::CKanjiHash(const CKanjiHash& other) : m_map(other.m_map) {}

CKanjiHash::~CKanjiHash() = default;

CKanjiHash& CKanjiHash::operator=(const CKanjiHash& other) {
  if (&other == this) return *this;
  m_map.clear();
  m_map = other.m_map;
  m_pos = CKanjiIterator();
  return *this;
}

CKanjiIterator& CKanjiHash::Begin() const {
  m_pos = CKanjiIterator(m_map.cbegin());
  return m_pos;
}

CKanjiIterator& CKanjiHash::End() const {
  m_pos = CKanjiIterator(m_map.cend());
  return m_pos;
}

CKanjiIterator& CKanjiHash::Find(const CKanji& key) const {
  m_pos = CKanjiIterator(m_map.find(key));
  return m_pos;
}

CKanji& CKanjiHash::operator[](const CKanji& key) {
  CKanjiMap::iterator it = m_map.find(key);
  if (it == m_map.end()) {
    CKanji value(CKanji::MODE_SJIS, CKanji::MODE_SJIS, true, false, false, false, 1024);
    it = m_map.emplace(key, value).first;
  }
  return it->second;
}

void CKanjiHash::Erase(const CKanjiIterator& it) { m_map.erase(it.m_it); }

void CKanjiHash::Erase(const CKanjiIterator& first, const CKanjiIterator& last) {
  m_map.erase(first.m_it, last.m_it);
}

int CKanjiHash::Erase(const CKanji& key) { return static_cast<int>(m_map.erase(key)); }

void CKanjiHash::Clear() { m_map.clear(); }

bool CKanjiHash::Empty() const { return m_map.empty(); }
