// SPDX-License-Identifier: GPL-2.0-or-later
// What the page's browser tests share: the page served on 127.0.0.1, the native vorka-script's
// snapshots to compare the canvas with, pixel for pixel, keys, the score file in the browser's
// storage, and a run that cleans up after itself.
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';

export const CLOCK = '2026-03-05T10:00:00';
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'vorka-page-'));
export const cleanups = [() => fs.rmSync(work, { recursive: true, force: true })];
const tools = { vorkaScript: null, library: null };

export function fail(message) {
  throw new Error(message);
}

// A folder of the run's own for files the test writes.
export function scratch(name) {
  return path.join(work, name);
}

// The native tool's snapshot for a script, as RGBA bytes, run in a fresh folder that holds the
// image library and the given files (a name mapped to its bytes, or to a symbolic link's target).
export function nativeSnapshot(name, script, files = {}) {
  const folder = path.join(work, name);
  fs.mkdirSync(folder);
  fs.copyFileSync(tools.library, path.join(folder, 'vorka.img'));
  for (const [file, content] of Object.entries(files)) {
    if (typeof content === 'string') {
      fs.symlinkSync(content, path.join(folder, file));
    } else {
      fs.writeFileSync(path.join(folder, file), content);
    }
  }
  const clock = /^clock /m.test(script) ? '' : `clock ${CLOCK}\n`;
  fs.writeFileSync(path.join(folder, 'test.script'), `${clock}${script}snap out.png\n`);
  const run = spawnSync(tools.vorkaScript, ['test.script'], { cwd: folder, encoding: 'utf8' });
  if (run.status !== 0) {
    fail(`vorka-script ${name}: exit ${run.status}: ${run.stderr}`);
  }
  const rgba = spawnSync('convert', [path.join(folder, 'out.png'), '-depth', '8', 'rgba:-']);
  if (rgba.status !== 0 || rgba.stdout.length !== 640 * 350 * 4) {
    fail(`cannot read the snapshot of ${name}: ${rgba.stderr}`);
  }
  return rgba.stdout;
}

export function freePort() {
  return new Promise((resolve) => {
    const server = net.createServer();
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// Serves the page on a port of its own; stop() ends the server.
export async function serve(pageDir) {
  const port = await freePort();
  const server = spawn('python3', ['-m', 'http.server', '--bind', '127.0.0.1', '--directory',
    pageDir, String(port)], { stdio: 'ignore' });
  const stop = () => server.kill();
  cleanups.push(stop);
  const base = `http://127.0.0.1:${port}/`;
  for (let i = 0; i < 100; ++i) {
    try {
      if ((await fetch(base)).ok) {
        return { base, stop };
      }
    } catch (error) {
      // not listening yet
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  fail('the page server did not start');
}

// The canvas's picture as RGBA bytes. They come over as one base64 string: as an array, WebDriver
// BiDi sends each of its 896,000 numbers as an object of its own, which kept Firefox's page busy
// for seconds a read, so long that the game forgave the time as a stall and stood still.
export async function pictureBytes(page) {
  const base64 = await page.evaluate(() => {
    const picture = window.vorkaPage.picture;
    const bytes = picture.getContext('2d').getImageData(0, 0, 640, 350).data;
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(text);
  });
  return Buffer.from(base64, 'base64');
}

// Waits until the canvas shows exactly the expected picture.
export async function expectPicture(page, expected, what, seconds = 20) {
  let differing = -1;
  for (const end = Date.now() + seconds * 1000; Date.now() < end;) {
    const shown = await pictureBytes(page);
    differing = 0;
    for (let i = 0; i < shown.length; i += 4) {
      if (shown[i] !== expected[i] || shown[i + 1] !== expected[i + 1] ||
        shown[i + 2] !== expected[i + 2] || shown[i + 3] !== expected[i + 3]) {
        ++differing;
      }
    }
    if (differing === 0) {
      console.log(`ok: ${what}`);
      return;
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  fail(`${what}: ${differing} pixels differ from the native snapshot`);
}

export async function press(page, ...keys) {
  for (const key of keys) {
    await page.keyboard.press(key);
    await new Promise((resolve) => setTimeout(resolve, 150));
  }
}

export async function storedScoreFile(page) {
  return page.evaluate(() => new Promise((resolve) => {
    const request = indexedDB.open('vorka', 1);
    request.onsuccess = () => {
      const get = request.result.transaction('files').objectStore('files').get('vorka.dat');
      get.onsuccess = () => resolve(get.result ? Array.from(new Uint8Array(get.result)) : null);
    };
    request.onerror = () => resolve(null);
  }));
}


// Waits until the browser's storage holds a score file with the name in its table.
export async function scoreFileWithName(page, text) {
  const name = Buffer.from(text.padEnd(10, ' ') + '\0');
  let scoreFile = null;
  for (let i = 0; i < 100 && !(scoreFile && scoreFile.includes(name)); ++i) {
    const stored = await storedScoreFile(page);
    scoreFile = stored && Buffer.from(stored);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  if (!scoreFile || scoreFile.length !== 260 || !scoreFile.includes(name)) {
    fail(`the browser's storage holds no score file with the name typed: ${
      scoreFile && JSON.stringify(scoreFile.toString('latin1'))}`);
  }
  console.log('ok: the score file is kept in the browser\'s storage');
  return scoreFile;
}

// Runs the test with the native tool and image library given, then cleans up; exits 0 when it
// passed.
export async function runTest(vorkaScript, library, main) {
  tools.vorkaScript = vorkaScript;
  tools.library = library;
  let status = 0;
  try {
    await main();
  } catch (error) {
    console.error(`FAIL: ${error.message}`);
    status = 1;
  }
  for (const cleanup of cleanups.reverse()) {
    try {
      await cleanup();
    } catch (error) {
      // already gone
    }
  }
  process.exit(status);
}
