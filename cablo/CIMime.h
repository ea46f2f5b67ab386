// MIME mail messages: the writer composes the caller's header lines, a text
// body in one character set and up to 64 attachments (base64 or 8 bit) into a
// file; the reader takes a MIME file apart into its header block, its body and
// a table of parts whose content can be written out decoded.
#pragma once
#include "CabloExport.h"

class CIMimeImpl;

class CABLO_API CIMime {
 public:
  CIMime();
  ~CIMime();
  CIMime(const CIMime&) = delete;
  CIMime& operator=(const CIMime&) = delete;

  // Writer.
  int AddMimeHeader(const char* name, const char* value);
  int AddMimePart(const char* path, const char* contentType, int base64, int rawHeader);
  void ClearMimeHeader();
  void ClearMimePart();
  void SetMimeCharset(const char* name);
  int EncodeMimeData(const char* bodyText, const char* outputPath, int withHeaders);
  int EncodeMimeFile(const char* bodyPath, const char* outputPath, int withHeaders);
  const char* GetUsedBoundary();

  // Reader.
  int DecodeMimeFile(const char* path);
  unsigned char* GetMimeHeaderAll(long& length);
  unsigned char* GetMimeBody(long& length);
  const char* GetMimeHeader(const char* name, char* buffer, int size, long occurrence);
  long GetMimePartCount();
  const char* GetMimePart(long index, char* buffer, int size, long& length);
  int DecodeMimePart(long index, const char* outputPath);

  const char* GetErrorMsg(long& code, char* buffer, int size);

 protected:
  int EncodeMime(int bodyFromMemory, const char* bodyText, const char* bodyPath, const char* outputPath,
                 int withHeaders);
  void SetErrorMsg(long code, const char* text);

 private:
  CIMimeImpl* m_pImpl;
};
