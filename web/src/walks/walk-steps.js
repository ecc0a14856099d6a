// The walks' steps as the program logs them (its --steps file), and what the page shows of one
// step. Pure functions of the program's text: nothing here walks a graph or touches the page.

// The steps file, one line a step, its fields as src/program/walk_steps.h describes them. Returns one
// record a line, in order.
export function parseSteps(text) {
  return text
    .split('\n')
    .filter((line) => line !== '')
    .map((line) => {
      const fields = line.split('\t');
      const [walk, kind, site, vertex, tail, head, tree, container, order, reason] = fields;
      return {
        walk,
        kind,
        site,
        vertex: Number(vertex),
        tail: Number(tail),
        head: Number(head),
        tree: tree === '1',
        container: container === '' ? [] : container.split(' '),
        order: order === '' ? [] : order.split(' ').map(Number),
        reason,
        line: fields.slice(10).join('\t'),
      };
    });
}

// What step `index` of `steps` (as parseSteps gives them) shows:
//   walk, kind, site   the step's walk ('depth', 'breadth'), kind and statement
//   number, count      its place in its walk, from 1, and how many steps the walk has
//   line               its trace line
//   reason             the rule that made it, in one sentence (the program's)
//   container          the stack's pairs ('v,w', bottom first) or the queue (front first)
//   order              the order printed so far; `visited` is the same vertices
//   current            the vertex visited, appended or taken, or whose list the pair follows
//   arc                the arc followed, [tail, head], or null
//   treeArcs           the arcs of the step's walk's tree found up to this step, [tail, head] each:
//                      the depth-first tree's while the depth-first walk is stepped, the
//                      breadth-first tree's (each from the vertex taken to one it appended) while
//                      the breadth-first walk is
//   first, last        whether it is the first or the last step of all
export function stepView(steps, index) {
  const step = steps[index];
  const first = steps.findIndex((other) => other.walk === step.walk);
  const count = steps.filter((other) => other.walk === step.walk).length;
  const treeArcs = steps
    .slice(0, index + 1)
    .filter((other) => other.walk === step.walk && other.tree)
    .map((other) => [other.tail, other.head]);
  return {
    walk: step.walk,
    kind: step.kind,
    site: step.site,
    number: index - first + 1,
    count,
    line: step.line,
    reason: step.reason,
    container: step.container,
    order: step.order,
    visited: step.order,
    current: step.vertex,
    arc: step.tail > 0 ? [step.tail, step.head] : null,
    treeArcs,
    first: index === 0,
    last: index === steps.length - 1,
  };
}
