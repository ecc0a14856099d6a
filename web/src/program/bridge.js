// The console bridge: runs one instance of the program (WebAssembly) and connects its standard
// streams to the page. The program's side is src/console/platform_web.cpp.
//
//   const run = startRun({ onStdout, onStderr, onClear, onPicture, onExit, onWaiting });
//   run.send('2\n');   // bytes for standard input, as typed (false once the run takes no more)
//   run.end();         // end of input (Ctrl-D)
//   onWaiting()        // called when the program has read everything sent and waits for more
//
//   const text = await drawExercise('2-48213');   // what `graph-demo --exercise 2-48213` prints
//   const said = await changeDialogue({ id: '2-48213' });   // --practise=change, to its question
//   const out = await runOnce(['--grade', '--check', '/in', '/out'], { '/in': a, '/out': b });
//
// Every run is a fresh instance: a suspended one cannot be cancelled, so a restart drops the old
// run (`run.drop()`), whose later calls are then ignored.
//
// A read takes what waits, and the program gets it only on the next turn of the event loop: a
// long input is read in slices with the page's own work between them. A slice is as much as the
// program handles in about SLICE_MS, learnt from the slices before (the program's work per byte
// varies by far: a number, or a whole action with its picture written). Only the latest picture matters, so the pictures are handed over when the program
// has read all that waits (or has ended), not after every action.
import createGraphDemo from 'graph-demo-program';
import { nextTurn } from '../shared/next-turn.js';

// Where the program writes its pictures (--dot) and its walks' steps (--steps), in the
// instance's own memory file system.
const PICTURES = '/pictures';

const encoder = new TextEncoder();

const SLICE_MS = 12;
const SMALLEST_SLICE = 256;
const ENCODED = 65536; // characters of input made into bytes at once, as the program reads them

export function startRun(handlers) {
  const pending = []; // chunks not yet read, oldest first: bytes, or text still to encode
  let ended = false; // input ended (Ctrl-D)
  let wake = null; // resolves a read waiting for input
  let dropped = false;
  let module = null;
  let latest = null; // the latest picture not yet handed over: { number, dot, steps }
  let slice = 1024; // bytes for the next read of a long input
  let handed = null; // when the last read handed its bytes over
  const decoders = { 1: new TextDecoder('utf-8'), 2: new TextDecoder('utf-8') };

  // A completed action leaves graph-N.dot behind (a digraph's also graph-N.steps); the program
  // reads again right after it (the menu's next key), so the folder is looked at whenever it
  // reads, and at its end. Earlier pictures are removed unread.
  function collectPictures() {
    if (!module.FS.analyzePath(PICTURES).exists) {
      return;
    }
    const names = module.FS.readdir(PICTURES);
    let newest = 0;
    for (const name of names) {
      const match = /^graph-(\d+)\.dot$/.exec(name);
      if (match) newest = Math.max(newest, Number(match[1]));
    }
    if (newest > 0) {
      const read = (name) =>
        names.includes(name)
          ? module.FS.readFile(`${PICTURES}/${name}`, { encoding: 'utf8' })
          : null;
      latest = {
        number: newest,
        dot: read(`graph-${newest}.dot`),
        steps: read(`graph-${newest}.steps`),
      };
    }
    for (const name of names) {
      if (/^graph-\d+\.(dot|steps)$/.test(name)) module.FS.unlink(`${PICTURES}/${name}`);
    }
  }

  function handOverPicture() {
    if (latest !== null) {
      const { number, dot, steps } = latest;
      latest = null;
      handlers.onPicture(number, dot, steps);
    }
  }

  const programSide = {
    async read(buffer, size) {
      if (dropped) {
        return new Promise(() => {});
      }
      if (handed !== null) {
        // The program worked from the last read until now: the next slice follows suit.
        const took = performance.now() - handed;
        if (took > SLICE_MS) {
          slice = Math.max(SMALLEST_SLICE, Math.floor(slice / 2));
        } else if (took < SLICE_MS / 2) {
          slice = Math.min(size, slice * 2);
        }
      }
      collectPictures();
      if (pending.length === 0 && !ended) {
        handOverPicture();
        handlers.onWaiting?.();
        while (pending.length === 0 && !ended) {
          await new Promise((resolve) => {
            wake = resolve;
          });
          if (dropped) {
            return new Promise(() => {});
          }
        }
      } else {
        await new Promise(nextTurn);
        if (dropped) {
          return new Promise(() => {});
        }
      }
      // What waits, as far as it fits in the slice.
      const most = Math.min(size, slice);
      let count = 0;
      while (pending.length > 0 && count < most) {
        if (typeof pending[0] === 'string') {
          pending[0] = encoder.encode(pending[0]);
        }
        const chunk = pending[0];
        const part = Math.min(most - count, chunk.length);
        module.HEAPU8.set(chunk.subarray(0, part), buffer + count);
        count += part;
        if (part === chunk.length) {
          pending.shift();
        } else {
          pending[0] = chunk.subarray(part);
        }
      }
      handed = pending.length > 0 ? performance.now() : null;
      return count;
    },
    write(stream, bytes) {
      if (dropped) {
        return;
      }
      // A flush may end inside a character: each stream is decoded as a stream.
      const text = decoders[stream].decode(bytes, { stream: true });
      if (stream === 1) {
        handlers.onStdout(text);
      } else {
        handlers.onStderr(text);
      }
    },
    clear() {
      if (!dropped) {
        handlers.onClear();
      }
    },
    exit(status) {
      if (dropped) {
        return;
      }
      collectPictures();
      handOverPicture();
      dropped = true;
      handlers.onExit(status);
    },
  };

  function wakeReader() {
    if (wake !== null) {
      const resolve = wake;
      wake = null;
      resolve();
    }
  }

  createGraphDemo({
    graphDemo: programSide,
    print: () => {},
    printErr: () => {},
  }).then((instance) => {
    module = instance;
    if (dropped) {
      return;
    }
    // main returns (or suspends in its first read) without throwing; the status comes through
    // programSide.exit.
    try {
      module.callMain(['--dot', PICTURES, '--steps']);
    } catch (error) {
      handlers.onStderr(`${error}\n`);
    }
  });

  return {
    send(text) {
      if (dropped || ended) {
        return false;
      }
      // A long text (a line of megabytes) is encoded a piece at a time as it is read, so that no
      // single step's work grows with it; a piece never ends between the halves of a character.
      let at = 0;
      do {
        let end = Math.min(text.length, at + ENCODED);
        const code = text.charCodeAt(end - 1);
        if (code >= 0xd800 && code < 0xdc00 && end < text.length) {
          end += 1;
        }
        pending.push(text.slice(at, end));
        at = end;
      } while (at < text.length);
      wakeReader();
      return true;
    },
    end() {
      ended = true;
      wakeReader();
    },
    drop() {
      dropped = true;
      wakeReader();
    },
  };
}

