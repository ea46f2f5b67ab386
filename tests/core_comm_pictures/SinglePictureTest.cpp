// The satellite photograph and the AMeDAS rain picture against the fixture
// data server behind the program's proxy.
#include "CCommProc.h"
#include "CommMessages.h"
#include "PicturesTestUtil.h"

using commtest::RecordingWindow;
using kvtest::Fault;
using kvtest::Fixture;
using kvtest::PageEncoding;
using pictest::BmpIs;
using pictest::WorkFilesLeft;

namespace {

enum class Op { Jpeg, Amedas };

BOOL RunOp(CCommProc& proc, Op op, int mode, HWND window) {
  if (op == Op::Jpeg) return mode == 0 && window ? proc.GetJpeg(window) : proc.GetJpegEx(window, mode);
  return mode == 0 && window ? proc.GetAmedas(window) : proc.GetAmedasEx(window, mode);
}

class SinglePictureTest : public pictest::PicturesTest {};

// Both modes store the picture as downloaded and its BMP under the fixed
// names and stamp the category; mode 1 names its log and response ".auto.".
// The satellite request names the default satellite server in its Host
// header even when JpegTabAddress points elsewhere.
TEST_F(SinglePictureTest, PictureAndBmpInBothModes) {
  struct Case {
    Op op;
    int mode;
    const char* region;  // AMEDAS_TAB/ComboIndex
    const char* request;
    const char* served;
    const char* stored;
    const char* bmp;
    const char* log;
    const char* res;
    const char* otherLog;
    const char* section;
    int width, height, r, g, b, tolerance;
  } cases[] = {
      {Op::Jpeg, 0, nullptr, "GET http://satellite.test/himawari/gms.jpg HTTP/1.0", "jpeg/gms.jpg", "00Latest.jpg",
       "00Latest.bmp", "jpeg.log", "jpeg.res", "jpeg.auto.log", "JPEG_TAB", 16, 12, 0xc8, 0x32, 0x32, 8},
      {Op::Jpeg, 1, nullptr, "GET http://satellite.test/himawari/gms.jpg HTTP/1.0", "jpeg/gms.jpg", "00Latest.jpg",
       "00Latest.bmp", "jpeg.auto.log", "jpeg.auto.res", "jpeg.log", "JPEG_TAB", 16, 12, 0xc8, 0x32, 0x32, 8},
      {Op::Amedas, 0, "3", "GET http://amedas.test/item-pc/0001/kisyou/chyubu_rain.gif HTTP/1.0",
       "amedas/chyubu_rain.gif", "Amedas.gif", "Amedas.bmp", "amedas.log", "amedas.res", "amedas.auto.log",
       "AMEDAS_TAB", 13, 8, 0x32, 0x32, 160, 0},
      {Op::Amedas, 1, "5", "GET http://amedas.test/item-pc/0001/kisyou/kyusyu_rain.gif HTTP/1.0",
       "amedas/kyusyu_rain.gif", "Amedas.gif", "Amedas.bmp", "amedas.auto.log", "amedas.auto.res", "amedas.log",
       "AMEDAS_TAB", 15, 8, 0x32, 0x32, 200, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + " mode " + std::to_string(c.mode));
    NewFolder();
    if (c.region) folder->Ini("AMEDAS_TAB", "ComboIndex", c.region);
    RecordingWindow window;
    CCommProc proc;
    ASSERT_TRUE(RunOp(proc, c.op, c.mode, c.mode == 0 ? window.Handle() : nullptr)) << proc.GetErrorMsg();
    EXPECT_EQ(CString(""), proc.GetErrorMsg());

    ASSERT_EQ(std::vector<std::string>{c.request}, RequestLines());
    const auto request = server.Requests()[0];
    if (c.op == Op::Jpeg) {
      EXPECT_EQ(std::string(CSystemConf::GetJpegHostHeader()), request.Header("Host"));
      EXPECT_NE(std::string(pictest::kSatelliteHost), request.Header("Host"));
    } else {
      EXPECT_FALSE(request.HasHeader("Host"));
    }
    EXPECT_EQ(pictest::Fixture(c.served), File(c.stored));
    EXPECT_TRUE(BmpIs(*folder / c.bmp, c.width, c.height, c.r, c.g, c.b, c.tolerance));
    EXPECT_FALSE(Has(c.res)) << "the response became the stored picture";
    EXPECT_TRUE(Has(c.log));
    EXPECT_FALSE(Has(c.otherLog));
    EXPECT_TRUE(WorkFilesLeft(folder->Path()).empty());

    const std::string stamp = folder->ReadIni(c.section, "LastUpdate");
    EXPECT_TRUE(IsTodayStamp(stamp)) << stamp;
    const CString& member =
        c.op == Op::Jpeg ? proc.m_SystemConf.m_JpegTab.LastUpdate : proc.m_SystemConf.m_AmedasTab.LastUpdate;
    EXPECT_EQ(CString(stamp.c_str()), member);
    // Progress goes to the window as the single-request message; no step.
    if (c.mode == 0) {
      EXPECT_GT(pictest::CountOf(window, UM_HTTP_PROGRESS), 0u);
      EXPECT_EQ(window.messages.size(), pictest::CountOf(window, UM_HTTP_PROGRESS));
    }
  }
}

// A failed request, an error page or a picture cut off in transfer leaves the
// stored picture, the BMP and the stamp of the last good run; the next call
// on the same object succeeds with an empty error text.
TEST_F(SinglePictureTest, FailuresKeepTheLastGoodPicture) {
  const std::string jpeg = pictest::Fixture("jpeg/gms.jpg");
  struct Case {
    Op op;
    const char* path;
    Fault fault;
    std::string body;  // served in place of the picture when not empty
    const char* error;
  } cases[] = {
      {Op::Jpeg, "/himawari/gms.jpg", Fault::CloseEarly, "", "通信エラー"},
      {Op::Jpeg, "/himawari/gms.jpg", Fault::NotFound, "", "画像受信エラー"},
      {Op::Jpeg, "/himawari/gms.jpg", Fault::None, jpeg.substr(0, jpeg.size() / 2), "画像受信エラー"},
      {Op::Amedas, "/item-pc/0001/kisyou/hokkaido_rain.gif", Fault::Stall, "", "通信エラー"},
      {Op::Amedas, "/item-pc/0001/kisyou/hokkaido_rain.gif", Fault::NotFound, "", "画像受信エラー"},
  };
  for (const auto& c : cases) {
    const bool isJpeg = c.op == Op::Jpeg;
    const char* stored = isJpeg ? "00Latest.jpg" : "Amedas.gif";
    const char* bmp = isJpeg ? "00Latest.bmp" : "Amedas.bmp";
    const char* section = isJpeg ? "JPEG_TAB" : "AMEDAS_TAB";
    SCOPED_TRACE(std::string(c.path) + " -> " + c.error);
    NewFolder();
    Put(stored, "old picture");
    Put(bmp, "old bmp");
    folder->Ini(section, "LastUpdate", "20100101000000");
    if (!c.body.empty()) {
      Fixture f;
      f.body = c.body;
      f.contentType = "image/jpeg";
      server.Serve("*", c.path, f);
    }
    if (c.fault != Fault::None) server.SetFault("*", c.path, c.fault);

    CCommProc proc;
    EXPECT_FALSE(RunOp(proc, c.op, 0, nullptr));
    EXPECT_EQ(CString(c.error), proc.GetErrorMsg());
    EXPECT_EQ("old picture", File(stored));
    EXPECT_EQ("old bmp", File(bmp));
    EXPECT_EQ("20100101000000", folder->ReadIni(section, "LastUpdate"));
    EXPECT_TRUE(WorkFilesLeft(folder->Path()).empty());

    ASSERT_TRUE(ResetRoutes());
    EXPECT_TRUE(RunOp(proc, c.op, 0, nullptr)) << proc.GetErrorMsg();
    EXPECT_EQ(CString(""), proc.GetErrorMsg());
    EXPECT_NE("old picture", File(stored));
  }
}

// A mode other than 0 and 1 (whose work files would have no names) and an
// AMeDAS region outside the seven are refused before anything is sent.
TEST_F(SinglePictureTest, RefusedBeforeAnyRequest) {
  struct Case {
    const char* what;
    const char* region;
    BOOL (*run)(CCommProc&);
    const char* error;
  } cases[] = {
      {"satellite mode 2", "0", [](CCommProc& p) { return p.GetJpegEx(nullptr, 2); }, "データファイルエラー"},
      {"AMeDAS mode -1", "0", [](CCommProc& p) { return p.GetAmedasEx(nullptr, -1); }, "データファイルエラー"},
      {"typhoon mode 3", "0", [](CCommProc& p) { return p.GetTyphoonEx(nullptr, 3); }, "データファイルエラー"},
      {"weather maps mode 2", "0", [](CCommProc& p) { return p.GetSpasEx(nullptr, 2); }, "データファイルエラー"},
      {"AMeDAS region 7", "7", [](CCommProc& p) { return p.GetAmedas(nullptr); }, "データがありません"},
      {"AMeDAS region -1", "-1", [](CCommProc& p) { return p.GetAmedasEx(nullptr, 1); }, "データがありません"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    folder->Ini("AMEDAS_TAB", "ComboIndex", c.region);
    CCommProc proc;
    EXPECT_FALSE(c.run(proc));
    EXPECT_EQ(CString(c.error), proc.GetErrorMsg());
  }
  EXPECT_EQ(0u, server.RequestCount());
}

}  // namespace
