// The steps file of the digraph with repeated arcs (examples/repeated-arcs.txt: arcs 1 2, 1 3,
// 1 2, 2 4, 4 1, 1 3, 2 4), as the program writes it: depth-first order 1 3 2 4, breadth-first
// order 1 3 2 4.
export const STEPS = `depth	visit	start	1	0	0	0		1	访问 1	栈: 空
depth	push	first	1	1	3	0	1,3	1	入栈 (1,3)	栈: (1,3)
depth	visit	neighbour	3	1	3	1	1,3	1 3	访问 3	栈: (1,3)
depth	pop	-	1	1	3	0		1 3	出栈 (1,3)	栈: 空
depth	push	next	1	1	2	0	1,2	1 3	入栈 (1,2)	栈: (1,2)
depth	visit	neighbour	2	1	2	1	1,2	1 3 2	访问 2	栈: (1,2)
depth	push	deeper	2	2	4	0	1,2 2,4	1 3 2	入栈 (2,4)	栈: (1,2) (2,4)
depth	visit	neighbour	4	2	4	1	1,2 2,4	1 3 2 4	访问 4	栈: (1,2) (2,4)
depth	push	deeper	4	4	1	0	1,2 2,4 4,1	1 3 2 4	入栈 (4,1)	栈: (1,2) (2,4) (4,1)
depth	pop	-	4	4	1	0	1,2 2,4	1 3 2 4	出栈 (4,1)	栈: (1,2) (2,4)
depth	pop	-	2	2	4	0	1,2	1 3 2 4	出栈 (2,4)	栈: (1,2)
depth	pop	-	1	1	2	0		1 3 2 4	出栈 (1,2)	栈: 空
breadth	append	start	1	0	0	0	1	1	入队 1	队列: 1
breadth	take	-	1	0	0	0		1	出队 1	队列: 空
breadth	append	neighbour	3	1	3	0	3	1 3	入队 3	队列: 3
breadth	append	neighbour	2	1	2	0	3 2	1 3 2	入队 2	队列: 3 2
breadth	take	-	3	0	0	0	2	1 3 2	出队 3	队列: 2
breadth	take	-	2	0	0	0		1 3 2	出队 2	队列: 空
breadth	append	neighbour	4	2	4	0	4	1 3 2 4	入队 4	队列: 4
breadth	take	-	4	0	0	0		1 3 2 4	出队 4	队列: 空
`;
