// A student's own program for the lab exercise, written from the course's description, with
// the common mistakes the grader must recognise switched on one at a time by a define:
//   ASCENDING     neighbours walked in ascending value instead of list order
//   TYPED_ORDER   arcs appended at the end of their list instead of inserted at the front
//   POP_MARKING   depth first with a stack of vertices, marked when popped
//   NO_RESTART    both walks from vertex 1 only
//   CRLF          CR LF line ends
//   UTF8_OUTPUT   the texts written as UTF-8 instead of GBK
//   TABS_AS_SPACES every tab written as four spaces
//   HALF_MATRIX   only one cell of each edge filled
//   CRASH_ON_ZERO aborts when a digraph has no vertices (on Windows: writes through a null
//                 pointer, since abort there is only an exit with status 3)
//   LOOP_ON_REPEAT steps lists by "the element after the first occurrence", so a repeated arc
//                 loops forever (the course's own stepping rule)
// Built for Windows too (by mingw, for the grader's tests under wine), where its output is the
// same bytes: GBK by the system's converter, no CR before LF but where CRLF asks for it.
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <iconv.h>
#endif

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void Emit(const std::string& utf8) {
  std::string text = utf8;
#ifdef TABS_AS_SPACES
  std::string spaced;
  for (char c : text) {
    spaced += c == '\t' ? std::string("    ") : std::string(1, c);
  }
  text = spaced;
#endif
#ifdef CRLF
  std::string crlf;
  for (char c : text) {
    crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  }
  text = crlf;
#endif
#if !defined(UTF8_OUTPUT) && defined(_WIN32)
  std::wstring wide(text.size() + 1, L'\0');
  wide.resize(static_cast<std::size_t>(
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                          static_cast<int>(wide.size()))));
  std::string out(text.size() * 2 + 4, '\0');
  out.resize(static_cast<std::size_t>(
      WideCharToMultiByte(936, 0, wide.data(), static_cast<int>(wide.size()), out.data(),
                          static_cast<int>(out.size()), nullptr, nullptr)));
  text = out;
#elif !defined(UTF8_OUTPUT)
  iconv_t cd = iconv_open("GBK", "UTF-8");
  std::string out(text.size() * 2 + 4, '\0');
  char* in = text.data();
  char* to = out.data();
  size_t inLeft = text.size();
  size_t outLeft = out.size();
  iconv(cd, &in, &inLeft, &to, &outLeft);
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  text = out;
#endif
  std::fwrite(text.data(), 1, text.size(), stdout);
}

void Print(const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  Emit(buffer);
}

const char* const kStars = "* * * * * * * * * * * * * * * * * * * * * * * * *\n";
const char* const kRule = "=================================================================\n";

void Menu() {
  Print("%s\t\t请选择操作:\t\n\t\t1.采用邻接矩阵表示法构造无向网\n", kRule);
  Print("\t\t2.键盘输入数据建立有向图的邻接表\n\t\t0.退出程序\n%s", kRule);
}

void Network() {
  int n = 0, e = 0;
  Print("\n采用邻接矩阵表示法构造无向网:\n");
  Print("\n请输入无向网G的顶点数(<20),边数(以空格作为间隔):\n");
  if (std::scanf("%d%d", &n, &e) != 2)
    return;
  Print("\n初始化%d个顶点的值分别为(用元素的下标加1作为其值):\n\t顶点:\t", n);
  for (int i = 0; i < n; ++i)
    Print("%d\t", i + 1);
  Print("\n\n请输入%d条边的信息(格式:顶点1 顶点2 权值)(以空格作为间隔): \n", e);
  int m[20][20];
  for (auto& row : m)
    std::fill(row, row + 20, 888);
  for (int k = 0; k < e; ++k) {
    int a = 0, b = 0, w = 0;
    if (std::scanf("%d%d%d", &a, &b, &w) != 3)
      return;
    m[a - 1][b - 1] = w;
#ifndef HALF_MATRIX
    m[b - 1][a - 1] = w;
#endif
  }
  Print("\n显示%d个顶点%d条边的无向网的邻接矩阵为:\n\t", n, e);
  for (int i = 0; i < n; ++i)
    Print("%6d", i + 1);
  Print("\n______________________________________________\n");
  for (int i = 0; i < n; ++i) {
    Print("\t%d", i + 1);
    for (int j = 0; j < n; ++j)
      Print("%6d", m[i][j]);
    Print("\n");
  }
  Print("\n______________________________________________\n\n");
}

using Lists = std::vector<std::vector<int>>;  // heads by index, in list order

