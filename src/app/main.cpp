#include <span>

#include "app/command_line.h"
#include "console/console.h"

int main(int argc, char** argv) {
  console::Console console;
  return app::RunProgram(console, std::span<const char* const>(argv + 1, argc - 1));
}
