// 自测: the sessions a student runs their own program on, and the grading of the output they
// paste, all by the program's own code compiled into the page (its exercise generator, its
// grading sessions, the comparator of `graph-demo --grade --check`), never a second one here.
// Each call runs the program once in an instance of its own; nothing here touches the DOM.
//
//   const input = await exerciseSession('2-48213');        // '2\n7 9\n...\n0\n'
//   const sessions = await gradingSessions(2024, 40);      // [{ number, name, input }, ...]
//   const result = await checkOutput(input, pastedText);
//   // { verdict: 'different', diagnosis: ['ascending'],
//   //   first_difference: { line, expected, actual, column, actual_ended, part },
//   //   identity: { class, author }, results: [{ part, action, found, same }, ...],
//   //   passed: false, words: { verdict, identity, where, legend, results, diagnosis } }
import { drawExercise, runOnce } from '../program/bridge.js';

const INPUT = '/self-check.in';
const OUTPUT = '/self-check.out';
const SESSIONS = '/sessions';

// `--grade --check` ends with 0 for a verdict that passes and 1 for one that does not; either
// way its answer is the JSON it prints.
const CHECK_ANSWERED = [0, 1];

// Resolves to the comparator's result for `output` (text) against the program's output for
// `input`, whatever the verdict; rejects with what the program complains of.
export async function checkOutput(input, output) {
  const printed = await runOnce(
    ['--grade', '--check', INPUT, OUTPUT],
    { [INPUT]: input, [OUTPUT]: output },
    { statuses: CHECK_ANSWERED },
  );
  return JSON.parse(printed);
}

// The whole session of exercise `id` (LEVEL-SEED): its digraph typed after key 2 (as 练习 types
// it), then key 0.
export async function exerciseSession(id) {
  return `2\n${await drawExercise(id)}0\n`;
}

// The grading sessions `graph-demo --grade --seed SEED --sessions COUNT` runs, in its order, as
// its --sessions-out writes them: { number (from 1), name, input }.
export async function gradingSessions(seed, count) {
  const { files } = await runOnce(
    ['--grade', '--seed', String(seed), '--sessions', String(count), '--sessions-out', SESSIONS],
    {},
    { collect: SESSIONS },
  );
  return files
    .filter(([name]) => name.endsWith('.in'))
    .map(([name, input], index) => ({ number: index + 1, name: name.slice(0, -3), input }));
}
