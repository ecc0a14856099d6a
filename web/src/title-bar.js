// The title bar and the 关于 dialog: the version, the examples menu (示例), 重新开始, and the
// licenses of the page and of what it bundles. It owns those elements and nothing else; the
// user's choices go out through bind().

export class TitleBar {
  // `build` is what the build knows: { version, examples: [{ name, title, text }], licenses:
  // [{ name, text }] }.
  constructor({ version, examples, licenses }) {
    this.handlers = {};
    document.getElementById('version').textContent = version;
    document.getElementById('about-version').textContent = version;
    document.getElementById('restart').addEventListener('click', () => this.handlers.restart?.());

    const menu = document.getElementById('examples');
    for (const example of examples) {
      const item = document.createElement('button');
      item.type = 'button';
      item.setAttribute('role', 'menuitem');
      item.textContent = example.title;
      item.title = example.name;
      item.addEventListener('click', () => {
        menu.closest('details').open = false;
        this.handlers.example?.(example.text);
      });
      menu.append(item);
    }

    const list = document.getElementById('about-licenses');
    for (const { name, text } of licenses) {
      const details = document.createElement('details');
      const summary = document.createElement('summary');
      summary.textContent = name;
      const pre = document.createElement('pre');
      pre.textContent = text;
      details.append(summary, pre);
      list.append(details);
    }
    const dialog = document.getElementById('about');
    document.getElementById('about-open').addEventListener('click', () => dialog.showModal());
    document.getElementById('about-close').addEventListener('click', () => dialog.close());
  }

  // `handler` is called for `event`: 'restart', or 'example' with the example's text.
  bind(event, handler) {
    this.handlers[event] = handler;
  }
}
