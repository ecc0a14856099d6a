// 自测: grades an output a student pasted for a session's input with the program's own
// comparator (the C++ of `graph-demo --grade --check`, compiled into the page), never a second
// one here. Runs the program once in an instance of its own; touches no DOM.
//
//   const result = await checkOutput('2\n4 4\n1 2\n...\n0\n', pastedText);
//   // { verdict: 'different', diagnosis: ['ascending'], first_difference: { line, expected, actual } }
import createGraphDemo from 'graph-demo-program';

const INPUT = '/self-check.in';
const OUTPUT = '/self-check.out';

// Resolves to the comparator's result for `output` (text) against the program's output for
// `input`; rejects with what the program complains of.
export function checkOutput(input, output) {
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
        if (status === 0) resolve(JSON.parse(stdout));
        else reject(new Error(stderr.trim() || `status ${status}`));
      },
    };
    createGraphDemo({ graphDemo: programSide, print: () => {}, printErr: () => {} }).then(
      (instance) => {
        try {
          instance.FS.writeFile(INPUT, input);
          instance.FS.writeFile(OUTPUT, output);
          instance.callMain(['--grade', '--check', INPUT, OUTPUT]);
        } catch (error) {
          reject(error);
        }
      },
      reject,
    );
  });
}