// The program run once with `args`, in an instance of its own, with `files` (path: text) written
// into its file system first and `input` on its standard input. Resolves to what it prints when
// it ends with status 0 (with `anyStatus`, whatever its status); rejects with what it complains
// of otherwise. With `collect` (a folder), resolves to { stdout, files } instead: the files the
// program left in that folder, [name, text] in the order it made them.
export function runOnce(args, files = {}, { collect = null, input = '', anyStatus = false } = {}) {
  return new Promise((resolve, reject) => {
    const decoders = { 1: new TextDecoder('utf-8'), 2: new TextDecoder('utf-8') };
    let stdout = '';
    let stderr = '';
    let instance = null;
    const collected = () =>
      instance.FS.readdir(collect)
        .filter((name) => name !== '.' && name !== '..')
        .map((name) => [name, instance.FS.readFile(`${collect}/${name}`, { encoding: 'utf8' })]);
    const typed = encoder.encode(input);
    let read = 0;
    const programSide = {
      async read(buffer, size) {
        const part = Math.min(size, typed.length - read);
        instance.HEAPU8.set(typed.subarray(read, read + part), buffer);
        read += part;
        return part;
      },
      write(stream, bytes) {
        const text = decoders[stream].decode(bytes, { stream: true });
        if (stream === 1) stdout += text;
        else stderr += text;
      },
      clear() {},
      exit(status) {
        if (status !== 0 && !anyStatus) reject(new Error(stderr.trim() || `status ${status}`));
        else if (collect === null) resolve(stdout);
        else resolve({ stdout, files: collected() });
      },
    };
    createGraphDemo({ graphDemo: programSide, print: () => {}, printErr: () => {} }).then(
      (made) => {
        instance = made;
        try {
          for (const [path, text] of Object.entries(files)) {
            instance.FS.writeFile(path, text);
          }
          instance.callMain(args);
        } catch (error) {
          reject(error);
        }
      },
      reject,
    );
  });
}

// The input of exercise `id` (LEVEL-SEED): what `graph-demo --exercise ID` prints; rejects with
// what the program complains of when it refuses the id.
export function drawExercise(id) {
  return runOnce(['--exercise', id]);
}

// What `graph-demo --practise=change` prints on exercise `id` (LEVEL-SEED), or on the digraph
// `input` (what is typed after key 2) when `id` is null, up to its question: the change it makes
// is said there. Run with nothing to answer, it ends at the question (as input that ends inside
// an action does).
export function changeDialogue({ id = null, input = '' }) {
  return id === null
    ? runOnce(['--practise=change'], {}, { input: `2\n${input}`, anyStatus: true })
    : runOnce(['--practise=change', '--exercise', id], {}, { anyStatus: true });
}
