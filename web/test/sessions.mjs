// Random whole sessions for the browser tests: actions of both keys with well-formed and
// malformed input (letters, lone signs, full-width digits, numbers out of range, too many
// vertices, unknown vertices, repeated arcs, CR LF line ends, stray menu characters).

// A small seeded generator (mulberry32), so that a failing seed can be run again.
export function generator(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const BAD = ['x', '-', '+', '１２', '99999999999', 'abc'];

export function randomSession(seed, actions, { quit = true } = {}) {
  const random = generator(seed);
  const below = (n) => Math.floor(random() * n);
  const pick = (list) => list[below(list.length)];
  const end = () => (random() < 0.1 ? '\r\n' : '\n');
  const maybeBad = () => (random() < 0.08 ? `${pick(BAD)}\n` : '');
  let text = '';
  for (let action = 0; action < actions; action += 1) {
    if (random() < 0.1) {
      text += pick(['a', '7', ' ', '中']);
    }
    const network = random() < 0.4;
    text += network ? '1\n' : '2\n';
    if (random() < 0.05) {
      text += `${21 + below(5)} 1\n`; // too many vertices: asked again
    }
    const vertices = below(8) + (random() < 0.05 ? -1 : 1);
    const count = vertices <= 0 ? 0 : below(network ? 6 : 10);
    text += maybeBad() + `${vertices} ${count}${end()}`;
    for (let i = 0; i < count; i += 1) {
      text += maybeBad();
      // Now and then a vertex that does not exist.
      const vertex = () =>
        random() < 0.1 ? vertices + 1 + below(3) : 1 + below(Math.max(vertices, 1));
      text += network
        ? `${vertex()} ${vertex()} ${below(20)}${end()}`
        : `${vertex()} ${vertex()}${end()}`;
    }
  }
  return quit ? `${text}0\n` : text;
}

// One key-2 action on a random digraph of up to 20 vertices: repeated arcs, self-loops, and
// often parts that no arc joins.
export function randomDigraph(seed) {
  const random = generator(seed * 7919);
  const below = (n) => Math.floor(random() * n);
  const vertices = 2 + below(19);
  const arcs = below(2 * vertices + 1);
  let text = `2\n${vertices} ${arcs}\n`;
  for (let i = 0; i < arcs; i += 1) {
    // Now and then a repeat of the arc before.
    const repeat = i > 0 && random() < 0.15;
    text += repeat
      ? text.slice(text.lastIndexOf('\n', text.length - 2) + 1)
      : `${1 + below(vertices)} ${1 + below(vertices)}\n`;
  }
  return `${text}0\n`;
}
