// Cablo's convention when memory runs out: a constructor takes its
// implementation without an exception, and an object without it answers 0
// to every call. The nothrow allocation of this test program can be made to
// fail once.
#include <gtest/gtest.h>

#include <new>
#include <string>

#include "CIDialUp.h"
#include "RasFake.h"

namespace {
bool g_failNextNothrowNew = false;
}  // namespace

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (g_failNextNothrowNew) {
    g_failNextNothrowNew = false;
    return nullptr;
  }
  try {
    return ::operator new(size);
  } catch (...) {
    return nullptr;
  }
}

TEST(CIDialUpNoMemory, EveryCallAnswersZeroWithoutItsObject) {
  kv::RasFake ras;
  kv::ScopedRasSystem use(&ras);
  ras.AddEntry({"isp", "stored", "stored-pw", true, 0});
  g_failNextNothrowNew = true;
  CIDialUp d;
  EXPECT_FALSE(g_failNextNothrowNew) << "the constructor took no nothrow allocation";
  EXPECT_EQ(d.Initalize(), 0);
  EXPECT_EQ(d.IsConnect(), 0);
  EXPECT_EQ(d.Connect("isp", "me", "pw"), 0);
  EXPECT_EQ(d.Cutoff(), 0);
  EXPECT_TRUE(ras.Dials().empty());
  long code = -1;
  char text[64] = "unchanged";
  d.GetErrorMsg(code, text, sizeof text);
  EXPECT_EQ(code, 0);
  EXPECT_STREQ(text, "");
}
