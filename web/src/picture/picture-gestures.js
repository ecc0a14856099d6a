// How the picture's frame is handled by hand: the wheel and two fingers zoom, a drag (mouse, pen
// or one finger) moves, the keys + - 0 and the arrows do both, a click on a vertex or an arc (not
// the end of a drag) names it, and Delete and Esc say so. It only listens on `frame` and tells
// `to`: { drawn() (whether there is a drawing to move), zoom(factor, x, y) about the frame's pixel
// (x, y), move(dx, dy) in pixels, fit(), vertex(number), arc(index: the drawing of the DOT's
// index-th arc, from 0), elsewhere() (a click on neither, or Esc), remove() (Delete) }.

export const ZOOM_STEP = 1.25;
const MOVE_STEP = 40; // pixels an arrow key moves the drawing
const DRAG_FROM = 4; // pixels a pointer goes before it moves the drawing

export function listenForGestures(frame, to) {
  const at = (event) => {
    const rect = frame.getBoundingClientRect();
    return { x: event.clientX - rect.left, y: event.clientY - rect.top };
  };
  frame.addEventListener(
    'wheel',
    (event) => {
      if (!to.drawn()) {
        return;
      }
      event.preventDefault();
      const lines = event.deltaMode === 1 ? 20 : 1;
      const { x, y } = at(event);
      to.zoom(Math.exp(-event.deltaY * lines * (event.ctrlKey ? 0.01 : 0.002)), x, y);
    },
    { passive: false },
  );

  // A pointer moves the drawing once it has gone a few pixels: a click, on a vertex say, stays a
  // click.
  const pointers = new Map(); // pointer id -> where it is, in the frame
  let start = null; // where the first pointer went down
  let dragged = false; // whether the pointer moved the drawing since it went down
  const pinch = () => {
    const [a, b] = [...pointers.values()];
    return { distance: Math.hypot(a.x - b.x, a.y - b.y), x: (a.x + b.x) / 2, y: (a.y + b.y) / 2 };
  };
  frame.addEventListener('pointerdown', (event) => {
    if (!to.drawn() || pointers.size >= 2) {
      return;
    }
    if (pointers.size === 0) {
      start = at(event);
      dragged = false;
    }
    pointers.set(event.pointerId, at(event));
  });
  frame.addEventListener('pointermove', (event) => {
    if (!pointers.has(event.pointerId)) {
      return;
    }
    const now = at(event);
    if (!dragged) {
      if (pointers.size < 2 && Math.hypot(now.x - start.x, now.y - start.y) < DRAG_FROM) {
        return;
      }
      dragged = true;
      for (const id of pointers.keys()) {
        frame.setPointerCapture(id);
      }
    }
    const before = pointers.size === 2 ? pinch() : pointers.get(event.pointerId);
    pointers.set(event.pointerId, now);
    if (pointers.size === 2) {
      const after = pinch();
      if (before.distance > 0) {
        to.zoom(after.distance / before.distance, after.x, after.y);
      }
      to.move(after.x - before.x, after.y - before.y);
    } else {
      to.move(now.x - before.x, now.y - before.y);
    }
  });
  const lift = (event) => pointers.delete(event.pointerId);
  frame.addEventListener('pointerup', lift);
  frame.addEventListener('pointercancel', lift);
  frame.addEventListener('click', (event) => {
    if (dragged || !to.drawn()) {
      return;
    }
    const name = event.target.closest('g.node')?.querySelector('title')?.textContent;
    const edge = event.target.closest('g.edge');
    if (name !== undefined) {
      to.vertex(Number(name));
    } else if (edge) {
      to.arc(Number(edge.id.replace(/^edge/, '')) - 1);
    } else {
      to.elsewhere();
    }
  });

  const keys = {
    '+': () => to.zoom(ZOOM_STEP),
    '=': () => to.zoom(ZOOM_STEP),
    '-': () => to.zoom(1 / ZOOM_STEP),
    0: () => to.fit(),
    ArrowLeft: () => to.move(MOVE_STEP, 0),
    ArrowRight: () => to.move(-MOVE_STEP, 0),
    ArrowUp: () => to.move(0, MOVE_STEP),
    ArrowDown: () => to.move(0, -MOVE_STEP),
    Delete: () => to.remove(),
    Backspace: () => to.remove(),
    Escape: () => to.elsewhere(),
  };
  frame.addEventListener('keydown', (event) => {
    const action = keys[event.key];
    if (action && to.drawn() && !event.ctrlKey && !event.metaKey && !event.altKey) {
      event.preventDefault();
      action();
    }
  });
}
