// The picture panel: the program's DOT text for the latest completed action, drawn as SVG by
// Graphviz compiled to WebAssembly, and saved as graph-N.svg or graph-N.dot.
import { instance } from '@viz-js/viz';

const FONT_SIZE = 14; // Graphviz's default, in points: one SVG unit each
const FONT = `${FONT_SIZE}px Times, serif`;

let vizReady = null;
let measureContext = null;

function textWidth(text) {
  if (measureContext === null) {
    measureContext = document.createElement('canvas').getContext('2d');
    measureContext.font = FONT;
  }
  return Math.ceil(measureContext.measureText(text).width);
}

// Graphviz in WebAssembly has no metrics for Chinese glyphs and lays such labels out too narrow,
// so that they run into one another. For drawing only (the DOT saved is the program's), each
// such label becomes a box of the width the browser measures, with the same text in it.
export function withMeasuredLabels(dot) {
  return dot.replace(/\b(x?label)="([^"]*)"/g, (whole, attribute, text) => {
    if (!/[^\p{ASCII}]/u.test(text)) {
      return whole;
    }
    const width = textWidth(text);
    const height = FONT_SIZE + 4;
    const escaped = text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
    return (
      `${attribute}=<<TABLE BORDER="0" CELLBORDER="0" CELLPADDING="0" CELLSPACING="0"><TR>` +
      `<TD FIXEDSIZE="TRUE" WIDTH="${width}" HEIGHT="${height}">${escaped}</TD></TR></TABLE>>`
    );
  });
}

export class PicturePanel {
  // `element` holds the drawing; `save` holds the two save buttons.
  constructor(element, saveSvg, saveDot) {
    this.element = element;
    this.saveSvg = saveSvg;
    this.saveDot = saveDot;
    this.number = 0;
    this.dot = null;
    this.rendered = 0; // renders may finish out of order: only the latest is shown
    this.step = null; // what the step panel shows on the drawing, or null
    saveSvg.addEventListener('click', () => this.save('svg'));
    saveDot.addEventListener('click', () => this.save('dot'));
    this.reset();
  }

  // Compiles Graphviz ahead of the first picture (call once the page stands).
  prepare() {
    vizReady ??= instance();
  }

  reset() {
    this.number = 0;
    this.dot = null;
    this.rendered += 1;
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

  // Shows picture `number` of the run. Returns when it is on screen (or has failed).
  async show(number, dot) {
    this.number = number;
    this.dot = dot;
    const ticket = ++this.rendered;
    this.saveDot.disabled = false;
    try {
      this.prepare();
      const viz = await vizReady;
      const svg = viz.renderSVGElement(withMeasuredLabels(dot));
      if (ticket !== this.rendered) {
        return;
      }
      svg.setAttribute('role', 'img');
      svg.setAttribute('aria-label', `第 ${number} 个图`);
      this.element.classList.remove('empty');
      this.element.replaceChildren(svg);
      this.saveSvg.disabled = false;
      this.applyStep();
    } catch (error) {
      if (ticket === this.rendered) {
        this.element.replaceChildren(paragraph(`无法画出第 ${number} 个图: ${error.message}`));
        this.saveSvg.disabled = true;
      }
    }
  }

  // Shows a step of a walk on the drawing: `state` is { visited, current, arc, treeArcs } (values,
  // an arc as [tail, head]), or null for the drawing as the program wrote it.
  stepping(state) {
    this.step = state;
    this.applyStep();
  }

  applyStep() {
    const svg = this.element.querySelector('svg');
    if (!svg) {
      return;
    }
    const state = this.step;
    this.element.classList.toggle('stepping', state !== null);
    const title = (group) => group.querySelector('title')?.textContent ?? '';
    for (const node of svg.querySelectorAll('g.node')) {
      const value = Number(title(node));
      node.classList.toggle('visited', state !== null && state.visited.includes(value));
      node.classList.toggle('current', state !== null && state.current === value);
    }
    // Each tree arc is the first of the drawing's arcs with its tail and head (the one drawn
    // bold); the others drawn bold wait, thin, for the step that finds them.
    const found = new Set(state === null ? [] : state.treeArcs.map(([t, h]) => `${t}->${h}`));
    const followed = state?.arc ? `${state.arc[0]}->${state.arc[1]}` : null;
    const seen = new Set();
    for (const edge of svg.querySelectorAll('g.edge')) {
      const name = title(edge);
      const first = !seen.has(name);
      seen.add(name);
      const bold = edge.querySelector('path[stroke-width="2"]') !== null;
      edge.classList.toggle('followed', name === followed);
      edge.classList.toggle('tree', state !== null && first && found.has(name));
      edge.classList.toggle('tree-pending', state !== null && bold && !(first && found.has(name)));
    }
  }

  save(kind) {
    if (this.dot === null) {
      return;
    }
    const svg = this.element.querySelector('svg');
    const text = kind === 'dot' ? this.dot : svg && new XMLSerializer().serializeToString(svg);
    if (!text) {
      return;
    }
    const type = kind === 'dot' ? 'text/vnd.graphviz' : 'image/svg+xml';
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([text], { type: `${type};charset=utf-8` }));
    link.download = `graph-${this.number}.${kind}`;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }
}

function paragraph(text) {
  const p = document.createElement('p');
  p.textContent = text;
  return p;
}
