// The stage (#stage): the picture panel and the step panel together, shown over the whole screen
// on request (全屏), as a projector wants them, and back (the same button, or Esc). It owns the
// stage's full-screen state and its button, nothing inside; whether it is full goes out through
// bind().
import { Events } from './shared/events.js';

export class Stage extends Events {
  // `sizes` are its own A- and A+ ({ smaller, larger }), shown while it fills the screen and
  // the title bar's are covered.
  // Its events (bind, events.js): 'change' with whether the stage now fills the screen, 'size'
  // with -1 (A-) or 1 (A+).
  constructor(stage, button, sizes) {
    super();
    this.stage = stage;
    this.button = button;
    this.sizes = sizes;
    sizes.smaller.addEventListener('click', () => this.emit('size', -1));
    sizes.larger.addEventListener('click', () => this.emit('size', 1));
    this.full = false;
    button.addEventListener('click', () => this.show(!this.full));
    // The browser leaves full screen by itself on Esc.
    document.addEventListener('fullscreenchange', () => {
      if (document.fullscreenElement !== stage && this.full) {
        this.show(false);
      }
    });
    document.addEventListener('keydown', (event) => {
      if (event.key === 'Escape' && this.full && !event.defaultPrevented) {
        this.show(false);
      }
    });
  }

  // Shows the text size `size` (a factor of the usual), `smallest` and `largest` the ends.
  render(size, smallest, largest) {
    this.sizes.smaller.disabled = size <= smallest;
    this.sizes.larger.disabled = size >= largest;
  }

  // Fills the screen (`full`) or goes back into the page. Where the browser allows it, the stage
  // also takes the screen itself; either way it covers the whole window.
  show(full) {
    if (full === this.full) {
      return;
    }
    this.full = full;
    this.stage.classList.toggle('full', full);
    this.button.textContent = full ? '退出全屏' : '全屏';
    this.button.setAttribute('aria-pressed', String(full));
    if (full && document.fullscreenEnabled && !document.fullscreenElement) {
      this.stage.requestFullscreen().catch(() => {});
    } else if (!full && document.fullscreenElement === this.stage) {
      document.exitFullscreen().catch(() => {});
    }
    this.emit('change', full);
  }
}
