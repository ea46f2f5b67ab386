#include "DesktopShortcut.h"

#include <cstring>

#include "Encoding.h"
#include "FileSys.h"

std::string QuoteExecArgument(const std::string& arg) {
  static const char kReserved[] = " \t\n\r\"'\\><~|&;$*?#()`";
  bool quote = arg.empty() || arg.find_first_of(kReserved) != std::string::npos;
  std::string out;
  if (quote) out += '"';
  for (char c : arg) {
    if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) out += '\\';
    if (c == '%') out += '%';
    out += c;
  }
  if (quote) out += '"';
  return out;
}

std::string EscapeDesktopValue(const std::string& value) {
  std::string out;
  for (char c : value) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out += c; break;
    }
  }
  // A leading blank would be trimmed by readers.
  if (!out.empty() && out[0] == ' ') out.replace(0, 1, "\\s");
  return out;
}

namespace {
std::string Utf8(const CString& s) { return kv::Cp932ToUtf8(std::string(s.GetString(), (size_t)s.GetLength())); }
}  // namespace

std::string BuildDesktopEntry(const CString& name, const CString& target, const CString& description,
                              const CString& arguments, const CString& workingFolder, const CString& iconPath) {
  std::string exec = QuoteExecArgument(Utf8(target));
  std::string args = Utf8(arguments);
  size_t pos = 0;
  while (pos < args.size()) {
    size_t end = args.find(' ', pos);
    if (end == std::string::npos) end = args.size();
    if (end > pos) exec += " " + QuoteExecArgument(args.substr(pos, end - pos));
    pos = end + 1;
  }
  std::string text = "[Desktop Entry]\n";
  text += "Type=Application\n";
  text += "Name=" + EscapeDesktopValue(Utf8(name)) + "\n";
  if (!description.IsEmpty()) text += "Comment=" + EscapeDesktopValue(Utf8(description)) + "\n";
  text += "Exec=" + EscapeDesktopValue(exec) + "\n";
  if (!workingFolder.IsEmpty()) text += "Path=" + EscapeDesktopValue(Utf8(workingFolder)) + "\n";
  if (!iconPath.IsEmpty()) text += "Icon=" + EscapeDesktopValue(Utf8(iconPath)) + "\n";
  text += "Terminal=false\n";
  return text;
}

BOOL CreateShortcut(const CString& linkPath, const CString& target, const CString& description,
                    const CString& arguments, const CString& workingFolder, const CString& iconPath, int,
                    int) {
  CString name = linkPath;
  int slash = name.ReverseFind('/');
  if (slash >= 0) name = name.Mid(slash + 1);
  static const char kExt[] = ".desktop";
  int extLen = (int)std::strlen(kExt);
  if (name.GetLength() > extLen && name.Right(extLen) == kExt) name = name.Left(name.GetLength() - extLen);
  std::string text = BuildDesktopEntry(name, target, description, arguments, workingFolder, iconPath);
  return kv::WriteFileAtomic(linkPath, text, 0644) ? TRUE : FALSE;
}

BOOL CreateFolderPath(const CString& path) {
  if (path.IsEmpty()) return FALSE;
  if (kv::FolderExists(path)) return TRUE;
  int slash = path.ReverseFind('/');
  if (slash > 0 && !CreateFolderPath(path.Left(slash))) return FALSE;
  CreateDirectory(path, nullptr);
  return kv::FolderExists(path) ? TRUE : FALSE;
}
