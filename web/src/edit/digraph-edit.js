// 改图: the digraph being changed and what each change makes of it. A digraph is
// { vertices, arcs: [[tail, head], ...] }, its arcs in the order they are typed after key 2 (the
// first typed first); the program links each arc at the front of its tail's list, so a list holds
// its tail's arcs in the reverse of that order. Pure functions: nothing here walks a graph, draws
// or touches the page; the lists and the orders shown come from the program's picture and steps.
import { drawnArcs } from '../picture/dot.js';

// The digraph the program drew in `dot` (its picture of a key-2 action), its arcs in an order
// that builds the same lists: tails in order, each tail's arcs in the reverse of its list (the
// order they were typed in; the program keeps no order between tails).
export function digraphOf(dot) {
  const lists = listsOf(dot);
  const vertices = lists.length;
  const arcs = lists.flatMap((heads, i) => [...heads].reverse().map((head) => [i + 1, head]));
  return { vertices, arcs };
}

// Each vertex's list as the program drew it in `dot`, vertex 1's first: the heads, front first.
export function listsOf(dot) {
  const vertices = dot.split('\n').filter((line) => /^\s+\S+( \[[^\]]*\])?;$/.test(line)).length;
  const lists = Array.from({ length: vertices }, () => []);
  for (const { tail, head } of drawnArcs(dot)) {
    lists[tail - 1]?.push(head);
  }
  return lists;
}

// `digraph` without the arcs that name no vertex of it, which the program drops when they are
// typed (with a complaint).
export function arcsKept({ vertices, arcs }) {
  const known = (v) => v >= 1 && v <= vertices;
  return { vertices, arcs: arcs.filter(([tail, head]) => known(tail) && known(head)) };
}

// The lists typing `digraph` builds, as listsOf gives them.
export function listsBuilt(digraph) {
  const { vertices, arcs } = arcsKept(digraph);
  const lists = Array.from({ length: Math.max(vertices, 0) }, () => []);
  for (const [tail, head] of arcs) {
    lists[tail - 1].unshift(head);
  }
  return lists;
}

// What is typed after key 2 for `digraph`: the counts line, then one line an arc.
export function inputOf({ vertices, arcs }) {
  return `${vertices} ${arcs.length}\n${arcs.map(([tail, head]) => `${tail} ${head}\n`).join('')}`;
}

// Each arc's place in its tail's list, from 1 (the last typed of a tail is its first).
export function listPlaces({ arcs }) {
  return arcs.map(([tail], i) => arcs.slice(i + 1).filter(([other]) => other === tail).length + 1);
}

// `digraph` with its arc `from` moved to place `to` (both from 0).
export function arcMoved(digraph, from, to) {
  const arcs = [...digraph.arcs];
  const [arc] = arcs.splice(from, 1);
  arcs.splice(Math.max(0, Math.min(arcs.length, to)), 0, arc);
  return { ...digraph, arcs };
}

// `digraph` without its arc `index`.
export function arcRemoved(digraph, index) {
  return { ...digraph, arcs: digraph.arcs.filter((_, i) => i !== index) };
}

// `digraph` with the arc tail -> head typed last (the front of its tail's list).
export function arcAdded(digraph, tail, head) {
  return { ...digraph, arcs: [...digraph.arcs, [tail, head]] };
}

// `digraph` with `vertices` vertices: { digraph, dropped }, `dropped` the arcs that named a vertex
// no longer there, which go.
export function verticesSet(digraph, vertices) {
  const kept = ([tail, head]) => tail <= vertices && head <= vertices;
  return {
    digraph: { vertices, arcs: digraph.arcs.filter(kept) },
    dropped: digraph.arcs.filter((arc) => !kept(arc)),
  };
}

// Which of the program's drawn arcs (drawnArcs(dot), by index) arc `index` of `digraph` is, and
// back: arcs of one tail and head are drawn in their list's order, the reverse of the order typed.
export function drawnIndexOf(digraph, dot, index) {
  const [tail, head] = digraph.arcs[index];
  const same = (arc) => arc[0] === tail && arc[1] === head;
  const later = digraph.arcs.slice(index + 1).filter(same).length;
  const drawn = drawnArcs(dot);
  let seen = 0;
  for (let i = 0; i < drawn.length; i += 1) {
    if (drawn[i].tail === tail && drawn[i].head === head && seen++ === later) return i;
  }
  return null;
}

export function arcIndexOf(digraph, dot, drawnIndex) {
  const drawn = drawnArcs(dot);
  const { tail, head } = drawn[drawnIndex] ?? {};
  const before = drawn.slice(0, drawnIndex).filter((arc) => arc.tail === tail && arc.head === head);
  const typed = digraph.arcs
    .map((arc, i) => [arc, i])
    .filter(([arc]) => arc[0] === tail && arc[1] === head);
  return typed[typed.length - 1 - before.length]?.[1] ?? null;
}

// The orders the program's steps end with: { depthFirst, breadthFirst } (each walk's order at its
// last step; empty for a walk without steps).
export function ordersOf(steps) {
  const last = (walk) => steps.findLast((step) => step.walk === walk)?.order ?? [];
  return { depthFirst: last('depth'), breadthFirst: last('breadth') };
}

// What a change did, from the program's picture and steps before and after it: the lists that
// changed, [{ vertex, before, after }] (heads, front first; a vertex only one side has gets []),
// and each walk's order before and after with the index of their first difference (null when
// they are the same): { lists, orders: [{ walk, before, after, at }] }.
export function changeOf(before, after) {
  const listsBefore = listsOf(before.dot);
  const listsAfter = listsOf(after.dot);
  const lists = [];
  for (let i = 0; i < Math.max(listsBefore.length, listsAfter.length); i += 1) {
    const was = listsBefore[i] ?? [];
    const now = listsAfter[i] ?? [];
    if (was.join(' ') !== now.join(' ') || i >= listsBefore.length || i >= listsAfter.length) {
      lists.push({ vertex: i + 1, before: was, after: now });
    }
  }
  const ordersBefore = ordersOf(before.steps);
  const ordersAfter = ordersOf(after.steps);
  const orders = ['depthFirst', 'breadthFirst'].map((walk) => {
    const was = ordersBefore[walk];
    const now = ordersAfter[walk];
    let at = 0;
    while (at < Math.max(was.length, now.length) && was[at] === now[at]) at += 1;
    return {
      walk,
      before: was,
      after: now,
      at: at === Math.max(was.length, now.length) ? null : at,
    };
  });
  return { lists, orders };
}
