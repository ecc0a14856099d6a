// The console bridge: runs one instance of the program (WebAssembly) and connects its standard
// streams to the page. The program's side is src/console/platform_web.cpp.
//
//   const run = startRun({ onStdout, onStderr, onClear, onPicture, onExit, onWaiting });
//   run.send('2\n');   // bytes for standard input, as typed
//   run.end();         // end of input (Ctrl-D)
//   onWaiting()        // called when the program has read everything sent and waits for more
//
//   const text = await drawExercise('2-48213');   // what `graph-demo --exercise 2-48213` prints
//
// Every run is a fresh instance: a suspended one cannot be cancelled, so a restart drops the old
// run (`run.drop()`), whose later calls are then ignored.
import createGraphDemo from 'graph-demo-program';

// Where the program writes its pictures (--dot) and its walks' steps (--steps), in the
// instance's own memory file system.
const PICTURES = '/pictures';

const encoder = new TextEncoder();

export function startRun(handlers) {
  const pending = []; // Uint8Array chunks not yet read, oldest first
  let ended = false; // input ended (Ctrl-D)
  let wake = null; // resolves a read waiting for input
  let dropped = false;
  let module = null;
  let picturesSeen = 0;
  const decoders = { 1: new TextDecoder('utf-8'), 2: new TextDecoder('utf-8') };

  // A completed action leaves graph-N.dot behind; the program reads again right after it (the
  // menu's next key), so the pictures are looked for whenever it reads, and at its end.
  function lookForPictures() {
    for (;;) {
      const path = `${PICTURES}/graph-${picturesSeen + 1}.dot`;
      if (!module.FS.analyzePath(path).exists) {
        return;
      }
      picturesSeen += 1;
      const dot = module.FS.readFile(path, { encoding: 'utf8' });
      module.FS.unlink(path);
      // A digraph's walks, step by step, lie beside its picture.
      const stepsPath = path.replace(/\.dot$/, '.steps');
      let steps = null;
      if (module.FS.analyzePath(stepsPath).exists) {
        steps = module.FS.readFile(stepsPath, { encoding: 'utf8' });
        module.FS.unlink(stepsPath);
      }
      handlers.onPicture(picturesSeen, dot, steps);
    }
  }

  const programSide = {
    async read(buffer, size) {
      if (dropped) {
        return new Promise(() => {});
      }
      lookForPictures();
      if (pending.length === 0 && !ended) {
        handlers.onWaiting?.();
      }
      while (pending.length === 0 && !ended) {
        await new Promise((resolve) => {
          wake = resolve;
        });
        if (dropped) {
          return new Promise(() => {});
        }
      }
      if (pending.length === 0) {
        return 0;
      }
      const chunk = pending[0];
      const count = Math.min(size, chunk.length);
      module.HEAPU8.set(chunk.subarray(0, count), buffer);
      if (count === chunk.length) {
        pending.shift();
      } else {
        pending[0] = chunk.subarray(count);
      }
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
      lookForPictures();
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
        return;
      }
      pending.push(typeof text === 'string' ? encoder.encode(text) : text);
      wakeReader();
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

// The input of exercise `id` (LEVEL-SEED): the program run once with --exercise, in an instance
// of its own. Resolves to what it prints; rejects with what it complains of when it refuses the
// id.
export function drawExercise(id) {
  return new Promise((resolve, reject) => {
    const decoders = { 1: new TextDecoder('utf-8'), 2: new TextDecoder('utf-8') };
    let stdout = '';
    let stderr = '';
    const programSide = {
      read: async () => 0,
      write(stream, bytes) {
        const text = decoders[stream].decode(bytes, { stream: true });
        if (stream === 1) stdout += text;
        else stderr += text;
      },
      clear() {},
      exit(status) {
        if (status === 0) resolve(stdout);
        else reject(new Error(stderr.trim() || `status ${status}`));
      },
    };
    createGraphDemo({ graphDemo: programSide, print: () => {}, printErr: () => {} }).then(
      (instance) => {
        try {
          instance.callMain(['--exercise', id]);
        } catch (error) {
          reject(error);
        }
      },
      reject,
    );
  });
}
