#include "Pop3Script.h"

#include <cstdlib>

namespace mailtest {

ScriptServer::Handler Pop3Script::Handler() {
  return [this](ScriptConn& c) {
    c.Send(greeting);
    if (greeting.compare(0, 3, "+OK") != 0) {
      c.WaitClosed();
      return;
    }
    std::set<int> marked;
    for (;;) {
      std::string line = c.ReadLine();
      if (line.empty()) return;
      line.erase(line.size() - 2);
      commands.push_back(line);
      std::string verb = line.substr(0, 4);
      std::string arg = line.size() > 5 ? line.substr(5) : "";
      int n = atoi(arg.c_str());
      bool valid = n >= 1 && n <= (int)mails.size() && !marked.count(n);
      if (verb == "USER") {
        c.Send(arg == user ? "+OK\r\n" : "-ERR who\r\n");
      } else if (verb == "PASS") {
        c.Send(arg == password ? "+OK logged in\r\n" : "-ERR wrong\r\n");
      } else if (verb == "STAT") {
        size_t count = 0, size = 0;
        for (size_t i = 0; i < mails.size(); ++i)
          if (!marked.count((int)i + 1)) ++count, size += mails[i].size();
        c.Send(statReply.empty() ? "+OK " + std::to_string(count) + " " + std::to_string(size) + "\r\n"
                                 : statReply + "\r\n");
      } else if (verb == "LIST" && arg.empty()) {
        std::string r = "+OK\r\n";
        for (size_t i = 0; i < mails.size(); ++i)
          if (!marked.count((int)i + 1)) r += std::to_string(i + 1) + " " + std::to_string(mails[i].size()) + "\r\n";
        c.Send(r + ".\r\n");
      } else if (verb == "LIST") {
        c.Send(valid ? "+OK " + arg + " " + std::to_string(mails[(size_t)n - 1].size()) + "\r\n" : "-ERR no\r\n");
      } else if (verb == "RETR") {
        if (!retrStatus.empty()) {
          c.Send(retrStatus);
          continue;
        }
        if (!valid) {
          c.Send("-ERR no such message\r\n");
          continue;
        }
        const std::string& m = mails[(size_t)n - 1];
        std::string r = "+OK " + std::to_string(m.size()) + " octets\r\n";
        // Byte-stuff every line that begins with a dot.
        for (size_t i = 0; i < m.size(); ++i) {
          if (m[i] == '.' && (i == 0 || m[i - 1] == '\n')) r += '.';
          r += m[i];
        }
        if (m.size() < 2 || m.compare(m.size() - 2, 2, "\r\n") != 0) r += "\r\n";
        // Sent in small pieces so that lines are split across blocks.
        r += ".\r\n";
        for (size_t i = 0; i < r.size(); i += 7) c.Send(r.substr(i, 7));
      } else if (verb == "DELE") {
        if (!deleStatus.empty()) {
          c.Send(deleStatus);
        } else if (valid) {
          marked.insert(n);
          c.Send("+OK deleted\r\n");
        } else {
          c.Send("-ERR no\r\n");
        }
      } else if (verb == "NOOP") {
        c.Send("+OK\r\n");
      } else if (verb == "RSET") {
        marked.clear();
        c.Send("+OK\r\n");
      } else if (verb == "QUIT") {
        deleted = marked;
        c.Send("+OK bye\r\n");
        c.WaitClosed();
        return;
      } else {
        c.Send("-ERR unknown\r\n");
      }
    }
  };
}

}  // namespace mailtest
