// The process entry, as the system's loader runs a program: the resources
// bound into the program are attached, the first command-line string is the
// program's own full file name, and the program's main function runs.
#include "platform/pm.h"
#include "platform/runtime.h"

extern const RESOURCES ProgramResources;
int ProgramMain(int argc, char** argv, char** envp);

int main(int argc, char** argv, char** envp) {
  WinSetProgramResources(&ProgramResources);
  static char* args[64];
  int n = argc < 63 ? argc : 63;
  args[0] = const_cast<char*>(RtProgramName());
  for (int i = 1; i < n; ++i) args[i] = argv[i];
  args[n] = nullptr;
  RtExit(ProgramMain(n, args, envp));
}
