// The step panel (#steps): after a key-2 action, one step of the walks at a time, as stepView
// gives it (walk-steps.js): its trace line, the stack or the queue as boxes, the order so far,
// where it stands, and the statement of the code that made it, highlighted in the function's
// source. It owns the panel's elements and nothing else; what to show comes from render(), and
// what the user asks for goes out through bind().

const WALK_NAMES = { depth: '深度优先', breadth: '广度优先' };
const SPEEDS = [
  ['0.5', 2000],
  ['1', 1000],
  ['2', 500],
  ['4', 250],
];

function element(tag, className, text) {
  const made = document.createElement(tag);
  if (className) made.className = className;
  if (text !== undefined) made.textContent = text;
  return made;
}

export class StepPanel {
  // `root` holds the panel (see index.html); `code` is the functions' sources and statement
  // lines from the build (code-map.mjs).
  constructor(root, code) {
    this.root = root;
    this.code = code;
    this.handlers = {};
    this.shown = {}; // what was drawn last, so that only what changed is drawn again
    this.find = (selector) => root.querySelector(selector);
    const buttons = {
      '#step-first': 'first',
      '#step-prev': 'previous',
      '#step-next': 'next',
      '#step-last': 'last',
      '#step-play': 'toggle',
    };
    for (const [selector, event] of Object.entries(buttons)) {
      this.find(selector).addEventListener('click', () => this.emit(event));
    }
    const speed = this.find('#step-speed');
    for (const [label, ms] of SPEEDS) {
      const option = element('option', '', `${label} 步/秒`);
      option.value = String(ms);
      speed.append(option);
    }
    speed.addEventListener('change', () => this.emit('speed', Number(speed.value)));
    const keys = {
      ArrowLeft: 'previous',
      ArrowRight: 'next',
      Home: 'first',
      End: 'last',
      ' ': 'toggle',
    };
    root.addEventListener('keydown', (event) => {
      const asked = keys[event.key];
      if (asked && event.target.tagName !== 'SELECT') {
        event.preventDefault();
        this.emit(asked);
      }
    });
  }

  // `handler` is called for `event`: 'first', 'previous', 'next', 'last', 'toggle' (play or
  // pause), or 'speed' (with the milliseconds a step chosen).
  bind(event, handler) {
    this.handlers[event] = handler;
  }

  emit(event, ...args) {
    this.handlers[event]?.(...args);
  }

  // Shows `view` (stepView's, or null when there are no steps), playing or not, at `speed`.
  render(view, playing, speed) {
    if (view !== this.shown.view) {
      this.shown.view = view;
      this.root.hidden = view === null;
      if (view !== null) {
        this.renderStep(view);
      }
    }
    if (playing !== this.shown.playing) {
      this.shown.playing = playing;
      this.find('#step-play').textContent = playing ? '暂停' : '播放';
    }
    if (speed !== this.shown.speed) {
      this.shown.speed = speed;
      this.find('#step-speed').value = String(speed);
    }
  }

  renderStep(view) {
    const depth = view.walk === 'depth';
    this.find('#step-position').textContent =
      `${WALK_NAMES[view.walk]} ${view.number}/${view.count}`;
    this.find('#step-line').textContent = view.line;
    this.find('#step-first').disabled = view.first;
    this.find('#step-prev').disabled = view.first;
    this.find('#step-next').disabled = view.last;
    this.find('#step-last').disabled = view.last;

    // The stack, bottom to top, or the queue, front to back.
    const container = this.find('#step-container');
    container.replaceChildren(
      element('span', 'container-name', depth ? '栈(底→顶)' : '队列(头→尾)'),
    );
    if (view.container.length === 0) {
      container.append(element('span', 'container-empty', '空'));
    }
    for (const item of view.container) {
      container.append(element('span', 'container-box', depth ? `(${item})` : item));
    }
    container.lastElementChild.classList.add('container-top');

    this.find('#step-order').textContent =
      `${WALK_NAMES[view.walk]}序列: ${view.order.join(' ') || '(尚无)'}`;

    this.renderCode(view);
  }

  // The walk's function, listed again only when the walk changes, with the statement that made
  // the step highlighted and scrolled into the middle.
  renderCode(view) {
    const source = this.code[view.walk];
    const listing = this.find('#step-code');
    if (this.shown.walk !== view.walk) {
      this.shown.walk = view.walk;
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
    const line = listing.children[source.events[`${view.kind} ${view.site}`]];
    if (line) {
      line.classList.add('current');
      const top = line.offsetTop - listing.clientHeight / 2;
      listing.scrollTop = Math.max(0, top);
    }
  }
}
