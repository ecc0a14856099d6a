// What the page reads from, and changes in, the program's DOT text (one statement a line, as the
// program writes it). Pure functions of the text: the drawing itself is picture-panel.js's.

// Graphviz's default font size, in points: one SVG unit each.
export const LABEL_FONT_SIZE = 14;

// The graph's edges or arcs in the order the DOT text states them, { tail, head, bold } each
// (vertex names as numbers; `bold` when the program drew it bold, as it draws the depth-first
// tree's arcs). Graphviz names the drawing of the N-th of them `edgeN`.
export function drawnArcs(dot) {
  const arcs = [];
  for (const [, tail, head, attributes = ''] of dot.matchAll(
    /^\s+(\S+) -[->] (\S+?)(?: \[([^\]]*)\])?;$/gm,
  )) {
    arcs.push({ tail: Number(tail), head: Number(head), bold: /\bstyle=bold\b/.test(attributes) });
  }
  return arcs;
}

// Graphviz in WebAssembly has no metrics for Chinese glyphs and lays such labels out too narrow,
// so that they run into one another. For drawing only (the DOT saved is the program's), each
// label with other than ASCII characters becomes a table of one row a line (the program's "\n"
// in a label), each as wide as `measure(line)` gives (in points, Graphviz's units at its default
// 14-point font), with the same text in it.
export function withMeasuredLabels(dot, measure) {
  return dot.replace(/\b(x?label)="((?:[^"\\]|\\.)*)"/g, (whole, attribute, text) => {
    if (!/[^\p{ASCII}]/u.test(text)) {
      return whole;
    }
    const height = LABEL_FONT_SIZE + 4;
    const rows = text.split('\\n').map((line) => {
      const plain = line.replace(/\\(.)/g, '$1');
      const width = Math.ceil(measure(plain));
      const escaped = plain.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
      return `<TR><TD FIXEDSIZE="TRUE" WIDTH="${width}" HEIGHT="${height}">${escaped}</TD></TR>`;
    });
    return (
      `${attribute}=<<TABLE BORDER="0" CELLBORDER="0" CELLPADDING="0" CELLSPACING="0">` +
      `${rows.join('')}</TABLE>>`
    );
  });
}

// How large a digraph's vertex is drawn, in points: its number large and bold, its places in
// the two orders small beneath it, so that the number is read first and from afar.
export const NUMBER_FONT_SIZE = 24;
export const PLACES_FONT_SIZE = 10;

// For drawing only: each vertex label of the program's ("N\n深度1 广度1") as a table of its number
// (NUMBER_FONT_SIZE, bold) over its places (PLACES_FONT_SIZE, as wide as `measure` gives at
// LABEL_FONT_SIZE, scaled).
export function withVertexLabels(dot, measure) {
  return dot.replace(/^(\s+(\S+) \[)label="\2\\n([^"\\]*)"/gm, (whole, open, name, places) => {
    const width = Math.ceil((measure(places) * PLACES_FONT_SIZE) / LABEL_FONT_SIZE);
    const escaped = places.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
    return (
      `${open}label=<<TABLE BORDER="0" CELLBORDER="0" CELLPADDING="0" CELLSPACING="0">` +
      `<TR><TD><FONT POINT-SIZE="${NUMBER_FONT_SIZE}"><B>${name}</B></FONT></TD></TR>` +
      `<TR><TD FIXEDSIZE="TRUE" WIDTH="${width}" HEIGHT="${PLACES_FONT_SIZE + 3}">` +
      `<FONT POINT-SIZE="${PLACES_FONT_SIZE}">${escaped}</FONT></TD></TR></TABLE>>`
    );
  });
}

// A digraph's picture with nothing of its walks on it, for drawing while an exercise asks for
// them: in each vertex's labels every number other than its own name becomes "?" (its places in
// the two orders, beside it or on a second line inside it: a place of two digits would say that
// the vertex comes late), so that the layout stays close to the picture's; each arc loses its
// attributes (the depth-first tree's arcs are drawn bold) but its place in its tail's list (a
// fact of the input, not of the walks).
export function withoutAnswers(dot) {
  return dot
    .replace(/^(\s+(\S+) \[)([^\]]*)(\];)$/gm, (whole, open, name, attributes, close) => {
      const hidden = attributes.replace(/\b(x?label)="([^"]*)"/g, (label, attribute, text) => {
        const own = text.startsWith(`${name}\\n`) ? `${name}\\n` : '';
        return `${attribute}="${own}${text.slice(own.length).replace(/\d+/g, '?')}"`;
      });
      return open + hidden + close;
    })
    .replace(/^(\s+\S+ -> \S+) \[([^\]]*)\];$/gm, (whole, arc, attributes) => {
      const place = attributes.match(/\btaillabel="\d+", labelfontsize=\d+/);
      return place ? `${arc} [${place[0]}];` : `${arc};`;
    });
}

// The layouts the page offers: 'layered' is Graphviz's dot, as the program's pictures are meant
// to be drawn (ranks from the walks' starts down; 'across', the same from left to right, for a
// frame it fills better); 'compact' is neato with overlaps removed, for graphs whose layered
// drawing is too tall or too wide to read at once. Vertices are drawn close around their labels.
export const LAYOUTS = {
  layered: { engine: 'dot', attributes: 'nodesep=0.2; ranksep=0.25; node [margin="0.04,0.02"];' },
  across: {
    engine: 'dot',
    attributes: 'rankdir=LR; nodesep=0.2; ranksep=0.4; node [margin="0.04,0.02"];',
  },
  compact: {
    engine: 'neato',
    attributes: 'overlap=false; splines=true; sep="+2"; node [margin="0.02,0.01"];',
  },
};

// The DOT text for drawing in `layout`: the layout's attributes first, then the program's own
// statements as they are, with the vertices' labels made readable (withVertexLabels) and the
// others measured (withMeasuredLabels).
export function forDrawing(dot, { layout = 'layered', measure }) {
  const { attributes } = LAYOUTS[layout];
  const opened = dot.indexOf('{\n') + 2;
  const drawn = attributes ? `${dot.slice(0, opened)}  ${attributes}\n${dot.slice(opened)}` : dot;
  return withMeasuredLabels(withVertexLabels(drawn, measure), measure);
}
