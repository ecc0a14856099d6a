// The picture panel (#picture and its save buttons): the program's DOT text for the latest
// completed action, drawn as SVG by Graphviz compiled to WebAssembly, a step of the walks on
// the drawing, and saving as graph-N.svg or graph-N.dot. It owns the panel's elements and
// nothing else; what to show comes from render(), and a click on a vertex goes out through
// bind().
import { instance } from '@viz-js/viz';
import { LABEL_FONT_SIZE, drawnArcs, withMeasuredLabels } from './dot.js';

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

function paragraph(text) {
  const p = document.createElement('p');
  p.textContent = text;
  return p;
}

export class PicturePanel {
  // `element` holds the drawing; `saveSvg` and `saveDot` are the save buttons.
  constructor(element, saveSvg, saveDot) {
    this.element = element;
    this.saveSvg = saveSvg;
    this.saveDot = saveDot;
    this.picture = undefined; // the picture last given to render(), drawn or being drawn
    this.view = null; // the step last given to render()
    this.arcs = []; // the picture's arcs in the order of its DOT text (drawnArcs)
    this.handlers = {};
    saveSvg.addEventListener('click', () => this.save('svg'));
    saveDot.addEventListener('click', () => this.save('dot'));
    element.addEventListener('click', (event) => {
      const name = event.target.closest('g.node')?.querySelector('title')?.textContent;
      if (name !== undefined) this.handlers.vertex?.(Number(name));
    });
  }

  // `handler` is called for `event`: 'vertex' with the number of a vertex clicked.
  bind(event, handler) {
    this.handlers[event] = handler;
  }

  // Compiles Graphviz ahead of the first picture (call once the page stands).
  prepare() {
    vizReady ??= instance();
  }

  // Shows `picture` ({ number, dot }, or null before any) with the step `view` on it (stepView's,
  // or null for the drawing as the program wrote it). Drawing is asynchronous: the drawing of an
  // earlier picture that finishes late is dropped.
  render(picture, view) {
    this.view = view;
    if (picture !== this.picture) {
      this.picture = picture;
      this.arcs = picture === null ? [] : drawnArcs(picture.dot);
      if (picture === null) {
        this.showEmpty();
      } else {
        this.draw(picture);
      }
    } else {
      this.showStep();
    }
  }

  showEmpty() {
    this.element.replaceChildren(
      paragraph(
        '每完成一次操作(1 或 2)，这里画出它的图：1 画无向网，2 画有向图，' +
          '粗线是深度优先遍历走过的弧，顶点旁标出它在两种遍历中的次序。',
      ),
    );
    this.element.classList.add('empty');
    this.saveSvg.disabled = true;
    this.saveDot.disabled = true;
  }

  async draw(picture) {
    this.saveDot.disabled = false;
    try {
      this.prepare();
      const viz = await vizReady;
      // Laying a big graph out takes a while: what changed with it (an answer's feedback, say)
      // is drawn first.
      await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
      if (picture !== this.picture) {
        return;
      }
      const svg = viz.renderSVGElement(withMeasuredLabels(picture.dot, textWidth));
      if (picture !== this.picture) {
        return;
      }
      svg.setAttribute('role', 'img');
      svg.setAttribute('aria-label', `第 ${picture.number} 个图`);
      this.element.classList.remove('empty');
      this.element.replaceChildren(svg);
      this.saveSvg.disabled = false;
      this.showStep();
    } catch (error) {
      if (picture === this.picture) {
        this.element.replaceChildren(
          paragraph(`无法画出第 ${picture.number} 个图: ${error.message}`),
        );
        this.saveSvg.disabled = true;
      }
    }
  }

  // The step on the drawing: the visited vertices, the current one, the arc followed, and the
  // depth-first tree's arcs found so far (those the program drew bold that are not found yet
  // wait, thin, for the step that finds them).
  showStep() {
    const svg = this.element.querySelector('svg');
    if (!svg) {
      return;
    }
    const view = this.view;
    this.element.classList.toggle('stepping', view !== null);
    this.element.classList.toggle('answering', view?.answering === true);
    const key = ([tail, head]) => `${tail}->${head}`;
    const found = new Set(view === null ? [] : view.treeArcs.map(key));
    const followed = view?.arc ? key(view.arc) : null;
    for (const node of svg.querySelectorAll('g.node')) {
      const value = Number(node.querySelector('title')?.textContent);
      node.classList.toggle('visited', view !== null && view.visited.includes(value));
      node.classList.toggle('current', view !== null && view.current === value);
    }
    for (const edge of svg.querySelectorAll('g.edge')) {
      const arc = this.arcs[Number(edge.id.replace(/^edge/, '')) - 1];
      const name = arc ? key([arc.tail, arc.head]) : null;
      const tree = view !== null && arc?.bold === true && found.has(name);
      edge.classList.toggle('followed', name !== null && name === followed);
      edge.classList.toggle('tree', tree);
      edge.classList.toggle('tree-pending', view !== null && arc?.bold === true && !tree);
    }
  }

  save(kind) {
    const picture = this.picture;
    if (!picture) {
      return;
    }
    const svg = this.element.querySelector('svg');
    const text = kind === 'dot' ? picture.dot : svg && new XMLSerializer().serializeToString(svg);
    if (!text) {
      return;
    }
    const type = kind === 'dot' ? 'text/vnd.graphviz' : 'image/svg+xml';
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([text], { type: `${type};charset=utf-8` }));
    link.download = `graph-${picture.number}.${kind}`;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }
}
