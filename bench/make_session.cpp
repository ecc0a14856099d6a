// Writes a generated session to standard output, for the benchmarks.
//
//   make-session grading N   N actions alternating keys 1 and 2 on 20-vertex graphs (100 to 210
//                            edges; 200 to 400 distinct arcs), then 0
//   make-session biglists N  one key 2 action with 20 vertices and N arcs, most of them
//                            repeats, then 0
//   make-session soak N      N actions alternating keys 1 and 2 on small graphs, then 0
//   make-session startup     just 0
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::mt19937 random(12345);

int Between(int low, int high) {
  return std::uniform_int_distribution<int>(low, high)(random);
}

void MatrixAction(std::string& out, int vertices, int edges) {
  out += "1\n" + std::to_string(vertices) + " " + std::to_string(edges) + "\n";
  for (int e = 0; e < edges; ++e) {
    out += std::to_string(Between(1, vertices)) + " " + std::to_string(Between(1, vertices)) + " " +
           std::to_string(Between(-999, 9999)) + "\n";
  }
}

// `arcs` distinct arcs (at most vertices squared).
void DigraphAction(std::string& out, int vertices, int arcs) {
  std::vector<int> all(static_cast<std::size_t>(vertices * vertices));
  std::iota(all.begin(), all.end(), 0);
  std::shuffle(all.begin(), all.end(), random);
  out += "2\n" + std::to_string(vertices) + " " + std::to_string(arcs) + "\n";
  for (int a = 0; a < arcs; ++a) {
    out +=
        std::to_string(all[a] / vertices + 1) + " " + std::to_string(all[a] % vertices + 1) + "\n";
  }
}

void Flush(std::string& out) {
  std::fwrite(out.data(), 1, out.size(), stdout);
  out.clear();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view kind = argc > 1 ? argv[1] : "";
  const long count = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 0;
  std::string out;
  if (kind == "grading" || kind == "soak") {
    const bool grading = kind == "grading";
    for (long action = 0; action < count; ++action) {
      if (action % 2 == 0) {
        MatrixAction(out, grading ? 20 : 8, grading ? Between(100, 210) : Between(5, 20));
      } else {
        DigraphAction(out, grading ? 20 : 8, grading ? Between(200, 400) : Between(5, 30));
      }
      if (out.size() > (1U << 20U)) {
        Flush(out);
      }
    }
  } else if (kind == "biglists") {
    out += "2\n20 " + std::to_string(count) + "\n";
    for (long a = 0; a < count; ++a) {
      out += std::to_string(Between(1, 20)) + " " + std::to_string(Between(1, 20)) + "\n";
      if (out.size() > (1U << 20U)) {
        Flush(out);
      }
    }
  } else if (kind != "startup") {
    std::fputs("usage: make-session grading|biglists|soak N | startup\n", stderr);
    return 2;
  }
  out += "0\n";
  Flush(out);
  return 0;
}
