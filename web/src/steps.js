// The step panel: after a key-2 action, both walks one event at a time, as the program's own
// walk log gives them (its --steps file, parsed here, never recomputed): the trace line, the
// stack or the queue, the order so far, the statement of the code that made the event, and the
// event on the picture.

const WALK_NAMES = { depth: '深度优先', breadth: '广度优先' };
const SPEEDS = [
  ['0.5', 2000],
  ['1', 1000],
  ['2', 500],
  ['4', 250],
];

// One line of the program's steps file; see DigraphSteps in src/app/walk_steps.h.
export function parseSteps(text) {
  return text
    .split('\n')
    .filter((line) => line !== '')
    .map((line) => {
      const fields = line.split('\t');
      const [walk, kind, site, vertex, tail, head, tree, container, order] = fields;
      return {
        walk,
        kind,
        site,
        vertex: Number(vertex),
        tail: Number(tail),
        head: Number(head),
        tree: tree === '1',
        container: container === '' ? [] : container.split(' '),
        order: order === '' ? [] : order.split(' ').map(Number),
        line: fields.slice(9).join('\t'),
      };
    });
}

function element(tag, className, text) {
  const made = document.createElement(tag);
  if (className) made.className = className;
  if (text !== undefined) made.textContent = text;
  return made;
}

export class StepPanel {
  // `root` holds the panel (see index.html); `code` is the functions' sources and statement
  // lines from the build; `picture` shows each step on the drawing.
  constructor(root, code, picture) {
    this.root = root;
    this.code = code;
    this.picture = picture;
    this.steps = [];
    this.index = null;
    this.timer = null;
    this.find = (selector) => root.querySelector(selector);
    this.find('#step-first').addEventListener('click', () => this.go(0));
    this.find('#step-prev').addEventListener('click', () => this.go(this.index - 1));
    this.find('#step-next').addEventListener('click', () => this.go(this.index + 1));
    this.find('#step-last').addEventListener('click', () => this.go(this.steps.length - 1));
    this.find('#step-play').addEventListener('click', () => this.toggle());
    const speed = this.find('#step-speed');
    for (const [label, ms] of SPEEDS) {
      const option = element('option', '', `${label} 步/秒`);
      option.value = String(ms);
      option.selected = ms === 1000;
      speed.append(option);
    }
    speed.addEventListener('change', () => {
      if (this.timer !== null) {
        this.stop();
        this.play();
      }
    });
    root.addEventListener('keydown', (event) => this.key(event));
    this.clear();
  }

  // No steps (before any action, after key 1).
  clear() {
    this.stop();
    this.steps = [];
    this.index = null;
    this.root.hidden = true;
    this.picture.stepping(null);
  }

  // The steps of the latest key-2 action, from its first.
  show(text) {
    this.stop();
    this.steps = parseSteps(text);
    this.root.hidden = this.steps.length === 0;
    this.index = null;
    if (this.steps.length > 0) {
      this.go(0);
    } else {
      this.picture.stepping(null);
    }
  }

  lines() {
    return this.steps.map((step) => step.line);
  }

  go(index) {
    if (this.steps.length === 0) {
      return;
    }
    this.index = Math.max(0, Math.min(this.steps.length - 1, index));
    this.render();
    if (this.index === this.steps.length - 1) {
      this.stop();
    }
  }

  play() {
    if (this.index === this.steps.length - 1) {
      this.go(0);
    }
    const interval = Number(this.find('#step-speed').value);
    this.timer = setInterval(() => this.go(this.index + 1), interval);
    this.find('#step-play').textContent = '暂停';
  }

  stop() {
    if (this.timer !== null) {
      clearInterval(this.timer);
      this.timer = null;
    }
    this.find('#step-play').textContent = '播放';
  }

  toggle() {
    if (this.timer === null) {
      this.play();
    } else {
      this.stop();
    }
  }

  key(event) {
    const actions = {
      ArrowLeft: () => this.go(this.index - 1),
      ArrowRight: () => this.go(this.index + 1),
      Home: () => this.go(0),
      End: () => this.go(this.steps.length - 1),
      ' ': () => this.toggle(),
    };
    const action = actions[event.key];
    if (action && event.target.tagName !== 'SELECT') {
      event.preventDefault();
      action();
    }
  }

  render() {
    const step = this.steps[this.index];
    const first = this.steps.findIndex((s) => s.walk === step.walk);
    const count = this.steps.filter((s) => s.walk === step.walk).length;
    this.find('#step-position').textContent =
      `${WALK_NAMES[step.walk]} ${this.index - first + 1}/${count}`;
    this.find('#step-line').textContent = step.line;
    this.find('#step-first').disabled = this.index === 0;
    this.find('#step-prev').disabled = this.index === 0;
    this.find('#step-next').disabled = this.index === this.steps.length - 1;
    this.find('#step-last').disabled = this.index === this.steps.length - 1;

    // The stack, bottom to top, or the queue, front to back.
    const container = this.find('#step-container');
    container.replaceChildren(
      element('span', 'container-name', step.walk === 'depth' ? '栈(底→顶)' : '队列(头→尾)'),
    );
    if (step.container.length === 0) {
      container.append(element('span', 'container-empty', '空'));
    }
    for (const item of step.container) {
      const box = element('span', 'container-box', step.walk === 'depth' ? `(${item})` : item);
      container.append(box);
    }
    container.lastElementChild.classList.add('container-top');

    this.find('#step-order').textContent =
      `${step.walk === 'depth' ? '深度优先' : '广度优先'}序列: ${step.order.join(' ') || '(尚无)'}`;

    this.renderCode(step);

    // Tree arcs found so far: those of the depth-first steps up to this one (all of them once
    // the breadth-first walk is stepped).
    const treeArcs = this.steps
      .slice(0, this.index + 1)
      .filter((s) => s.walk === 'depth' && s.tree)
      .map((s) => [s.tail, s.head]);
    this.picture.stepping({
      visited: step.order,
      current: step.vertex,
      arc: step.tail > 0 ? [step.tail, step.head] : null,
      treeArcs,
    });
  }

  renderCode(step) {
    const source = this.code[step.walk];
    const highlighted = source.events[`${step.kind} ${step.site}`];
    const listing = this.find('#step-code');
    if (listing.dataset.walk !== step.walk) {
      listing.dataset.walk = step.walk;
      this.find('#step-code-name').textContent = `${source.file}: ${source.name}`;
      listing.replaceChildren(
        ...source.lines.map((text, index) => {
          const line = element('span', 'code-line', `${text}\n`);
          line.dataset.line = String(index + 1);
          return line;
        }),
      );
    }
    for (const line of listing.querySelectorAll('.code-line.current')) {
      line.classList.remove('current');
    }
    const line = listing.children[highlighted];
    if (line) {
      line.classList.add('current');
      const top = line.offsetTop - listing.clientHeight / 2;
      listing.scrollTop = Math.max(0, top);
    }
  }
}
