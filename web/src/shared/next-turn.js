// Calls `callback` on the next turn of the event loop, without the clamping of nested timers
// (a message to itself, where setTimeout would wait at least 4 ms once nested).
export function nextTurn(callback) {
  const channel = new MessageChannel();
  channel.port1.onmessage = () => {
    channel.port1.close();
    callback();
  };
  channel.port2.postMessage(null);
}
