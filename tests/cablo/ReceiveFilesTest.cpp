// The log and result files of a receive, byte for byte as the library wrote
// them when it opened, sought, wrote and closed each file for every record.
// Every record and every body block is written a second time by that earlier
// writer (Reference below) into files of its own, in the same moment and by
// the same clock, so the two pairs of files must be equal whatever blocks the
// kernel happens to deliver: at the end of each request, and at every
// progress notice during it, which is when a window looks at them.
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CFile.h"
#include "CIHttpEx.h"
#include "Clock.h"
#include "OpenFileWithRetry.h"
#include "PacedClock.h"
#include "ScriptServer.h"
#include "TestSupport.h"
#include "Wait.h"
#include "WinMsg.h"

namespace {

// The earlier writer: one open, seek to the end, write and close per record.
struct Reference {
  std::string log, result;
  int level = 0;

  void Log(const unsigned char* data, long length, int kind) const {
    if (kind > level) return;
    if (!data || length < 0) length = 0;
    CFile file;
    if (!OpenFileWithRetry(file, log.c_str(), CABLO_OPEN_APPEND)) return;
    SYSTEMTIME st;
    GetLocalTime(&st);
    char stamp[64];
    std::string record;
    if (kind == 2) {
      snprintf(stamp, sizeof(stamp), "[%04d/%02d/%02d %02d:%02d:%02d],LOG\r\n", st.wYear, st.wMonth, st.wDay,
               st.wHour, st.wMinute, st.wSecond);
      record = stamp;
      for (long i = 0; i < length; ++i) record += data[i] == '\0' ? '~' : (char)data[i];
    } else {
      snprintf(stamp, sizeof(stamp), "[%04d/%02d/%02d %02d:%02d:%02d],%s,", st.wYear, st.wMonth, st.wDay, st.wHour,
               st.wMinute, st.wSecond, kind == 1 ? "ERR" : "ACT");
      record = stamp;
      record.append((const char*)data, (size_t)length);
    }
    record += "\r\n";
    file.SeekToEnd();
    file.Write(record.data(), (UINT)record.size());
    file.Close();
  }

  // Also a block without body bytes opens, and so creates, the file.
  void Result(const unsigned char* body, long length) const {
    CFile file;
    ASSERT_TRUE(OpenFileWithRetry(file, result.c_str(), CABLO_OPEN_APPEND));
    file.SeekToEnd();
    if (length > 0) file.Write(body, (UINT)length);
    file.Close();
  }
};

// A client that logs into `log` and whose every record also goes to the
// reference.
template <class Base>
class Twin : public Base {
 public:
  Twin(const Reference& r, const std::string& log) : ref(r) { Base::OutputLog(r.level, log.c_str()); }
  void OnLogout(unsigned char* data, long length, int kind) override {
    Base::OnLogout(data, length, kind);
    ref.Log(data, length, kind);
  }
  Reference ref;
};

class TwinHttp : public Twin<CIHttpEx> {
 public:
  TwinHttp(const Reference& r, const std::string& log) : Twin<CIHttpEx>(r, log) {}
  std::string Error() {
    long code = 0;
    char buf[512];
    GetErrorMsg(code, buf, sizeof(buf));
    return buf;
  }
  kvtest::Signal blocks;  // raised after each block of a reply was handled

