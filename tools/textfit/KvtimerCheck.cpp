// The text-fit check of the resident scheduler: every dialog template as it
// is, then its settings dialog on both tabs (with the place lists the icon
// page offers) and its version dialog.
#include "CAboutDlg.h"
#include "CAutoRecDlg.h"
#include "CheckRun.h"

namespace {

// The settings dialog puts its two pages at (5, 20) on its tab control,
// where the frame's top line runs: the borderless page covers that line.
const char kPagePlace[] = "the pages stand at (5, 20) on the tab control, over the frame's top line";
const std::vector<kv::textfit::Allowance> kAllowed = {
    {141, 142, "frame", -1, nullptr, kPagePlace},
    {141, 145, "frame", -1, nullptr, kPagePlace},
};

}  // namespace

int main(int argc, char** argv) {
  kv::textfit::CheckRun run(argc, argv, "KVtimer", kAllowed);
  run.CheckTemplates("kvtimer");
  for (const char* f : {"PinpointDlg1.cache", "PinpointDlg2.cache", "PinpointDlg3.cache"})
    run.Fixture(std::string("pinpoint/expected/") + f, f);
  {
    CAutoRecDlg d;
    run.RunTabbed(d, 1001, 2);
  }
  {
    CAboutDlg d;
    run.RunModal(d);
  }
  return run.Report();
}
