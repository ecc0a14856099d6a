// Where each arc's place in its tail's list (the program's taillabel) is drawn: on the arc's own
// line, or just beside it, in its half nearer its tail where it can, covering no vertex, no
// arrowhead, no other arc's line and no other arc's place, so that a number reads as one arc's (a
// self-loop's and each of two parallel arcs' included). Pure functions of the drawing's geometry,
// in its own units: picture-panel.js reads the geometry from Graphviz's drawing and moves the
// labels there.

// How far apart, along its arc, the places tried for a label are, in label heights; how much of
// the arc they take first, from its tail; how far apart the points that stand for a line are, in
// label heights.
const STEP = 0.25;
const REACH = 0.5;
const LINE_STEP = 0.3;
// Room kept between a label and what it must not cover, in label heights.
const MARGIN = 0.15;
// The pieces a curve of a path is read as.
const PIECES = 12;
// The most places tried for one label, and the most labels placed with care: past them (a
// picture of hundreds of arcs, which no placement keeps apart) each label takes its first place.
const MOST_PLACES = 48;
export const MOST_LABELS = 150;

// An arc's line as Graphviz draws it, from its path's `d` ("M x,y C x1,y1 x2,y2 x3,y3 ..."): a
// polyline, each cubic curve cut into PIECES straight pieces, with its length and its point at a
// distance along it. Returns { length, pointAt(d) }. O(P) for P curves; pointAt O(log P).
export function pathLine(d) {
  const numbers = (d.match(/-?\d*\.?\d+(?:e-?\d+)?/gi) ?? []).map(Number);
  const points = [{ x: numbers[0], y: numbers[1] }];
  for (let i = 2; i + 5 < numbers.length; i += 6) {
    const [p0, [x1, y1, x2, y2, x3, y3]] = [points.at(-1), numbers.slice(i, i + 6)];
    for (let k = 1; k <= PIECES; k += 1) {
      const t = k / PIECES;
      const u = 1 - t;
      points.push({
        x: u * u * u * p0.x + 3 * u * u * t * x1 + 3 * u * t * t * x2 + t * t * t * x3,
        y: u * u * u * p0.y + 3 * u * u * t * y1 + 3 * u * t * t * y2 + t * t * t * y3,
      });
    }
  }
  const along = [0];
  for (let i = 1; i < points.length; i += 1) {
    along.push(
      along[i - 1] + Math.hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y),
    );
  }
  const length = along.at(-1);
  const pointAt = (distance) => {
    const at = Math.max(0, Math.min(length, distance));
    let low = 0;
    let high = along.length - 1;
    while (high - low > 1) {
      const mid = (low + high) >> 1;
      if (along[mid] <= at) low = mid;
      else high = mid;
    }
    const piece = along[high] - along[low] || 1;
    const t = (at - along[low]) / piece;
    const [a, b] = [points[low], points[high] ?? points[low]];
    return { x: a.x + (b.x - a.x) * t, y: a.y + (b.y - a.y) * t };
  };
  return { length, pointAt };
}

// The points that stand for a line of `length` whose point at a distance d is pointAt(d), for
// labels `height` tall: a point every LINE_STEP heights.
export function linePoints(length, pointAt, height) {
  const step = Math.max(1, height * LINE_STEP);
  const points = [];
  for (let d = 0; d <= length; d += step) points.push(pointAt(d));
  return points;
}