 protected:
  long OnRespoce(unsigned char* block, long length) override {
    long answer = CIHttpEx::OnRespoce(block, length);
    blocks.Raise();
    return answer;
  }
  long OnResHttp(unsigned char* body, long length, long received, long contentLength) override {
    long answer = CIHttpEx::OnResHttp(body, length, received, contentLength);
    ref.Result(body, length);
    return answer;
  }
  // Each attempt begins with the result file deleted; this is the first
  // hook of an attempt, after the library deleted its own.
  int OnPointChk(int stage) override {
    if (stage == 0) unlink(ref.result.c_str());
    return 0;
  }
};

std::string Head(const std::string& status, const std::string& lines) {
  return "HTTP/1.0 " + status + "\r\n" + lines + "\r\n";
}

std::string WithLength(size_t n) { return "Content-Length: " + std::to_string(n) + "\r\n"; }

// A body of every byte value, NUL included, over several blocks.
std::string Bytes(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = (char)(i * 7 % 256);
  return s;
}

// The reply of one scenario. `h` lets a script wait until the client has
// handled a block, so that what follows comes as a block of its own.
using Script = void (*)(ScriptPeer& peer, int index, TwinHttp& h);

void SplitHeader(ScriptPeer& peer, int, TwinHttp& h) {
  std::string head = Head("200 OK", "Server: scripted\r\n" + WithLength(10));
  peer.ReadRequest();
  peer.Write(head.substr(0, 20));
  h.blocks.WaitFor(1);
  peer.Write(head.substr(20, 25));
  h.blocks.WaitFor(2);
  peer.Write(head.substr(45) + "0123");
  h.blocks.WaitFor(3);
  peer.Write("456789");
  peer.Idle();
  peer.ReadToClose();
}

// Header and body together fill three blocks and one byte of a fourth (the
// body's length has as many digits as the whole).
void AcrossBlocks(ScriptPeer& peer, int, TwinHttp&) {
  const size_t whole = 3 * 4096 + 1;
  size_t body = whole - Head("200 OK", WithLength(whole)).size();
  peer.ReadRequest();
  peer.Write(Head("200 OK", WithLength(body)) + Bytes(body));
  peer.Idle();
  peer.ReadToClose();
}

// The header fills the first block exactly: that block brings no body bytes.
void HeaderFillsABlock(ScriptPeer& peer, int, TwinHttp& h) {
  std::string head = Head("200 OK", WithLength(5000) + "X-Pad: \r\n");
  head.insert(head.size() - 4, std::string(4096 - head.size(), 'p'));
  peer.ReadRequest();
  peer.Write(head);
  h.blocks.WaitFor(1);
  peer.Write(Bytes(5000));
  peer.Idle();
  peer.ReadToClose();
}

// No Content-Length: the reply ends when the server closes.
void EndedByClose(ScriptPeer& peer, int, TwinHttp&) {
  peer.ReadRequest();
  peer.Write(Head("200 OK", "") + Bytes(6000));
}

// A header and no body at all, then a close: an empty result file.
void NoBody(ScriptPeer& peer, int, TwinHttp&) {
  peer.ReadRequest();
  peer.Write(Head("204 No Content", ""));
}

void CloseMidBody(ScriptPeer& peer, int, TwinHttp&) {
  peer.ReadRequest();
  peer.Write(Head("200 OK", WithLength(20000)) + Bytes(9000));
}

void ResetMidBody(ScriptPeer& peer, int, TwinHttp& h) {
  peer.ReadRequest();
  peer.Write(Head("200 OK", WithLength(20000)) + Bytes(5000));
  h.blocks.WaitFor(2);
  peer.Reset();
}

// A proxy challenge, a reply cut short (which, after a challenge, is tried
// again) and the whole reply: three attempts, and each begins with the
// result file of the one before deleted.
void Challenge(ScriptPeer& peer, int index, TwinHttp&) {
  peer.ReadRequest();
  if (index == 0)
    peer.Write(Head("407 Proxy Authentication Required", "Proxy-Authenticate: Basic realm=\"p\"\r\n" +
                                                               WithLength(6)) + "denied");
  else if (index == 1)
    peer.Write(Head("200 OK", WithLength(7000)) + Bytes(3000));
  else
    peer.Write(Head("200 OK", WithLength(7000)) + Bytes(7000));
  if (index == 1) return;  // closes
  peer.Idle();
  peer.ReadToClose();
}

struct Scenario {
  const char* name;
  Script script;
  int connections;  // accepted before the clock may run (the close of the
                    // challenge's second reply is waited out on it)
  int result;
  bool proxy;
} const kScenarios[] = {
    {"split header", SplitHeader, 1, 1, false},
    {"across blocks", AcrossBlocks, 1, 1, false},
    {"header fills a block", HeaderFillsABlock, 1, 1, false},
    {"ended by close", EndedByClose, 1, 1, false},
    {"no body", NoBody, 1, 1, false},
    {"close mid-body", CloseMidBody, 1, 0, false},
    {"reset mid-body", ResetMidBody, 1, 0, false},
    {"challenge", Challenge, 2, 1, true},
};

// The whole content of a file, or a mark for a missing one.
std::string Content(const std::string& path) { return FileExists(path) ? ReadFile(path) : "(no file)"; }

class ReceiveFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { unsetenv("http_proxy"); }
  TempDir dir;
};

TEST_F(ReceiveFilesTest, LogAndResultAreThoseOfThePerRecordWriter) {
  for (const Scenario& sc : kScenarios) {
    for (int level = 0; level <= 3; ++level) {
      SCOPED_TRACE(std::string(sc.name) + ", log level " + std::to_string(level));
      const std::string stem = dir.File(std::to_string(level) + sc.name);
      Reference ref{stem + ".ref.log", stem + ".ref.res", level};
      const std::string log = stem + ".log", res = stem + ".res";
      TwinHttp h(ref, log);
      ScriptServer server([&](ScriptPeer& peer, int i) { sc.script(peer, i, h); }, sc.connections);
      kvtest::ScopedPacedClock clock;
      h.SetServer("127.0.0.1", (unsigned)server.Port());
      h.SetNonIP2HostSearch(1);
      if (sc.proxy) {
        h.SetProxy("127.0.0.1", (unsigned)server.Port());
        h.SetProxyAuthorization("user", "secret");
      }
      h.SetResFile(res.c_str(), 0);

      // At every notice a window may look at the files: it finds them as the
      // per-record writer left them, and may open them itself, at once, as
      // another writer of the same log does.
      int notices = 0;
      HWND window = CreateMessageTarget([&](UINT msg, WPARAM, LPARAM) -> LRESULT {
        if (msg != 1747) return 0;
        ++notices;
        EXPECT_EQ(Content(ref.log), Content(log)) << "at notice " << notices;
        EXPECT_EQ(Content(ref.result), Content(res)) << "at notice " << notices;
        for (const std::string* path : {&log, &res}) {
          if (!FileExists(*path)) continue;
          CFile other;
          EXPECT_TRUE(other.Open(path->c_str(), CABLO_OPEN_APPEND)) << *path << " is not held locked";
        }
        Twin<CIBaseTCPIP> neighbour(ref, log);
        neighbour.InitializeSocket();  // one action record of another object
        return 0;
      });
      h.SetSendMessage(window, 0, 1747);
      EXPECT_EQ(sc.result, h.SendGetRequest("/page.html")) << h.Error();
      DestroyMessageTarget(window);

      EXPECT_GE(notices, 3);
      EXPECT_EQ(Content(ref.log), Content(log));
      EXPECT_EQ(Content(ref.result), Content(res));
      if (level == 0) {
        EXPECT_FALSE(FileExists(log));
      } else if (level == 3) {
        EXPECT_NE(std::string::npos, Content(log).find(",ACT,Recv\r\n"));
      }
    }
  }
}

}  // namespace
