#include "app/menu.h"
#include "console/console.h"

int main() {
  console::Console console;
  return app::RunSession(console);
}
