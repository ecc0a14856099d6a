// 实验四 图: 王鑫璟's program, written from the course's description step by step, as a student
// does: the reader of menu keys, the builders and the walks exactly as described (neighbours
// found again by value, the pair stack, the linked queue), built with -fexec-charset=GBK so that
// its texts are written in GBK. What the course leaves open it leaves as the description does:
// the reader never sees the input's end (it loops at the end of input), the builders do not look
// at what scanf returns, and a repeated arc keeps the walks from finishing.
#include <stdio.h>
#include <stdlib.h>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#define MAXV 20
#define NOEDGE 888

typedef struct {
  int vexs[MAXV];
  int arcs[MAXV][MAXV];
  int vexnum, arcnum;
} MGraph;

typedef struct ArcNode {
  int adjvex;
  struct ArcNode* next;
  void* info;
} ArcNode;

typedef struct {
  int data;
  ArcNode* first;
} VNode;

typedef struct {
  VNode v[MAXV];
  int vexnum, arcnum;
} ALGraph;

int visited[MAXV];

void ShowMenu() {
  printf("=================================================================\n");
  printf("\t\t请选择操作:\t\n");
  printf("\t\t1.采用邻接矩阵表示法构造无向网\n");
  printf("\t\t2.键盘输入数据建立有向图的邻接表\n");
  printf("\t\t0.退出程序\n");
  printf("=================================================================\n");
}

int LocateM(MGraph* g, int v) {
  for (int i = 0; i < g->vexnum; i++)
    if (g->vexs[i] == v)
      return i;
  return -1;
}

void CreateUDN(MGraph* g) {
  printf("\n请输入无向网G的顶点数(<20),边数(以空格作为间隔):\n");
  scanf("%d%d", &g->vexnum, &g->arcnum);
  printf("\n初始化%d个顶点的值分别为(用元素的下标加1作为其值):\n", g->vexnum);
  printf("\t顶点:\t");
  for (int i = 0; i < g->vexnum; i++) {
    g->vexs[i] = i + 1;
    printf("%d\t", g->vexs[i]);
  }
  for (int i = 0; i < g->vexnum; i++)
    for (int j = 0; j < g->vexnum; j++)
      g->arcs[i][j] = NOEDGE;
  printf("\n\n请输入%d条边的信息(格式:顶点1 顶点2 权值)(以空格作为间隔): \n", g->arcnum);
  for (int k = 0; k < g->arcnum; k++) {
    int a = 0, b = 0, w = 0;
    scanf("%d%d%d", &a, &b, &w);
    int i = LocateM(g, a), j = LocateM(g, b);
    if (i < 0 || j < 0)
      continue;
    g->arcs[j][i] = w;
    g->arcs[i][j] = w;
  }
}

void PrintUDN(MGraph* g) {
  printf("\n显示%d个顶点%d条边的无向网的邻接矩阵为:\n", g->vexnum, g->arcnum);
  printf("\t");
  for (int i = 0; i < g->vexnum; i++)
    printf("%6d", g->vexs[i]);
  printf("\n______________________________________________\n");
  for (int i = 0; i < g->vexnum; i++) {
    printf("\t%d", g->vexs[i]);
    for (int j = 0; j < g->vexnum; j++)
      printf("%6d", g->arcs[i][j]);
    printf("\n");
  }
  printf("\n______________________________________________\n");
  printf("\n");
}

int LocateA(ALGraph* g, int v) {
  for (int i = 0; i < g->vexnum; i++)
    if (g->v[i].data == v)
      return i;
  return -1;
}

void CreateDG(ALGraph* g) {
  printf("\n请输入图的顶点数(<20),弧数(以空格作为间隔):\n");
  scanf("%d%d", &g->vexnum, &g->arcnum);
  printf("\n初始化%d个顶点的值分别为(用元素的下标加1作为其值):\n", g->vexnum);
  printf("\t顶点:\t");
  for (int i = 0; i < g->vexnum; i++) {
    g->v[i].data = i + 1;
    g->v[i].first = NULL;
    printf("%d\t", g->v[i].data);
  }
  printf("\n\n请输入%d条弧的信息(格式:弧尾 弧头)(以空格作为间隔): \n", g->arcnum);
  for (int k = 0; k < g->arcnum; k++) {
    int t = 0, h = 0;
    scanf("%d%d", &t, &h);
    int i = LocateA(g, t), j = LocateA(g, h);
    if (i < 0 || j < 0)
      continue;
    ArcNode* p = (ArcNode*)malloc(sizeof(ArcNode));
    p->adjvex = j;
    p->info = NULL;
    p->next = g->v[i].first;
    g->v[i].first = p;
  }
}

