#include <span>

#include "console/console.h"
#include "entry/run_program.h"

int main(int argc, char** argv) {
  console::Console console;
  const int status = entry::RunProgram(console, std::span<const char* const>(argv + 1, argc - 1));
  // A window opened for the program alone (a double-click on Windows) closes when it ends; its
  // last lines stay until a key is pressed.
  console.out.Flush();
  console::HoldWindowIfOwned();
  console::ReportExit(status);
  return status;
}
