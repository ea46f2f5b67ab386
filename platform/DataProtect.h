// Per-user protection of secrets kept in settings files (the passwords of the
// proxy, the dial-up entry and the mail server).
// A value is sealed with authenticated encryption (libsodium secretbox) under a
// key that belongs to the user: 32 random bytes in a key file of mode 0600,
// made at the first protection. The stored form is the fixed prefix
// "{kvp1}" followed by base64 of nonce and ciphertext, so a clear value written
// by hand (or by an older installation) is told apart and read as it stands.
// A protected value that does not decrypt (another user's, damaged, the key
// file gone) reads as empty, never as the stored text.
//
// The key file is $XDG_CONFIG_HOME/kumovar/protect.key, else
// $HOME/.config/kumovar/protect.key.
#pragma once
#include <string>

#include "CString.h"

namespace kv {

extern const char kProtectedPrefix[];  // "{kvp1}"

// True when the stored text carries the protected prefix.
bool IsProtectedForm(const char* stored);
// Seals `clear` for the current user. An empty text stays empty. False when
// the key file cannot be made or read (nothing is written into *stored).
bool ProtectData(const CString& clear, CString* stored);
// The clear text of a stored value: a value without the prefix is the clear
// text itself; a protected one gives its clear text, or an empty text and
// false when it does not decrypt.
bool UnprotectData(const CString& stored, CString* clear);
// Where the user's key file lives (UTF-8).
std::string DataProtectionKeyPath();

}  // namespace kv
