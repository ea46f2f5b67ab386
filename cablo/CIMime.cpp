#include "CIMime.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "CIFunc.h"
#include "CIMimeFile.h"
#include "CIMimeImpl.h"
#include "CIMimeText.h"
#include "Clock.h"

namespace {

const char kErrFull[] = "これ以上の領域は確保できません。";
const char kErrNoMemory[] = "必要なメモリ領域が確保できませんでした。";
const char kErrNoFile[] = "指定の送信ファイルが存在しません。";
const char kErrConvert[] = "添付ファイルの変換処理に失敗しました。";
const char kErrOpen[] = "指定のファイルが開けませんでした。";
const char kErrWrite[] = "ファイルへの書込みに失敗しました。";
const char kErrRead[] = "ファイルからの読込みに失敗しました。";

const char kFirstBoundary[] = "----=_MimePart_0122_H120304_01723.";
const char kOtherBoundary[] = "----=_MimePart_A122_H120304_01723.";

const long kBlock = 2048;

// A boundary from the millisecond counter. The counter must have moved since
// the boundary it replaces, or the collision check would never end.
std::string MakeBoundary(const char* prefix, const std::string& previous) {
  for (;;) {
    std::string b = std::string(prefix) + FormatString("%lx", (unsigned long)timeGetTime()).str();
    if (b != previous) return b;
    Sleep(1);
  }
}

// True when `needle` occurs anywhere in the file; a file that cannot be read
// holds nothing.
bool FileContains(const char* path, const std::string& needle) {
  CIMimeFile f;
  if (needle.empty() || !f.Open(path, CIMimeFile::kRead)) return false;
  std::string window;
  char block[kBlock];
  for (;;) {
    long r = f.Read(block, kBlock);
    if (r <= 0) return false;
    window.append(block, (size_t)r);
    if (window.find(needle) != std::string::npos) return true;
    if (window.size() >= needle.size()) window.erase(0, window.size() - (needle.size() - 1));
  }
}

std::string FileNameOf(const char* path) {
  const char* slash = strrchr(path, '/');
  return slash ? slash + 1 : path;
}

// Writes attachment `part` into the work file `workPath`: base64 in lines of
// 76 characters (57 source bytes), or the bytes unchanged.
bool WriteWorkFile(const CIMimeEntry& part, const char* workPath) {
  CIMimeFile src, work;
  if (!work.Open(workPath, CIMimeFile::kRewrite)) return false;
  if (!src.Open(part.path, CIMimeFile::kRead)) return false;
  if (part.flagsOrLength & CIMimeEntry::kBase64) {
    unsigned char piece[57];
    long r;
    do {
      r = src.Read(piece, 57);
      if (r < 0) return false;
      char text[80];
      long dataLength = r, textLength = 76;
      if (!CIFunc::ConvertBASE64(1, piece, dataLength, text, textLength)) return false;
      if (!work.Write(text, textLength) || !work.Write("\r\n", 2)) return false;
    } while (r == 57);
  } else {
    char block[kBlock];
    for (;;) {
      long r = src.Read(block, kBlock);
      if (r < 0) return false;
      if (r == 0) break;
      if (!work.Write(block, r)) return false;
    }
  }
  return work.Close();
}

void RemoveFiles(const std::vector<std::string>& paths) {
  for (const std::string& p : paths) CIMimeFile::Remove(p.c_str());
}

bool IsBase64Part(const std::string& partHeader) {
  std::string cte;
  return CIMimeText::FindHeader(partHeader, "Content-Transfer-Encoding", 0, cte) &&
         cte.find("base64") != std::string::npos;
}

// Reads the content of a part found by the reader from `src` and hands it,
// decoded when its header says base64, to `sink` in pieces.
template <class Sink>
bool ReadPartContent(CIMimeFile& src, const CIMimeEntry& part, Sink sink) {
  if (!src.Seek(part.offset)) return false;
  bool base64 = IsBase64Part(part.first.str());
  CIMimeText::Base64LineDecoder decoder;
  std::string decoded;
  char block[kBlock];
  long left = part.flagsOrLength;
  while (left > 0) {
    long r = src.Read(block, left < kBlock ? left : kBlock);
    if (r <= 0) return false;
    left -= r;
    if (base64) {
      decoded.clear();
      decoder.Feed(block, (size_t)r, decoded);
      if (!sink(decoded.data(), (long)decoded.size())) return false;
    } else if (!sink(block, r)) {
      return false;
    }
  }
  if (base64) {
    decoded.clear();
    decoder.Finish(decoded);
    if (!sink(decoded.data(), (long)decoded.size())) return false;
  }
  return true;
}

void CopyText(const std::string& text, char* buffer, int size) {
  if (!buffer || size <= 0) return;
  size_t n = text.size() < (size_t)(size - 1) ? text.size() : (size_t)(size - 1);
  memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

}  // namespace

CIMime::CIMime() : m_pImpl(new (std::nothrow) CIMimeImpl) {}

CIMime::~CIMime() {
  if (!m_pImpl) return;
  ClearMimeHeader();
  ClearMimePart();
  m_pImpl->FreeDecoded();
  delete m_pImpl;
}

int CIMime::AddMimeHeader(const char* name, const char* value) {
  if (!m_pImpl) return 0;
  if (m_pImpl->headers.size() >= CIMimeImpl::kMaxHeaders) {
    SetErrorMsg(100, kErrFull);
    return 0;
  }
  try {
    CIMimeEntry e;
    e.first = name ? name : "";
    e.second = value ? value : "";
    m_pImpl->headers.push_back(e);
  } catch (const std::bad_alloc&) {
    SetErrorMsg(100, kErrNoMemory);
    return 0;
  }
  return 1;
}

int CIMime::AddMimePart(const char* path, const char* contentType, int base64, int rawHeader) {
  if (!m_pImpl) return 0;
  if (!CIMimeFile::Exists(path)) {
    SetErrorMsg(101, kErrNoFile);
    return 0;
  }
  if (m_pImpl->parts.size() >= CIMimeImpl::kMaxParts) {
    SetErrorMsg(100, kErrFull);
    return 0;
  }
  try {
    CIMimeEntry e;
    e.first = contentType ? contentType : "";
    e.path = path;
    e.flagsOrLength = (base64 ? CIMimeEntry::kBase64 : 0) | (rawHeader ? CIMimeEntry::kRawHeader : 0);
    m_pImpl->parts.push_back(e);
  } catch (const std::bad_alloc&) {
    SetErrorMsg(100, kErrNoMemory);
    return 0;
  }
  return 1;
}

void CIMime::ClearMimeHeader() {
  if (m_pImpl) m_pImpl->headers.clear();
}

void CIMime::ClearMimePart() {
  if (m_pImpl) m_pImpl->parts.clear();
}

void CIMime::SetMimeCharset(const char* name) {
  if (m_pImpl) m_pImpl->charset = name ? name : "";
}

int CIMime::EncodeMimeData(const char* bodyText, const char* outputPath, int withHeaders) {
  return EncodeMime(1, bodyText, nullptr, outputPath, withHeaders);
}

int CIMime::EncodeMimeFile(const char* bodyPath, const char* outputPath, int withHeaders) {
  if (!m_pImpl) return 0;
  if (!CIMimeFile::Exists(bodyPath)) {
    SetErrorMsg(101, kErrNoFile);
    return 0;
  }
  return EncodeMime(0, nullptr, bodyPath, outputPath, withHeaders);
}

const char* CIMime::GetUsedBoundary() { return m_pImpl ? m_pImpl->usedBoundary.GetString() : nullptr; }

int CIMime::EncodeMime(int bodyFromMemory, const char* bodyText, const char* bodyPath, const char* outputPath,
                       int withHeaders) {
  if (!m_pImpl) return 0;
  CIMimeImpl& m = *m_pImpl;
  if (!bodyText) bodyText = "";
  std::vector<std::string> work;
  try {
    const size_t count = m.parts.size();
    std::string boundary;
    if (count > 0) {
      boundary = MakeBoundary(kFirstBoundary, std::string());
      for (size_t i = 0; i < count; ++i) {
        work.push_back(FormatString("MultiP%03d.tmp", (int)i).str());
        if (!WriteWorkFile(m.parts[i], work.back().c_str())) {
          RemoveFiles(work);
          SetErrorMsg(104, kErrConvert);
          return 0;
        }
      }
      // The boundary must occur nowhere in the body or the attachments.
      for (;;) {
        bool hit = bodyFromMemory ? strstr(bodyText, boundary.c_str()) != nullptr
                                  : FileContains(bodyPath, boundary);
        for (size_t i = 0; !hit && i < count; ++i) hit = FileContains(work[i].c_str(), boundary);
        if (!hit) break;
        boundary = MakeBoundary(kOtherBoundary, boundary);
      }
    }

    CIMimeFile out;
    if (!out.Open(outputPath, CIMimeFile::kRewrite)) {
      RemoveFiles(work);
      SetErrorMsg(101, kErrOpen);
      return 0;
    }
    bool ok = true;
    auto put = [&](const std::string& s) {
      if (ok) ok = out.Write(s.data(), (long)s.size());
    };
    if (withHeaders) {
      for (const CIMimeEntry& h : m.headers) put(h.first.str() + ": " + h.second.str() + "\r\n");
      put("MIME-Version: 1.0\r\n");
      if (count > 0)
        put("Content-Type: multipart/mixed;\r\n\tboundary=\"" + boundary);
      else
        put("Content-Type: text/plain; charset=\"" + m.charset.str());
      put("\"\r\n\r\n");
    }
    if (count > 0) {
      put("This is a multi-part message in MIME format.\r\n\r\n--" + boundary + "\r\n");
      put("Content-Type: text/plain;\r\n\tcharset=\"" + m.charset.str() + "\"\r\n");
      put("Content-Transfer-Encoding: 8bit\r\n\r\n");
    }
    if (bodyFromMemory) {
      put(bodyText);
    } else if (ok) {
      CIMimeFile in;
      ok = in.Open(bodyPath, CIMimeFile::kRead);
      char block[kBlock];
      while (ok) {
        long r = in.Read(block, kBlock);
        if (r <= 0) {
          ok = r == 0;
          break;
        }
        ok = out.Write(block, r);
      }
    }
    if (count > 0) {
      put("\r\n");
      for (size_t i = 0; i < count && ok; ++i) {
        const CIMimeEntry& p = m.parts[i];
        put("\r\n--" + boundary + "\r\n");
        if (p.flagsOrLength & CIMimeEntry::kRawHeader) {
          put(p.first.str() + "\r\n\r\n");
        } else {
          std::string name = FileNameOf(p.path);
          put("Content-Type: " + p.first.str() + ";\r\n\tname=\"" + name + "\"\r\n");
          put((p.flagsOrLength & CIMimeEntry::kBase64) ? "Content-Transfer-Encoding: base64\r\n"
                                                        : "Content-Transfer-Encoding: 8bit\r\n");
          put("Content-Disposition: attachment;\r\n\tfilename=\"" + name + "\"\r\n\r\n");
        }
        CIMimeFile in;
        if (ok) ok = in.Open(work[i].c_str(), CIMimeFile::kRead);
        char block[kBlock];
        while (ok) {
          long r = in.Read(block, kBlock);
          if (r <= 0) {
            ok = r == 0;
            break;
          }
          ok = out.Write(block, r);
        }
      }
      put("\r\n--" + boundary + "--\r\n\r\n");
    }
    if (!out.Close()) ok = false;
    RemoveFiles(work);
    if (!ok) {
      SetErrorMsg(101, kErrWrite);
      return 0;
    }
    m.usedBoundary = boundary.c_str();
    return 1;
  } catch (const std::bad_alloc&) {
    RemoveFiles(work);
    SetErrorMsg(100, kErrNoMemory);
    return 0;
  }
}

int CIMime::DecodeMimeFile(const char* path) {
  if (!m_pImpl) return 0;
  CIMimeImpl& m = *m_pImpl;
  m.FreeDecoded();
  m.sourcePath = path ? path : "";
  if (!CIMimeFile::Exists(path)) {
    SetErrorMsg(101, kErrNoFile);
    return 0;
  }
  CIMimeFile f;
  if (!f.Open(path, CIMimeFile::kRead)) {
    SetErrorMsg(101, kErrOpen);
    return 0;
  }
  try {
    enum State { kHeader, kBody, kSeek, kPartHeader, kDone } state = kHeader;
    std::string& win = m.carry;  // unread bytes; win[0] is at file offset winPos
    long winPos = 0;
    long open = -1;  // part whose content is being scanned
    bool full = false;
    bool eof = false;
    char block[kBlock];
    const size_t npos = std::string::npos;
    while (state != kDone) {
      if (!eof) {
        long r = f.Read(block, kBlock);
        if (r < 0) {
          m.FreeDecoded();
          SetErrorMsg(101, kErrRead);
          return 0;
        }
        if (r == 0)
          eof = true;
        else
          win.append(block, (size_t)r);
      }
      bool moved = true;
      while (moved && state != kDone) {
        moved = false;
        switch (state) {
          case kHeader: {
            size_t p = win.find("\r\n\r\n");
            if (p == npos) {
              // No blank line at all: no header block, the whole file is the body.
              if (eof) state = kBody, moved = true;
              break;
            }
            m.headerBlock = win.substr(0, p + 4);
            m.haveHeader = true;
            std::string type, boundary;
            if (CIMimeText::FindHeader(m.headerBlock, "Content-Type", 0, type) &&
                type.find("multipart/") != npos && CIMimeText::FindParam(type, "boundary", boundary) &&
                !boundary.empty()) {
              m.multipart = 1;
              m.partMarker = "\r\n--" + boundary;
              // Start on the blank line's CR LF, so a delimiter right behind it is found.
              win.erase(0, p + 2);
              winPos += (long)(p + 2);
              state = kSeek;
            } else {
              win.erase(0, p + 4);
              winPos += (long)(p + 4);
              state = kBody;
            }
            moved = true;
            break;
          }
          case kBody:
            m.body += win;
            m.haveBody = true;
            winPos += (long)win.size();
            win.clear();
            if (eof) state = kDone;
            break;
          case kSeek: {
            const std::string& marker = m.partMarker;
            size_t q = win.find(marker);
            if (q == npos) {
              if (eof) {
                if (open >= 0) m.decodedParts[open].flagsOrLength = winPos + (long)win.size() - m.decodedParts[open].offset;
                state = kDone;
              } else {
                size_t keep = win.size() < marker.size() - 1 ? win.size() : marker.size() - 1;
                winPos += (long)(win.size() - keep);
                win.erase(0, win.size() - keep);
              }
              break;
            }
            size_t after = q + marker.size();
            if (win.size() < after + 2 && !eof) {
              // The two bytes that tell a closing delimiter are still to come.
              win.erase(0, q);
              winPos += (long)q;
              break;
            }
            if (open >= 0) {
              m.decodedParts[open].flagsOrLength = winPos + (long)q - m.decodedParts[open].offset;
              open = -1;
            }
            if (win.compare(after, 2, "--") == 0) {
              state = kDone;
              break;
            }
            win.erase(0, after);
            winPos += (long)after;
            state = kPartHeader;
            moved = true;
            break;
          }
          case kPartHeader: {
            size_t r = win.find("\r\n\r\n");
            if (r == npos) {
              if (eof) state = kDone;
              break;
            }
            if (m.decodedParts.size() >= CIMimeImpl::kMaxDecodedParts) {
              full = true;
              state = kDone;
              break;
            }
            CIMimeEntry e;
            e.first = win.substr(0, r + 4);
            e.offset = winPos + (long)(r + 4);
            std::string name;
            if (CIMimeText::FindParam(e.first.str(), "filename", name) ||
                CIMimeText::FindParam(e.first.str(), "name", name))
              e.path = name;
            m.decodedParts.push_back(e);
            open = (long)m.decodedParts.size() - 1;
            win.erase(0, r + 4);
            winPos += (long)(r + 4);
            state = kSeek;
            moved = true;
            break;
          }
          case kDone:
            break;
        }
      }
      if (eof && !moved && state != kDone) state = kDone;
    }
    m.carry.clear();
    if (m.multipart && !m.decodedParts.empty()) {
      std::string body;
      if (!ReadPartContent(f, m.decodedParts[0], [&](const char* d, long n) {
            body.append(d, (size_t)n);
            return true;
          })) {
        m.FreeDecoded();
        SetErrorMsg(101, kErrRead);
        return 0;
      }
      m.body.swap(body);
      m.haveBody = true;
    }
    if (full) {
      SetErrorMsg(100, kErrFull);
      return 0;
    }
    return 1;
  } catch (const std::bad_alloc&) {
    m.FreeDecoded();
    SetErrorMsg(100, kErrNoMemory);
    return 0;
  }
}

unsigned char* CIMime::GetMimeHeaderAll(long& length) {
  length = 0;
  if (!m_pImpl || !m_pImpl->haveHeader) return nullptr;
  length = (long)m_pImpl->headerBlock.size();
  return (unsigned char*)m_pImpl->headerBlock.c_str();
}

unsigned char* CIMime::GetMimeBody(long& length) {
  length = 0;
  if (!m_pImpl || !m_pImpl->haveBody) return nullptr;
  length = (long)m_pImpl->body.size();
  return (unsigned char*)m_pImpl->body.c_str();
}

const char* CIMime::GetMimeHeader(const char* name, char* buffer, int size, long occurrence) {
  if (!m_pImpl || !m_pImpl->haveHeader || !buffer) return nullptr;
  std::string value;
  try {
    if (!CIMimeText::FindHeader(m_pImpl->headerBlock, name, occurrence, value)) return nullptr;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  CopyText(value, buffer, size);
  return buffer;
}

long CIMime::GetMimePartCount() { return m_pImpl ? (long)m_pImpl->decodedParts.size() : 0; }

const char* CIMime::GetMimePart(long index, char* buffer, int size, long& length) {
  if (!m_pImpl || index < 0 || index >= (long)m_pImpl->decodedParts.size() || !buffer) return nullptr;
  const CIMimeEntry& p = m_pImpl->decodedParts[(size_t)index];
  CopyText(p.path.str(), buffer, size);
  length = p.flagsOrLength;
  return buffer;
}

int CIMime::DecodeMimePart(long index, const char* outputPath) {
  if (!m_pImpl || index < 0 || index >= (long)m_pImpl->decodedParts.size()) return 0;
  CIMimeFile src;
  if (!src.Open(m_pImpl->sourcePath, CIMimeFile::kRead)) {
    SetErrorMsg(101, kErrOpen);
    return 0;
  }
  CIMimeFile out;
  bool ok = false;
  try {
    ok = out.Open(outputPath, CIMimeFile::kRewrite) &&
         ReadPartContent(src, m_pImpl->decodedParts[(size_t)index],
                         [&](const char* d, long n) { return out.Write(d, n); });
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  if (!out.Close()) ok = false;
  if (!ok) {
    SetErrorMsg(101, kErrWrite);
    return 0;
  }
  return 1;
}

const char* CIMime::GetErrorMsg(long& code, char* buffer, int size) {
  code = m_pImpl ? m_pImpl->errorCode : 0;
  CopyText(m_pImpl ? m_pImpl->errorText.str() : std::string(), buffer, size);
  return buffer;
}

void CIMime::SetErrorMsg(long code, const char* text) {
  if (!m_pImpl) return;
  m_pImpl->errorCode = code;
  m_pImpl->errorText = text ? text : "";
}
