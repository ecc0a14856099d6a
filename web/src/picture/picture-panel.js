// The picture panel (#picture, its tools and its legend): the program's DOT text for the latest
// completed action, drawn as SVG by Graphviz compiled to WebAssembly, a step of the walks on the
// drawing, and saving as graph-N.svg or graph-N.dot. A new drawing fits its frame, enlarged as
// the page's text is (A- / A+: at a size above the usual it may need moving to be seen whole);
// it can be zoomed and moved (wheel, pinch, drag, the buttons, and the keys + - 0 and the
// arrows: picture-gestures.js), and 适合 fits it again. The layout (layered or compact) can be
// chosen (picture-layout.js). It owns the panel's elements, and the zoom and the layout chosen,
// which nothing else needs; what to show comes from render() (with 改图's marks: the arc chosen,
// the vertex an arc is to start from), and a click on a vertex or an arc, Delete and Esc go out
// through bind().
import { instance } from '@viz-js/viz';
import { LABEL_FONT_SIZE, LAYOUTS, drawnArcs, forDrawing } from './dot.js';
import { Events } from '../shared/events.js';
import { ZOOM_STEP, listenForGestures } from './picture-gestures.js';
import { MOST_LABELS, linePoints, pathLine, placeLabels, placesAlong } from './list-places.js';
import { laidOut } from './picture-layout.js';
import { fitBox, moveBy, resized, scaleOf, zoomAt } from './view-box.js';

let vizReady = null;
let measureContext = null;

// The width of `text` in Graphviz's default font, as the browser lays it out.
function textWidth(text) {
  if (measureContext === null) {
    measureContext = document.createElement('canvas').getContext('2d');
    measureContext.font = `${LABEL_FONT_SIZE}px Times, serif`;
  }
  return measureContext.measureText(text).width;
}

// The largest a fitted drawing gets: twice its own size.
const FIT_LARGEST = 2;
// Each arc's place in its tail's list is drawn at least this many pixels tall (times the text
// size, A- / A+) in a fitted drawing, and never smaller than the program's labelfontsize.
const LIST_PLACE_PX = 12;
const LIST_PLACE_POINTS = 10;
// The height of a digit, and where its middle lies above the baseline, in font sizes.
const DIGIT_HEIGHT = 0.72;
const DIGIT_MIDDLE = 0.34;
// How long after A- / A+ the frame may still be changing with the text around it.
const SETTLE_MS = 1000;

const NO_MARKS = { editing: false, arc: null, tail: null };

// How to read the drawing; a digraph's tree is the walk's being stepped (the depth-first one when
// none is).
const LEGENDS = {
  depth: digraphLegend('深度优先'),
  breadth: digraphLegend('广度优先'),
  graph: '边上的数是权值',
};

function digraphLegend(walk) {
  return (
    `<span class="legend-tree"></span> ${walk}生成树的弧` +
    '　<span class="legend-arc-plain"></span> ' +
    '其他弧　顶点里：值 / 深度、广度优先序列中的位置'
  );
}

function paragraph(text) {
  const p = document.createElement('p');
  p.textContent = text;
  return p;
}

export class PicturePanel extends Events {
  // `element` holds the drawing, `legend` says how to read it; `tools` are the panel's
  // controls: { zoomIn, zoomOut, fit, layout (a select), saveSvg, saveDot, listOrder (a checkbox:
  // the arcs' places in their lists shown) }.
  // Its events (bind, events.js): 'vertex' with the number of a vertex clicked, 'arc' with the
  // index of an arc clicked (its place among the DOT text's arcs, from 0), 'elsewhere' (a click
  // on neither, or Esc) and 'remove' (Delete on the focused picture).
  constructor(element, legend, tools) {
    super();
    this.element = element;
    this.legend = legend;
    this.tools = tools;
    this.picture = undefined; // the picture last given to render(), drawn or being drawn
    this.view = null; // the step last given to render()
    this.size = 1; // the text size last given to render()
    this.layout = tools.layout.value; // 'auto', 'layered' or 'compact'
    this.drawn = null; // the picture the drawing shows
    this.arcs = []; // the picture's arcs in the order of its DOT text (drawnArcs)
    this.content = null; // the drawing's own box, in its units
    this.box = null; // the part of it in view (view-box.js)
    // Whether the box follows the frame (fitted, and enlarged as the page's text is), until the
    // drawing is zoomed or moved by hand.
    this.fitted = true;
    this.frame = { width: 0, height: 0 }; // the frame's size in pixels, as last seen
    // While the panels around the frame grow or shrink with a new text size (a timer, made
    // longer by each change of the frame meanwhile), the drawing keeps its scale: its text
    // changes as much as the page's, never against it.
    this.settling = null;

    tools.saveSvg.addEventListener('click', () => this.save('svg'));
    tools.saveDot.addEventListener('click', () => this.save('dot'));
    // Each arc's place in its tail's list (the program's taillabel): shown or hidden at once.
    const showListOrder = () => element.classList.toggle('no-list-order', !tools.listOrder.checked);
    tools.listOrder.addEventListener('change', showListOrder);
    showListOrder();
    tools.zoomIn.addEventListener('click', () => this.zoom(ZOOM_STEP));
    tools.zoomOut.addEventListener('click', () => this.zoom(1 / ZOOM_STEP));
    tools.fit.addEventListener('click', () => this.fit());
    tools.layout.addEventListener('change', () => {
      this.layout = tools.layout.value;
      this.redraw();
    });
    listenForGestures(element, {
      drawn: () => this.svg() !== null,
      zoom: (factor, x, y) => this.zoom(factor, x, y),
      move: (dx, dy) => this.move(dx, dy),
      fit: () => this.fit(),
      vertex: (vertex) => this.emit('vertex', vertex),
      arc: (index) => this.emit('arc', index),
      elsewhere: () => this.emit('elsewhere'),
      remove: () => this.emit('remove'),
    });
    new ResizeObserver(() => this.frameResized()).observe(element);
  }

