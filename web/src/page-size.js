// The page's text size (A- / A+), as a factor of the usual: set as the page's root font size,
// which the panels' sizes follow, and kept for the browser tab's session.

const SIZE_KEY = 'graph-demo.size';

// The size chosen earlier in this tab, if any (storage may be refused: then the usual size).
export function storedSize() {
  try {
    return Number(sessionStorage.getItem(SIZE_KEY)) || 1;
  } catch {
    return 1;
  }
}

export class PageSize {
  constructor() {
    this.shown = null;
  }

  render(size) {
    if (size === this.shown) {
      return;
    }
    this.shown = size;
    document.documentElement.style.fontSize = `${size * 100}%`;
    try {
      sessionStorage.setItem(SIZE_KEY, String(size));
    } catch {
      // Not kept: the page works the same.
    }
  }
}
