// What the step panel and the 练习 panel both show of one step of the walks, as stepView gives
// it (walk-steps.js): the stack or the queue as boxes, and the walk's function with the
// statement that made the step highlighted. Each part draws into the elements it is handed and
// touches nothing else.

export const WALK_NAMES = { depth: '深度优先', breadth: '广度优先' };

export function element(tag, className, text) {
  const made = document.createElement(tag);
  if (className) made.className = className;
  if (text !== undefined) made.textContent = text;
  return made;
}

// The stack, bottom to top, or the queue, front to back, into `container`.
export function showContainer(container, view) {
  const depth = view.walk === 'depth';
  container.replaceChildren(element('span', 'container-name', depth ? '栈(底→顶)' : '队列(头→尾)'));
  if (view.container.length === 0) {
    container.append(element('span', 'container-empty', '空'));
  }
  for (const item of view.container) {
    container.append(element('span', 'container-box', depth ? `(${item})` : item));
  }
  container.lastElementChild.classList.add('container-top');
}

// The walk's function in `listing` (its file and name in `caption`), listed again only when the
// walk changes; `code` is the functions' sources and statement lines from the build
// (code-map.mjs).
export class CodeListing {
  constructor(caption, listing, code) {
    this.caption = caption;
    this.listing = listing;
    this.code = code;
    this.walk = null;
    // A listing that changes size (the window, full screen, a panel shown) keeps its line in view.
    new ResizeObserver(() => this.reveal()).observe(listing);
  }

  // The statement that made the step `view` highlighted and, when it is not wholly in view,
  // scrolled into the middle.
  show(view) {
    const source = this.code[view.walk];
    const listing = this.listing;
    if (this.walk !== view.walk) {
      this.walk = view.walk;
      this.caption.textContent = `${source.file}: ${source.name}`;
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
    listing.children[source.events[`${view.kind} ${view.site}`]]?.classList.add('current');
    this.reveal();
  }

  // The highlighted line, scrolled into the middle of the listing when it is not wholly in view
  // (measured as both stand on the screen, whatever box the line's own offsets count from).
  reveal() {
    const line = this.listing.querySelector('.code-line.current');
    const box = this.listing.getBoundingClientRect();
    if (!line || box.height === 0) {
      return;
    }
    const at = line.getBoundingClientRect();
    if (at.top < box.top || at.bottom > box.bottom) {
      const top = this.listing.scrollTop + (at.top - box.top) - (box.height - at.height) / 2;
      this.listing.scrollTop = Math.max(0, top);
    }
  }
}
