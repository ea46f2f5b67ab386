// The fuzz input of the page scans as the file a fetch leaves behind: the
// scans read files, so the input is written to a file of this process; for
// the pages a fetch converts before it scans them, the converted file is
// scanned too.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzpage {

enum class Conversion { None, FromUtf8, FromEucJp };

// Writes the input to the file `name` (made unique to this process) and
// hands its path to scan; with a conversion, converts the file as the fetch
// does (nkf -sW from UTF-8, CCodeConv from EUC-JP) and hands the result to
// scan as well.
void ScanDownloaded(const char* name, const uint8_t* data, size_t size, Conversion conversion,
                    void (*scan)(const std::string& path));

}  // namespace fuzzpage
