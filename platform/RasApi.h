// The Remote Access Service as the programs call it: the records of the
// phone book, of active connections and of dial parameters, the five
// functions, and the loading of the library by name with its entry points
// taken by name.
//
// Linux has no such service: a load fails as a missing library would
// (ERROR_MOD_NOT_FOUND), so every caller takes its own "not installed" path.
// A test installs a system of its own (RasFake) with phone-book entries and
// connections; the library then loads and its entry points reach that system.
//
// The records keep their 32-bit sizes (264, 412 and 1052 bytes): callers size
// buffers by them and the functions check the size field as the service does.
#pragma once
#include "WinTypes.h"

typedef DWORD HRASCONN;  // a connection handle; 0 is none

enum : DWORD {
  RAS_MaxEntryName = 256,
  RAS_MaxDeviceType = 16,
  RAS_MaxDeviceName = 128,
  RAS_MaxPhoneNumber = 128,
  RAS_MaxCallbackNumber = 128,
  UNLEN = 256,
  PWLEN = 256,
  DNLEN = 15,
};

// Results of the functions (0 is success).
enum : DWORD {
  ERROR_MOD_NOT_FOUND = 126,
  ERROR_PROC_NOT_FOUND = 127,
  ERROR_BUFFER_TOO_SMALL = 603,
  ERROR_INVALID_SIZE = 632,
  ERROR_CANNOT_FIND_PHONEBOOK_ENTRY = 623,
  ERROR_NO_CONNECTION = 668,
  ERROR_NO_ANSWER = 678,
};

struct RASENTRYNAMEA {
  DWORD dwSize;
  char szEntryName[RAS_MaxEntryName + 1];
};

struct RASCONNA {
  DWORD dwSize;
  HRASCONN hrasconn;
  char szEntryName[RAS_MaxEntryName + 1];
  char szDeviceType[RAS_MaxDeviceType + 1];
  char szDeviceName[RAS_MaxDeviceName + 1];
};

struct RASDIALPARAMSA {
  DWORD dwSize;
  char szEntryName[RAS_MaxEntryName + 1];
  char szPhoneNumber[RAS_MaxPhoneNumber + 1];
  char szCallbackNumber[RAS_MaxCallbackNumber + 1];
  char szUserName[UNLEN + 1];
  char szPassword[PWLEN + 1];
  char szDomain[DNLEN + 1];
};

struct RASDIALEXTENSIONS;

static_assert(sizeof(RASENTRYNAMEA) == 264, "entry-name record of 264 bytes");
static_assert(sizeof(RASCONNA) == 412, "connection record of 412 bytes");
static_assert(sizeof(RASDIALPARAMSA) == 1052, "dial-parameter record of 1052 bytes");

// The entry points, as taken from the library.
typedef DWORD (*PFN_RasEnumEntriesA)(const char* reserved, const char* phoneBook, RASENTRYNAMEA* entries,
                                     DWORD* bytes, DWORD* count);
typedef DWORD (*PFN_RasEnumConnectionsA)(RASCONNA* connections, DWORD* bytes, DWORD* count);
typedef DWORD (*PFN_RasDialA)(RASDIALEXTENSIONS* extensions, const char* phoneBook, RASDIALPARAMSA* params,
                              DWORD notifierType, void* notifier, HRASCONN* connection);
typedef DWORD (*PFN_RasHangUpA)(HRASCONN connection);
typedef DWORD (*PFN_RasGetEntryDialParamsA)(const char* phoneBook, RASDIALPARAMSA* params, BOOL* password);

namespace kv {

// A dial-up service behind the library: what a test installs.
class IRasSystem {
 public:
  virtual ~IRasSystem() = default;
  // Whether the library of that name loads (names match without case).
  virtual bool Loads(const char* library) = 0;
  // Whether the loaded library offers the entry point of that name.
  virtual bool HasEntryPoint(const char* name) = 0;
  virtual DWORD EnumEntries(const char* phoneBook, RASENTRYNAMEA* entries, DWORD* bytes, DWORD* count) = 0;
  virtual DWORD EnumConnections(RASCONNA* connections, DWORD* bytes, DWORD* count) = 0;
  virtual DWORD Dial(const char* phoneBook, RASDIALPARAMSA* params, DWORD notifierType, void* notifier,
                     HRASCONN* connection) = 0;
  virtual DWORD HangUp(HRASCONN connection) = 0;
  virtual DWORD GetEntryDialParams(const char* phoneBook, RASDIALPARAMSA* params, BOOL* password) = 0;
};

// Installs a system (nullptr: none, as on Linux). Not owned.
void SetRasSystem(IRasSystem* system);

class ScopedRasSystem {
 public:
  explicit ScopedRasSystem(IRasSystem* s) { SetRasSystem(s); }
  ~ScopedRasSystem() { SetRasSystem(nullptr); }
  ScopedRasSystem(const ScopedRasSystem&) = delete;
  ScopedRasSystem& operator=(const ScopedRasSystem&) = delete;
};

// Loads the library by name: a module handle, or nullptr with
// GetLastError() == ERROR_MOD_NOT_FOUND when no system answers to the name.
HMODULE RasLoadLibrary(const char* name);
// An entry point by name ("RasDialA", ...), or nullptr with
// ERROR_PROC_NOT_FOUND.
void* RasGetProcAddress(HMODULE module, const char* name);
// Releases a handle from RasLoadLibrary.
BOOL RasFreeLibrary(HMODULE module);
// Handles loaded and not yet released (tests check that nothing leaks).
int RasLoadedCount();

}  // namespace kv