  // Compiles Graphviz ahead of the first picture (call once the page stands).
  prepare() {
    vizReady ??= instance();
  }

  // Shows `picture` ({ number, dot }, or null before any) with the step `view` on it (stepView's,
  // or null for the drawing as the program wrote it), its text `size` times the usual, and 改图's
  // `marks`: { editing (clicks change the digraph), arc (the index of the DOT's arc chosen, or
  // null), tail (the vertex an arc is to start from, or null) }. Drawing is asynchronous: the
  // drawing of an earlier picture that finishes late is dropped.
  render(picture, view, size = 1, marks = NO_MARKS) {
    this.view = view;
    this.marks = marks;
    if (size !== this.size) {
      const factor = size / this.size;
      this.size = size;
      this.settle();
      // About the frame as last seen: the page's text has grown already, the frame has not
      // been seen to change yet (frameResized follows).
      if (this.box && this.svg()) {
        this.box = zoomAt(this.box, this.frame, factor);
        this.apply();
      }
    }
    if (picture !== this.picture) {
      this.picture = picture;
      this.redraw();
    } else {
      this.showStep();
    }
  }

  redraw() {
    const picture = this.picture;
    this.arcs = picture ? drawnArcs(picture.dot) : [];
    if (!picture) {
      this.drawn = null;
      this.showEmpty();
    } else {
      this.draw(picture, this.layout);
    }
  }

  showEmpty() {
    this.element.replaceChildren(
      paragraph(
        '每完成一次操作(1 或 2)，这里画出它的图：1 画无向网，2 画有向图，' +
          '蓝色粗线是深度优先遍历走过的弧，顶点里标出它在两种遍历中的次序。',
      ),
    );
    this.element.classList.add('empty');
    this.legend.replaceChildren();
    this.setToolsEnabled(false);
    this.tools.saveDot.disabled = true;
  }

  setToolsEnabled(enabled) {
    for (const name of ['zoomIn', 'zoomOut', 'fit', 'saveSvg']) {
      this.tools[name].disabled = !enabled;
    }
  }

  async draw(picture, layout) {
    this.tools.saveDot.disabled = false;
    const current = () => picture === this.picture && layout === this.layout;
    try {
      this.prepare();
      const viz = await vizReady;
      // Laying a big graph out takes a while: what changed with it (an answer's feedback, say)
      // is drawn first.
      await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
      if (!current()) {
        return;
      }
      const render = (name) =>
        viz.renderSVGElement(forDrawing(picture.dot, { layout: name, measure: textWidth }), {
          engine: LAYOUTS[name].engine,
        });
      const { used, svg } = laidOut(render, layout, this.arcs.length, this.measureFrame());
      this.element.dataset.layout = used;
      this.show(picture, svg);
    } catch (error) {
      if (current()) {
        this.element.replaceChildren(
          paragraph(`无法画出第 ${picture.number} 个图: ${error.message}`),
        );
        this.setToolsEnabled(false);
      }
    }
  }

