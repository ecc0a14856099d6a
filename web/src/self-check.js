// 自测: grades an output a student pasted for a session's input with the program's own
// comparator (the C++ of `graph-demo --grade --check`, compiled into the page), never a second
// one here. Runs the program once in an instance of its own; touches no DOM.
//
//   const result = await checkOutput('2\n4 4\n1 2\n...\n0\n', pastedText);
//   // { verdict: 'different', diagnosis: ['ascending'], first_difference: { line, expected, actual } }
import { runOnce } from './bridge.js';

const INPUT = '/self-check.in';
const OUTPUT = '/self-check.out';

// Resolves to the comparator's result for `output` (text) against the program's output for
// `input`; rejects with what the program complains of.
export async function checkOutput(input, output) {
  const printed = await runOnce(['--grade', '--check', INPUT, OUTPUT], {
    [INPUT]: input,
    [OUTPUT]: output,
  });
  return JSON.parse(printed);
}
