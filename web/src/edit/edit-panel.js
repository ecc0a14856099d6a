// The 改图 panel (#edit): the latest key-2 digraph's arcs in the order typed, each with its place
// in its tail's list, to move (buttons, drag, Alt+↑/↓ on the arc focused), delete and add; the
// vertex count; undo and redo; copying the input as text or as a step link; and what the latest
// change did: the lists that changed and both orders before and after, their first difference
// marked. It owns the panel's elements and nothing else; what to show comes from render(), and
// what the student asks for goes out through bind().
import { listPlaces } from './digraph-edit.js';
import { copyOrSelect } from '../shared/copy.js';
import { Events } from '../shared/events.js';

const WALKS = { depthFirst: '深度优先', breadthFirst: '广度优先' };

function element(tag, className, text) {
  const made = document.createElement(tag);
  if (className) made.className = className;
  if (text !== undefined) made.textContent = text;
  return made;
}

// A list as key 2 prints it in a sentence: "1→3 1→2", or "(空)".
const listText = (vertex, heads) =>
  heads.length === 0 ? '(空)' : heads.map((head) => `${vertex}→${head}`).join(' ');

export class EditPanel extends Events {
  // `root` holds the panel (see index.html); `toggle` is the button that shows and hides it.
  // Its events (bind, events.js): 'open' (shown or not), 'move' (index, to), 'remove' (index),
  // 'add' (tail, head), 'vertices' (count), 'undo', 'redo', 'select' (index), 'on-picture'
  // (whether clicks on the picture change it), 'copy-text', 'copy-link'.
  constructor(root, toggle) {
    super();
    this.root = root;
    this.toggle = toggle;
    this.shown = null; // the record drawn last
    this.find = (selector) => root.querySelector(selector);
    this.list = this.find('#edit-arcs');
    this.dragged = null;

    toggle.addEventListener('click', () =>
      this.emit('open', toggle.getAttribute('aria-pressed') !== 'true'),
    );
    this.find('#edit-add').addEventListener('submit', (event) => {
      event.preventDefault();
      this.addAsked();
    });
    this.find('#edit-vertices').addEventListener('submit', (event) => {
      event.preventDefault();
      const count = Number(this.find('#edit-vertex-count').value);
      if (!Number.isInteger(count) || this.find('#edit-vertex-count').value.trim() === '') {
        this.message('顶点数应为整数。');
        return;
      }
      this.emit('vertices', count);
    });
    this.find('#edit-undo').addEventListener('click', () => this.emit('undo'));
    this.find('#edit-redo').addEventListener('click', () => this.emit('redo'));
    this.find('#edit-picture').addEventListener('click', () =>
      this.emit('on-picture', this.find('#edit-picture').getAttribute('aria-pressed') !== 'true'),
    );
    this.find('#edit-copy-text').addEventListener('click', () => this.emit('copy-text'));
    this.find('#edit-copy-link').addEventListener('click', () => this.emit('copy-link'));

    // The arcs: a button on a row does what it says; a row focused takes the keys.
    this.list.addEventListener('click', (event) => {
      const row = event.target.closest('li[data-index]');
      if (!row) return;
      const index = Number(row.dataset.index);
      const button = event.target.closest('button');
      if (button?.dataset.action === 'up') this.emit('move', index, index - 1);
      else if (button?.dataset.action === 'down') this.emit('move', index, index + 1);
      else if (button?.dataset.action === 'remove') this.emit('remove', index);
      else this.emit('select', index);
    });
    this.list.addEventListener('keydown', (event) => this.keyPressed(event));
    this.list.addEventListener('dragstart', (event) => {
      const row = event.target.closest('li[data-index]');
      this.dragged = row ? Number(row.dataset.index) : null;
      event.dataTransfer?.setData('text/plain', String(this.dragged));
    });
    this.list.addEventListener('dragover', (event) => event.preventDefault());
    this.list.addEventListener('drop', (event) => {
      event.preventDefault();
      const row = event.target.closest('li[data-index]');
      if (row && this.dragged !== null) {
        this.emit('move', this.dragged, Number(row.dataset.index));
      }
      this.dragged = null;
    });
  }

  keyPressed(event) {
    const row = event.target.closest('li[data-index]');
    if (!row || event.ctrlKey || event.metaKey) return;
    const index = Number(row.dataset.index);
    const last = this.list.children.length - 1;
    const to = {
      ArrowUp: index - 1,
      ArrowDown: index + 1,
      Home: 0,
      End: last,
    }[event.key];
    if (to !== undefined) {
      event.preventDefault();
      if (event.altKey && (event.key === 'ArrowUp' || event.key === 'ArrowDown')) {
        if (to >= 0 && to <= last) this.emit('move', index, to);
      } else if (!event.altKey) {
        this.emit('select', Math.max(0, Math.min(last, to)));
      }
    } else if (event.key === 'Delete' || event.key === 'Backspace') {
      event.preventDefault();
      this.emit('remove', index);
    }
  }

  addAsked() {
    const read = (selector) => {
      const text = this.find(selector).value.trim();
      return /^[+-]?\d+$/.test(text) ? Number(text) : null;
    };
    const tail = read('#edit-tail');
    const head = read('#edit-head');
    if (tail === null || head === null) {
      this.message('请填写弧尾和弧头：顶点的编号(整数)。');
      return;
    }
    this.find('#edit-tail').value = '';
    this.find('#edit-head').value = '';
    this.emit('add', tail, head);
  }

