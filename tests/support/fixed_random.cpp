// Loaded into the program under test (LD_PRELOAD) by tests/program/shared_folder.sh: every random
// byte the program asks for is 0, so the hidden names it writes a file through are known in
// advance (".graph-1.dot.000000000000") and the test can plant things at exactly those names.
#include <sys/types.h>

#include <cstddef>
#include <cstring>

extern "C" int getentropy(void* buffer, std::size_t length) {
  std::memset(buffer, 0, length);
  return 0;
}

extern "C" ssize_t getrandom(void* buffer, std::size_t length, unsigned /*flags*/) {
  std::memset(buffer, 0, length);
  return static_cast<ssize_t>(length);
}
