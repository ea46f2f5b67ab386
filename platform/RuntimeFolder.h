// The user's private runtime folder for lock files and message sockets:
// $XDG_RUNTIME_DIR/kumovar when XDG_RUNTIME_DIR is set, else /tmp/kumovar-<uid>.
// It is made with mode 0700 and used only when it is a real folder (not a
// link) owned by the user and closed to everyone else.
#pragma once
#include <string>

namespace kv {

// The folder (UTF-8, without trailing "/"), made when missing; an empty text
// when no safe folder can be had.
std::string RuntimeFolder();

}  // namespace kv
