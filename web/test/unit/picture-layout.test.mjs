// Which layout draws a picture: the one chosen, or for 自动 the layered one while it stays
// readable, and what it costs (how many drawings are made).
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { LAYERED_MOST, laidOut } from '../../src/picture/picture-layout.js';

// A drawing of the sizes given per layout, recording the layouts drawn.
function drawer(sizes) {
  const drawn = [];
  const render = (name) => {
    drawn.push(name);
    return { name, viewBox: { baseVal: sizes[name] } };
  };
  return { drawn, render };
}

const SMALL = { width: 300, height: 200 };
const TALL = { width: 300, height: LAYERED_MOST.height + 1 };

test('the layout drawn', () => {
  const cases = [
    ['auto, small: layered', 'auto', 10, SMALL, 'layered', ['layered']],
    ['auto, too tall in layers: compact', 'auto', 10, TALL, 'compact', ['layered', 'compact']],
    [
      'auto, too many arcs: compact at once',
      'auto',
      LAYERED_MOST.arcs + 1,
      SMALL,
      'compact',
      ['compact'],
    ],
    [
      'auto, as many arcs as allowed: layered',
      'auto',
      LAYERED_MOST.arcs,
      SMALL,
      'layered',
      ['layered'],
    ],
    ['layered chosen stays, however tall', 'layered', 400, TALL, 'layered', ['layered']],
    ['compact chosen', 'compact', 1, SMALL, 'compact', ['compact']],
  ];
  for (const [name, layout, arcs, layered, used, drawn] of cases) {
    const fake = drawer({ layered, compact: SMALL });
    const result = laidOut(fake.render, layout, arcs);
    assert.deepEqual([result.used, result.svg.name, fake.drawn], [used, used, drawn], name);
  }
});
