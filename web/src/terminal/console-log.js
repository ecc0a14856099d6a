// What the console is asked to do in one run of the program, in order: entries such as
// ['write', stream, text], ['type', text], ['clear'], ['end-input'], ['exited', status]. A list
// that only grows, kept so that adding to it copies nothing: the state adds, the console panel
// does what was added since it last looked. Pure: nothing here touches the page.

export function emptyLog(run) {
  return { run, count: 0, last: null };
}

// `log` with `entries` added at its end.
export function logged(log, ...entries) {
  let { count, last } = log;
  for (const entry of entries) {
    last = { entry, before: last };
    count += 1;
  }
  return entries.length === 0 ? log : { run: log.run, count, last };
}

// The entries of `log` after its first `count`, in order.
export function entriesSince(log, count) {
  const entries = [];
  let node = log.last;
  for (let n = log.count; n > count; n -= 1) {
    entries.push(node.entry);
    node = node.before;
  }
  return entries.reverse();
}
