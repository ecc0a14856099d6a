// Where the picture's drawing is seen from: a view box ({ x, y, width, height }, in the drawing's
// own units) for a viewport of { width, height } pixels, with the same shape as the viewport.
// Fitting, zooming about a point and moving, as pure functions: picture-panel.js applies the box to the
// SVG's viewBox, so the drawing stays sharp at any size.

// How far one can zoom, relative to the drawing's own size (1 = one unit a pixel).
export const MIN_SCALE = 0.05;
export const MAX_SCALE = 8;

// Pixels per unit of the drawing in `box` seen through `viewport`.
export function scaleOf(box, viewport) {
  return viewport.width / box.width;
}

// The box that shows all of `content` ({ x, y, width, height }), centred, as large as the
// viewport allows but at most `largest` pixels a unit.
export function fitBox(content, viewport, largest = 2) {
  const scale = Math.min(viewport.width / content.width, viewport.height / content.height, largest);
  return centred(content.x + content.width / 2, content.y + content.height / 2, scale, viewport);
}

function centred(cx, cy, scale, viewport) {
  const width = viewport.width / scale;
  const height = viewport.height / scale;
  return { x: cx - width / 2, y: cy - height / 2, width, height };
}

// `box` zoomed by `factor` (above 1 nearer) about the viewport's pixel (px, py), which stays
// over the same point of the drawing; the scale stays within MIN_SCALE and MAX_SCALE.
export function zoomAt(box, viewport, factor, px = viewport.width / 2, py = viewport.height / 2) {
  const before = scaleOf(box, viewport);
  const scale = Math.min(MAX_SCALE, Math.max(MIN_SCALE, before * factor));
  const ux = box.x + px / before; // the drawing's point under (px, py)
  const uy = box.y + py / before;
  return {
    x: ux - px / scale,
    y: uy - py / scale,
    width: viewport.width / scale,
    height: viewport.height / scale,
  };
}

// `box` with the drawing moved by (dx, dy) pixels, as a drag moves it.
export function moveBy(box, viewport, dx, dy) {
  const scale = scaleOf(box, viewport);
  return { ...box, x: box.x - dx / scale, y: box.y - dy / scale };
}

// `box` for a viewport whose size changed, at the same scale and the same centre.
export function resized(box, from, to) {
  const scale = scaleOf(box, from);
  return centred(box.x + box.width / 2, box.y + box.height / 2, scale, to);
}
