// The text-fit check of the updater: its one dialog, as the template gives
// it and as it opens.
#include "CUpdaterDlg.h"
#include "CheckRun.h"

int main(int argc, char** argv) {
  kv::textfit::CheckRun run(argc, argv, "Updater", {});
  run.CheckTemplates("updater");
  {
    CUpdaterDlg d;
    run.RunModal(d);
  }
  return run.Report();
}
