// Every fixed text of the program, once, in UTF-8, for every layer that writes one (the menu, the
// builders and printers, the walks). The GBK forms are derived from this table at compile time.
// "%d" in a text stands for a number, "%6d" for one right-aligned in six columns, "%s" for a word
// (a name, a path, a reason) in the few texts that hold no numbers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "console/console.h"
#include "console/encoding.h"
#include "console/output.h"

namespace console {

// The list itself: each text's name, how many values it takes (its "%d" and "%6d" numbers, or its
// "%s" words) and its UTF-8 form. The enum Text, the tables below and the web edition's copy of
// the texts it looks for (web/build/program-texts.mjs) are all read from here. A text whose count
// of values is not what it holds stops the build.
// clang-format off
#define GRAPH_DEMO_TEXTS(TEXT) \
  /* Start-up banner and menu. */ \
  TEXT(kBannerRule, 0, "* * * * * * * * * * * * * * * * * * * * * * * * *\n") \
  TEXT(kBannerTitle, 0, "实验四 图\n") \
  TEXT(kBannerClass, 0, "Tolvane\n") \
  TEXT(kBannerAuthor, 0, "Quelvar 9K7706428815\n") \
  TEXT(kMenuRule, 0, "=================================================================\n") \
  TEXT(kMenuHeading, 0, "\t\t请选择操作:\t\n") \
  TEXT(kMenuItem1, 0, "\t\t1.采用邻接矩阵表示法构造无向网\n") \
  TEXT(kMenuItem2, 0, "\t\t2.键盘输入数据建立有向图的邻接表\n") \
  TEXT(kMenuItem0, 0, "\t\t0.退出程序\n") \
  TEXT(kMatrixActionHeading, 0, "\n采用邻接矩阵表示法构造无向网:\n") \
  TEXT(kFarewell, 0, "程序结束，按任意键退出!\n") \
  /* Key "2". */ \
  TEXT(kDigraphActionHeading, 0, "\n键盘输入数据建立有向图的邻接表:\n") \
  TEXT(kDepthFirstHeading, 0, "\n深度优先非递归遍历:\n") \
  TEXT(kBreadthFirstHeading, 0, "\n广度优先递归遍历:\n") \
  /* Both builders. */ \
  TEXT(kVertexInitialisation, 1, "\n初始化%d个顶点的值分别为(用元素的下标加1作为其值):\n") \
  TEXT(kVertexLabel, 0, "\t顶点:\t") \
  TEXT(kValueAndTab, 1, "%d\t") \
  /* Matrix network. */ \
  TEXT(kMatrixCountsPrompt, 0, "\n请输入无向网G的顶点数(<20),边数(以空格作为间隔):\n") \
  TEXT(kMatrixEdgesPrompt, 1, "\n\n请输入%d条边的信息(格式:顶点1 顶点2 权值)(以空格作为间隔): \n") \
  TEXT(kMatrixHeading, 2, "\n显示%d个顶点%d条边的无向网的邻接矩阵为:\n") \
  TEXT(kTab, 0, "\t") \
  TEXT(kColumn, 1, "%6d") \
  TEXT(kMatrixRule, 0, "\n______________________________________________\n") \
  TEXT(kRowLabel, 1, "\t%d") \
  TEXT(kNewline, 0, "\n") \
  /* Adjacency lists. */ \
  TEXT(kDigraphCountsPrompt, 0, "\n请输入图的顶点数(<20),弧数(以空格作为间隔):\n") \
  TEXT(kDigraphArcsPrompt, 1, "\n\n请输入%d条弧的信息(格式:弧尾 弧头)(以空格作为间隔): \n") \
  TEXT(kDigraphHeading, 2, "\n显示%d个顶点%d条弧的有向邻接表为:\n") \
  TEXT(kVertexCountLine, 1, "\n%d个顶点:\n") \
  TEXT(kArcCountLine, 1, "\n%d条弧:\n") \
  TEXT(kArcLine, 2, "%6d→%d\n") \
  /* Complaints on the error channel, one line each. */ \
  TEXT(kNotAnInteger, 0, "输入有误：此处应输入整数，请重新输入这一组数据\n") \
  TEXT(kTooManyVertices, 1, "输入有误：顶点数不能超过%d，请重新输入\n") \
  TEXT(kUnknownEdgeVertex, 1, "输入有误：不存在值为%d的顶点，已忽略这条边\n") \
  TEXT(kUnknownArcVertex, 1, "输入有误：不存在值为%d的顶点，已忽略这条弧\n") \
  TEXT(kInputEnded, 0, "输入意外结束，程序退出\n") \
  /* The walks step by step (--trace). */ \
  TEXT(kTraceDepthFirstHeading, 0, "\n深度优先遍历过程(栈自底向顶):\n") \
  TEXT(kTraceVisit, 1, "访问 %d") \
  TEXT(kTracePush, 2, "入栈 (%d,%d)") \
  TEXT(kTracePop, 2, "出栈 (%d,%d)") \
  TEXT(kTraceStackLabel, 0, "\t栈:") \
  TEXT(kTraceStackPair, 2, " (%d,%d)") \
  TEXT(kTraceEmpty, 0, " 空") \
  TEXT(kTraceBreadthFirstHeading, 0, "\n广度优先遍历过程(队列自头向尾):\n") \
  TEXT(kTraceAppend, 1, "入队 %d") \
  TEXT(kTraceTake, 1, "出队 %d") \
  TEXT(kTraceQueueLabel, 0, "\t队列:") \
  TEXT(kTraceQueuedVertex, 1, " %d") \
  /* Practising the walks (--practise): the orders asked for and graded. */ \
  TEXT(kPractiseStepAsk, 0, "请依次输入访问的顶点(每行一个):\n") \
  TEXT(kPractiseStepPrompt, 1, "第%d个顶点: ") \
  TEXT(kPractiseRight, 0, "正确\n") \
  TEXT(kPractiseStepWrong, 1, "错误，应为%d。程序的这一步：") \
  TEXT(kPractiseWholeAsk, 1, "请输入整个遍历序列(%d个顶点,以空格作为间隔):\n") \
  TEXT(kPractiseWholeWrong, 2, "错误：第%d个应为%d。程序的这一步：") \
  TEXT(kPractiseWholeOrder, 0, "正确的序列:\t") \
  TEXT(kPractiseDepthFirstScore, 2, "\n深度优先遍历: 答对%d题, 共%d题\n") \
  TEXT(kPractiseBreadthFirstScore, 2, "广度优先遍历: 答对%d题, 共%d题\n") \
  TEXT(kPractiseNotAVertex, 0, "输入有误：此处应输入一个顶点的编号，请重新输入\n") \
  TEXT(kPractiseFirstOnly, 2, "这一行有%d个数，只评第一个: %d\n") \
  TEXT(kPractiseNotAnOrder, 0, "输入有误：此处应在一行里输入顶点的编号(以空格作为间隔)，请重新输入这一行\n") \
  TEXT(kPractiseWrongLength, 2, "你写了 %d 个顶点，程序访问了 %d 个\n") \
  TEXT(kPractiseChangeSwap, 3, "\n改一改: 第%d条弧(%d %d)和") \
  TEXT(kPractiseChangeSwapWith, 3, "第%d条弧(%d %d)对调输入的先后，改后输入的弧依次为:\n") \
  TEXT(kPractiseChangeAdd, 2, "\n改一改: 最后再输入一条弧(%d %d)，改后输入的弧依次为:\n") \
  TEXT(kPractiseChangeNone, 0, "\n这个有向图没有可改的弧(顶点太少)，不出改图题\n") \
  /* Why a step of a walk happened (the step panel, --practise on a wrong answer). */ \
  TEXT(kReasonFirstStart, 1, "起点是尚未访问、编号最小的顶点 %d") \
  TEXT(kReasonNextStart, 2, "从 %d 出发能到的顶点都已访问；下一个起点是尚未访问、编号最小的 %d") \
  TEXT(kReasonFront, 0, "队头 ") \
  TEXT(kReasonList, 1, "%d 的邻接表(新输入的弧在前):") \
  TEXT(kReasonListArc, 2, " %d→%d") \
  TEXT(kReasonListMore, 0, " …") \
  TEXT(kReasonListEmpty, 0, " (空)") \
  TEXT(kReasonFirstUnvisited, 1, "；第一个未访问的是 %d") \
  TEXT(kReasonPushFirst, 2, "刚访问的 %d 的邻接表不空，第一个邻接点是 %d，入栈") \
  TEXT(kReasonPushNext, 3, "%d 的邻接表中 %d 之后的下一个邻接点是 %d") \
  TEXT(kReasonRepeatFirst, 2, "(%d→%d") \
  TEXT(kReasonRepeatNext, 2, "、%d→%d") \
  TEXT(kReasonRepeatsSkipped, 0, " 重复，只看第一条)") \
  TEXT(kReasonPushed, 0, "，入栈") \
  TEXT(kReasonPopEmpty, 1, "%d 的邻接表是空的") \
  TEXT(kReasonPopDone, 1, "%d 的邻接表已走完") \
  TEXT(kReasonPopBack, 2, "，出栈，回到 %d，看 %d 的下一个邻接点") \
  TEXT(kReasonPopVisited, 2, "%d 已访问过，出栈，看 %d 的下一个邻接点") \
  TEXT(kReasonTake, 1, "队列不空，取出队头 %d；") \
  TEXT(kReasonAppended, 0, "；未访问的依次入队:") \
  TEXT(kReasonAppendedFirst, 1, " %d") \
  TEXT(kReasonAppendedNext, 1, ", %d") \
  TEXT(kReasonNoneAppended, 0, "；其中没有未访问的顶点，没有顶点入队") \
  /* Pictures of the graphs (--dot), always written in UTF-8. */ \
  TEXT(kDotNetworkOpen, 0, "graph {\n") \
  TEXT(kDotDigraphOpen, 0, "digraph {\n") \
  TEXT(kDotVertex, 1, "  %d;\n") \
  TEXT(kDotEdge, 3, "  %d -- %d [label=\"%d\"];\n") \
  TEXT(kDotRankedVertex, 4, "  %d [label=\"%d\\n深度%d 广度%d\"];\n") \
  TEXT(kDotArc, 3, "  %d -> %d [taillabel=\"%d\", labelfontsize=10];\n") \
  TEXT(kDotTreeArc, 3, "  %d -> %d [style=bold, penwidth=3, color=\"#1f5fbf\", taillabel=\"%d\", labelfontsize=10];\n") \
  TEXT(kDotClose, 0, "}\n") \
  /* The command line. */ \
  TEXT(kUsage, 0, \
       "用法: graph-demo [选项]\n" \
       "\n" \
       "演示图的两种存储结构和两种遍历: 从标准输入读取菜单键和数据,\n" \
       "键 1 构造无向网并显示邻接矩阵, 键 2 建立有向图的邻接表并显示\n" \
       "深度优先和广度优先遍历序列, 键 0 退出。\n" \
       "\n" \
       "选项:\n" \
       "  --trace          键 2 时逐步显示两种遍历的过程(栈和队列的变化)\n" \
       "  --dot 目录       每完成一次操作, 把图写成 Graphviz 文件 目录/graph-N.dot\n" \
       "  --dot=目录       同上\n" \
       "  --steps          与 --dot 同用: 键 2 时再把两种遍历的每一步写成 目录/graph-N.steps\n" \
       "  --practise       练习: 键 2 时不显示遍历序列, 而是逐个提问访问的顶点, 答一个评一个\n" \
       "  --practise=whole 练习: 键 2 时请你写出整个遍历序列, 评判并指出第一处不同\n" \
       "  --practise=change\n" \
       "                   练习: 键 2 时照常显示遍历序列, 再把图改一点(对调两条弧的输入先后,\n" \
       "                   或加一条弧), 请你写出改后的深度优先遍历序列\n" \
       "  --exercise 级别-种子\n" \
       "                   显示一道练习题(键 2 之后要输入的顶点数、弧数和各条弧)并退出;\n" \
       "                   级别为 1、2 或 3, 种子为小于 4294967296 的十进制数, 如 2-48213;\n" \
       "                   与 --practise 同用时不显示, 而是立即以这道题做一次键 2 练习\n" \
       "  --grade [选项] 程序...\n" \
       "                   评判学生的程序: 详见 graph-demo --grade --help\n" \
       "  --help           显示本说明并退出\n" \
       "  --version        显示版本并退出\n" \
       "\n" \
       "退出状态:\n" \
       "  0    按键 0 退出, 或在等待菜单键时输入结束\n" \
       "  1    输入在操作中途结束\n" \
       "  2    命令行有误, 或 --dot 的目录无法创建或写入\n" \
       "  3    某个 .dot 或 .steps 文件未能写入(会话照常进行)\n" \
       "  70   内部错误\n" \
       "  74   标准输出无法写入, 或标准输入无法读取\n" \
       "  254  内存不足\n") \
  TEXT(kVersion, 1, "graph-demo %s\n") \
  TEXT(kUnknownArgument, 1, "未知参数 %s, 已忽略\n") \
  TEXT(kDotWithoutDirectory, 0, "命令行有误: --dot 后面缺少目录\n") \
  TEXT(kStepsWithoutDot, 0, "命令行有误: --steps 需要 --dot 目录\n") \
  TEXT(kDotDirectoryUnusable, 2, "无法使用目录 %s: %s\n") \
  TEXT(kDotFileNotWritten, 2, "无法写入文件 %s: %s\n") \
  TEXT(kDotFolderNotLocked, 2, \
       "无法在目录 %s 中等到写入的机会(%s): 照常写入, 但同时写入此目录的另一次运行可能使 .dot 与 " \
       ".steps 不成对\n") \
  TEXT(kExerciseMalformed, 0, \
       "命令行有误: --exercise 后面应为 级别-种子, 如 2-48213 (级别为 1、2 或 3, 种子为小于 " \
       "4294967296 的十进制数)\n") \
  TEXT(kPractiseModeUnknown, 0, "命令行有误: --practise= 后面应为 step、whole 或 change\n") \
  /* An exercise's input (--exercise): its counts, then each arc. */ \
  TEXT(kExerciseLine, 2, "%d %d\n") \
  TEXT(kOutputNotWritten, 1, "无法写入标准输出: %s\n") \
  TEXT(kInputNotRead, 1, "无法读取标准输入: %s\n") \
  /* Grading a class (--grade). */ \
  TEXT(kGradeHelp, 0, \
       "用法: graph-demo --grade [选项] 程序...\n" \
       "\n" \
       "用每个学生的程序(可执行文件或脚本)运行一组会话, 把它的标准输出与本程序对同一输入的\n" \
       "输出逐层比较, 指出第一处不同和写错的遍历方式。\n" \
       "\n" \
       "选项:\n" \
       "  --seed 种子          会话的种子(默认 2024: 全班用同一组会话)\n" \
       "  --sessions 个数      会话个数(默认 40; 课程列出的情形总在其中)\n" \
       "  --timeout 秒         每次运行的时限(默认 2)\n" \
       "  --accept 层          算作通过的最宽层: exact, line-ends, encoding(默认), spacing, orders\n" \
       "  --jobs 个数          同时运行的个数(默认为处理器个数)\n" \
       "  --verbose            每个程序都显示未通过会话的第一处不同\n" \
       "  --report 目录        为每个程序写一份报告(以程序的路径命名)\n" \
       "  --csv 文件           每个程序一行: 程序, 得分, 计分会话数, 各结论的个数, 横幅中的班级和作者,\n" \
       "                       不计分会话中的失败, 用时, 评判的设置\n" \
       "  --json 文件          全部结果\n" \
       "  --sessions-out 目录  把每个会话写成 目录/名称.in 和 目录/名称.expected\n" \
       "  --sessions-in 目录   改用目录中的 名称.in 作会话(预期输出由本程序算出)\n" \
       "  --require-end        不计分的会话中程序没有结束(超时、输出超过上限)也算未通过\n" \
       "  --sandbox=auto|require|none\n" \
       "                       auto(默认): 有 bwrap 时在其中运行, 没有时只有以 root 评判才运行;\n" \
       "                       require: 没有 bwrap 就不运行; none: 不用沙箱\n" \
       "  --memory MiB         每次运行的内存上限(默认 1024, 所有进程合计, 有控制组时)\n" \
       "  --disk MiB           每次运行的磁盘上限(默认 64, 所有文件合计, 有 bwrap 时)\n" \
       "  --processes 个数     每次运行的进程数上限(默认 64)\n" \
       "  --run-uids UID       以 root 评判时学生程序所用的第一个 uid(默认 93000, 每个作业一个)\n" \
       "  --check 输入 输出    只比较一个会话: 输入文件与学生程序对它的输出, 结果为一行 JSON;\n" \
       "                       退出状态 0 算作通过, 1 不算通过\n" \
       "\n" \
       "退出状态: 0 全部通过, 1 有未通过的计分会话或无法运行的程序, 2 命令行有误或会话无法读取,\n" \
       "          128+N 被信号 N 中止(如 Ctrl-C 为 130), 所有学生程序随之停止, 已评完的照常写出\n") \
  TEXT(kGradeOptionMalformed, 1, "命令行有误: --grade 的参数 %s 有误\n") \
  TEXT(kGradeNoPrograms, 0, "命令行有误: --grade 后面缺少要评判的程序\n") \
  TEXT(kGradeNoSandbox, 0, "--sandbox=require: 没有可用的 bwrap, 不运行任何程序\n") \
  TEXT(kGradeSandboxRefused, 0, "bwrap 已安装, 但这里不能建立命名空间(容器?): 不用沙箱运行\n") \
  TEXT(kGradeSandboxRefusedRequired, 0, \
       "--sandbox=require: bwrap 已安装, 但这里不能建立命名空间(容器?), 不运行任何程序\n") \
  TEXT(kGradeFileUnreadable, 2, "无法读取文件 %s: %s\n") \
  TEXT(kGradeProgress, 2, "评判中 %s/%s") \
  TEXT(kGradeStopped, 1, "评判被信号 %d 中止: 所有学生程序已停止; 已评完的程序照常写出, 标为不完整\n") \
  TEXT(kGradeProgramLine, 4, "%s  得分 %s/%s  %s\n") \
  TEXT(kGradeProgramDiagnosis, 1, "  诊断: %s\n") \
  TEXT(kGradeReportHeading, 4, "评判报告: %s\n种子 %s, 共 %s 个会话, 算作通过的最宽层: %s\n") \
  TEXT(kGradeSessionLine, 3, "会话 %s (%s): %s\n") \
  TEXT(kGradeContextLine, 1, "    | %s\n") \
  TEXT(kGradeTypedLine, 1, "    > %s\n") \
  TEXT(kGradeDifferenceAt, 2, "  第%s行(%s)第一处不同:\n") \
  TEXT(kGradeExpectedLine, 1, "    应为: %s\n") \
  TEXT(kGradeActualLine, 1, "    实际: %s\n") \
  TEXT(kGradeActualEnded, 0, "    实际: (输出到此结束)\n") \
  TEXT(kGradeCaretLine, 1, "          %s^\n") \
  TEXT(kGradeDiagnosisLine, 2, "  %s: %s\n") \
  TEXT(kGradeErrorOutput, 1, "  标准错误: %s\n") \
  TEXT(kGradeErrorOutputMore, 1, "            %s\n") \
  TEXT(kGradeErrorOutputCut, 1, "  (标准错误还有%s行未显示, 全文见 --json)\n") \
  TEXT(kGradeOutputRightNotEnded, 0, "  输出到此都与程序的相同, 但程序没有正常结束:\n") \
  TEXT(kGradeExitStatus, 1, "  退出状态: %s\n") \
  TEXT(kGradeStoppedAtTimeLimit, 1, "  已停止: 运行超过时间上限 %s 秒\n") \
  TEXT(kGradeStoppedAtOutputLimit, 1, "  已停止: 标准输出超过上限 %s\n") \
  TEXT(kGradeMemoryLimit, 1, "  内存超过上限 %s, 分配被拒绝\n") \
  /* What shuts each run in (--grade): said on every output; what cannot be had, said once; */ \
  /* the refusals when there is no sandbox to run students' programs in. */ \
  TEXT(kGradeContainment, 2, "隔离: %s; 上限: %s\n") \
  TEXT(kGradeEnclosureBwrap, 0, "bwrap 沙箱") \
  TEXT(kGradeEnclosureJob, 0, "Windows 作业对象") \
  TEXT(kGradeEnclosureNone, 0, "没有沙箱") \
  TEXT(kGradeOwnUsers, 2, "每个作业一个没有特权的用户(uid %s-%s)") \
  TEXT(kGradeGradersUser, 0, "以评判者的用户运行") \
  TEXT(kGradeProcessNamespaces, 0, "每次运行一个进程命名空间") \
  TEXT(kGradeControlGroups, 1, "每次运行一个控制组(v%s)") \
  TEXT(kGradeOneAtATime, 0, "一次只运行一个, 每次之后清理") \
  TEXT(kGradeLimitMemoryRun, 1, "内存 %s(每次运行合计)") \
  TEXT(kGradeLimitMemoryProcess, 1, "内存 %s(每个进程)") \
  TEXT(kGradeLimitProcessesRun, 1, "进程 %s 个(每次运行)") \
  TEXT(kGradeLimitProcessesUser, 1, "进程 %s 个(评判者的用户合计)") \
  TEXT(kGradeLimitDiskRun, 1, "磁盘 %s(每次运行合计)") \
  TEXT(kGradeLimitDiskFile, 1, "每个文件 %s") \
  TEXT(kGradeLimitTime, 1, "时间 %s 秒") \
  TEXT(kGradeNotHeld, 1, "注意, 这里做不到: %s\n") \
  TEXT(kGradeNotHeldMemory, 0, "每次运行的内存合计上限(需要控制组: 以 root 评判, 或在委派给用户的 cgroup v2 子树中)") \
  TEXT(kGradeNotHeldDisk, 0, "每次运行的磁盘合计上限(需要 bwrap)") \
  TEXT(kGradeNotHeldProcesses, 0, "每次运行各自的进程数上限(需要 root、控制组或用户命名空间)") \
  TEXT(kGradeNotHeldGrader, 0, "对学生程序隐藏本程序(没有 bwrap 时, 谁都能运行 graph-demo)") \
  TEXT(kGradeNotHeldApart, 0, "区分同时进行的运行(没有命名空间、控制组或各自的用户: 一次只运行一个)") \
  TEXT(kGradeNoSandboxRefused, 0, \
       "没有可用的沙箱(bwrap 未安装), 不运行学生的程序: 请安装 bubblewrap (apt install bubblewrap), " \
       "或以 root 评判, 或加 --sandbox=none 明确选择不用沙箱\n") \
  TEXT(kGradeSandboxBlockedRefused, 1, \
       "bwrap 已安装, 但这里不能建立它需要的命名空间(%s), 不运行学生的程序: 请在容器或系统的设置中" \
       "允许用户命名空间(如 sysctl kernel.unprivileged_userns_clone=1), 或以 root 评判, 或加 " \
       "--sandbox=none 明确选择不用沙箱\n") \
  TEXT(kGradeRunUidTaken, 1, "uid %s 是一个账户的, 不能给学生的程序用: 请用 --run-uids 指定一段没有人用的 uid\n") \
  TEXT(kGradeStoppedAtMemoryLimit, 1, "  已停止: 所有进程的内存合计超过上限 %s\n") \
  TEXT(kDotNameHeld, 1, "无法写入文件 %s: 这个名字被另一个用户的文件占用(共享目录不许替换别人的文件), 接着进行下一个操作\n") \
  TEXT(kGradeFileWrittenElsewhere, 2, "%s 的名字已被占用(一个目录, 或共享目录中另一个用户的文件), 写到了 %s\n") \
  /* Each verdict in a few words (the grader's verdicts, grader/verdicts.h). */ \
  TEXT(kGradeVerdictExact, 0, "与程序的输出完全相同") \
  TEXT(kGradeVerdictLineEnds, 0, "只有行尾不同(CR LF 与 LF)") \
  TEXT(kGradeVerdictEncoding, 0, "只有文字的编码不同") \
  TEXT(kGradeVerdictSpacing, 0, "只有空白不同(空格和制表符的个数、行尾的空白)") \
  TEXT(kGradeVerdictOrders, 0, "遍历序列和矩阵都与程序的相同, 其他文字不同") \
  TEXT(kGradeVerdictDifferent, 0, "输出与程序的不同") \
  TEXT(kGradeVerdictTimeout, 0, "超时") \
  TEXT(kGradeVerdictCrash, 0, "崩溃") \
  TEXT(kGradeVerdictOutputLimit, 0, "输出超过上限") \
  /* The walk mistakes a diagnosis names (grader/verdicts.h). */ \
  TEXT(kGradeMistakeAscending, 0, "每个顶点的邻接点按顶点值从小到大访问, 而不是按邻接表中的顺序(两种遍历)") \
  TEXT(kGradeMistakeTypedOrder, 0, "邻接表按弧的输入顺序保存(插在表尾而不是表头), 两种遍历和邻接表的显示都随之改变") \
  TEXT(kGradeMistakePopMarking, 0, "深度优先遍历用顶点栈: 出栈时才标记访问, 并把所有未访问的邻接点按表中顺序入栈") \
  TEXT(kGradeMistakeNoRestart, 0, "只从顶点1出发遍历, 没有从第一个未访问的顶点重新开始(两种遍历)") \
  /* Grading a real class: the banner's own lines, the parts of the dialogue, the report's */ \
  /* summary, the results looked for, how a run ended, the page's self-check in words. */ \
  TEXT(kGradeVerdictNotRunnable, 0, "无法运行") \
  TEXT(kGradePartBanner, 0, "横幅") \
  TEXT(kGradePartMenu, 0, "菜单") \
  TEXT(kGradePartMatrix, 0, "邻接矩阵") \
  TEXT(kGradePartLists, 0, "邻接表") \
  TEXT(kGradePartDepthFirst, 0, "深度优先遍历序列") \
  TEXT(kGradePartBreadthFirst, 0, "广度优先遍历序列") \
  TEXT(kGradePartFarewell, 0, "结束语") \
  TEXT(kGradeIdentity, 2, "班级: %s  作者: %s") \
  TEXT(kGradeIdentityMissing, 0, "横幅中没有找到班级和作者(“实验四 图”之后、星号行之前的两行, 都不能为空)") \
  TEXT(kGradeIdentityClassShown, 0, "(你的班级)") \
  TEXT(kGradeIdentityAuthorShown, 0, "(你的姓名 学号)") \
  TEXT(kGradeSameAuthor, 2, "注意: 横幅中的作者 %s 出现在多份程序里: %s\n") \
  TEXT(kGradeReportSettings, 3, "版本 %s, 会话来自 %s, 时限 %s 秒\n") \
  TEXT(kGradeReportIncomplete, 0, "评判被中止: 结果不完整\n") \
  TEXT(kGradeReportLine, 1, "%s\n") \
  TEXT(kGradeSummaryFailed, 0, "未通过的会话:\n") \
  TEXT(kGradeSummaryOpen, 0, "不计分的会话中没有正常结束的:\n") \
  TEXT(kGradeSummaryLine, 4, "  %s  %s (%s)%s\n") \
  TEXT(kGradeSummaryWhere, 1, ", 第一处不同在%s") \
  TEXT(kGradeSummaryShown, 2, "下面详细说明其中前 %s 个(共 %s 个, 全部见 --verbose):\n") \
  TEXT(kGradeSummaryFlags, 2, "通过的会话中: 退出状态不为 0 的 %s 个, 写了标准错误的 %s 个(都不算错)\n") \
  TEXT(kGradeProgramOpen, 1, "  不计分的会话: %s\n") \
  TEXT(kGradeNotRunnable, 1, "  无法运行: %s\n") \
  TEXT(kGradeResultMissing, 1, "没有找到%s") \
  TEXT(kGradeResultDifferent, 1, "%s与程序的不同") \
  TEXT(kGradeResultsSame, 1, "%s都与程序的相同, 其他文字不同") \
  TEXT(kGradeResultOfAction, 2, "第%s个操作: %s") \
  TEXT(kGradeIndented, 1, "  %s\n") \
  TEXT(kGradeLegend, 1, "  (%s)\n") \
  TEXT(kGradeLegendTab, 0, "^I 为制表符") \
  TEXT(kGradeLegendReturn, 0, "^M 为回车符(CR)") \
  TEXT(kGradeLegendEscape, 0, "^[ 为 ESC") \
  TEXT(kGradeLegendControl, 1, "%s 为控制字符") \
  TEXT(kGradeLegendByte, 0, "<C0> 这样的是不成字的字节(十六进制)") \
  TEXT(kGradeTypedHeading, 0, "  输入(到程序停下为止, 每行跟在要它的提示之后):\n") \
  TEXT(kGradeTerminalRun, 0, "  同样的输入在伪终端中再运行一次(标准输出是终端时程序逐行输出; 结论以第一次运行为准):\n") \
  TEXT(kGradeSignalSegv, 0, "段错误") \
  TEXT(kGradeSignalFpe, 0, "算术错误") \
  TEXT(kGradeSignalAbrt, 0, "程序中止(abort)") \
  TEXT(kGradeSignalBus, 0, "总线错误") \
  TEXT(kGradeSignalIll, 0, "非法指令") \
  TEXT(kGradeSignalKill, 0, "被强行结束") \
  TEXT(kGradeSignalXcpu, 0, "超过 CPU 时间上限") \
  TEXT(kGradeSignalXfsz, 0, "写入的文件超过大小上限") \
  TEXT(kGradeSignalPipe, 0, "写入已关闭的管道") \
  TEXT(kGradeSignalTerm, 0, "被要求结束") \
  TEXT(kGradeExceptionAccess, 0, "访问冲突") \
  TEXT(kGradeExceptionDivide, 0, "整数除以零") \
  TEXT(kGradeExceptionStack, 0, "栈溢出") \
  TEXT(kGradeExceptionFastFail, 0, "栈缓冲区溢出或程序中止") \
  TEXT(kGradeExceptionIllegal, 0, "非法指令") \
  TEXT(kGradeExceptionHeap, 0, "堆已损坏") \
  TEXT(kGradeSessionRefused, 2, "会话文件 %s 不能用作评判会话: %s\n") \
  TEXT(kGradeSessionsUnreadable, 2, "无法读取会话目录 %s: %s\n") \
  TEXT(kGradeCheckPassed, 1, "通过: %s。") \
  TEXT(kGradeCheckFailed, 1, "未通过: %s。") \
  TEXT(kGradeCheckOnRequest, 1, "老师评判时默认不算通过, 除非用了 --accept %s。") \
  TEXT(kGradeCheckWhere, 2, "第 %s 行(%s)是第一处不同:") \
  /* Graded where the class is already graded: the judges' calls (--validate, --checker), the */ \
  /* problem package (--package), results for LMS and CI, a class across machines. */ \
  TEXT(kJudgePassed, 2, "通过: %s (%s)") \
  TEXT(kJudgeOpenPassed, 0, "通过: 开放会话(重复的弧或没有键 0 的结尾, 课程未规定其处理), 不比较输出") \
  TEXT(kJudgeFailed, 2, "未通过: %s (%s)") \
  TEXT(kJudgeWhere, 2, "; 第%s行, %s") \
  TEXT(kJudgeDiagnosis, 1, "; 诊断: %s") \
  TEXT(kJudgeLines, 2, "; 应为「%s」, 实际「%s」") \
  TEXT(kJudgeActualEnded, 1, "; 应为「%s」, 实际输出已结束") \
  TEXT(kJudgeCut, 0, "…") \
  TEXT(kJudgeAnswerNotTheInputs, 2, "裁判数据有误: 答案文件 %s 不是本程序对输入文件 %s 的输出\n") \
  TEXT(kJudgeFeedbackNotWritten, 2, "无法写入反馈文件 %s: %s\n") \
  TEXT(kJudgeValidateUsage, 0, \
       "命令行有误: 应为 graph-demo --validate 输入 答案 反馈目录 [--accept 层] < 输出\n") \
  TEXT(kJudgeCheckerUsage, 0, \
       "命令行有误: 应为 graph-demo --checker 输入 输出 答案 [报告文件 [-appes]]\n") \
  /* The problem package (--package): what it says, and its statement. */ \
  TEXT(kPackageOptionMalformed, 1, "命令行有误: --package 的参数 %s 有误\n") \
  TEXT(kPackageFolderNotEmpty, 1, "目录 %s 已存在且不是空的: 题目包只写入新的或空的目录\n") \
  TEXT(kPackageNoProgram, 1, "无法读取本程序的可执行文件(题目包的评判程序就是它): %s\n") \
  TEXT(kPackageNotStatic, 0, \
       "注意: 本程序不是静态链接的 x86-64 Linux 程序, 评测机上未必能运行; " \
       "请用 cmake --preset static 构建的程序写题目包\n") \
  TEXT(kPackageWritten, 4, "题目包 %s: %s 个测试(其中开放的 %s 个), %s KiB\n") \
  TEXT(kStatementIntro, 0, \
       "编写一个控制台程序, 演示图的两种存储结构和两种遍历。程序先显示横幅和菜单, " \
       "然后反复从标准输入读取菜单键, 直到键 0:") \
  TEXT(kStatementKey1, 0, \
       "键 1: 读入无向网的顶点数(小于 20)和边数, 再读入每条边的两个顶点和权值, " \
       "用邻接矩阵存储并显示这个矩阵;") \
  TEXT(kStatementKey2, 0, \
       "键 2: 读入有向图的顶点数(小于 20)和弧数, 再读入每条弧的弧尾和弧头, " \
       "用邻接表存储(新的弧插在表头)并显示; 然后显示深度优先遍历序列(用栈, 不用递归)" \
       "和广度优先遍历序列(用队列), 都从顶点 1 开始, 遇到未访问的顶点就从它重新开始;") \
  TEXT(kStatementKey0, 0, "键 0: 显示结束语, 程序结束。") \
  TEXT(kStatementDialogue, 0, \
       "顶点的值是它的下标加 1。所有文字都与下面这次对话中的一样" \
       "(键入的是 2、3 3、1 2、1 3、2 3 和 0 这几行):") \
  TEXT(kStatementGrading, 1, \
       "评判: 每个测试是一次完整的对话, 程序的标准输出与课程程序对同一输入的输出逐层比较, " \
       "算作通过的最宽一层为 %s。输出用 GBK 或 UTF-8 编码都可以。未通过时, 评测结果给出" \
       "第一处不同的行、它所在的对话部分和写错的遍历方式。") \
  TEXT(kStatementOpen, 0, \
       "有的测试中同一条弧输入了两次, 课程没有规定这种情况怎样处理: 这些测试不比较输出, " \
       "只要程序在时限内正常结束。") \
  /* A class in parts (--shard, --results-jsonl, --resume, --merge). */ \
  TEXT(kPartsNotResults, 1, "%s 不是 graph-demo --results-jsonl 写的结果文件\n") \
  TEXT(kPartsDiffer, 3, "%s 与 %s 的评判条件不同(%s), 不能合并\n") \
  TEXT(kPartsMissing, 2, "合并的结果缺少 %s 个程序, 如 %s\n") \
  TEXT(kResumeDiffers, 2, "--resume %s: 这次的评判条件与它的不同(%s), 不能接着评判\n") \
  TEXT(kResultsFileNotEmpty, 2, "结果文件 %s 已有内容: 要接着评判请用 --resume %s\n") \
  TEXT(kMergeOptionMalformed, 1, "命令行有误: --merge 的参数 %s 有误\n") \
  TEXT(kJudgesHelp, 0, \
       "\n" \
       "评测系统、学习平台与多台机器(详见 docs/judges.md):\n" \
       "  --junit 文件         JUnit XML: 每个程序一个 testsuite, 每个会话一个 testcase\n" \
       "  --gradescope 文件    只评一个程序时: Gradescope 的 results.json\n" \
       "  --shard K/N          只评程序列表(按字节排序)的第 K 部分(共 N 部分)\n" \
       "  --results-jsonl 文件 每评完一个程序, 就把它的结果写成文件中的一行\n" \
       "  --resume 文件        接着评: 跳过文件中已有结果的程序, 新的结果接在后面\n" \
       "  graph-demo --merge 文件... [--report 目录] [--csv 文件] [--json 文件] [--junit 文件]\n" \
       "                       把各部分的结果合并成一次评判会写的报告和文件\n" \
       "  graph-demo --validate 输入 答案 反馈目录 [--accept 层] < 输出\n" \
       "                       评测系统的输出检查器: 42 通过, 43 未通过, 其他为评测数据有误\n" \
       "  graph-demo --checker 输入 输出 答案 [报告文件 [-appes]]\n" \
       "                       testlib 检查器: 0 通过, 1 答案错误, 2 格式错误, 3 评测数据有误\n" \
       "  graph-demo --package 目录[.zip] [--seed 种子] [--sessions 个数] [--accept 层]\n" \
       "                       [--timeout 秒]  写一个 DOMjudge 可导入的题目包\n")
// clang-format on

// The names, in the list's order.
// clang-format off
enum class Text : std::uint16_t {
#define GRAPH_DEMO_TEXT_NAME(name, values, utf8) name,
  GRAPH_DEMO_TEXTS(GRAPH_DEMO_TEXT_NAME)
#undef GRAPH_DEMO_TEXT_NAME
  kCount
};
// clang-format on

inline constexpr std::size_t kTextCount = static_cast<std::size_t>(Text::kCount);

inline constexpr std::array<std::string_view, kTextCount> kTextsUtf8 = {
#define GRAPH_DEMO_TEXT_UTF8(name, values, utf8) utf8,
    GRAPH_DEMO_TEXTS(GRAPH_DEMO_TEXT_UTF8)
#undef GRAPH_DEMO_TEXT_UTF8
};

// How many values each text takes, as the list says.
inline constexpr std::array<std::size_t, kTextCount> kTextValues = {
#define GRAPH_DEMO_TEXT_VALUES(name, values, utf8) values,
    GRAPH_DEMO_TEXTS(GRAPH_DEMO_TEXT_VALUES)
#undef GRAPH_DEMO_TEXT_VALUES
};

inline constexpr auto kTextsGbk = EncodeGbk<GbkPoolSize(kTextsUtf8)>(kTextsUtf8);

// Both tables split where their numbers go; a text with a malformed conversion stops the build.
template <typename Table>
constexpr std::array<CompiledText, kTextCount> CompileTexts(const Table& texts) {
  std::array<CompiledText, kTextCount> compiled{};
  for (std::size_t i = 0; i < kTextCount; ++i) {
    compiled.at(i) = CompileText(texts[i]);
  }
  return compiled;
}
inline constexpr auto kCompiledUtf8 = CompileTexts(kTextsUtf8);
inline constexpr auto kCompiledGbk = CompileTexts(kTextsGbk);

// Each text holds as many values as the list says it takes.
#define GRAPH_DEMO_TEXT_CHECK(name, values, utf8)                                    \
  static_assert(kCompiledUtf8[static_cast<std::size_t>(Text::name)].numbers +        \
                        kCompiledUtf8[static_cast<std::size_t>(Text::name)].words == \
                    (values),                                                        \
                "Text::" #name " holds another count of values than the list says");
GRAPH_DEMO_TEXTS(GRAPH_DEMO_TEXT_CHECK)
#undef GRAPH_DEMO_TEXT_CHECK

// The text in the given encoding.
constexpr std::string_view TextIn(Encoding encoding, Text text) {
  const auto index = static_cast<std::size_t>(text);
  return encoding == Encoding::kUtf8 ? kTextsUtf8[index] : kTextsGbk[index];
}

// Whether Say may write the text with `kCount` numbers: it holds no words and takes that many
// values.
template <Text kText, std::size_t kCount>
inline constexpr bool kSaysWith = kCompiledUtf8[static_cast<std::size_t>(kText)].words == 0 &&
                                  kTextValues[static_cast<std::size_t>(kText)] == kCount;

namespace texts_detail {

// A text that is the same in both encodings is written without asking which one the writer uses.
template <Text kText>
void Write(Writer& out, std::span<const std::int32_t> numbers) {
  constexpr auto kIndex = static_cast<std::size_t>(kText);
  constexpr bool kSameInBoth = kTextsUtf8[kIndex] == kTextsGbk[kIndex];
  if (kSameInBoth || out.encoding() == Encoding::kUtf8) {
    out.WriteText<kCompiledUtf8, kIndex>(numbers);
  } else {
    out.WriteText<kCompiledGbk, kIndex>(numbers);
  }
}

}  // namespace texts_detail

// Writes a text to the dialogue, with `args` in place of its numbers: exactly as many as the
// text holds (a call with more or fewer does not compile). A text with words is written by
// SayWords.
template <Text kText, std::size_t kCount>
void Say(Writer& out, const std::int32_t (&args)[kCount]) requires kSaysWith<kText, kCount> {
  texts_detail::Write<kText>(out, args);
}

// Writes a text that holds no numbers.
template <Text kText>
void Say(Writer& out) requires kSaysWith<kText, 0> {
  texts_detail::Write<kText>(out, {});
}

// Writes a text whose "%s" stand for words (names, paths, reasons), with `words` in their place.
inline void SayWords(Writer& out, Text text, std::initializer_list<std::string_view> words) {
  out.WriteWords(TextIn(out.encoding(), text), {words.begin(), words.size()});
}

// Writes texts without numbers, one after the other.
template <Text... kTexts>
void SayAll(Writer& out) {
  (Say<kTexts>(out), ...);
}

// Writes a complaint line to the error channel.
inline void Complain(Console& console, Text text, std::initializer_list<std::int32_t> args = {}) {
  console.Complain(TextIn(console.encoding(), text), {args.begin(), args.size()});
}

// Writes a complaint line whose "%s" stand for words to the error channel.
inline void ComplainWords(Console& console, Text text,
                          std::initializer_list<std::string_view> words) {
  console.ComplainWords(TextIn(console.encoding(), text), {words.begin(), words.size()});
}

}  // namespace console
