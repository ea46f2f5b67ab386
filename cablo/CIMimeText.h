// Text helpers of the MIME reader and writer: header values, parameters and
// the line-by-line base64 decoding of part content.
#pragma once
#include <string>

namespace CIMimeText {

// The value of the (occurrence + 1)-th header `name` in a header block, with
// folded lines kept; false when there is no such header.
bool FindHeader(const std::string& block, const char* name, long occurrence, std::string& value);
// The text of parameter `name` ("name=" anywhere in text): between double
// quotes when one follows, else up to CR, LF, ';' or ':'. False when absent.
bool FindParam(const std::string& text, const char* name, std::string& value);

// Decodes base64 text line by line. Each CR LF ends a line; text after the
// last line break is decoded as a last line. Characters outside the base64
// alphabet are skipped; a line whose length is not a multiple of four is
// decoded as if padded.
class Base64LineDecoder {
 public:
  // Appends decoded bytes of complete lines of `text` to out.
  void Feed(const char* text, size_t length, std::string& out);
  // Decodes what is left after the last line break.
  void Finish(std::string& out);

 private:
  void DecodeLine(const std::string& line, std::string& out);
  std::string m_pending;
};

}  // namespace CIMimeText
