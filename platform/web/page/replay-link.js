// SPDX-License-Identifier: GPL-2.0-or-later
// A recording as a link to the page: the fragment "#replay=1.LENGTH.CRC.DATA" holds the text
// compressed with raw deflate in DATA (base64url, no padding), LENGTH the number of characters of
// DATA and CRC the CRC-32 of the text (8 hex digits). vorka-script and vorka --replay read the same
// links (recording/recording_link.cpp); tests/web/link_test.mjs holds the two to each other.

export const LINK_TEXT_MAX_BYTES = 64 * 1024 * 1024;
export const CUT_OFF = 'the link is cut off: copy it whole';
export const DAMAGED = 'the link is damaged';

const FORMAT = '1';
const BASE64URL = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_';

const CRC_TABLE = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; ++n) {
    let c = n;
    for (let k = 0; k < 8; ++k) {
      c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    }
    table[n] = c >>> 0;
  }
  return table;
})();

function crc32(bytes) {
  let crc = 0xffffffff;
  for (const byte of bytes) {
    crc = CRC_TABLE[(crc ^ byte) & 0xff] ^ (crc >>> 8);
  }
  return (crc ^ 0xffffffff) >>> 0;
}

function base64url(bytes) {
  let text = '';
  let bits = 0;
  let held = 0;
  for (const byte of bytes) {
    bits = ((bits << 8) | byte) & 0xffff;
    for (held += 8; held >= 6; held -= 6) {
      text += BASE64URL[(bits >> (held - 6)) & 63];
    }
  }
  if (held > 0) {
    text += BASE64URL[(bits << (6 - held)) & 63];
  }
  return text;
}

// Null when a character is not of the alphabet, the length cannot be one of it, or the padding
// bits of the last character are not zero.
function bytesOfBase64url(text) {
  if (text.length % 4 === 1) {
    return null;
  }
  const bytes = new Uint8Array(Math.floor((text.length * 6) / 8));
  let bits = 0;
  let held = 0;
  let at = 0;
  for (const c of text) {
    const value = BASE64URL.indexOf(c);
    if (value < 0) {
      return null;
    }
    bits = ((bits << 6) | value) & 0xffff;
    held += 6;
    if (held >= 8) {
      held -= 8;
      bytes[at++] = (bits >> held) & 0xff;
    }
  }
  return (bits & ((1 << held) - 1)) === 0 ? bytes : null;
}

async function streamed(bytes, transform) {
  const stream = new Blob([bytes]).stream().pipeThrough(transform);
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

// The inflated bytes, or null when the data is not one whole stream; throws TooLong past the bound.
async function inflated(bytes) {
  const reader = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw'))
    .getReader();
  const chunks = [];
  let size = 0;
  try {
    for (;;) {
      const { done, value } = await reader.read();
      if (done) {
        break;
      }
      size += value.length;
      if (size > LINK_TEXT_MAX_BYTES) {
        reader.cancel().catch(() => {});
        return { tooLong: true };
      }
      chunks.push(value);
    }
  } catch (error) {
    return null;
  }
  const whole = new Uint8Array(size);
  let at = 0;
  for (const chunk of chunks) {
    whole.set(chunk, at);
    at += chunk.length;
  }
  return { bytes: whole };
}

// Whether the text is a link or its fragment rather than a file's contents.
export function isRecordingLink(text) {
  return text.includes('#replay=') || text.startsWith('replay=');
}

// The fragment of a link for the recording's text, without its '#'.
export async function linkFragment(text) {
  const bytes = new TextEncoder().encode(text);
  const data = base64url(await streamed(bytes, new CompressionStream('deflate-raw')));
  const crc = crc32(bytes).toString(16).padStart(8, '0');
  return `replay=${FORMAT}.${data.length}.${crc}.${data}`;
}

// The recording a link or its fragment holds, as { text } or { error }.
export async function readRecordingLink(link) {
  const hash = link.indexOf('#replay=');
  let rest = link.slice(hash < 0 ? 0 : hash + 1);
  rest = rest.slice(Math.min(rest.length, 'replay='.length));
  const fields = [];
  for (let i = 0; i < 3; ++i) {
    const dot = rest.indexOf('.');
    if (dot < 0) {
      return { error: CUT_OFF };
    }
    fields.push(rest.slice(0, dot));
    rest = rest.slice(dot + 1);
  }
  const [format, length, crc] = fields;
  if (format !== FORMAT) {
    return { error: `the link is of another format (${format}) than this program's` };
  }
  if (!/^[0-9]{1,12}$/.test(length) || !/^[0-9a-f]{8}$/.test(crc)) {
    return { error: DAMAGED };
  }
  if (rest.length < Number(length)) {
    return { error: CUT_OFF };
  }
  const data = rest.length === Number(length) ? bytesOfBase64url(rest) : null;
  const text = data && await inflated(data);
  if (text?.tooLong) {
    return { error: `the link holds more than ${LINK_TEXT_MAX_BYTES} bytes` };
  }
  if (!text || crc32(text.bytes) !== parseInt(crc, 16)) {
    return { error: DAMAGED };
  }
  return { text: new TextDecoder().decode(text.bytes) };
}
