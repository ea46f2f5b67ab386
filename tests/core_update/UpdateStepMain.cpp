// A second process for the update tests, working in the program folder
// FOLDER:
//   update_step download FOLDER [--kill-at STEP[:N]] [--no-exchange]
//       runs the update download as the live update does (flag 1), trusting
//       the tests' key; prints the error text and exits 0 on success, 1 on
//       failure. With --kill-at it kills itself with SIGKILL when the
//       download reaches STEP (UpdateSteps) for the Nth time (the first by
//       default), as a crash or a power cut would end it. --no-exchange
//       takes the way of a file system that cannot exchange two names.
//   update_step install FOLDER
//       installs the files waiting in Update, as Updater and the batch
//       retrieval do.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ArchiveTool.h"
#include "CCommProc.h"
#include "CSystemConf.h"
#include "ProgramFolder.h"
#include "UpdateStaging.h"
#include "UpdateSteps.h"

namespace {

std::string g_killStep;
int g_killCount = 1;

void KillAt(const char* step) {
  if (g_killStep == step && --g_killCount == 0) raise(SIGKILL);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string command = argv[1];
  kv::SetProgramFolderForTest(argv[2], "Kumovar");
  if (command == "install") {
    CSystemConf().InstallUpdateFiles();
    return 0;
  }
  if (command != "download") return 2;
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--kill-at") == 0 && i + 1 < argc) {
      g_killStep = argv[++i];
      size_t colon = g_killStep.find(':');
      if (colon != std::string::npos) {
        g_killCount = std::atoi(g_killStep.c_str() + colon + 1);
        g_killStep.resize(colon);
      }
      UpdateSteps::SetHookForTest(&KillAt);
    } else if (std::strcmp(argv[i], "--no-exchange") == 0) {
      UpdateStaging::SetExchangeForTest(false);
    } else {
      return 2;
    }
  }
  ziptest::ScopedTestKey key;
  CCommProc proc;
  BOOL ok = proc.DownloadUpdate(nullptr, 1);
  std::printf("%s\n", proc.GetErrorMsg().GetString());
  return ok ? 0 : 1;
}