  show(picture, svg) {
    const directed = picture.dot.startsWith('digraph');
    const vertices = svg.querySelectorAll('g.node').length;
    svg.setAttribute('role', 'img');
    svg.setAttribute('aria-label', `第 ${picture.number} 个图`);
    svg.setAttribute(
      'aria-description',
      `${directed ? '有向图' : '无向网'}，${vertices} 个顶点，` +
        `${this.arcs.length} 条${directed ? '弧' : '边'}`,
    );
    // Graphviz gives the drawing's size in points and its box; the frame gives the size now.
    const { x, y, width, height } = svg.viewBox.baseVal;
    this.content = { x, y, width, height };
    this.natural = { width: svg.getAttribute('width'), height: svg.getAttribute('height') };
    svg.setAttribute('width', '100%');
    svg.setAttribute('height', '100%');
    for (const edge of svg.querySelectorAll('g.edge')) {
      const arc = this.arcs[Number(edge.id.replace(/^edge/, '')) - 1];
      edge.classList.toggle('tree-arc', arc?.bold === true);
      // A digraph's arcs have no label but their place in their tail's list.
      for (const text of directed ? edge.querySelectorAll('text') : []) {
        text.classList.add('list-order');
      }
    }
    this.drawn = picture;
    this.listPlacesAt = null;
    this.element.classList.remove('empty');
    this.element.replaceChildren(svg);
    this.legendShown = null;
    this.setToolsEnabled(true);
    this.fit();
    this.showStep();
  }

  // The step on the drawing: the visited vertices, the current one, the arc followed, and the
  // arcs of the tree of the walk stepped found so far. The program draws the depth-first tree's
  // arcs bold: while the depth-first walk is stepped, those not found yet wait, as plain arcs, for
  // the step that finds them; while the breadth-first walk is, all of them are plain, and the
  // breadth-first tree's arcs found so far are drawn as a tree's (of repeated arcs the first in
  // the list, the one its walk looks at).
  showStep() {
    const svg = this.svg();
    if (!svg) {
      return;
    }
    const view = this.view;
    const directed = this.picture?.dot.startsWith('digraph');
    const legend = directed ? (view?.walk ?? 'depth') : 'graph';
    if (legend !== this.legendShown) {
      this.legendShown = legend;
      this.legend.innerHTML = LEGENDS[legend];
    }
    this.element.classList.toggle('stepping', view !== null);
    this.element.classList.toggle('answering', view?.answering === true);
    const marks = this.marks ?? NO_MARKS;
    this.element.classList.toggle('editing', marks.editing);
    const key = ([tail, head]) => `${tail}->${head}`;
    const found = new Set(view === null ? [] : view.treeArcs.map(key));
    const breadth = view?.walk === 'breadth';
    const followed = view?.arc ? key(view.arc) : null;
    for (const node of svg.querySelectorAll('g.node')) {
      const value = Number(node.querySelector('title')?.textContent);
      node.classList.toggle('visited', view !== null && view.visited.includes(value));
      node.classList.toggle('current', view !== null && view.current === value);
      node.classList.toggle('chosen', marks.editing && marks.tail === value);
    }
    // Of repeated arcs, the first the DOT text states (its tail's list's order).
    const first = new Map();
    this.arcs.forEach((arc, index) => {
      if (!first.has(key([arc.tail, arc.head]))) first.set(key([arc.tail, arc.head]), index);
    });
    for (const edge of svg.querySelectorAll('g.edge')) {
      const index = Number(edge.id.replace(/^edge/, '')) - 1;
      const arc = this.arcs[index];
      const name = arc ? key([arc.tail, arc.head]) : null;
      const tree = breadth
        ? found.has(name) && first.get(name) === index
        : view !== null && arc?.bold === true && found.has(name);
      edge.classList.toggle('followed', name !== null && name === followed);
      edge.classList.toggle('chosen', marks.arc === index);
      edge.classList.toggle('tree', tree);
      edge.classList.toggle('tree-pending', view !== null && arc?.bold === true && !tree);
    }
  }

  svg() {
    return this.element.querySelector(':scope > svg');
  }

  // --- Zoom and move

  measureFrame() {
    this.frame = {
      width: Math.max(1, this.element.clientWidth),
      height: Math.max(1, this.element.clientHeight),
    };
    return this.frame;
  }

  apply() {
    const svg = this.svg();
    if (svg && this.box) {
      const { x, y, width, height } = this.box;
      svg.setAttribute('viewBox', `${x} ${y} ${width} ${height}`);
    }
  }

  settle() {
    clearTimeout(this.settling);
    this.settling = setTimeout(() => {
      this.settling = null;
    }, SETTLE_MS);
  }

  // Fits the drawing to the frame, then enlarges it as the page's text is (A- / A+) about its
  // middle.
  fit() {
    this.fitted = true;
    if (!this.content) {
      return;
    }
    const frame = this.measureFrame();
    this.box = zoomAt(fitBox(this.content, frame, FIT_LARGEST), frame, this.size);
    this.apply();
    this.placeListPlaces();
  }

