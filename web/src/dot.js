// What the page reads from, and changes in, the program's DOT text (one statement a line, as the
// program writes it). Pure functions of the text: the drawing itself is picture.js's.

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
// label with other than ASCII characters becomes a box of the width `measure(text)` gives (in
// points, Graphviz's units at its default 14-point font), with the same text in it.
export function withMeasuredLabels(dot, measure) {
  return dot.replace(/\b(x?label)="([^"]*)"/g, (whole, attribute, text) => {
    if (!/[^\p{ASCII}]/u.test(text)) {
      return whole;
    }
    const width = Math.ceil(measure(text));
    const height = LABEL_FONT_SIZE + 4;
    const escaped = text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
    return (
      `${attribute}=<<TABLE BORDER="0" CELLBORDER="0" CELLPADDING="0" CELLSPACING="0"><TR>` +
      `<TD FIXEDSIZE="TRUE" WIDTH="${width}" HEIGHT="${height}">${escaped}</TD></TR></TABLE>>`
    );
  });
}
