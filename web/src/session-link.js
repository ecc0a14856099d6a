// A link to one step of a session: everything typed since the program started, and the step
// shown, carried in the address's fragment, so that the page can type the same input into a
// fresh run and show the same step. Nothing leaves the page: the link holds the whole input.
//
//   const value = await encodeSession({ input: '2\n4 4\n1 2\n...', step: 7 });
//   // '1.7.M7BSUDI…' (goes after '#session=')
//   const { input, step } = await decodeSession(value);   // throws LinkError when it cannot
//
// The value is VERSION.STEP.BODY.CHECK:
//   VERSION  1, this form
//   STEP     the index of the step shown among the latest key-2 action's steps, or '-' for none
//   BODY     the input's UTF-8 bytes, compressed (deflate-raw), in base64url (A-Z a-z 0-9 - _)
//   CHECK    the CRC-32 of VERSION.STEP.BODY, 8 hexadecimal digits: a link cut short or with a
//            character changed is refused, never opened as another session
// Every character of it is one a URL carries as it is, so a link is never percent-encoded.
// A body inflates to at most MAX_INPUT_BYTES; one that would inflate to more is stopped while it
// inflates and refused, so that a link of a few KiB cannot make the page inflate gigabytes.

export const VERSION = '1';

// The most input a link may hold: the course's longest session is a few KiB.
export const MAX_INPUT_BYTES = 1 << 20;

// Why a link cannot be opened: reason 'damaged' (cut short, changed, or not this page's),
// 'version' (made by a later version of the page) or 'size' (it holds more than
// MAX_INPUT_BYTES of input).
export class LinkError extends Error {
  constructor(reason, message) {
    super(message);
    this.name = 'LinkError';
    this.reason = reason;
  }
}

const CRC_TABLE = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; n += 1) {
    let c = n;
    for (let k = 0; k < 8; k += 1) {
      c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    }
    table[n] = c >>> 0;
  }
  return table;
})();

// The CRC-32 (as zip and PNG have it) of `bytes`.
export function crc32(bytes) {
  let crc = 0xffffffff;
  for (let i = 0; i < bytes.length; i += 1) {
    crc = CRC_TABLE[(crc ^ bytes[i]) & 0xff] ^ (crc >>> 8);
  }
  return (crc ^ 0xffffffff) >>> 0;
}

const checkOf = (text) => crc32(new TextEncoder().encode(text)).toString(16).padStart(8, '0');

function toBase64Url(bytes) {
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000) {
    binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  }
  return btoa(binary).replaceAll('+', '-').replaceAll('/', '_').replace(/=+$/, '');
}

function fromBase64Url(text) {
  const binary = atob(text.replaceAll('-', '+').replaceAll('_', '/'));
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i += 1) {
    bytes[i] = binary.charCodeAt(i);
  }
  return bytes;
}

async function through(bytes, stream) {
  const piped = new Blob([bytes]).stream().pipeThrough(stream);
  return new Uint8Array(await new Response(piped).arrayBuffer());
}

// How much of a body goes into the inflater at a time: a KiB of deflate inflates to a MiB at
// most, so that no single step of it does much more than the limit allows.
const SLICE_BYTES = 1024;

// `bytes` inflated (deflate-raw), fed in slices and read as it comes, each slice only once the
// inflater wants more, the page answering between two pieces; null as soon as it passes
// `limit` bytes, the rest never inflated.
async function inflateAtMost(bytes, limit) {
  let at = 0;
  let ended = false;
  const slices = new ReadableStream(
    {
      pull(controller) {
        if (ended) {
          return;
        }
        if (at >= bytes.length) {
          ended = true;
          controller.close();
        } else {
          controller.enqueue(bytes.slice(at, at + SLICE_BYTES));
          at += SLICE_BYTES;
        }
      },
      cancel() {
        ended = true;
      },
    },
    { highWaterMark: 0 },
  );
  const reader = slices.pipeThrough(new DecompressionStream('deflate-raw')).getReader();
  const pieces = [];
  let total = 0;
  for (;;) {
    const { value, done } = await reader.read();
    if (done) {
      break;
    }
    total += value.length;
    if (total > limit) {
      // Nothing more is read, so nothing more is inflated: the inflater waits for a reader.
      reader.releaseLock();
      return null;
    }
    pieces.push(value);
    // The page's other work between two pieces (the stream's own promises would not let it).
    await new Promise((resolve) => {
      setTimeout(resolve, 0);
    });
  }
  const whole = new Uint8Array(total);
  let filled = 0;
  for (const piece of pieces) {
    whole.set(piece, filled);
    filled += piece.length;
  }
  return whole;
}

// The fragment's value for `input` (text) with step `step` (an index, or null).
export async function encodeSession({ input, step }) {
  const body = toBase64Url(
    await through(new TextEncoder().encode(input), new CompressionStream('deflate-raw')),
  );
  const head = `${VERSION}.${step === null ? '-' : step}.${body}`;
  return `${head}.${checkOf(head)}`;
}

// { input, step } from a fragment's value; throws LinkError when it is not one this page can
// open.
export async function decodeSession(value) {
  const parts = value.split('.');
  if (parts.length === 4 && /^\d+$/.test(parts[0]) && parts[0] !== VERSION) {
    throw new LinkError('version', `a link of version ${parts[0]}`);
  }
  const [version, step, body, check] = parts;
  const wellFormed =
    parts.length === 4 &&
    version === VERSION &&
    /^(-|0|[1-9]\d{0,8})$/.test(step) &&
    /^[A-Za-z0-9_-]*$/.test(body) &&
    body.length % 4 !== 1 &&
    /^[0-9a-f]{8}$/.test(check);
  if (!wellFormed || checkOf(`${version}.${step}.${body}`) !== check) {
    throw new LinkError('damaged', 'the link is cut short or changed');
  }
  let bytes;
  let input;
  try {
    bytes = await inflateAtMost(fromBase64Url(body), MAX_INPUT_BYTES);
    input = bytes === null ? null : new TextDecoder('utf-8', { fatal: true }).decode(bytes);
  } catch {
    throw new LinkError('damaged', 'the link holds no input this page can read');
  }
  if (input === null) {
    throw new LinkError('size', `the link holds more than ${MAX_INPUT_BYTES} bytes of input`);
  }
  return { input, step: step === '-' ? null : Number(step) };
}