  // Each arc's place in its tail's list, moved onto its own arc near its tail where it covers no
  // vertex, arrowhead or other place (list-places.js), and made large enough to read at the scale
  // the drawing is fitted to; again only when that size changes.
  placeListPlaces() {
    const svg = this.svg();
    if (!svg || !this.drawn?.dot.startsWith('digraph')) {
      return;
    }
    const units = Math.max(
      LIST_PLACE_POINTS,
      (LIST_PLACE_PX * this.size) / scaleOf(this.box, this.frame),
    );
    // A frame a few pixels other than before (a legend drawn under it) changes nothing.
    if (Math.abs(units / (this.listPlacesAt ?? 0) - 1) < 0.05) {
      return;
    }
    this.listPlacesAt = units;
    // Past MOST_LABELS each label takes its first place: what it must not cover is not needed.
    const careful = svg.querySelectorAll('g.edge text.list-order').length <= MOST_LABELS;
    const obstacles = [];
    for (const ellipse of svg.querySelectorAll('g.node ellipse')) {
      const [cx, cy, rx, ry] = ['cx', 'cy', 'rx', 'ry'].map((name) =>
        Number(ellipse.getAttribute(name)),
      );
      obstacles.push({ cx, cy, rx, ry });
    }
    for (const arrowhead of careful ? svg.querySelectorAll('g.edge polygon') : []) {
      const { x, y, width, height } = arrowhead.getBBox();
      obstacles.push({ x, y, width, height });
    }
    const height = units * DIGIT_HEIGHT;
    const labels = [];
    const lines = [];
    svg.querySelectorAll('g.edge').forEach((edge, arc) => {
      const path = edge.querySelector('path');
      if (!path) {
        return;
      }
      const { length, pointAt } = pathLine(path.getAttribute('d'));
      for (const { x, y } of careful ? linePoints(length, pointAt, height) : []) {
        lines.push({ arc, x, y });
      }
      const text = edge.querySelector('text.list-order');
      if (!text) {
        return;
      }
      text.setAttribute('font-size', units.toFixed(2));
      text.setAttribute('text-anchor', 'middle');
      // A label's width from its digits, in the font's units (a digit is half a font size wide).
      const width = text.textContent.length * units * 0.5;
      labels.push({
        arc,
        text,
        width,
        height,
        places: placesAlong(length, width, height, pointAt),
      });
    });
    placeLabels(labels, obstacles, lines).forEach(({ x, y }, i) => {
      labels[i].text.setAttribute('x', x.toFixed(2));
      labels[i].text.setAttribute('y', (y + units * DIGIT_MIDDLE).toFixed(2));
    });
  }

  // Zooms by `factor` about the frame's pixel (px, py), its middle by default.
  zoom(factor, px, py) {
    if (!this.box || !this.svg()) {
      return;
    }
    this.fitted = false;
    this.box = zoomAt(this.box, this.measureFrame(), factor, px, py);
    this.apply();
  }

  move(dx, dy) {
    if (!this.box || !this.svg()) {
      return;
    }
    this.fitted = false;
    this.box = moveBy(this.box, this.frame, dx, dy);
    this.apply();
  }

  frameResized() {
    if (!this.box) {
      return;
    }
    const before = this.frame;
    const now = this.measureFrame();
    if (now.width === before.width && now.height === before.height) {
      return;
    }
    if (this.fitted && this.settling === null) {
      this.fit();
    } else {
      if (this.settling !== null) {
        this.settle();
      }
      this.box = resized(this.box, before, now);
      this.apply();
    }
  }

  // --- Saving

  save(kind) {
    const picture = this.picture;
    if (!picture) {
      return;
    }
    let text = picture.dot;
    if (kind === 'svg') {
      const svg = this.svg();
      if (!svg || this.drawn !== picture) {
        return;
      }
      // As Graphviz drew it: its own size and box, none of the step's marks.
      const copy = svg.cloneNode(true);
      copy.setAttribute('width', this.natural.width);
      copy.setAttribute('height', this.natural.height);
      const { x, y, width, height } = this.content;
      copy.setAttribute('viewBox', `${x} ${y} ${width} ${height}`);
      for (const marked of copy.querySelectorAll('[class]')) {
        marked.classList.remove('visited', 'current', 'followed', 'tree', 'tree-pending', 'chosen');
      }
      text = new XMLSerializer().serializeToString(copy);
    }
    const type = kind === 'dot' ? 'text/vnd.graphviz' : 'image/svg+xml';
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([text], { type: `${type};charset=utf-8` }));
    link.download = `graph-${picture.number}.${kind}`;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }
}
