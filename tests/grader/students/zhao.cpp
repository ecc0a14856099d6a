// 实验四 图: 赵璟's program, in C, built with -fexec-charset=GBK. Right for every digraph but one
// without vertices: its walks always start at vertex 1, and for 0 vertices the visited flags are
// never allocated, so the first walk writes through a null pointer. Everything it printed before
// (the banner, the menu, the prompts, the lists) still sits in its stdio buffer when it dies,
// unless standard output is a terminal.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

int head[20], nxt[400], to[400], cnt;
int* visited;

void menu(void) {
  printf(
      "=================================================================\n"
      "\t\t请选择操作:\t\n\t\t1.采用邻接矩阵表示法构造无向网\n\t\t2."
      "键盘输入数据建立有向图的邻接表\n"
      "\t\t0.退出程序\n=================================================================\n");
}

int matrix(void) {
  int n, e, m[20][20];
  printf("\n采用邻接矩阵表示法构造无向网:\n\n请输入无向网G的顶点数(<20),边数(以空格作为间隔):\n");
  if (scanf("%d%d", &n, &e) != 2)
    return 0;
  printf("\n初始化%d个顶点的值分别为(用元素的下标加1作为其值):\n\t顶点:\t", n);
  for (int i = 0; i < n; i++)
    printf("%d\t", i + 1);
  printf("\n\n请输入%d条边的信息(格式:顶点1 顶点2 权值)(以空格作为间隔): \n", e);
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++)
      m[i][j] = 888;
  for (int k = 0; k < e; k++) {
    int a, b, w;
    if (scanf("%d%d%d", &a, &b, &w) != 3)
      return 0;
    m[a - 1][b - 1] = m[b - 1][a - 1] = w;
  }
  printf("\n显示%d个顶点%d条边的无向网的邻接矩阵为:\n\t", n, e);
  for (int i = 0; i < n; i++)
    printf("%6d", i + 1);
  printf("\n______________________________________________\n");
  for (int i = 0; i < n; i++) {
    printf("\t%d", i + 1);
    for (int j = 0; j < n; j++)
      printf("%6d", m[i][j]);
    printf("\n");
  }
  printf("\n______________________________________________\n\n");
  return 1;
}

void dfs(int v) {
  int edge[20], top = 0;  // each vertex on the path: the next of its arcs to follow
  visited[v] = 1;
  printf("%d\t", v + 1);
  edge[top++] = head[v];
  while (top > 0) {
    int e = edge[top - 1];
    if (e < 0) {
      top--;
      continue;
    }
    edge[top - 1] = nxt[e];
    if (!visited[to[e]]) {
      visited[to[e]] = 1;
      printf("%d\t", to[e] + 1);
      edge[top++] = head[to[e]];
    }
  }
}

int digraph(void) {
  int n, e;
  printf("\n键盘输入数据建立有向图的邻接表:\n\n请输入图的顶点数(<20),弧数(以空格作为间隔):\n");
  if (scanf("%d%d", &n, &e) != 2)
    return 0;
  printf("\n初始化%d个顶点的值分别为(用元素的下标加1作为其值):\n\t顶点:\t", n);
  for (int i = 0; i < n; i++)
    printf("%d\t", i + 1);
  printf("\n\n请输入%d条弧的信息(格式:弧尾 弧头)(以空格作为间隔): \n", e);
  memset(head, -1, sizeof head);
  cnt = 0;
  for (int k = 0; k < e; k++) {
    int t, h;
    if (scanf("%d%d", &t, &h) != 2)
      return 0;
    to[cnt] = h - 1, nxt[cnt] = head[t - 1], head[t - 1] = cnt++;
  }
  printf("\n显示%d个顶点%d条弧的有向邻接表为:\n\t\n%d个顶点:\n", n, e, n);
  for (int i = 0; i < n; i++)
    printf("%6d", i + 1);
  printf("\n%d条弧:\n", e);
  for (int i = 0; i < n; i++)
    for (int k = head[i]; k >= 0; k = nxt[k])
      printf("%6d→%d\n", i + 1, to[k] + 1);
  printf("\n深度优先非递归遍历:\n");
  visited = n > 0 ? (int*)calloc(n, sizeof(int)) : NULL;
  dfs(0);
  for (int v = 1; v < n; v++)
    if (!visited[v])
      dfs(v);
  printf("\n广度优先递归遍历:\n");
  memset(visited, 0, n * sizeof(int));
  int queue[20], front = 0, rear = 0;
  for (int s = 0; s < n; s++) {
    if (visited[s])
      continue;
    visited[s] = 1;
    printf("%d\t", s + 1);
    queue[rear++] = s;
    while (front < rear) {
      int u = queue[front++];
      for (int k = head[u]; k >= 0; k = nxt[k])
        if (!visited[to[k]]) {
          visited[to[k]] = 1;
          printf("%d\t", to[k] + 1);
          queue[rear++] = to[k];
        }
    }
  }
  printf("\n");
  free(visited);
  return 1;
}

int main(void) {
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  printf(
      "* * * * * * * * * * * * * * * * * * * * * * * * *\n实验四 图\n软件工程2303班\n赵璟 "
      "2023030003\n"
      "* * * * * * * * * * * * * * * * * * * * * * * * *\n");
  menu();
  for (int c; (c = getchar()) != EOF;) {
    if (c == '0') {
      printf("程序结束，按任意键退出!\n");
      break;
    }
    if ((c == '1' && !matrix()) || (c == '2' && !digraph()))
      break;
    if (c == '1' || c == '2')
      menu();
  }
  return 0;
}
