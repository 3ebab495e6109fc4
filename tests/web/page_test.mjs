// The web page end to end: Debian's chromium, headless, driven by puppeteer-core, against the page
// served on 127.0.0.1. The canvas's picture must equal the native vorka-script's snapshot of the
// same moment, pixel for pixel.
//
// node page_test.mjs PAGE_DIR VORKA_SCRIPT VORKA_IMG NPM_DIR
import { spawn, spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';

const [pageDir, vorkaScript, library, npmDir] = process.argv.slice(2).map((arg) => path.resolve(arg));
const puppeteer = createRequire(path.join(path.resolve(npmDir), 'package.json'))('puppeteer-core');

const CLOCK = '2026-03-05T10:00:00';
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'vorka-page-'));
const cleanups = [() => fs.rmSync(work, { recursive: true, force: true })];
const problems = [];

function fail(message) {
  throw new Error(message);
}

// The native tool's snapshot for a script, as RGBA bytes, run in a fresh folder that holds the
// image library and the given files (a name mapped to its bytes, or to a symbolic link's target).
function nativeSnapshot(name, script, files = {}) {
  const folder = path.join(work, name);
  fs.mkdirSync(folder);
  fs.copyFileSync(library, path.join(folder, 'vorka.img'));
  for (const [file, content] of Object.entries(files)) {
    if (typeof content === 'string') {
      fs.symlinkSync(content, path.join(folder, file));
    } else {
      fs.writeFileSync(path.join(folder, file), content);
    }
  }
  const clock = /^clock /m.test(script) ? '' : `clock ${CLOCK}\n`;
  fs.writeFileSync(path.join(folder, 'test.script'), `${clock}${script}snap out.png\n`);
  const run = spawnSync(vorkaScript, ['test.script'], { cwd: folder, encoding: 'utf8' });
  if (run.status !== 0) {
    fail(`vorka-script ${name}: exit ${run.status}: ${run.stderr}`);
  }
  const rgba = spawnSync('convert', [path.join(folder, 'out.png'), '-depth', '8', 'rgba:-']);
  if (rgba.status !== 0 || rgba.stdout.length !== 640 * 350 * 4) {
    fail(`cannot read the snapshot of ${name}: ${rgba.stderr}`);
  }
  return rgba.stdout;
}

