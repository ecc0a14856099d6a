// Reading the program's DOT text: its arcs in order with the bold ones marked, its labels made
// wide enough for Chinese text, the picture without the walks, and the input that builds it.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import {
  NUMBER_FONT_SIZE,
  PLACES_FONT_SIZE,
  drawnArcs,
  forDrawing,
  withMeasuredLabels,
  withoutAnswers,
} from '../../src/picture/dot.js';

describe('drawnArcs', () => {
  const cases = [
    [
      'a digraph with repeated arcs: each arc as stated, only the one drawn bold is bold',
      'digraph {\n  1 [label="1\\n深度1 广度1"];\n  2 [label="2\\n深度2 广度2"];\n' +
        '  1 -> 2 [style=bold, penwidth=3, color="#1f5fbf"];\n  1 -> 2;\n  2 -> 1;\n}\n',
      [
        { tail: 1, head: 2, bold: true },
        { tail: 1, head: 2, bold: false },
        { tail: 2, head: 1, bold: false },
      ],
    ],
    [
      'a network: undirected edges with weights, none bold',
      'graph {\n  1;\n  2;\n  1 -- 2 [label="7"];\n}\n',
      [{ tail: 1, head: 2, bold: false }],
    ],
    ['no arcs', 'digraph {\n  1;\n}\n', []],
  ];
  for (const [name, dot, expected] of cases) {
    test(name, () => assert.deepEqual(drawnArcs(dot), expected));
  }
});

describe('withMeasuredLabels', () => {
  const measure = (text) => text.length * 10.2;
  const cases = [
    ['ASCII labels stay as they are', '  1 -- 2 [label="7"];', '  1 -- 2 [label="7"];'],
    [
      'a Chinese label becomes a box of the measured width, rounded up',
      '  1 [xlabel="深度1 广度1"];',
      '  1 [xlabel=<<TABLE BORDER="0" CELLBORDER="0" CELLPADDING="0" CELLSPACING="0"><TR>' +
        '<TD FIXEDSIZE="TRUE" WIDTH="72" HEIGHT="18">深度1 广度1</TD></TR></TABLE>>];',
    ],
    [
      'its text is escaped for the table',
      '  1 [label="<深&>"];',
      '  1 [label=<<TABLE BORDER="0" CELLBORDER="0" CELLPADDING="0" CELLSPACING="0"><TR>' +
        '<TD FIXEDSIZE="TRUE" WIDTH="41" HEIGHT="18">&lt;深&amp;&gt;</TD></TR></TABLE>>];',
    ],
    [
      'a label of two lines (the value, then the places) becomes a row a line',
      '  3 [label="3\\n深度2 广度4"];',
      '  3 [label=<<TABLE BORDER="0" CELLBORDER="0" CELLPADDING="0" CELLSPACING="0">' +
        '<TR><TD FIXEDSIZE="TRUE" WIDTH="11" HEIGHT="18">3</TD></TR>' +
        '<TR><TD FIXEDSIZE="TRUE" WIDTH="72" HEIGHT="18">深度2 广度4</TD></TR></TABLE>>];',
    ],
  ];
  for (const [name, dot, expected] of cases) {
    test(name, () => assert.equal(withMeasuredLabels(dot, measure), expected));
  }
});

describe('withoutAnswers', () => {
  const cases = [
    [
      'places beside the vertex: every number a "?"; the tree arcs plain',
      '  12 [xlabel="深度10 广度2"];\n  12 -> 1 [style=bold];\n  1 -> 12;',
      '  12 [xlabel="深度? 广度?"];\n  12 -> 1;\n  1 -> 12;',
    ],
    [
      'places inside the vertex: its own name kept, the places hidden; the arcs plain',
      '  12 [label="12\\n深度10 广度2"];\n  12 -> 1 [style=bold, penwidth=3, color="#1f5fbf"];',
      '  12 [label="12\\n深度? 广度?"];\n  12 -> 1;',
    ],
    ['a vertex without labels stays', '  3;', '  3;'],
    [
      "an arc's place in its tail's list stays",
      '  1 -> 2 [style=bold, penwidth=3, color="#1f5fbf", taillabel="1", labelfontsize=10];\n' +
        '  1 -> 3 [taillabel="2", labelfontsize=10];',
      '  1 -> 2 [taillabel="1", labelfontsize=10];\n  1 -> 3 [taillabel="2", labelfontsize=10];',
    ],
  ];
  for (const [name, dot, expected] of cases) {
    test(name, () => assert.equal(withoutAnswers(dot), expected));
  }
});

describe('forDrawing', () => {
  const measure = (text) => text.length * 10;
  test('compact: the layout’s attributes come before the program’s statements', () => {
    const dot = 'digraph {\n  1 [label="1\\n深度1 广度1"];\n  1 -> 1;\n}\n';
    const lines = forDrawing(dot, { layout: 'compact', measure }).split('\n');
    assert.equal(lines[0], 'digraph {');
    assert.match(lines[1], /^ {2}overlap=false;/);
    // The vertex's number large and bold, its places small beneath it, as wide as measured.
    assert.match(
      lines[2],
      new RegExp(
        `^ {2}1 \\[label=<<TABLE .*<FONT POINT-SIZE="${NUMBER_FONT_SIZE}"><B>1</B></FONT>` +
          `.*WIDTH="${Math.ceil((measure('深度1 广度1') * PLACES_FONT_SIZE) / 14)}".*` +
          `<FONT POINT-SIZE="${PLACES_FONT_SIZE}">深度1 广度1</FONT></TD></TR></TABLE>>\\];$`,
      ),
    );
    assert.ok(NUMBER_FONT_SIZE > 14 && PLACES_FONT_SIZE < 14);
    assert.equal(lines.slice(3).join('\n'), '  1 -> 1;\n}\n');
  });
  test('layered: its attributes, then the program’s text as it is', () => {
    const dot = 'graph {\n  1 -- 2 [label="7"];\n}\n';
    const drawn = forDrawing(dot, { measure });
    assert.match(drawn, /^graph \{\n {2}nodesep=.*;\n {2}1 -- 2 \[label="7"\];\n\}\n$/);
  });
});
