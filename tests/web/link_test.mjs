// SPDX-License-Identifier: GPL-2.0-or-later
// The page's decoder of a recording's link (replay-link.js, under node) against the native one
// (link_reader) on the same links: whole ones that the page's encoder made of stored recordings,
// and the same cut, damaged and oversized. Both must give the same answer for each.
//
// node link_test.mjs REPLAY_LINK_JS LINK_READER RECORDINGS_DIR
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const [module, reader, recordings] = process.argv.slice(2).map((arg) => path.resolve(arg));
const { linkFragment, readRecordingLink, LINK_TEXT_MAX_BYTES } =
  await import(pathToFileURL(module).href);

const stored = (extension) => fs.readdirSync(recordings).filter((name) => name.endsWith(extension))
  .sort().map((name) => fs.readFileSync(path.join(recordings, name), 'latin1'));
const texts = stored('.vorka');
texts.push('');
texts.push(Array.from({ length: 3000 }, (_, i) => `wait 0.${String(i % 997).padStart(6, '0')}\n` +
  `key ${'abcdefgh'[i % 8]} Left\n`).join(''));

// A fixed sequence of places, the same on every run.
let seed = 12345;
const next = (limit) => {
  seed = (seed * 1103515245 + 12345) % 2147483648;
  return seed % limit;
};

const links = [];
for (const text of texts) {
  const fragment = await linkFragment(text);
  const dataAt = fragment.lastIndexOf('.') + 1;
  links.push(fragment, `#${fragment}`, `http://127.0.0.1:8000/?clock=2026-03-05T10:00:00#${fragment}`);
  for (const end of [fragment.length - 1, dataAt + 3, dataAt, dataAt - 4, 8, 1]) {
    links.push(fragment.slice(0, end));
  }
  for (let i = 0; i < 12; ++i) {
    const at = next(fragment.length);
    const swapped = fragment[at] === 'A' ? 'B' : fragment[at] === '1' ? '2' : 'A';
    links.push(fragment.slice(0, at) + swapped + fragment.slice(at + 1));
  }
  links.push(`${fragment}A`, `${fragment.slice(0, dataAt)}+${fragment.slice(dataAt + 1)}`);
  links.push(fragment.replace(/^replay=1\./, 'replay=2.'));
}
links.push(await linkFragment('\n'.repeat(LINK_TEXT_MAX_BYTES + 1)));
// The links stored beside the recordings, as the page made them once.
const storedLinks = stored('.link').map((link) => link.trimEnd());
links.push(...storedLinks);

const crc32 = (bytes) => {
  let crc = 0xffffffff;
  for (const byte of bytes) {
    crc ^= byte;
    for (let k = 0; k < 8; ++k) {
      crc = crc & 1 ? 0xedb88320 ^ (crc >>> 1) : crc >>> 1;
    }
  }
  return ((crc ^ 0xffffffff) >>> 0).toString(16).padStart(8, '0');
};
const page = [];
for (const link of links) {
  const read = await readRecordingLink(link);
  const bytes = read.text === undefined ? null : Buffer.from(read.text, 'latin1');
  page.push(bytes ? `ok ${bytes.length} ${crc32(bytes)}` : `error ${read.error}`);
}
const run = spawnSync(reader, { input: `${links.join('\n')}\n`, maxBuffer: 1 << 26 });
const native = run.stdout.toString().split('\n').slice(0, -1);

let status = run.status === 0 && native.length === links.length ? 0 : 1;
if (status !== 0) {
  console.error(`FAIL: the native reader answered ${native.length} of ${links.length} links`);
}
const wholeOnes = new Set(texts.map((text) => `ok ${text.length} ${crc32(Buffer.from(text, 'latin1'))}`));
let whole = 0;
for (let i = 0; i < links.length && status === 0; ++i) {
  if (page[i] !== native[i]) {
    console.error(`FAIL: the page reads ${page[i]}, the native decoder ${native[i]}: ${links[i].slice(0, 200)}`);
    status = 1;
  }
  if (page[i].startsWith('ok ')) {
    if (!wholeOnes.has(page[i])) {
      console.error(`FAIL: a link read as a text it was not made of: ${links[i].slice(0, 200)}`);
      status = 1;
    }
    ++whole;
  }
}
const answers = new Map();
for (const answer of page) {
  answers.set(answer.startsWith('ok ') ? 'ok' : answer, (answers.get(answer.startsWith('ok ') ? 'ok' : answer) ?? 0) + 1);
}
console.log(`${links.length} links, ${whole} read whole; ${[...answers].map(([a, n]) => `${n} ${a}`).join(', ')}`);
if (whole < texts.length * 3 + storedLinks.length) {
  console.error('FAIL: not every whole link was read');
  status = 1;
}
process.exit(status);
