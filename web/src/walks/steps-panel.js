// The step panel (#steps): after a key-2 action, one step of the walks at a time, as stepView
// gives it (walk-steps.js): its trace line and the rule that made it, the stack or the queue as boxes, the order so far,
// where it stands, and the statement of the code that made it, highlighted in the function's
// source. It owns the panel's elements and nothing else; what to show comes from render(), and
// what the user asks for goes out through bind().

import { copyOrSelect } from '../shared/copy.js';
import { Events } from '../shared/events.js';
import { CodeListing, WALK_NAMES, element, showContainer } from './walk-parts.js';

const SPEEDS = [
  ['0.5', 2000],
  ['1', 1000],
  ['2', 500],
  ['4', 250],
];

export class StepPanel extends Events {
  // `root` holds the panel (see index.html); `code` is the functions' sources and statement
  // lines from the build (code-map.mjs).
  // Its events (bind, events.js): 'first', 'previous', 'next', 'last', 'toggle' (play or pause),
  // 'speed' (with the milliseconds a step chosen), or 'link' (复制本步链接).
  constructor(root, code) {
    super();
    this.root = root;
    this.shown = {}; // what was drawn last, so that only what changed is drawn again
    this.focused = null; // the last request for the focus seen
    this.find = (selector) => root.querySelector(selector);
    this.listing = new CodeListing(this.find('#step-code-name'), this.find('#step-code'), code);
    const buttons = {
      '#step-first': 'first',
      '#step-prev': 'previous',
      '#step-next': 'next',
      '#step-last': 'last',
      '#step-play': 'toggle',
      '#step-link': 'link',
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
    // The keys step wherever the focus is in the panel, except that a focused button does what
    // it says on Space (and Enter), and the speed's list keeps its own keys.
    root.addEventListener('keydown', (event) => {
      const asked = keys[event.key];
      const target = event.target.tagName;
      if (
        !asked ||
        target === 'SELECT' ||
        target === 'INPUT' ||
        (target === 'BUTTON' && event.key === ' ') ||
        event.ctrlKey ||
        event.metaKey ||
        event.altKey
      ) {
        return;
      }
      event.preventDefault();
      this.emit(asked);
    });
  }

  // Shows `view` (stepView's, or null when there are no steps), playing or not, at `speed`, and
  // takes the keyboard's focus when `focus` newly asks for the steps.
  render(view, playing, speed, focus = null) {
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
    if (focus !== this.focused) {
      this.focused = focus;
      if (focus?.where === 'steps') {
        this.root.focus();
      }
    }
  }

  // The link to this step (复制本步链接), copied if the browser lets the page, else shown selected
  // for Ctrl+C; `length` says how long it is.
  async offerLink(link) {
    this.find('#step-link-share').hidden = false;
    const copied = await copyOrSelect(link, this.find('#step-link-url'));
    this.find('#step-link-message').textContent = copied
      ? `本步链接已复制 (${link.length} 个字符)。`
      : '请按 Ctrl+C 复制选中的链接。';
  }

  renderStep(view) {
    // A link copied for another step no longer stands.
    this.find('#step-link-share').hidden = true;
    this.find('#step-position').textContent =
      `${WALK_NAMES[view.walk]} ${view.number}/${view.count}`;
    this.find('#step-line').textContent = view.line;
    this.find('#step-reason').textContent = view.reason;
    // Said by a screen reader as it changes: where the step stands and its line.
    this.find('#step-announce').textContent =
      `${WALK_NAMES[view.walk]} 第 ${view.number} 步，共 ${view.count} 步：${view.line}。${view.reason}`;
    // A button the keyboard is on that is disabled now (End on 下一步, say) leaves the focus
    // with the panel, whose keys go on working.
    const focused = document.activeElement;
    this.find('#step-first').disabled = view.first;
    this.find('#step-prev').disabled = view.first;
    this.find('#step-next').disabled = view.last;
    this.find('#step-last').disabled = view.last;
    if (focused?.disabled && this.root.contains(focused)) {
      this.root.focus();
    }
    showContainer(this.find('#step-container'), view);
    this.find('#step-order').textContent =
      `${WALK_NAMES[view.walk]}序列: ${view.order.join(' ') || '(尚无)'}`;
    // The course's heading for the breadth-first walk says 递归; one line says what it is.
    this.find('#step-heading-note').hidden = view.walk !== 'breadth';

    this.listing.show(view);
  }
}