void PrintDG(ALGraph* g) {
  printf("\n显示%d个顶点%d条弧的有向邻接表为:\n", g->vexnum, g->arcnum);
  printf("\t");
  printf("\n%d个顶点:\n", g->vexnum);
  for (int i = 0; i < g->vexnum; i++)
    printf("%6d", g->v[i].data);
  printf("\n%d条弧:\n", g->arcnum);
  for (int i = 0; i < g->vexnum; i++)
    for (ArcNode* p = g->v[i].first; p; p = p->next)
      printf("%6d→%d\n", g->v[i].data, g->v[p->adjvex].data);
}

int GetVex(ALGraph* g, int i) {
  if (i < 0 || i >= g->vexnum)
    exit(0);
  return g->v[i].data;
}

int FirstAdjVex(ALGraph* g, int v) {
  int i = LocateA(g, v);
  return g->v[i].first ? g->v[i].first->adjvex : -1;
}

int NextAdjVex(ALGraph* g, int v, int w) {
  int i = LocateA(g, v), j = LocateA(g, w);
  ArcNode* p = g->v[i].first;
  while (p && p->adjvex != j)
    p = p->next;
  if (!p || !p->next)
    return -1;
  return p->next->adjvex;
}

typedef struct {
  int v, w;
} Pair;

void DFS(ALGraph* g, int start) {
  int cap = 10, top = 0;
  Pair* s = (Pair*)malloc(cap * sizeof(Pair));
  visited[start] = 1;
  printf("%d\t", g->v[start].data);
  int cur = GetVex(g, start);
  int w = FirstAdjVex(g, cur);
  if (w >= 0) {
    s[top].v = cur, s[top].w = w, top++;
    while (top > 0) {
      while (w >= 0 && !visited[w]) {
        visited[w] = 1;
        printf("%d\t", g->v[w].data);
        cur = GetVex(g, w);
        w = FirstAdjVex(g, cur);
        if (w >= 0) {
          if (top == cap)
            s = (Pair*)realloc(s, (cap *= 2) * sizeof(Pair));
          s[top].v = cur, s[top].w = w, top++;
        }
      }
      top--;
      cur = s[top].v, w = s[top].w;
      w = NextAdjVex(g, cur, GetVex(g, w));
      if (w >= 0)
        s[top].v = cur, s[top].w = w, top++;
    }
  }
  free(s);
}

void DFSTraverse(ALGraph* g) {
  for (int i = 0; i < g->vexnum; i++)
    visited[i] = 0;
  for (int i = 0; i < g->vexnum; i++)
    if (!visited[i])
      DFS(g, i);
}

typedef struct QNode {
  int data;
  struct QNode* next;
} QNode;

void BFSTraverse(ALGraph* g) {
  for (int i = 0; i < g->vexnum; i++)
    visited[i] = 0;
  QNode* head = (QNode*)malloc(sizeof(QNode));
  head->next = NULL;
  QNode* rear = head;
  for (int v = 0; v < g->vexnum; v++) {
    if (visited[v])
      continue;
    visited[v] = 1;
    printf("%d\t", g->v[v].data);
    QNode* q = (QNode*)malloc(sizeof(QNode));
    q->data = v, q->next = NULL, rear->next = q, rear = q;
    while (head->next) {
      QNode* f = head->next;
      int u = f->data;
      head->next = f->next;
      if (rear == f)
        rear = head;
      free(f);
      int uv = GetVex(g, u);
      for (int w = FirstAdjVex(g, uv); w >= 0; w = NextAdjVex(g, uv, GetVex(g, w))) {
        if (!visited[w]) {
          visited[w] = 1;
          printf("%d\t", g->v[w].data);
          QNode* n = (QNode*)malloc(sizeof(QNode));
          n->data = w, n->next = NULL, rear->next = n, rear = n;
        }
      }
    }
  }
  printf("\n");
}

int main() {
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  system("cls");
  printf("* * * * * * * * * * * * * * * * * * * * * * * * *\n");
  printf("实验四 图\n");
  printf("计算机科学与技术2301班\n");
  printf("王鑫璟 2023011234\n");
  printf("* * * * * * * * * * * * * * * * * * * * * * * * *\n");
  ShowMenu();
  char choice;
  do {
    do {
      choice = getchar();
    } while (choice != '0' && choice != '1' && choice != '2');
    if (choice == '0') {
      printf("程序结束，按任意键退出!\n");
    } else if (choice == '1') {
      printf("\n采用邻接矩阵表示法构造无向网:\n");
      MGraph g;
      CreateUDN(&g);
      PrintUDN(&g);
      ShowMenu();
    } else {
      printf("\n键盘输入数据建立有向图的邻接表:\n");
      ALGraph g;
      CreateDG(&g);
      PrintDG(&g);
      printf("\n深度优先非递归遍历:\n");
      DFSTraverse(&g);
      printf("\n广度优先递归遍历:\n");
      BFSTraverse(&g);
      ShowMenu();
    }
  } while (choice != '0');
  return 0;
}