function freePort() {
  return new Promise((resolve) => {
    const server = net.createServer();
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

async function serve() {
  const port = await freePort();
  const server = spawn('python3', ['-m', 'http.server', '--bind', '127.0.0.1', '--directory',
    pageDir, String(port)], { stdio: 'ignore' });
  cleanups.push(() => server.kill());
  const base = `http://127.0.0.1:${port}/`;
  for (let i = 0; i < 100; ++i) {
    try {
      if ((await fetch(base)).ok) {
        return base;
      }
    } catch (error) {
      // not listening yet
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  fail('the page server did not start');
}

async function launch() {
  const profile = fs.mkdtempSync(path.join(work, 'profile-'));
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`];
  if (process.getuid?.() === 0) {
    args.push('--no-sandbox');
  }
  const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true,
    args, ignoreDefaultArgs: ['--user-data-dir'] });
  cleanups.push(() => browser.close());
  return browser;
}

async function openPage(browser, url, { blockStorage = false } = {}) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1000, height: 800 });
  page.on('console', (message) => {
    if (message.type() === 'error' || message.type() === 'warn') {
      problems.push(`console ${message.type()}: ${message.text()}`);
    }
  });
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  if (blockStorage) {
    // As a private window whose storage is blocked: opening the database is refused.
    await page.evaluateOnNewDocument(() => {
      IDBFactory.prototype.open = () => {
        throw new DOMException('storage is blocked', 'SecurityError');
      };
    });
  }
  await page.goto(url);
  return page;
}

function pictureBytes(page) {
  return page.evaluate(() => {
    const picture = window.vorkaPage.picture;
    return Array.from(picture.getContext('2d').getImageData(0, 0, 640, 350).data);
  });
}

// Waits until the canvas shows exactly the expected picture.
async function expectPicture(page, expected, what, seconds = 20) {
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

async function press(page, ...keys) {
  for (const key of keys) {
    await page.keyboard.press(key);
    await new Promise((resolve) => setTimeout(resolve, 150));
  }
}

// Holds a key down for ms with the browser's own repeat every 33 ms (the page loses the keyboard
// after blurMs, if given); answers how many times the session's recording says it was typed.
async function typedWhileHeld(page, code, ms, blurMs = null) {
  const keysOf = (text) => [...text.matchAll(/^key (.*)$/mg)]
    .flatMap((line) => line[1].split(' ')).filter((key) => key === code.slice(3).toLowerCase());
  const recorded = () => page.evaluate(() => window.vorkaPage.recordingText());
  const before = keysOf(await recorded()).length;
  const start = Date.now();
  await page.keyboard.down(code);
  let blurred = false;
  while (Date.now() - start < ms) {
    await new Promise((resolve) => setTimeout(resolve, 33));
    if (blurMs !== null && !blurred && Date.now() - start >= blurMs) {
      await page.evaluate(() => window.dispatchEvent(new Event('blur')));
      blurred = true;
    }
    await page.keyboard.down(code); // the browser's repeat: a key down marked as a repeat
  }
  await page.keyboard.up(code);
  await new Promise((resolve) => setTimeout(resolve, 300));
  return keysOf(await recorded()).length - before;
}

async function storedScoreFile(page) {
  return page.evaluate(() => new Promise((resolve) => {
    const request = indexedDB.open('vorka', 1);
    request.onsuccess = () => {
      const get = request.result.transaction('files').objectStore('files').get('vorka.dat');
      get.onsuccess = () => resolve(get.result ? Array.from(new Uint8Array(get.result)) : null);
    };
    request.onerror = () => resolve(null);
  }));
}

// Puts a score file into the browser's storage, as the page keeps it.
async function storeScoreFile(page, bytes) {
  await page.evaluate((kept) => new Promise((resolve, reject) => {
    const request = indexedDB.open('vorka', 1);
    request.onsuccess = () => {
      const put = request.result.transaction('files', 'readwrite').objectStore('files')
        .put(new Uint8Array(kept).buffer, 'vorka.dat');
      put.onsuccess = resolve;
      put.onerror = reject;
    };
    request.onerror = reject;
  }), Array.from(bytes));
}

// Ten scores better than any of a short game: its name keys would go to "Exit Vorka?".
function betterScoreFile() {
  const table = Buffer.alloc(260);
  for (let place = 0; place < 10; ++place) {
    table.write('..........', place * 26, 'latin1');
    table.writeInt32LE(2000000000 - place, place * 26 + 11);
    table.write('  -  -    ', place * 26 + 15, 'latin1');
  }
  return table;
}

async function main() {
  const title = nativeSnapshot('title', 'wait 3\n');
  const menu = nativeSnapshot('menu', 'wait 7\n');
  const base = await serve();
  const browser = await launch();
  const url = `${base}?clock=${CLOCK}`;

  const page = await openPage(browser, url);
  const firstPicture = await page.waitForFunction(() => window.vorkaPage.firstPictureMs,
    { timeout: 5000 });
  console.log(`first picture ${Math.round(await firstPicture.jsonValue())} ms after loading`);
  await expectPicture(page, title, 'the title');
  await expectPicture(page, menu, 'the main menu');

  // A game of one dropped block, ended with Esc; the score goes into the table under a name.
  await press(page, 'Enter');
  await new Promise((resolve) => setTimeout(resolve, 2500));
  await press(page, 'ArrowRight', 'KeyQ');
  // In a background tab the game waits, and the time it was hidden is forgiven as a stall.
  await page.evaluate(() => {
    const showing = (hide) => {
      Object.defineProperty(document, 'hidden', { value: hide, configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    };
    showing(true);
    return new Promise((resolve) => setTimeout(() => resolve(showing(false)), 3000));
  });
  await press(page, 'ArrowDown', 'Space');
  await new Promise((resolve) => setTimeout(resolve, 2000));
  await press(page, 'Escape');
  await new Promise((resolve) => setTimeout(resolve, 4000));
  await page.keyboard.type('Web');
  await press(page, 'Enter');
  // The table is written when the entry begins and again with the name.
  const name = Buffer.from('Web       \0');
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

  // The session's recording, replayed by the native tool, ends on the picture the page shows:
  // the whole session went exactly as it would headless.
  const recording = await page.evaluate(async () => {
    const link = document.getElementById('save-replay');
    link.click();
    return (await fetch(link.href)).text();
  });
  if (!/^clock 2026-03-05T10:00:00$/m.test(recording) || !/^key Enter$/m.test(recording)) {
    fail(`the saved replay is not a recording of the session:\n${recording}`);
  }
  const stalls = [...recording.matchAll(/^# a stall of ([0-9.]+) s of real time forgiven/mg)];
  const longest = Math.max(0, ...stalls.map((stall) => Number(stall[1])));
  if (longest < 2) {
    fail(`the recording holds no stall forgiven for the hidden page:\n${recording}`);
  }
  console.log(`ok: the hidden page's ${longest} s were forgiven`);
  await expectPicture(page, nativeSnapshot('session', `${recording}wait 3\n`),
    'the session replayed by the native tool');

  // After a reload the table is the one kept: the scores screen equals the native one read from
  // the same file.
  await page.reload();
  await expectPicture(page, menu, 'the main menu after a reload');
  await press(page, 'KeyR');
  await expectPicture(page, nativeSnapshot('scores', 'wait 7\nkey r\nwait 3\n',
    { 'vorka.dat': scoreFile }), 'the kept table after a reload');

  // A key held down repeats as the PC's keyboard does (after half a second, then about eleven
  // times a second), whatever the browser's own repeat; a page that loses the keyboard lets go.
  const held = await typedWhileHeld(page, 'KeyP', 2000);
  if (held < 16 || held > 19) {
    fail(`p held for 2 s typed ${held} keys, not the PC's 17 or 18`);
  }
  const blurred = await typedWhileHeld(page, 'KeyP', 1500, 200);
  if (blurred !== 1) {
    fail(`p held for 1.5 s while the page lost the keyboard typed ${blurred} keys, not 1`);
  }
  console.log(`ok: a held key typed ${held} keys, and 1 when the page lost the keyboard`);

  // The saved replay, chosen on the page whose storage holds ten better scores, plays back from
  // the table it carries (none) to the same picture as the native tool replaying it in a folder
  // of other scores, and leaves the player's scores untouched.
  if (!/^scores none$/m.test(recording)) {
    fail(`the recording does not say it began without a score file:\n${recording}`);
  }
  const better = betterScoreFile();
  await storeScoreFile(page, better);
  const replayFile = path.join(work, 'session.vorka');
  fs.writeFileSync(replayFile, recording);
  await Promise.all([page.waitForNavigation(),
    page.$('#replay-file').then((input) => input.uploadFile(replayFile))]);
  await page.keyboard.down('Tab'); // hurries the replay eight times
  await expectPicture(page, nativeSnapshot('replay', `${recording}wait 3\n`,
    { 'vorka.dat': scoreFile }), 'the replay in the page, hurried with Tab', 10);
  await page.keyboard.up('Tab');
  const afterReplay = Buffer.from(await storedScoreFile(page));
  if (!afterReplay.equals(better)) {
    fail('the replay changed the player\'s score file');
  }
  console.log('ok: the replay left the player\'s score file as it was');
  await page.close();

  // With the storage refused the game says, as it does, that the score file cannot be written.
  const refused = await openPage(browser, url, { blockStorage: true });
  await expectPicture(refused, menu, 'the main menu without storage');
  await press(refused, 'KeyR');
  await expectPicture(refused, nativeSnapshot('refused', 'wait 7\nkey r\nwait 3\n',
    { 'vorka.dat': '/nonexistent-folder/vorka.dat' }), 'the score file error without storage');
  await refused.close();

  if (problems.length > 0) {
    fail(`the page's console reported:\n  ${problems.join('\n  ')}`);
  }
  console.log('ok: nothing in the console');
}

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
