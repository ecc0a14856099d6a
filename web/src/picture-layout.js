// Which layout draws a picture: the one chosen, or for 自动 (auto) the layered one while the
// drawing stays small enough to read and the compact one past that. `render(name)` draws the
// picture in layout `name` and gives its SVG element (its viewBox in points); nothing else here
// touches the page.

// A picture drawn in layers is kept when it is at most this large (in points) and has at most
// this many arcs; a larger one is drawn compact.
export const LAYERED_MOST = { width: 900, height: 700, arcs: 150 };

// The drawing of a picture with `arcs` arcs in `layout` ('auto', 'layered' or 'compact'):
// { used (the layout drawn), svg }.
export function laidOut(render, layout, arcs) {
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
  return { used: 'layered', svg };
}