  // A line under the arcs: what is wrong in what was typed, or what the page did.
  message(text) {
    const line = this.find('#edit-message');
    line.textContent = text;
    line.hidden = text === '';
  }

  // A text copied (复制输入, 复制本步链接): to the clipboard if the browser lets the page, else
  // shown selected for Ctrl+C.
  async offer(text, what) {
    this.find('#edit-share').hidden = false;
    const copied = await copyOrSelect(text, this.find('#edit-share-text'));
    this.find('#edit-share-message').textContent = copied
      ? `${what}已复制。`
      : `请按 Ctrl+C 复制选中的${what}。`;
  }

  // Shows `edit` (edit-state.js's record); `offered` whether 改图 can be used now (not during an
  // exercise).
  render(edit, offered) {
    this.toggle.hidden = !offered;
    this.toggle.setAttribute('aria-pressed', String(edit.open));
    this.root.hidden = !offered || !edit.open;
    if (this.root.hidden || edit === this.shown) {
      return;
    }
    const before = this.shown;
    this.shown = edit;
    if (edit.notice !== before?.notice && edit.notice !== null) {
      this.message(edit.notice.text);
    }
    const busy = edit.pending !== null;
    this.find('#edit-status').textContent = busy ? '程序运行中…' : '';
    this.find('#edit-picture').setAttribute('aria-pressed', String(edit.onPicture));
    const { digraph } = edit;
    this.find('#edit-empty').hidden = digraph !== null;
    this.find('#edit-body').hidden = digraph === null;
    if (digraph === null) {
      return;
    }
    for (const control of this.root.querySelectorAll('#edit-body button, #edit-body input')) {
      control.disabled = busy && !control.closest('#edit-share');
    }
    this.find('#edit-undo').disabled = busy || edit.undo.length === 0;
    this.find('#edit-redo').disabled = busy || edit.redo.length === 0;
    const count = this.find('#edit-vertex-count');
    if (document.activeElement !== count) count.value = String(digraph.vertices);
    if (
      digraph !== before?.digraph ||
      edit.selected !== before?.selected ||
      busy !== (before?.pending !== null)
    ) {
      this.showArcs(edit);
    }
    if (edit.change !== before?.change) {
      this.showChange(edit.change);
    }
  }

  showArcs(edit) {
    const { digraph, selected } = edit;
    const hadFocus = this.list.contains(document.activeElement);
    const places = listPlaces(digraph);
    const button = (action, text, label) => {
      const made = element('button', `edit-${action}`, text);
      made.type = 'button';
      made.tabIndex = -1;
      made.dataset.action = action;
      made.setAttribute('aria-label', label);
      return made;
    };
    this.list.replaceChildren(
      ...digraph.arcs.map(([tail, head], i) => {
        const row = element('li', 'edit-arc');
        row.dataset.index = String(i);
        row.setAttribute('role', 'option');
        row.setAttribute('aria-selected', String(i === selected));
        row.tabIndex = i === (selected ?? 0) ? 0 : -1;
        row.draggable = true;
        row.append(
          element('span', 'edit-arc-number', `${i + 1}.`),
          element('span', 'edit-arc-text', `${tail} ${head}`),
          element('span', 'edit-place', `${tail} 的表中第 ${places[i]}`),
          button('up', '↑', `第 ${i + 1} 条弧上移`),
          button('down', '↓', `第 ${i + 1} 条弧下移`),
          button('remove', '删除', `删除第 ${i + 1} 条弧 ${tail} ${head}`),
        );
        row.setAttribute(
          'aria-label',
          `第 ${i + 1} 条弧 ${tail} ${head}，${tail} 的邻接表中第 ${places[i]}`,
        );
        return row;
      }),
    );
    this.list.setAttribute('aria-activedescendant', '');
    if (hadFocus || (selected !== null && this.root.contains(document.activeElement))) {
      this.list.querySelector('li[tabindex="0"]')?.focus();
    }
  }

  // What the latest change did: the lists that changed and both orders before and after, side by
  // side, the first difference marked.
  showChange(change) {
    const view = this.find('#edit-change');
    view.hidden = change === null;
    if (change === null) {
      return;
    }
    this.find('#edit-refused').hidden = change.refused === null;
    this.find('#edit-refused').textContent =
      change.refused === null ? '' : `程序说: ${change.refused}`;
    const lists = this.find('#edit-lists');
    lists.replaceChildren(
      element('span', 'edit-label', '改变的邻接表: '),
      ...(change.lists.length === 0
        ? [element('span', '', '没有(邻接表都没变)')]
        : change.lists.map(({ vertex, before, after }) =>
            element(
              'span',
              'edit-list',
              `${listText(vertex, before)} ⇒ ${listText(vertex, after)}`,
            ),
          )),
    );
    const order = (vertices, at) => {
      const cell = element('td', 'edit-order');
      vertices.forEach((vertex, i) => {
        cell.append(i === at ? element('mark', '', String(vertex)) : `${vertex}`, ' ');
      });
      if (at !== null && at >= vertices.length) cell.append(element('mark', '', '(完)'));
      return cell;
    };
    this.find('#edit-orders tbody').replaceChildren(
      ...change.orders.map(({ walk, before, after, at }) => {
        const row = element('tr');
        row.append(
          element('th', '', `${WALKS[walk]}${at === null ? '(不变)' : ''}`),
          order(before, at),
          order(after, at),
        );
        return row;
      }),
    );
  }
}