// The places tried for a label `width` x `height` on an arc of `length` units whose point at a
// distance d from its tail is pointAt(d) ({ x, y }), one after the other as asked for: over the
// arc's half nearer its tail, from just clear of the tail outward, first on the line, then beside
// it on either side (`side` the distance from the line to the label's middle: just clear of it,
// or 1.6 or 2.4 times as far); then the same over the other half, short of the head, for an arc
// too short to take its label nearer.
export function* placesAlong(length, width, height, pointAt) {
  const half = length * REACH;
  const first = Math.min(height * 0.75, half);
  const distances = (from, to) => {
    const list = [];
    for (let d = from; d <= to + 1e-9; d += height * STEP) list.push(d);
    return list;
  };
  for (const range of [distances(first, half), distances(half + height * STEP, length - first)]) {
    for (const d of range) {
      const at = pointAt(d);
      yield { x: at.x, y: at.y, side: 0 };
    }
    for (const d of range) {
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
      for (const away of [side, side * 1.6, side * 2.4]) {
        yield { x: at.x + nx * away, y: at.y + ny * away, side: away };
        yield { x: at.x - nx * away, y: at.y - ny * away, side: away };
      }
    }
  }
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

// The box of an obstacle: a rectangle's own, an ellipse's bounds.
const boundsOf = (item) =>
  'rx' in item
    ? { x: item.cx - item.rx, y: item.cy - item.ry, width: 2 * item.rx, height: 2 * item.ry }
    : item;

// Things in square cells of `size` units, to find those near a box quickly: each thing is put in
// every cell its bounds meet, and found once however many of the box's cells it is in.
function grid(size) {
  const cells = new Map();
  let asked = 0;
  const each = (box, visit) => {
    for (let i = Math.floor(box.x / size); i <= Math.floor((box.x + box.width) / size); i += 1) {
      for (let j = Math.floor(box.y / size); j <= Math.floor((box.y + box.height) / size); j += 1) {
        visit(`${i},${j}`);
      }
    }
  };
  return {
    add(thing, box) {
      each(box, (key) => {
        if (!cells.has(key)) cells.set(key, []);
        cells.get(key).push(thing);
      });
    },
    near(box) {
      asked += 1;
      const found = [];
      each(box, (key) => {
        for (const entry of cells.get(key) ?? []) {
          if (entry.asked !== asked) {
            entry.asked = asked;
            found.push(entry.thing);
          }
        }
      });
      return found;
    },
    wrap: (thing) => ({ thing, asked: 0 }),
  };
}

// The centre of each label: `labels` in order, each { arc, width, height, places } with `places`
// as placesAlong gives them; `obstacles` the vertices (ellipses { cx, cy, rx, ry }) and arrowheads
// (rectangles { x, y, width, height }); `lines` the points that stand for the arcs' lines,
// { arc, x, y } each (arc: the label's `arc` of the same line). Each label takes the first of its
// places where its box, with a margin (beside its line: as wide as it is from the line, so that
// its own line is the nearest), covers nothing and no label placed before it; where every place
// covers something, the one that covers least (an arrowhead or a label covered counting four
// times its area, a line point a label height), among its first MOST_PLACES. More than MOST_LABELS
// labels each take their first place. Returns [{ x, y }], one a label.
// O(L·P·N) for L labels of P places each and N things near a place.
export function placeLabels(labels, obstacles, lines) {
  if (labels.length > MOST_LABELS) {
    return labels.map(({ places }) => {
      const { x, y } = places.next?.().value ?? places[0];
      return { x, y };
    });
  }
  const size = Math.max(8, ...labels.map((label) => label.height * 2));
  const things = grid(size);
  for (const obstacle of obstacles) things.add(things.wrap({ obstacle }), boundsOf(obstacle));
  for (const point of lines) things.add(things.wrap({ point }), { ...point, width: 0, height: 0 });
  return labels.map(({ arc, width, height, places }) => {
    const boxAt = ({ x, y }, room) => ({
      x: x - width / 2 - room,
      y: y - height / 2 - room,
      width: width + 2 * room,
      height: height + 2 * room,
    });
    const margin = height * MARGIN;
    let best = null;
    let least = Infinity;
    let tried = 0;
    for (const place of places) {
      if (tried++ === MOST_PLACES) {
        break;
      }
      const box = boxAt(place, margin);
      const reach = boxAt(place, margin + place.side);
      let cover = 0;
      for (const { obstacle, point, label } of things.near(reach)) {
        if (obstacle) {
          // An arrowhead covered counts the most: a place under one reads as its arc's.
          cover +=
            'rx' in obstacle ? ellipseOverlap(box, obstacle) : 4 * rectangleOverlap(box, obstacle);
        } else if (label) {
          cover += 4 * rectangleOverlap(box, label);
        } else if (point.arc !== arc) {
          const inside =
            point.x >= reach.x &&
            point.x <= reach.x + reach.width &&
            point.y >= reach.y &&
            point.y <= reach.y + reach.height;
          cover += inside ? height : 0;
        }
      }
      if (cover < least) {
        least = cover;
        best = place;
      }
      if (cover === 0) {
        break;
      }
    }
    best ??= { x: 0, y: 0 };
    const placed = boxAt(best, 0);
    things.add(things.wrap({ label: placed }), placed);
    return { x: best.x, y: best.y };
  });
}
