// The title bar and its dialogs: the version, the examples menu (示例) with the question it may
// ask, 使用说明, the size buttons (A- / A+), 重新开始, and 关于 with the licenses of the page and
// of what it bundles. It owns those elements and nothing else; the user's choices go out through
// bind().
//
// The examples menu behaves as a menu: its button opens it (Enter, Space, ↓ from the first item,
// ↑ from the last), ↑ ↓ Home End move among the items, Enter or Space chooses one, Esc closes it
// and gives the focus back to the button, Tab closes it and moves on. It opens below its button,
// inside the window however narrow.
//
// The question (#example-ask) is asked when an example would otherwise be typed into what the
// student has under way, or an exercise (开始练习) would throw it away: 取消 or Esc keeps
// everything, 确定 starts a fresh run for the example or the exercise.

import { Events } from './shared/events.js';

const byId = (id) => document.getElementById(id);
const MARGIN = 8; // pixels kept between the menu and the window's edges

// What a fresh run would throw away, by the reason the question is asked (state.js's
// exampleInterrupts).
const LOST = {
  exercise: '正在进行的练习会结束。',
  example: '正在输入的示例会中断。',
  line: '控制台里还没送出的输入会丢掉。',
  action: '程序还没回到菜单，正在进行的这一项操作会中断。',
};

export class TitleBar extends Events {
  // `build` is what the build knows: { version, examples: [{ name, title, text }], licenses:
  // [{ name, text }] }.
  // Its events (bind, events.js): 'restart', 'example' with the example chosen ({ name, title,
  // text }), 'answer' with whether a fresh run is wanted for it (true for 确定), or 'size' with -1
  // (A-) or 1 (A+).
  constructor({ version, examples, licenses }) {
    super();
    byId('version').textContent = version;
    byId('about-version').textContent = version;
    const emit = (event, ...args) => this.emit(event, ...args);
    byId('restart').addEventListener('click', () => emit('restart'));
    byId('size-smaller').addEventListener('click', () => emit('size', -1));
    byId('size-larger').addEventListener('click', () => emit('size', 1));
    this.menu(examples, (example) => emit('example', example));
    this.asked = null;
    const ask = byId('example-ask');
    byId('example-cancel').addEventListener('click', () => emit('answer', false));
    byId('example-confirm').addEventListener('click', () => emit('answer', true));
    // Esc is 取消: the question closes when it is answered, not before.
    ask.addEventListener('cancel', (event) => {
      event.preventDefault();
      emit('answer', false);
    });

    const list = byId('about-licenses');
    for (const { name, text } of licenses) {
      const details = document.createElement('details');
      const summary = document.createElement('summary');
      summary.textContent = name;
      const pre = document.createElement('pre');
      pre.textContent = text;
      details.append(summary, pre);
      list.append(details);
    }
    for (const name of ['about', 'help']) {
      const dialog = byId(name);
      byId(`${name}-open`).addEventListener('click', () => dialog.showModal());
      byId(`${name}-close`).addEventListener('click', () => dialog.close());
    }
  }

  // Shows the text size `size` (a factor of the usual), `smallest` and `largest` the ends, and
  // `asking`: the question about an example or an exercise ({ example, reason } or { practise,
  // reason }), or null for none; `covered` while the stage fills the screen, when the bar takes
  // no focus.
  render(size, smallest, largest, asking = null, covered = false) {
    document.querySelector('header').inert = covered;
    byId('size-smaller').disabled = size <= smallest;
    byId('size-larger').disabled = size >= largest;
    if (asking === this.asked) {
      return;
    }
    this.asked = asking;
    const ask = byId('example-ask');
    if (asking !== null) {
      const what = asking.example
        ? `「${asking.example.title}」要在程序重新运行后输入`
        : '练习要在程序重新运行后开始';
      byId('example-ask-title').textContent = asking.example
        ? '重新开始并输入示例？'
        : '重新开始并开始练习？';
      byId('example-ask-text').textContent =
        `${what}，这次运行的输出会清掉；${LOST[asking.reason]}选「取消」一切照旧。`;
      if (!ask.open) {
        // Where the question came from: 开始练习, or 示例 (whose menu is closed by then).
        this.askedFrom = document.activeElement;
        ask.showModal();
      }
      byId('example-cancel').focus();
    } else if (ask.open) {
      ask.close();
      // Back where the question came from; a fresh run then gives the console the focus.
      const from = this.askedFrom;
      this.askedFrom = null;
      const shown = from?.isConnected && from.getClientRects().length > 0 && from !== document.body;
      (shown ? from : byId('examples-open')).focus();
    }
  }

  menu(examples, choose) {
    const button = byId('examples-open');
    const menu = byId('examples');
    const items = examples.map((example) => {
      const item = document.createElement('button');
      item.type = 'button';
      item.tabIndex = -1;
      item.setAttribute('role', 'menuitem');
      item.textContent = example.title;
      item.title = `examples/${example.name}`;
      item.addEventListener('click', () => {
        close(false);
        choose(example);
      });
      return item;
    });
    menu.append(...items);

    const isOpen = () => !menu.hidden;
    const place = () => {
      const bar = button.getBoundingClientRect();
      const width = menu.offsetWidth;
      const left = Math.min(bar.right - width, window.innerWidth - width - MARGIN);
      menu.style.left = `${Math.max(MARGIN, left)}px`;
      menu.style.top = `${bar.bottom + 4}px`;
    };
    const open = (index) => {
      menu.hidden = false;
      button.setAttribute('aria-expanded', 'true');
      place();
      items.at(index)?.focus();
    };
    const close = (refocus) => {
      if (!isOpen()) {
        return;
      }
      menu.hidden = true;
      button.setAttribute('aria-expanded', 'false');
      if (refocus) {
        button.focus();
      }
    };

    button.addEventListener('click', () => (isOpen() ? close(true) : open(0)));
    button.addEventListener('keydown', (event) => {
      const index = { ArrowDown: 0, ArrowUp: -1 }[event.key];
      if (index !== undefined) {
        event.preventDefault();
        open(index);
      }
    });
    menu.addEventListener('keydown', (event) => {
      const at = items.indexOf(document.activeElement);
      const moves = {
        ArrowDown: (at + 1) % items.length,
        ArrowUp: (at - 1 + items.length) % items.length,
        Home: 0,
        End: items.length - 1,
      };
      if (event.key in moves) {
        event.preventDefault();
        items[moves[event.key]].focus();
      } else if (event.key === 'Escape') {
        event.preventDefault();
        close(true);
      } else if (event.key === 'Tab') {
        // Tab goes on from the menu's button, as if the menu had not been opened.
        close(true);
      }
    });
    // A click anywhere else, or the window changing, closes it.
    document.addEventListener('pointerdown', (event) => {
      if (isOpen() && !menu.contains(event.target) && !button.contains(event.target)) {
        close(false);
      }
    });
    window.addEventListener('resize', () => close(false));
  }
}
