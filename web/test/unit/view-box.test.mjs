// Where the picture is seen from: fitting, zooming about a point, moving, a frame resized.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { MAX_SCALE, fitBox, moveBy, resized, scaleOf, zoomAt } from '../../src/picture/view-box.js';

const near = (actual, expected, what) =>
  assert.ok(Math.abs(actual - expected) < 1e-9, `${what}: ${actual}, not ${expected}`);

// The drawing's point under the frame's pixel (px, py).
const under = (box, frame, px, py) => {
  const scale = scaleOf(box, frame);
  return [box.x + px / scale, box.y + py / scale];
};

describe('fitBox', () => {
  const cases = [
    // content, frame, largest, expected scale, the content's centre in the frame's middle
    ['a tall drawing fits by its height', [0, 0, 100, 400], [300, 200], 2, 0.5],
    ['a wide drawing fits by its width', [0, 0, 600, 100], [300, 200], 2, 0.5],
    ['a small one grows to the largest allowed', [10, 20, 50, 50], [300, 200], 2, 2],
  ];
  for (const [name, [x, y, width, height], [fw, fh], largest, scale] of cases) {
    test(name, () => {
      const frame = { width: fw, height: fh };
      const box = fitBox({ x, y, width, height }, frame, largest);
      near(scaleOf(box, frame), scale, 'scale');
      near(box.height, fh / scale, 'the box has the frame’s shape');
      const [cx, cy] = under(box, frame, fw / 2, fh / 2);
      near(cx, x + width / 2, 'centre x');
      near(cy, y + height / 2, 'centre y');
    });
  }
});

describe('zoom and move', () => {
  const frame = { width: 400, height: 300 };
  const box = { x: -10, y: 5, width: 800, height: 600 }; // half a pixel a unit

  test('zooming keeps the point under the pointer where it is', () => {
    for (const [factor, px, py] of [
      [2, 100, 50],
      [0.5, 399, 299],
      [1.25, 0, 0],
    ]) {
      const zoomed = zoomAt(box, frame, factor, px, py);
      near(scaleOf(zoomed, frame), 0.5 * factor, `scale after ×${factor}`);
      const [ax, ay] = under(zoomed, frame, px, py);
      const [bx, by] = under(box, frame, px, py);
      near(ax, bx, `x under (${px}, ${py})`);
      near(ay, by, `y under (${px}, ${py})`);
    }
  });

  test('zooming stops at the largest scale', () => {
    near(scaleOf(zoomAt(box, frame, 1000), frame), MAX_SCALE, 'scale');
  });

  test('a drag moves the drawing with the pointer', () => {
    const moved = moveBy(box, frame, 30, -20);
    const [x, y] = under(moved, frame, 130, 80);
    const [x0, y0] = under(box, frame, 100, 100);
    near(x, x0, 'x');
    near(y, y0, 'y');
  });

  test('a resized frame keeps the scale and the centre', () => {
    const larger = { width: 800, height: 500 };
    const after = resized(box, frame, larger);
    near(scaleOf(after, larger), 0.5, 'scale');
    near(after.x + after.width / 2, box.x + box.width / 2, 'centre x');
    near(after.y + after.height / 2, box.y + box.height / 2, 'centre y');
  });
});
