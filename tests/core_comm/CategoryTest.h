// The fixture shared by the tests of a data category: the category's routes
// on a fixture data server, a fresh program folder whose proxy settings point
// at that server (every request then arrives as a proxy request), Japan time
// and the paced test clock.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CommTestUtil.h"
#include "FixtureServer.h"

namespace commtest {

class CategoryTest : public ::testing::Test {
 protected:
  // `category` names the fixture folder tests/fixtures/<category>/.
  explicit CategoryTest(std::string category) : m_category(std::move(category)) {}

  void SetUp() override {
    unsetenv("http_proxy");
    setenv("TZ", "JST-9", 1);
    tzset();
    kv::SetClock(&m_clock);
    LoadRoutes();
    ASSERT_TRUE(server.Start()) << server.LastError();
    NewFolder();
  }
  void TearDown() override {
    server.Stop();
    folder.reset();
    kv::SetClock(nullptr);
  }
  // The category's routes (again, after a test changed some); a category
  // may serve more.
  virtual void LoadRoutes() {
    std::string error;
    ASSERT_TRUE(server.LoadRoutes(FixtureDir(m_category) + "routes.txt", &error)) << error;
  }
  // A new program folder with the proxy keys and the category's own keys;
  // the requests recorded so far are forgotten.
  void NewFolder() {
    folder.reset();
    folder = std::make_unique<ProgramFolder>();
    folder->Ini("PROXY", "UseProxyFlag", "1");
    folder->Ini("PROXY", "ProxyServerName", "127.0.0.1");
    folder->Ini("PROXY", "ProxyServerPort", std::to_string(server.Port()));
    ConfigureFolder(*folder);
    server.ClearRequests();
  }
  // The category's settings of a new program folder.
  virtual void ConfigureFolder(ProgramFolder&) {}
  std::vector<std::string> RequestLines() const {
    std::vector<std::string> lines;
    for (const auto& r : server.Requests()) lines.push_back(r.requestLine);
    return lines;
  }

  kvtest::FixtureServer server;
  std::unique_ptr<ProgramFolder> folder;

 private:
  std::string m_category;
  kvtest::PacedClock m_clock;
};

}  // namespace commtest
