// What of the program's output the console may show while an exercise asks for the walks: all
// of it up to the depth-first order's heading (the first, or the one after the first `skip`),
// then nothing until the exercise ends. The held
// part (the two orders with their headings, and all that follows them, the menu included) is
// handed back whole and in order when the gate opens, so the console ends up showing the
// program's dialogue as it was written. Pure bookkeeping of text: each function gives a new gate
// and what to show now, as [[stream, text], ...]; it touches nothing.
//
//   let gate = closedAt(heading);                       // closes at `heading`
//   let gate = closedAt(heading, 1);                    // at its second time
//   ({ gate, shown } = passed(gate, 'stdout', text));    // what to show now
//   ({ gate, shown } = opened(gate));                    // everything held, in order; from now
//                                                        // on everything passes

export function closedAt(heading, skip = 0) {
  // `state`: 'watching', then 'holding', then 'open'; `pending`: output shown only once it is
  // known not to begin the heading; `skip`: how many times the heading still passes.
  return { heading, skip, state: 'watching', pending: '', held: [] };
}

export function passed(gate, stream, text) {
  if (gate.state === 'open') {
    return { gate, shown: text === '' ? [] : [[stream, text]] };
  }
  if (gate.state === 'holding') {
    return { gate: { ...gate, held: [...gate.held, [stream, text]] }, shown: [] };
  }
  if (stream !== 'stdout') {
    // Errors come between lines of output: what waited was not the heading.
    const shown = gate.pending === '' ? [] : [['stdout', gate.pending]];
    return { gate: { ...gate, pending: '' }, shown: [...shown, [stream, text]] };
  }
  const { heading } = gate;
  const output = gate.pending + text;
  const at = output.indexOf(heading);
  if (at >= 0 && gate.skip > 0) {
    const through = at + heading.length;
    const rest = passed(
      { ...gate, skip: gate.skip - 1, pending: '' },
      stream,
      output.slice(through),
    );
    return { gate: rest.gate, shown: [['stdout', output.slice(0, through)], ...rest.shown] };
  }
  if (at >= 0) {
    return {
      gate: { ...gate, state: 'holding', pending: '', held: [['stdout', output.slice(at)]] },
      shown: at > 0 ? [['stdout', output.slice(0, at)]] : [],
    };
  }
  // The end of the output may be the heading's beginning, cut by a flush.
  let keep = Math.min(heading.length - 1, output.length);
  while (keep > 0 && !heading.startsWith(output.slice(output.length - keep))) {
    keep -= 1;
  }
  const shown = output.slice(0, output.length - keep);
  return {
    gate: { ...gate, pending: output.slice(output.length - keep) },
    shown: shown === '' ? [] : [['stdout', shown]],
  };
}

export function opened(gate) {
  const released = gate.pending === '' ? gate.held : [['stdout', gate.pending], ...gate.held];
  return { gate: { ...gate, state: 'open', pending: '', held: [] }, shown: released };
}
