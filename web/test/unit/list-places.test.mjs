// Where each arc's place in its tail's list is drawn, on small drawings worked out by hand: a
// horizontal arc from (0, 0) to (100, 0), labels 6 wide and 10 tall.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { pathLine, placeLabels, placesAlong } from '../../src/picture/list-places.js';

const pointAt = (d) => ({ x: d, y: 0 });
const places = [...placesAlong(100, 6, 10, pointAt)];
const label = (arc = 0) => ({ arc, width: 6, height: 10, places });
// The points that stand for the line of arc `arc` from (x0, y) to (x1, y), every 3 units.
const line = (arc, x0, x1, y = 0) =>
  Array.from({ length: Math.floor((x1 - x0) / 3) + 1 }, (_, i) => ({ arc, x: x0 + 3 * i, y }));

test("an arc's line read from Graphviz's path: its length and its points along it", () => {
  // Two curves, each a straight piece: right 30, then down 40.
  const path = pathLine('M0,0C10,0 20,0 30,0C30,10 30,30 30,40');
  assert.ok(Math.abs(path.length - 70) < 1e-9, `${path.length}`);
  for (const [d, x, y] of [
    [0, 0, 0],
    [15, 15, 0],
    [50, 30, 20],
    [70, 30, 40],
    [99, 30, 40],
  ]) {
    const at = path.pointAt(d);
    assert.ok(Math.abs(at.x - x) < 1e-6 && Math.abs(at.y - y) < 1e-6, `at ${d}: ${at.x}, ${at.y}`);
  }
});

describe('the places tried', () => {
  test('on the line first, nearest the tail, over the half nearer it; then beside it', () => {
    const on = places.filter((place) => place.side === 0 && place.x <= 50);
    assert.equal(places[0].x, 7.5, 'just clear of the tail: three quarters of a label height');
    assert.ok(on.every((place, i) => i === 0 || place.x > on[i - 1].x));
    assert.deepEqual(places.slice(0, on.length), on, 'the first half on the line comes first');
    const beside = places.find((place) => place.side > 0);
    // Beside a horizontal line: half the label's height and a margin away.
    assert.deepEqual([beside.x, Math.abs(beside.y)], [7.5, 6.5]);
    assert.ok(places.at(-1).x < 100, 'never at the head');
  });
});

describe('placeLabels', () => {
  const cases = [
    ['nothing in the way: on the line, nearest the tail', [], [], { x: 7.5, y: 0 }],
    [
      'an arrowhead there: further along the line',
      [{ x: 5, y: -3, width: 8, height: 6 }],
      [],
      { x: 17.5, y: 0 },
    ],
    // Its box (with a margin of 1.5) from x - 4.5 to x + 4.5: at x = 12.5 its corner nearest the
    // vertex, (8, 0), is inside it ((8 + 10) / 20 < 1), at x = 15 it is not.
    [
      'its tail vertex reaching out: past it',
      [{ cx: -10, cy: 0, rx: 20, ry: 10 }],
      [],
      { x: 15, y: 0 },
    ],
    // A line up and down at x = 8: inside the box at 12.5 (from 8 to 17), clear of it at 15.
    [
      "another arc's line crossing: clear of it",
      [],
      line(1, 0, 30, 0).map((p) => ({ ...p, x: 8, y: p.x - 15 })),
      { x: 15, y: 0 },
    ],
  ];
  for (const [name, obstacles, lines, expected] of cases) {
    test(name, () => {
      assert.deepEqual(placeLabels([label()], obstacles, [...line(0, 0, 100), ...lines]), [
        expected,
      ]);
    });
  }

  // The first placed from 4.5 to 10.5; the second's box, with its margin, clear of it from 15 on.
  test('a second label is never placed over the first', () => {
    assert.deepEqual(placeLabels([label(0), label(0)], [], line(0, 0, 100)), [
      { x: 7.5, y: 0 },
      { x: 15, y: 0 },
    ]);
  });

  test('covered everywhere: where it covers least', () => {
    const wall = { x: -50, y: -50, width: 200, height: 100 };
    const hole = { x: 35, y: -50, width: 30, height: 100 };
    // Two walls around a gap from 35 to 65: the places inside the gap (up to 50) cover least.
    const [placed] = placeLabels(
      [label()],
      [
        { ...wall, width: 85 },
        { ...wall, x: hole.x + hole.width },
      ],
      [],
    );
    assert.ok(placed.x >= 38 && placed.x <= 62, `${placed.x}`);
  });
});
