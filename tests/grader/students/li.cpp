// 实验四 图: 李喆's program, in C++ streams, its texts in UTF-8 as the editor saved them. The
// menu is the course's, the rest in its author's own words: a heading "邻接矩阵如下:" with ∞ for
// no edge, each arc and each order printed with arrows ("1->3->4->2"), the walks' headings
// "深度优先非递归遍历(第1种):" and "广度优先遍历结果:". The walks themselves are right (lists
// with the newest arc first, a stack of (vertex, next arc), a queue); the input's end ends it.
#include <iomanip>
#include <iostream>
#include <queue>
#include <utility>
#include <vector>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif
using namespace std;

const int INF = 888;

void menu() {
  cout << "=================================================================\n";
  cout << "\t\t请选择操作:\t\n";
  cout << "\t\t1.采用邻接矩阵表示法构造无向网\n";
  cout << "\t\t2.键盘输入数据建立有向图的邻接表\n";
  cout << "\t\t0.退出程序\n";
  cout << "=================================================================\n";
}

bool network() {
  int n, e;
  cout << "\n采用邻接矩阵表示法构造无向网:\n";
  cout << "\n请输入无向网G的顶点数(<20),边数(以空格作为间隔):\n";
  if (!(cin >> n >> e))
    return false;
  cout << "\n初始化" << n << "个顶点的值分别为(用元素的下标加1作为其值):\n\t顶点:\t";
  for (int i = 1; i <= n; i++)
    cout << i << "\t";
  cout << "\n\n请输入" << e << "条边的信息(格式:顶点1 顶点2 权值)(以空格作为间隔): \n";
  vector<vector<int>> m(n, vector<int>(n, INF));
  for (int k = 0; k < e; k++) {
    int a, b, w;
    if (!(cin >> a >> b >> w))
      return false;
    m[a - 1][b - 1] = m[b - 1][a - 1] = w;
  }
  cout << "\n邻接矩阵如下:\n\t";
  for (int i = 1; i <= n; i++)
    cout << setw(6) << i;
  cout << "\n______________________________________________\n";
  for (int i = 0; i < n; i++) {
    cout << "\t" << i + 1;
    for (int j = 0; j < n; j++) {
      if (m[i][j] == INF)
        cout << "     ∞";
      else
        cout << setw(6) << m[i][j];
    }
    cout << "\n";
  }
  cout << "\n______________________________________________\n\n";
  return true;
}

void printOrder(const vector<int>& order) {
  for (size_t k = 0; k < order.size(); k++)
    cout << (k ? "->" : "") << order[k];
  cout << "\n";
}

bool digraph() {
  int n, e;
  cout << "\n键盘输入数据建立有向图的邻接表:\n";
  cout << "\n请输入图的顶点数(<20),弧数(以空格作为间隔):\n";
  if (!(cin >> n >> e))
    return false;
  cout << "\n初始化" << n << "个顶点的值分别为(用元素的下标加1作为其值):\n\t顶点:\t";
  for (int i = 1; i <= n; i++)
    cout << i << "\t";
  cout << "\n\n请输入" << e << "条弧的信息(格式:弧尾 弧头)(以空格作为间隔): \n";
  vector<vector<int>> adj(n);
  for (int k = 0; k < e; k++) {
    int t, h;
    if (!(cin >> t >> h))
      return false;
    adj[t - 1].insert(adj[t - 1].begin(), h - 1);
  }
  cout << "\n显示" << n << "个顶点" << e << "条弧的有向邻接表为:\n\t\n" << n << "个顶点:\n";
  for (int i = 1; i <= n; i++)
    cout << setw(6) << i;
  cout << "\n" << e << "条弧:\n";
  for (int i = 0; i < n; i++)
    for (int h : adj[i])
      cout << setw(6) << i + 1 << "->" << h + 1 << "\n";

  cout << "\n深度优先非递归遍历(第1种):\n";
  vector<int> order;
  vector<bool> seen(n, false);
  for (int s = 0; s < n; s++) {
    if (seen[s])
      continue;
    vector<pair<int, size_t>> st{{s, 0}};
    seen[s] = true;
    order.push_back(s + 1);
    while (!st.empty()) {
      auto& [v, i] = st.back();
      if (i == adj[v].size()) {
        st.pop_back();
        continue;
      }
      int w = adj[v][i++];
      if (!seen[w]) {
        seen[w] = true;
        order.push_back(w + 1);
        st.push_back({w, 0});
      }
    }
  }
  printOrder(order);

  cout << "\n广度优先遍历结果:\n";
  order.clear();
  seen.assign(n, false);
  for (int s = 0; s < n; s++) {
    if (seen[s])
      continue;
    queue<int> q;
    q.push(s);
    seen[s] = true;
    order.push_back(s + 1);
    while (!q.empty()) {
      int u = q.front();
      q.pop();
      for (int w : adj[u])
        if (!seen[w]) {
          seen[w] = true;
          order.push_back(w + 1);
          q.push(w);
        }
    }
  }
  printOrder(order);
  return true;
}

int main() {
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  cout << "* * * * * * * * * * * * * * * * * * * * * * * * *\n";
  cout << "实验四 图\n";
  cout << "计科2302班\n";
  cout << "李喆 2023020001\n";
  cout << "* * * * * * * * * * * * * * * * * * * * * * * * *\n";
  menu();
  char c;
  while (cin.get(c)) {
    if (c == '0') {
      cout << "程序结束，按任意键退出!\n";
      return 0;
    }
    if ((c == '1' && !network()) || (c == '2' && !digraph()))
      return 1;
    if (c == '1' || c == '2')
      menu();
  }
  return 0;
}
