// The mail classes against real servers on loopback: a MIME mail sent to
// aiosmtpd and taken apart again by the standard MIME parser of Python, a
// maildrop read from dovecot, and the POP-before-SMTP sequence of the
// programs.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "CIMime.h"
#include "CIPop3.h"
#include "CISmtp.h"
#include "MailTestUtil.h"
#include "Peers.h"

using kvtest::Dovecot;
using kvtest::RunProgram;
using kvtest::SmtpSink;
using mailtest::Exists;
using mailtest::Pattern;
using mailtest::ReadFile;
using mailtest::TempDir;
using mailtest::WriteFile;

namespace {

const std::string kPython = "/usr/bin/python3";
const std::string kPeers = std::string(KV_SOURCE_DIR) + "/tests/cablo_mail/peers/";

std::string ErrorOf(CIBaseTCPIP& o) {
  long code = 0;
  char buf[256];
  return o.GetErrorMsg(code, buf, sizeof buf);
}

std::string Crlf(const std::string& lf) {
  std::string out;
  for (char c : lf) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::string Lf(const std::string& crlf) {
  std::string out;
  for (size_t i = 0; i < crlf.size(); ++i)
    if (!(crlf[i] == '\r' && i + 1 < crlf.size() && crlf[i + 1] == '\n')) out += crlf[i];
  return out;
}

// Sends the MIME file at path from a@example.com to the given recipients.
int Send(int port, const std::string& path, const std::vector<std::string>& to, const std::string& log) {
  CISmtp smtp;
  smtp.SetServer("127.0.0.1", (unsigned)port);
  smtp.SetFromUser("a@example.com");
  smtp.OutputLog(3, log.c_str());
  smtp.ClearToUser();
  for (const std::string& t : to) smtp.SetToUser(t.c_str());
  int ok = smtp.SendMail(path.c_str());
  EXPECT_EQ(1, ok) << ErrorOf(smtp);
  return ok;
}

}  // namespace

TEST(MailPeers, MultipartMailToAiosmtpdArrivesIntact) {
  TempDir dir;
  SmtpSink sink(dir / "inbox");
  ASSERT_GT(sink.Port(), 0);

  struct Att {
    const char* name;
    std::string data;
    int base64;
  } atts[] = {{"empty.bin", "", 1},
              {"a57.bin", Pattern(57, 1), 1},
              {"a58.bin", Pattern(58, 2), 1},
              {"photo.jpg", Pattern(20000, 3), 1},
              {"note.txt", "注意報\r\n.\r\n..two dots\r\n", 0}};
  CIMime mime;
  mime.AddMimeHeader("From", "a@example.com");
  mime.AddMimeHeader("To", "b@example.com");
  mime.AddMimeHeader("To", "c@example.com");
  mime.AddMimeHeader("Subject", "Weather report");
  mime.AddMimeHeader("Date", "Sun, 27 Dec 2026 12:00:00 +0900");
  for (const Att& a : atts) {
    WriteFile(dir / a.name, a.data);
    ASSERT_EQ(1, mime.AddMimePart((dir / a.name).c_str(), "application/octet-stream", a.base64, 0));
  }
  const std::string body = ".先頭の点\r\n東京 晴れ\r\n.\r\n..二つ\r\n最後の行";
  const std::string mail = dir / "MailMime.txt";
  ASSERT_EQ(1, mime.EncodeMimeData(body.c_str(), mail.c_str(), 1));

  ASSERT_EQ(1, Send(sink.Port(), mail, {"b@example.com", "c@example.com"}, dir / "Cablo.log"));
  // The sink stores a message before it answers its data.
  ASSERT_EQ(1, sink.Count());
  std::string env = sink.Envelope(1);
  EXPECT_NE(std::string::npos, env.find("\"from\": \"a@example.com\""));
  EXPECT_NE(std::string::npos, env.find("\"to\": [\"b@example.com\", \"c@example.com\"]"));
  // The server keeps the message as the file holds it, dots unstuffed; the
  // end of data adds nothing but the CR LF that closes the last line.
  std::string received = sink.Message(1);
  std::string sent = ReadFile(mail);
  EXPECT_EQ(sent, received.substr(0, sent.size()));
  EXPECT_TRUE(received.size() == sent.size() || received.substr(sent.size()) == "\r\n");

  const std::string out = dir / "check";
  mkdir(out.c_str(), 0755);
  ASSERT_EQ(0, RunProgram({kPython, kPeers + "check_mail.py", sink.MessageFile(1), out}));
  EXPECT_EQ("", ReadFile(out + "/defects.txt"));
  std::string headers = ReadFile(out + "/headers.txt");
  for (const char* h : {"From: a@example.com\n", "To: b@example.com\n", "To: c@example.com\n",
                        "Subject: Weather report\n", "Date: Sun, 27 Dec 2026 12:00:00 +0900\n", "MIME-Version: 1.0\n"})
    EXPECT_NE(std::string::npos, headers.find(h)) << h;
  // The parser gives text parts with its own line breaks (LF); the bytes
  // themselves arrived unchanged (above).
  EXPECT_EQ(Lf(body + "\r\n"), ReadFile(out + "/body.bin"));
  EXPECT_EQ(
      "text/plain\t\napplication/octet-stream\tempty.bin\napplication/octet-stream\ta57.bin\n"
      "application/octet-stream\ta58.bin\napplication/octet-stream\tphoto.jpg\napplication/octet-stream\tnote.txt\n",
      ReadFile(out + "/parts.txt"));
  for (const Att& a : atts) {
    ASSERT_TRUE(Exists(out + "/att_" + a.name)) << a.name;
    EXPECT_EQ(a.base64 ? a.data : Lf(a.data), ReadFile(out + "/att_" + a.name)) << a.name;
  }
}

TEST(MailPeers, MaildropReadFromDovecot) {
  TempDir dir;
  Dovecot dovecot(dir.path(), "testuser", "pw123");
  const std::string first = "Subject: first\n\nline\n.\n..two\n.three\nend\n";
  const std::string second = "Subject: second\n\n" + std::string(3000, 'z') + "\n";
  dovecot.Deliver("1000.M1.kv", first);
  dovecot.Deliver("1001.M2.kv", second);
  ASSERT_TRUE(dovecot.Start());

  {
    // STAT, LIST, RETR, DELE and RSET one by one on an open connection.
    CIPop3 pop;
    pop.SetServer("127.0.0.1", (unsigned)dovecot.Port());
    pop.SetUser("testuser", "pw123");
    pop.SetResFile((dir / "list.res").c_str(), 0);
    pop.SetResBuffer(1);
    ASSERT_EQ(1, pop.ConnectPop3()) << ErrorOf(pop);
    ASSERT_EQ(1, pop.AttestPop3()) << ErrorOf(pop);
    long n = 0;
    ASSERT_EQ(1, pop.SendCmdStat());
    std::string stat((char*)pop.GetResBuffer(0, n));
    EXPECT_EQ("+OK 2 " + std::to_string(Crlf(first).size() + Crlf(second).size()) + "\r\n", stat);
    ASSERT_EQ(1, pop.SendCmdList(0));
    EXPECT_EQ("1 " + std::to_string(Crlf(first).size()) + "\r\n2 " + std::to_string(Crlf(second).size()) + "\r\n",
              ReadFile(dir / "list.res"));
    ASSERT_EQ(1, pop.SendCmdRetr(1));
    EXPECT_EQ(Crlf(first), ReadFile(dir / "list.res"));
    ASSERT_EQ(1, pop.SendCmdDele(1));
    ASSERT_EQ(1, pop.SendCmdRset());
    ASSERT_EQ(1, pop.SendCmdQuit());
    pop.Cutoff();
  }
  EXPECT_EQ(2, dovecot.MessagesLeft()) << "RSET kept both";

  // The complete retrieval with deletion.
  CIPop3 pop;
  pop.SetServer("127.0.0.1", (unsigned)dovecot.Port());
  pop.SetUser("testuser", "pw123");
  pop.SetResFile((dir / "Pop3.res").c_str(), 0);
  EXPECT_EQ(2, pop.GetRecvMail()) << ErrorOf(pop);
  EXPECT_EQ(Crlf(first), ReadFile(dir / "Pop3.res.1"));
  EXPECT_EQ(Crlf(second), ReadFile(dir / "Pop3.res.2"));
  EXPECT_EQ(0, dovecot.MessagesLeft());
  long size = -1;
  EXPECT_EQ(0, pop.GetRecvCount(size));
  EXPECT_EQ(0, size);
}

// Another program can take the port dovecot was given between the pick and
// its bind (tests run side by side): it moves to another port and serves.
TEST(MailPeers, DovecotTakesAnotherPortWhenItsOwnWasTaken) {
  TempDir dir;
  Dovecot dovecot(dir.path(), "testuser", "pw123");
  const int picked = dovecot.Port();
  int taker = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons((uint16_t)picked);
  ASSERT_EQ(0, bind(taker, (sockaddr*)&a, sizeof a));
  ASSERT_EQ(0, listen(taker, 1));
  ASSERT_TRUE(dovecot.Start());
  close(taker);
  EXPECT_NE(picked, dovecot.Port());
  CIPop3 pop;
  pop.SetServer("127.0.0.1", (unsigned)dovecot.Port());
  pop.SetUser("testuser", "pw123");
  long size = -1;
  EXPECT_EQ(0, pop.GetRecvCount(size)) << ErrorOf(pop);
  EXPECT_EQ(0, size);
}

// As the programs do it: a POP3 log-in left open (no QUIT), then the SMTP
// exchange; the POP3 log never shows the password.
TEST(MailPeers, PopBeforeSmtp) {
  TempDir dir;
  Dovecot dovecot(dir.path(), "testuser", "pw123");
  ASSERT_TRUE(dovecot.Start());
  SmtpSink sink(dir / "inbox");
  ASSERT_GT(sink.Port(), 0);

  {
    CIPop3 pop;
    pop.SetAuto(1, 1, 0);
    pop.SetResBuffer(1);
    pop.SetResFile((dir / "Pop3.res").c_str(), 0);
    pop.OutputLog(3, (dir / "Pop3.log").c_str());
    pop.SetServer("127.0.0.1", (unsigned)dovecot.Port());
    pop.SetUser("testuser", "pw123");
    ASSERT_EQ(1, pop.ConnectPop3()) << ErrorOf(pop);
    ASSERT_EQ(1, pop.AttestPop3()) << ErrorOf(pop);
    // Destroyed without QUIT or cut-off, as the programs do: the session
    // stays open while the mail goes out.
  }
  std::string log = ReadFile(dir / "Pop3.log");
  EXPECT_NE(std::string::npos, log.find("USER testuser\r\n"));
  EXPECT_NE(std::string::npos, log.find("PASS ****"));
  EXPECT_EQ(std::string::npos, log.find("pw123"));

  CIMime mime;
  mime.AddMimeHeader("From", "a@example.com");
  mime.AddMimeHeader("To", "b@example.com");
  mime.AddMimeHeader("Subject", "after POP");
  ASSERT_EQ(1, mime.EncodeMimeData("本文\r\n", (dir / "MailMime.txt").c_str(), 1));
  ASSERT_EQ(1, Send(sink.Port(), dir / "MailMime.txt", {"b@example.com"}, dir / "Cablo.log"));
  ASSERT_EQ(1, sink.Count());
  EXPECT_EQ(ReadFile(dir / "MailMime.txt"), sink.Message(1).substr(0, ReadFile(dir / "MailMime.txt").size()));

  // Last, as the server slows down log-ins after a failed one.
  {
    CIPop3 wrong;
    wrong.SetServer("127.0.0.1", (unsigned)dovecot.Port());
    wrong.SetUser("testuser", "not-it");
    ASSERT_EQ(1, wrong.ConnectPop3());
    EXPECT_EQ(0, wrong.AttestPop3());
    EXPECT_EQ("パスワードに誤まりがあります。", ErrorOf(wrong));
    wrong.Cutoff();
  }
}
