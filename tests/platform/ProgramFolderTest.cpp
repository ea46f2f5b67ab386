#include <gtest/gtest.h>

#include "ProgramFolder.h"
#include "WinError.h"
#include "WorkArea.h"

TEST(ProgramFolder, RealExecutableAndTestHook) {
  CString exe = kv::GetModuleFileName();
  EXPECT_EQ(exe.Left(1), "/");
  EXPECT_EQ(kv::GetProgramFolder() + kv::GetProgramFileName(), exe);
  EXPECT_EQ(kv::GetProgramFolder().Right(1), "/");

  kv::SetProgramFolderForTest("/tmp/kv-demo");
  EXPECT_EQ(kv::GetProgramFolder(), "/tmp/kv-demo/");
  EXPECT_EQ(kv::GetModuleFileName(), CString("/tmp/kv-demo/") + kv::GetProgramFileName());
  kv::SetProgramFolderForTest("/tmp/kv-demo/", "Updater");
  EXPECT_EQ(kv::GetModuleFileName(), "/tmp/kv-demo/Updater");

  char buf[1000];
  EXPECT_EQ(GetModuleFileName(nullptr, buf, sizeof buf), 20u);
  EXPECT_STREQ(buf, "/tmp/kv-demo/Updater");
  EXPECT_EQ(GetModuleFileName(nullptr, buf, 6), 6u);
  EXPECT_STREQ(buf, "/tmp/");
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  kv::SetProgramFolderForTest(nullptr);
  EXPECT_EQ(kv::GetModuleFileName(), exe);
}

TEST(WorkArea, FixedWithoutProviderAndProviderWins) {
  RECT r{};
  ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &r, 0));
  EXPECT_EQ(r.right, 800);
  EXPECT_EQ(r.bottom, 600);
  kv::SetWorkAreaProvider([] { return RECT{0, 0, 1280, 1024}; });
  EXPECT_EQ(kv::GetWorkArea().right, 1280);
  kv::SetWorkAreaProvider(nullptr);
  EXPECT_EQ(kv::GetWorkArea().bottom, 600);
}
