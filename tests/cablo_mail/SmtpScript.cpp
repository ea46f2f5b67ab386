#include "SmtpScript.h"

namespace mailtest {

ScriptServer::Handler SmtpScript::Handler() {
  return [this](ScriptConn& c) {
    for (size_t i = 0; i < greeting.size(); ++i) {
      if (i && taken) taken->WaitFor((int)i);
      c.Send(greeting[i]);
    }
    size_t rcptIndex = 0;
    for (;;) {
      std::string line = c.ReadLine();
      if (line.empty()) return;
      std::string verb = line.substr(0, 4);
      if (verb == "HELO") {
        c.Send(helo);
      } else if (verb == "MAIL") {
        c.Send(mail);
      } else if (verb == "RCPT") {
        c.Send(rcptIndex < rcpt.size() ? rcpt[rcptIndex] : "250 ok\r\n");
        ++rcptIndex;
      } else if (verb == "DATA") {
        c.Send(data);
        if (data.compare(0, 3, "354") != 0) continue;
        std::string all = c.ReadUntil("\r\n.\r\n");
        message = all.size() >= 5 ? all.substr(0, all.size() - 5) : all;
        if (dropAfterData) return;
        c.Send(end);
      } else if (verb == "QUIT") {
        sawQuit = true;
        c.Send("221 bye\r\n");
        c.WaitClosed();
        return;
      } else {
        c.Send("500 what\r\n");
      }
    }
  };
}

std::string DotStuffed(const std::string& message) {
  std::string out;
  for (size_t i = 0; i < message.size(); ++i) {
    if (message[i] == '.' && (i == 0 || (i >= 2 && message[i - 2] == '\r' && message[i - 1] == '\n'))) out += '.';
    out += message[i];
  }
  return out;
}

}  // namespace mailtest
