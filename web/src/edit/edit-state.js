// 改图's part of the page's state (state.js keeps it as `edit`), and the only functions that change
// it, each a pure function from one record to the next:
//
//   digraph     the latest key-2 digraph ({ vertices, arcs }, digraph-edit.js), its arcs in the
//               order typed, or null before any: what the panel lists and changes
//   picture     the program's picture and steps of it, { dot, steps }, or null
//   undo, redo  the digraphs before it and after it (undo's latest last)
//   pending     a change typed into the program and not yet pictured: { id, digraph, before
//               (the picture before it), stderr (how much the program had written on standard
//               error when it was typed) }, or null
//   change      what the latest change did, as the program's pictures before and after it say:
//               { id, lists, orders } (digraph-edit.js's changeOf), with `refused` the program's
//               complaint when it dropped something (else null); or null
//   notice      a line for the panel ({ text, count }): arcs a smaller vertex count dropped, a
//               fresh run started for a change; or null
//   selected    the arc chosen (its index in `digraph`), or null; tail: the vertex clicked first
//               on the picture, to add an arc from, or null
//   open        whether the panel is shown; onPicture: whether clicks on the picture change it
//   count       how many changes were typed (each one's id)
import { arcsKept, changeOf, digraphOf, listsBuilt, listsOf } from './digraph-edit.js';

export function editStart() {
  return {
    digraph: null,
    picture: null,
    undo: [],
    redo: [],
    pending: null,
    change: null,
    notice: null,
    selected: null,
    tail: null,
    open: false,
    onPicture: false,
    count: 0,
  };
}

// Before any digraph: a picture of none.
const NOTHING = { dot: 'digraph {\n}\n', steps: [] };

// Whether typing `digraph` builds the lists drawn in `dot`.
function builds(digraph, dot) {
  const drawn = listsOf(dot);
  const built = listsBuilt(digraph);
  return drawn.length === built.length && drawn.every((list, i) => list.join() === built[i].join());
}

// The program's picture of a key-2 action ({ dot, steps }) has come, with `stderr` all it has
// written on standard error: the result of the change pending (the digraph as typed, without the
// arcs the program dropped, when that builds what it drew, else as it drew it; what the program
// complained of while building it, its refusal), or a digraph typed otherwise, which starts the
// history afresh.
export function digraphPictured(edit, picture, stderr) {
  const { pending } = edit;
  if (pending === null) {
    return {
      ...edit,
      digraph: digraphOf(picture.dot),
      picture,
      undo: [],
      redo: [],
      change: null,
      selected: null,
      tail: null,
    };
  }
  const complaint = stderr.slice(pending.stderr).trim();
  return {
    ...edit,
    digraph: builds(pending.digraph, picture.dot)
      ? arcsKept(pending.digraph)
      : digraphOf(picture.dot),
    picture,
    pending: null,
    change: {
      id: pending.id,
      ...changeOf(pending.before ?? NOTHING, picture),
      refused: complaint === '' ? null : complaint,
    },
    selected: null,
    tail: null,
  };
}

// `digraph` typed into the program as a change (`how`: 'change' a new one, 'undo' or 'redo' a
// step through the history), the program's standard error then `stderr` long; with `notice` for
// the panel, or null.
export function digraphSent(edit, digraph, how, stderr, notice = null) {
  const count = edit.count + 1;
  let { undo, redo } = edit;
  if (how === 'change') {
    undo = [...undo, edit.digraph];
    redo = [];
  } else if (how === 'undo') {
    undo = undo.slice(0, -1);
    redo = [...redo, edit.digraph];
  } else {
    redo = redo.slice(0, -1);
    undo = [...undo, edit.digraph];
  }
  return {
    ...noticeOf(edit, notice),
    digraph,
    undo,
    redo,
    count,
    pending: { id: count, digraph, before: edit.picture, stderr },
    selected: null,
    tail: null,
  };
}

// A line for the panel; none (null) leaves the last one.
export function noticeOf(edit, text) {
  return text === null ? edit : { ...edit, notice: { text, count: (edit.notice?.count ?? 0) + 1 } };
}

// The change pending will never be pictured (a fresh run started under it).
export function pendingDropped(edit) {
  return edit.pending === null ? edit : { ...edit, pending: null };
}

export function arcSelected(edit, index) {
  return index === edit.selected ? edit : { ...edit, selected: index };
}

export function tailChosen(edit, vertex) {
  return vertex === edit.tail ? edit : { ...edit, tail: vertex };
}

export function editShown(edit, open) {
  return open === edit.open ? edit : { ...edit, open, onPicture: open && edit.onPicture };
}

export function pictureEditing(edit, onPicture) {
  return onPicture === edit.onPicture ? edit : { ...edit, onPicture, tail: null };
}
