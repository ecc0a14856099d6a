// What the page's address asks for, after its '#', and the links the page hands out. Pure
// functions of text: nothing here touches the page.
//
//   #practise=LEVEL-SEED               an exercise, step by step (#practice= reads the same)
//   #practise=LEVEL-SEED&mode=whole    the same exercise, both orders at once (mode=step: step by
//                                      step; mode=change: changed a little, its new depth-first
//                                      order)
//   #session=...                       a step of a session (session-link.js)
import { MODES, readExerciseId } from './walks/practise.js';

const SHOWN_LENGTH = 40;
// What may follow a link in a sentence or in brackets, none of which ends a step link.
const TRAILING_MARKS = /[\s.,;:!?'")\]}>。，；：！？、）」』》]+$/u;

// `text` with its percent-escapes decoded where they make characters, the rest as it is: what
// the student typed or pasted, as they would read it (a full-width digit as itself).
export function decoded(text) {
  return text.replace(/(?:%[0-9A-Fa-f]{2})+/g, (run) => {
    try {
      return decodeURIComponent(run);
    } catch {
      return run;
    }
  });
}

// A fragment as a message shows it: decoded, cut after SHOWN_LENGTH characters.
function shownFragment(fragment) {
  const characters = [...decoded(fragment)];
  return characters.length > SHOWN_LENGTH
    ? `${characters.slice(0, SHOWN_LENGTH).join('')}…`
    : characters.join('');
}

// What `hash` (location.hash, with or without its '#') asks for:
//   { kind: 'none' }                             nothing
//   { kind: 'practise', level, seed, mode }      an exercise
//   { kind: 'session', value }                   a step of a session (value for decodeSession)
//   { kind: 'bad', asked, shown }                nothing the page can use; `asked` is 'practise'
//                                                or 'session' for a broken link of that kind,
//                                                else null; `shown` the fragment as typed,
//                                                decoded, cut short
export function readFragment(hash) {
  const fragment = hash.replace(/^#/, '');
  if (fragment === '') {
    return { kind: 'none' };
  }
  const bad = (asked) => ({ kind: 'bad', asked, shown: shownFragment(fragment) });
  const [first, ...rest] = fragment.split('&');
  const name = first.split('=', 1)[0].toLowerCase();
  const value = first.slice(name.length + 1);
  if (name === 'practise' || name === 'practice') {
    const id = first.includes('=') ? readExerciseId(decoded(value)) : null;
    const mode = rest.length === 0 ? 'step' : /^mode=/.test(rest[0]) && decoded(rest[0].slice(5));
    if (id === null || rest.length > 1 || !MODES.includes(mode)) {
      return bad('practise');
    }
    return { kind: 'practise', ...id, mode };
  }
  if (name === 'session' && rest.length === 0 && first.includes('=')) {
    // A link pasted at the end of a sentence may bring the sentence's last mark along.
    return { kind: 'session', value: decoded(value).replace(TRAILING_MARKS, '') };
  }
  return bad(name === 'session' ? 'session' : null);
}

// The fragment (without '#') that hands out exercise LEVEL-SEED in `mode`.
export function practiseFragment(level, seed, mode = 'step') {
  return `practise=${level}-${seed}${mode === 'step' ? '' : `&mode=${mode}`}`;
}

// The page's address `href` with `fragment` in place of its own.
export function addressWith(href, fragment) {
  return `${href.replace(/#.*$/, '')}#${fragment}`;
}

// What a link to `fragment` is handed out as: the whole address, or, for a page opened from a
// file (file://), the fragment alone (#...), which works after the address of any copy of the
// page, where a path on one computer's disk would not.
export function sharedLink(href, fragment) {
  return href.startsWith('file:') ? `#${fragment}` : addressWith(href, fragment);
}
