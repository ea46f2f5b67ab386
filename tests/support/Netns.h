// Tests that need the fixed ports of real servers (HTTP 80, SMTP 25, POP3
// 110) run inside a private network namespace with loopback up: an outer
// test starts this test program again inside one and runs there the tests of
// a suite named DISABLED_..., which skip when started in any other way.
#pragma once
#include <string>
#include <vector>

namespace kvtest {

struct NamespaceRun {
  bool possible = false;  // the machine can make a private network namespace
  int status = -1;        // exit status of the inner run
  std::string output;     // its standard output and error
};

// The outer test: runs this program's tests of `suite` inside a namespace.
NamespaceRun RunSuiteInNamespace(const std::string& suite);
// The inner tests: true when started by RunSuiteInNamespace.
bool InNamespace();
// Brings the namespace's loopback up.
bool LoopbackUp();
// Runs `args` under unshare: as root a network namespace alone (servers keep
// the users they switch to), else a user and a network namespace. Exit status,
// -1 when it could not run; standard output and error in *output.
int RunInNamespace(const std::vector<std::string>& args, std::string* output);

}  // namespace kvtest
