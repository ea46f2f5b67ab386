// Symbol visibility of the Mojira shared library: the library is built with
// hidden visibility and exports exactly the classes marked with MOJIRA_API.
#pragma once

#if defined(__GNUC__)
#define MOJIRA_API __attribute__((visibility("default")))
#else
#define MOJIRA_API
#endif
