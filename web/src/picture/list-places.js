// Where each arc's place in its tail's list (the program's taillabel) is drawn: on the arc's own
// line, or just beside it, in its half nearer its tail where it can, covering no vertex, no arrowhead,
// no other arc's line and no other arc's place, so that a number reads as one arc's (a
// self-loop's and each of two parallel arcs' included). Pure functions of the drawing's geometry,
// in its own units: picture-panel.js reads the geometry from Graphviz's drawing and moves the
// labels there.

// How far apart, along its arc, the places tried for a label are, in label heights; how much of
// the arc they may take, from its tail; how far apart the points that stand for a line are.
const STEP = 0.25;
const REACH = 0.5;
export const LINE_STEP = 3;
// Room kept between a label and what it must not cover, in label heights.
const MARGIN = 0.15;

// The places tried for a label `width` x `height` on an arc of `length` units whose point at a
// distance d from its tail is pointAt(d) ({ x, y }): over the arc's half nearer its tail, from
// just clear of the tail outward, first on the line, then beside it on either side (`side` the
// distance from the line to the label's middle: just clear of it, or 1.6 or 2.4 times as far); then the
// same over the other half, short of the head, for an arc too short to take its label nearer.
export function placesAlong(length, width, height, pointAt) {
  const half = length * REACH;
  const first = Math.min(height * 0.75, half);
  // Along [from, to]: the places on the line, and those beside it.
  const along = (from, to) => {
    const on = [];
    const beside = [];
    for (let d = from; d <= to + 1e-9; d += height * STEP) {
      const at = pointAt(d);
      const ahead = pointAt(Math.min(length, d + 1));
      const behind = pointAt(Math.max(0, d - 1));
      const dx = ahead.x - behind.x;
      const dy = ahead.y - behind.y;
      const norm = Math.hypot(dx, dy) || 1;
      // The unit normal, and how far the label's middle must be from the line to clear it.
      const nx = -dy / norm;
      const ny = dx / norm;
      const side = (Math.abs(nx) * width + Math.abs(ny) * height) / 2 + height * MARGIN;
      on.push({ x: at.x, y: at.y, side: 0 });
      for (const away of [side, side * 1.6, side * 2.4]) {
        beside.push({ x: at.x + nx * away, y: at.y + ny * away, side: away });
        beside.push({ x: at.x - nx * away, y: at.y - ny * away, side: away });
      }
    }
    return [...on, ...beside];
  };
  // The half nearer the tail first; the rest of an arc too short for its label only after it.
  return [...along(first, half), ...along(half + height * STEP, Math.max(half, length - first))];
}

// How much of the rectangle `a` ({ x, y, width, height }, x and y its corner of least x and y)
// overlaps `b`, in square units (0 when they do not meet).
function rectangleOverlap(a, b) {
  const width = Math.min(a.x + a.width, b.x + b.width) - Math.max(a.x, b.x);
  const height = Math.min(a.y + a.height, b.y + b.height) - Math.max(a.y, b.y);
  return width > 0 && height > 0 ? width * height : 0;
}

// About how much of the rectangle `a` lies inside the ellipse `e` ({ cx, cy, rx, ry }), in square
// units: its area times the share of a 4 x 4 grid of its points inside; 0 when the point of `a`
// nearest the centre lies outside.
function ellipseOverlap(a, e) {
  const inside = (x, y) => ((x - e.cx) / e.rx) ** 2 + ((y - e.cy) / e.ry) ** 2 < 1;
  const nearestX = Math.max(a.x, Math.min(e.cx, a.x + a.width));
  const nearestY = Math.max(a.y, Math.min(e.cy, a.y + a.height));
  if (!inside(nearestX, nearestY)) {
    return 0;
  }
  let count = 1;
  for (let i = 0; i < 4; i += 1) {
    for (let j = 0; j < 4; j += 1) {
      count += inside(a.x + ((i + 0.5) * a.width) / 4, a.y + ((j + 0.5) * a.height) / 4) ? 1 : 0;
    }
  }
  return (count / 17) * a.width * a.height;
}

// The points that stand for every arc's line, in square cells of `size` units, to find those
// near a place quickly: `points` [{ arc, x, y }].
function lineGrid(points, size) {
  const cells = new Map();
  for (const point of points) {
    const key = `${Math.floor(point.x / size)},${Math.floor(point.y / size)}`;
    if (!cells.has(key)) cells.set(key, []);
    cells.get(key).push(point);
  }
  return {
    // How many points of arcs other than `arc` lie inside the rectangle `box`.
    crossing(box, arc) {
      let count = 0;
      for (let i = Math.floor(box.x / size); i <= Math.floor((box.x + box.width) / size); i += 1) {
        for (
          let j = Math.floor(box.y / size);
          j <= Math.floor((box.y + box.height) / size);
          j += 1
        ) {
          for (const p of cells.get(`${i},${j}`) ?? []) {
            const inside =
              p.x >= box.x && p.x <= box.x + box.width && p.y >= box.y && p.y <= box.y + box.height;
            count += inside && p.arc !== arc ? 1 : 0;
          }
        }
      }
      return count;
    },
  };
}

// The centre of each label: `labels` in order, each { arc, width, height, places } with `places`
// as placesAlong gives them; `obstacles` the vertices (ellipses { cx, cy, rx, ry }) and arrowheads
// (rectangles { x, y, width, height }); `lines` the points that stand for the arcs' lines,
// { arc, x, y } each (arc: the label's `arc` of the same line). Each label takes the first of its
// places where its box, with a margin (beside its line: as wide as it is from the line, so that
// its own line is the nearest), covers nothing and no label placed before it; where every place
// covers something, the one that covers least. Returns [{ x, y }], one a label.
// O(L·P·(O + L + K)) for L labels of P places each, O obstacles and K line points near a place.
export function placeLabels(labels, obstacles, lines) {
  const grid = lineGrid(lines, LINE_STEP * 4);
  const placed = [];
  return labels.map(({ arc, width, height, places }) => {
    const boxAt = ({ x, y }, room) => ({
      x: x - width / 2 - room,
      y: y - height / 2 - room,
      width: width + 2 * room,
      height: height + 2 * room,
    });
    const margin = height * MARGIN;
    let best = places[0];
    let least = Infinity;
    for (const place of places) {
      const box = boxAt(place, margin);
      let cover = 0;
      for (const obstacle of obstacles) {
        // An arrowhead or a label covered counts the most: a place under one reads as another
        // arc's.
        cover +=
          'rx' in obstacle ? ellipseOverlap(box, obstacle) : 4 * rectangleOverlap(box, obstacle);
      }
      for (const other of placed) {
        cover += 4 * rectangleOverlap(box, other);
      }
      cover += grid.crossing(boxAt(place, margin + place.side), arc) * height;
      if (cover < least) {
        least = cover;
        best = place;
      }
      if (cover === 0) {
        break;
      }
    }
    placed.push(boxAt(best, 0));
    return { x: best.x, y: best.y };
  });
}
