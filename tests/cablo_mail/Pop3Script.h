// A scripted POP3 server for the client's byte-level cases: a maildrop of
// messages (CR LF text), one user, and the commands the client sends.
#pragma once
#include <set>
#include <string>
#include <vector>

#include "ScriptServer.h"

namespace mailtest {

struct Pop3Script {
  std::string greeting = "+OK script POP3 ready\r\n";
  std::string user = "user";
  std::string password = "secret";
  std::vector<std::string> mails;
  std::string retrStatus;  // when set, the reply status of every RETR
  std::string deleStatus;  // when set, the reply status of every DELE
  std::string statReply;   // when set, the whole reply line to STAT
  // Filled by the server:
  std::vector<std::string> commands;  // every command line without CR LF
  std::set<int> deleted;              // committed by QUIT

  ScriptServer::Handler Handler();
};

}  // namespace mailtest
