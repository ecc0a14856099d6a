// Which layout draws a picture: the one chosen, or for 自动 (auto) the layered one while the
// drawing stays small enough to read and the compact one past that; the layered one is drawn
// from left to right instead ('across') when that fills the frame clearly better, as a tall
// drawing in a wide frame, or a wide one on a phone. `render(name)` draws the picture in layout
// `name` and gives its SVG element (its viewBox in points); nothing else here touches the page.

// A picture drawn in layers is kept when it is at most this large (in points) and has at most
// this many arcs; a larger one is drawn compact.
export const LAYERED_MOST = { width: 900, height: 700, arcs: 150 };

// How much better one drawing must fill the frame for 'across' to be chosen.
const ACROSS_GAIN = 1.15;

// The largest scale at which `svg` is seen whole in `frame` ({ width, height } in pixels).
function fitScale(svg, frame) {
  const { width, height } = svg.viewBox.baseVal;
  return Math.min(frame.width / width, frame.height / height);
}

// The drawing of a picture with `arcs` arcs in `layout` ('auto', 'layered' or 'compact') for
// `frame` ({ width, height }, or null when it is not known): { used (the layout drawn: 'layered'
// for both directions), svg }.
export function laidOut(render, layout, arcs, frame = null) {
  if (layout !== 'auto') {
    return { used: layout, svg: render(layout) };
  }
  if (arcs > LAYERED_MOST.arcs) {
    return { used: 'compact', svg: render('compact') };
  }
  const svg = render('layered');
  const { width, height } = svg.viewBox.baseVal;
  if (width > LAYERED_MOST.width || height > LAYERED_MOST.height) {
    return { used: 'compact', svg: render('compact') };
  }
  if (frame !== null && frame.width > 1 && frame.height > 1) {
    const across = render('across');
    if (fitScale(across, frame) > fitScale(svg, frame) * ACROSS_GAIN) {
      return { used: 'layered', svg: across };
    }
  }
  return { used: 'layered', svg };
}