// The neighbours of v in the order the walks take them.
std::vector<int> Neighbours(const Lists& lists, int v) {
  std::vector<int> next = lists[v];
#ifdef ASCENDING
  std::sort(next.begin(), next.end());
#endif
#ifdef LOOP_ON_REPEAT
  // The element after the first occurrence of each head, as the course's NextNeighbour steps.
  std::vector<int> stepped;
  if (!next.empty()) {
    size_t at = 0;
    stepped.push_back(next[0]);
    for (;;) {
      size_t first = 0;
      while (next[first] != next[at])
        ++first;
      if (first + 1 == next.size())
        break;
      at = first + 1;
      stepped.push_back(next[at]);
    }
  }
  next = stepped;
#endif
  return next;
}

void DepthFirst(const Lists& lists, int n) {
  std::vector<bool> seen(n, false);
#ifdef NO_RESTART
  const int starts = n > 0 ? 1 : 0;
#else
  const int starts = n;
#endif
  for (int s = 0; s < starts; ++s) {
    if (seen[s])
      continue;
#ifdef POP_MARKING
    std::vector<int> stack{s};
    while (!stack.empty()) {
      const int v = stack.back();
      stack.pop_back();
      if (seen[v])
        continue;
      seen[v] = true;
      Print("%d\t", v + 1);
      for (int w : Neighbours(lists, v)) {
        if (!seen[w])
          stack.push_back(w);
      }
    }
#else
    std::vector<std::pair<int, size_t>> stack{{s, 0}};
    seen[s] = true;
    Print("%d\t", s + 1);
    while (!stack.empty()) {
      auto [v, i] = stack.back();
      const std::vector<int> next = Neighbours(lists, v);
      if (i == next.size()) {
        stack.pop_back();
        continue;
      }
      ++stack.back().second;
      if (!seen[next[i]]) {
        seen[next[i]] = true;
        Print("%d\t", next[i] + 1);
        stack.push_back({next[i], 0});
      }
    }
#endif
  }
}

void BreadthFirst(const Lists& lists, int n) {
  std::vector<bool> seen(n, false);
#ifdef NO_RESTART
  const int starts = n > 0 ? 1 : 0;
#else
  const int starts = n;
#endif
  for (int s = 0; s < starts; ++s) {
    if (seen[s])
      continue;
    std::vector<int> queue{s};
    seen[s] = true;
    Print("%d\t", s + 1);
    for (size_t f = 0; f < queue.size(); ++f) {
      for (int w : Neighbours(lists, queue[f])) {
        if (!seen[w]) {
          seen[w] = true;
          Print("%d\t", w + 1);
          queue.push_back(w);
        }
      }
    }
  }
  Print("\n");
}

void Digraph() {
  int n = 0, e = 0;
  Print("\n键盘输入数据建立有向图的邻接表:\n");
  Print("\n请输入图的顶点数(<20),弧数(以空格作为间隔):\n");
  if (std::scanf("%d%d", &n, &e) != 2)
    return;
#ifdef CRASH_ON_ZERO
  if (n == 0) {
#ifdef _WIN32
    *static_cast<volatile int*>(nullptr) = 0;
#endif
    std::abort();
  }
#endif
  Print("\n初始化%d个顶点的值分别为(用元素的下标加1作为其值):\n\t顶点:\t", n);
  for (int i = 0; i < n; ++i)
    Print("%d\t", i + 1);
  Print("\n\n请输入%d条弧的信息(格式:弧尾 弧头)(以空格作为间隔): \n", e);
  Lists lists(n);
  for (int k = 0; k < e; ++k) {
    int t = 0, h = 0;
    if (std::scanf("%d%d", &t, &h) != 2)
      return;
#ifdef TYPED_ORDER
    lists[t - 1].push_back(h - 1);
#else
    lists[t - 1].insert(lists[t - 1].begin(), h - 1);
#endif
  }
  Print("\n显示%d个顶点%d条弧的有向邻接表为:\n\t\n%d个顶点:\n", n, e, n);
  for (int i = 0; i < n; ++i)
    Print("%6d", i + 1);
  Print("\n%d条弧:\n", e);
  for (int i = 0; i < n; ++i) {
    for (int h : lists[i])
      Print("%6d→%d\n", i + 1, h + 1);
  }
  Print("\n深度优先非递归遍历:\n");
  DepthFirst(lists, n);
  Print("\n广度优先递归遍历:\n");
  BreadthFirst(lists, n);
}

}  // namespace

int main() {
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);
#else
  if (std::system("cls") != 0) {
    // no console to clear: carry on
  }
#endif
  Print("%s实验四 图\nTolvane\nQuelvar 9K7706428815\n%s", kStars, kStars);
  Menu();
  for (;;) {
    int c = std::getchar();
    if (c == EOF || c == '0')
      break;
    if (c == '1') {
      Network();
      Menu();
    } else if (c == '2') {
      Digraph();
      Menu();
    }
  }
  Print("程序结束，按任意键退出!\n");
  return 0;
}
