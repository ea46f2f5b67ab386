// A scripted SMTP server for the client's byte-level cases: replies per
// command are set by the test; the message data is read up to the closing
// dot and kept.
#pragma once
#include <string>
#include <vector>

#include "ScriptServer.h"
#include "Wait.h"

namespace mailtest {

struct SmtpScript {
  std::vector<std::string> greeting = {"220 script ready\r\n"};  // pieces, each sent once the client took the last
  kvtest::Signal* taken = nullptr;  // raised by the client at each block it takes; needed for several pieces
  std::string helo = "250 hello\r\n";
  std::string mail = "250 sender ok\r\n";
  std::vector<std::string> rcpt;  // per recipient in order; "250 ok" when missing
  std::string data = "354 go ahead\r\n";
  std::string end = "250 queued\r\n";
  bool dropAfterData = false;  // close without a reply once the data has come
  // Filled by the server:
  std::string message;  // the data as received, closing "\r\n.\r\n" excluded
  bool sawQuit = false;

  ScriptServer::Handler Handler();
};

// The data of a message as a client must send it: a "." at a line start,
// the very first byte included, is doubled.
std::string DotStuffed(const std::string& message);

}  // namespace mailtest
