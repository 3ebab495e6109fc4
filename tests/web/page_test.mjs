// SPDX-License-Identifier: GPL-2.0-or-later
// The web page end to end: Debian's chromium, headless, driven by puppeteer-core, against the page
// served on 127.0.0.1. The canvas's picture must equal the native vorka-script's snapshot of the
// same moment, pixel for pixel; the sound that reaches the page's audio output must be the
// game's sweep.
//
// node page_test.mjs PAGE_DIR VORKA_SCRIPT VORKA_IMG NPM_DIR TWO_LAYERS_REPLAY [VORKA_BOARD]
import { spawn, spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import path from 'node:path';
import { expectSharpLook, expectWholeInSmallerBuffer } from './picture_look.mjs';
import {
  CLOCK, cleanups, expectPicture, fail, freePort, nativeSnapshot, pictureBytes, press, runTest,
  scoreFileWithName, scratch, serve, storedScoreFile,
} from './page_harness.mjs';

const [pageDir, vorkaScript, library, npmDir, twoLayers, vorkaBoard] =
  process.argv.slice(2).map((arg) => path.resolve(arg));
const puppeteer = createRequire(path.join(path.resolve(npmDir), 'package.json'))('puppeteer-core');

const problems = [];
// Warnings of the program that a step provokes on purpose.
const expectedWarnings = [];

async function launch() {
  const profile = fs.mkdtempSync(scratch('profile-'));
  // Without a GPU, WebGL is Chromium's software one, which it warns of in the console unless
  // allowed (the page leaves it for its 2D view).
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--enable-unsafe-swiftshader', `--user-data-dir=${profile}`];
  if (process.getuid?.() === 0) {
    args.push('--no-sandbox');
  }
  const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true,
    args, ignoreDefaultArgs: ['--user-data-dir'] });
  cleanups.push(() => browser.close());
  return browser;
}

// Puts a tap between the page's sound and the audio output, before the page's scripts run: an
// audio worklet that hands every block of samples that is not silent to window.vorkaTap, with
// its frame on the audio clock.
function tapSound() {
  const source = `registerProcessor('vorka-test-tap', class extends AudioWorkletProcessor {
    process(inputs, outputs) {
      const input = inputs[0][0];
      if (input) {
        outputs[0][0].set(input);
        if (input.some((sample) => sample !== 0)) {
          this.port.postMessage({ frame: currentFrame, samples: Array.from(input) });
        }
      }
      return true;
    }
  });`;
  const tapUrl = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
  window.vorkaTap = [];
  const addModule = AudioWorklet.prototype.addModule;
  AudioWorklet.prototype.addModule = function (...args) {
    return Promise.all([addModule.apply(this, args), addModule.call(this, tapUrl)]).then(() => {});
  };
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (target, ...rest) {
    if (target instanceof AudioDestinationNode) {
      const tap = new AudioWorkletNode(this.context, 'vorka-test-tap');
      tap.port.onmessage = (event) => window.vorkaTap.push(event.data);
      connect.call(tap, target);
      return connect.call(this, tap, ...rest);
    }
    return connect.call(this, target, ...rest);
  };
}

async function openPage(browser, url, { blockStorage = false, tap = false, phone = false } = {}) {
  const page = await browser.newPage();
  if (phone) {
    await page.emulate({ userAgent: await page.browser().userAgent(), viewport: { width: 390, height: 844,
      deviceScaleFactor: 3, isMobile: true, hasTouch: true } });
  } else {
    await page.setViewport({ width: 1000, height: 800 });
  }
  page.on('console', (message) => {
    if ((message.type() === 'error' || message.type() === 'warn') &&
      !expectedWarnings.some((expected) => expected.test(message.text()))) {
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
  if (tap) {
    await page.evaluateOnNewDocument(tapSound);
  }
  await page.goto(url);
  return page;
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

const RATE = 48000;

// What the tap heard, on the audio clock from its first block that was not silent.
async function heard(page) {
  const blocks = (await page.evaluate(() => window.vorkaTap)).sort((a, b) => a.frame - b.frame);
  if (blocks.length === 0) {
    return new Float32Array(0);
  }
  const last = blocks[blocks.length - 1];
  const samples = new Float32Array(last.frame + last.samples.length - blocks[0].frame);
  for (const { frame, samples: block } of blocks) {
    samples.set(block, frame - blocks[0].frame);
  }
  return samples;
}

// The frequency of a stretch of a square wave, from the median spacing of its rising crossings of
// the middle level.
function frequencyOf(samples) {
  const middle = (Math.max(...samples) + Math.min(...samples)) / 2;
  const crossings = [];
  for (let i = 1; i < samples.length; ++i) {
    if (samples[i - 1] < middle && samples[i] >= middle) {
      crossings.push(i - 1 + (middle - samples[i - 1]) / (samples[i] - samples[i - 1]));
    }
  }
  const spacings = crossings.slice(1).map((at, i) => at - crossings[i]).sort((a, b) => a - b);
  return spacings.length > 0 ? RATE / spacings[Math.floor(spacings.length / 2)] : 0;
}

// On a loaded machine the page's audio can run dry for a moment, when the game's thread comes
// late with the next samples: the worklet then plays exact zeros, which a sounding speaker never
// gives (its output is exactly 0 only once it has been still). Takes such stretches out of the
// first `length` samples of sound from `start` on, moving the rest up in place; answers how many
// samples were taken out.
const DROPOUT_SAMPLES = 8;
function takeOutDropouts(samples, start, length) {
  let to = start;
  let from = start;
  while (from < samples.length && to - start < length) {
    let zeros = 0;
    while (from + zeros < samples.length && samples[from + zeros] === 0) {
      ++zeros;
    }
    if (zeros >= DROPOUT_SAMPLES) {
      from += zeros;
      continue;
    }
    samples.copyWithin(to, from, from + Math.max(zeros, 1));
    to += Math.max(zeros, 1);
    from += Math.max(zeros, 1);
  }
  samples.copyWithin(to, from);
  return from - to;
}

const span = (samples) => Math.max(...samples) - Math.min(...samples);

// The replay that clears two layers with one block sounds two sweeps, one straight after the
// other as the game plays them: each 0.5 s, five passes of 20 tones of 5 ms falling from 3000 Hz
// to 1100 Hz in steps of 100 Hz; then the speaker is still.
async function expectTwoSweeps(page, what) {
  const tone = RATE * 0.005;
  const tones = 200;
  let samples = new Float32Array(0);
  for (const end = Date.now() + 240000; Date.now() < end && samples.length < (tones + 4) * tone;) {
    await new Promise((resolve) => setTimeout(resolve, 1000));
    samples = await heard(page);
  }
  const start = samples.findIndex((sample) => Math.abs(sample) > 1e-3);
  const dropped = start < 0 ? 0 : takeOutDropouts(samples, start, tones * tone);
  samples = samples.subarray(0, samples.length - dropped);
  if (start < 0 || samples.length - start < (tones + 1) * tone) {
    fail(`${what}: ${(Math.max(0, samples.length - start) / RATE).toFixed(3)} s of sound heard`);
  }
  const margin = 36; // the edges of a tone, where the synthesiser's filter rings
  const stretch = (i) => Array.from(samples.slice(start + i * tone + margin,
    start + (i + 1) * tone - margin));
  for (let i = 0; i < tones; ++i) {
    const frequency = frequencyOf(stretch(i));
    const wanted = 3000 - 100 * (i % 20);
    if (Math.abs(frequency / wanted - 1) > 0.01) {
      fail(`${what}: tone ${i + 1} of the two sweeps is ${frequency.toFixed(1)} Hz, not ${wanted} Hz`);
    }
  }
  if (span(stretch(tones)) > 0.2 * span(stretch(tones - 1))) {
    fail(`${what}: the sound goes on after the two sweeps`);
  }
  console.log(`ok: ${what}: two sweeps of 100 tones each, back to back` +
    (dropped > 0 ? ` (the audio ran dry for ${(1000 * dropped / RATE).toFixed(1)} ms on the way)` : ''));
}

// The page's queue of sound reports what it holds, and holds its sound to the end: five blocks
// of 100 ms queued one after the other, then five seconds of a tone played whole although the
// sound sleeps after three seconds of silence.
async function expectQueueKept(page) {
  const reported = await page.evaluate(() => {
    const block = new Float32Array(4800);
    return [0, 1, 2, 3, 4, 5].map((i) => window.vorkaPage.playSound(i < 5 ? block : null));
  });
  if (reported[5] < 400 || reported.some((ms, i) => i > 0 && ms <= reported[i - 1])) {
    fail(`blocks of 100 ms queued one after the other reported ${reported.map(Math.round)} ms`);
  }
  await new Promise((resolve) => setTimeout(resolve, 1000));
  const before = (await page.evaluate(() => window.vorkaTap.length));
  await page.evaluate(() => {
    const tone = new Float32Array(48000 * 5).map((_, i) => (i % 48 < 24 ? 0.1 : -0.1));
    window.vorkaPage.playSound(tone);
  });
  await new Promise((resolve) => setTimeout(resolve, 6500));
  const blocks = await page.evaluate((from) => window.vorkaTap.slice(from), before);
  const seconds = blocks.length > 0
    ? (blocks[blocks.length - 1].frame + 128 - blocks[0].frame) / RATE : 0;
  if (Math.abs(seconds - 5) > 0.02) {
    fail(`a tone of 5 s was heard for ${seconds.toFixed(3)} s`);
  }
  console.log(`ok: the queue reported ${reported.map(Math.round)} ms, and a tone of 5 s was heard whole`);
}

// A replay chosen with the file input, with no key pressed before: the choice lets the page sound.
async function soundOfChosenReplay(browser, url) {
  const page = await openPage(browser, url, { tap: true });
  await page.waitForFunction(() => window.vorkaPage.firstPictureMs());
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#choose-replay')]);
  await chooser.accept([twoLayers]);
  await expectTwoSweeps(page, 'a replay chosen with no key pressed');
  await page.close();
}

// A page opened with no key at all shows the sound control; one click on it lets the page sound,
// here for a replay handed to the page without a gesture of its own.
async function soundAfterOneClick(browser, url) {
  const page = await openPage(browser, url, { tap: true });
  await page.waitForFunction(() => window.vorkaPage.firstPictureMs());
  if (await page.$eval('#sound-on', (control) => control.hidden)) {
    fail('no sound control shows while the browser allows no sound');
  }
  await page.click('#sound-on');
  if (!await page.$eval('#sound-on', (control) => control.hidden)) {
    fail('the sound control stays after a click');
  }
  await page.$('#replay-file').then((input) => input.uploadFile(twoLayers));
  await expectTwoSweeps(page, 'a replay after one click on the sound control');
  await expectQueueKept(page);
  await page.close();
}

// Waits until the page says that the program (or the replay) has ended with this text over the
// picture, and checks that a picture stays on the canvas: the last one the game showed, when
// given.
async function expectEnded(page, lastPicture, text, what) {
  await page.waitForFunction((wanted) => {
    const message = document.getElementById('message');
    return !message.hidden && message.textContent === wanted;
  }, { timeout: 10000 }, text).catch(() => fail(`${what}: the page does not say "${text}"`));
  const kept = await page.evaluate(() => {
    const view = document.getElementById('view');
    const copy = document.createElement('canvas');
    copy.width = view.width;
    copy.height = 1;
    const context = copy.getContext('2d', { willReadFrequently: true });
    context.drawImage(view, 0, view.height / 2, view.width, 1, 0, 0, view.width, 1);
    const row = context.getImageData(0, 0, view.width, 1).data;
    return row.some((value, i) => i % 4 !== 3 && value !== 0);
  });
  if (!kept || (lastPicture !== null &&
    !Buffer.from(await pictureBytes(page)).equals(Buffer.from(lastPicture)))) {
    fail(`${what}: the last picture is not kept on the canvas`);
  }
  console.log(`ok: ${what}: "${text}" over the last picture`);
}

// The page's controls, in the order Tab reaches them from the picture, and back with Shift+Tab;
// each shows where the focus is.
async function expectTabOrder(page, order) {
  await page.focus('#view');
  const focused = () => page.evaluate(() => {
    const element = document.activeElement;
    return { id: element.id, outline: getComputedStyle(element).outlineStyle };
  });
  for (const id of order) {
    await page.keyboard.press('Tab');
    const { id: at, outline } = await focused();
    if (at !== id || outline === 'none') {
      fail(`Tab reached ${at || 'the page'} (outline ${outline}), not ${id} with its focus shown`);
    }
  }
  for (const id of [...order.slice(0, -1)].reverse().concat('view')) {
    await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    await page.keyboard.up('Shift');
    const { id: at } = await focused();
    if (at !== id) {
      fail(`Shift+Tab reached ${at || 'the page'}, not ${id}`);
    }
  }
  const nodes = [];
  const walk = (node) => {
    nodes.push(`${node.role} ${node.name}`);
    (node.children || []).forEach(walk);
  };
  walk(await page.accessibility.snapshot());
  for (const wanted of [/^application Vorka/, /^link How to play$/, /^button Full screen$/,
    /^link Save replay$/, /^button Play a replay$/, /^button Watch a demo$/]) {
    if (!nodes.some((node) => wanted.test(node))) {
      fail(`the accessibility tree has no ${wanted}: ${JSON.stringify(nodes)}`);
    }
  }
  console.log(`ok: Tab goes through ${order.join(', ')} and back; each is in the accessibility tree`);
}

// The page by touch at the sizes of phones and tablets, upright and on their side: the touch
// controls show, each large enough for a thumb, beside the picture and not over it; the picture
// is as large as the screen allows beside them, and nothing scrolls or zooms.
const TOUCH_SIZES = [
  [390, 844, 3, 'a phone upright'],
  [844, 390, 3, 'a phone on its side'],
  [820, 1180, 2, 'a tablet upright'],
  [1180, 820, 2, 'a tablet on its side'],
];

async function expectTouchLayouts(page) {
  for (const [width, height, ratio, what] of TOUCH_SIZES) {
    await page.setViewport({ width, height, deviceScaleFactor: ratio, isMobile: true, hasTouch: true });
    await new Promise((resolve) => setTimeout(resolve, 300));
    const layout = await page.evaluate(() => {
      const shown = (id) => getComputedStyle(document.getElementById(id)).display !== 'none';
      const box = (element) => element.getBoundingClientRect();
      const screen = box(document.getElementById('screen'));
      const view = box(document.getElementById('view'));
      const buttons = [...document.querySelectorAll('.pad button')].map(box);
      const scroller = document.scrollingElement;
      return { controls: shown('touch-slide') && shown('touch-turn') && shown('type-letters'),
        hint: shown('keys'), fills: Math.max(view.width / screen.width, view.height / screen.height),
        smallest: Math.min(...buttons.map((button) => Math.min(button.width, button.height))),
        overPicture: buttons.some((button) => button.left < view.right && button.right > view.left &&
          button.top < view.bottom && button.bottom > view.top),
        scrolls: scroller.scrollHeight > innerHeight || scroller.scrollWidth > innerWidth,
        scale: visualViewport.scale };
    });
    if (!layout.controls || layout.hint || layout.fills < 0.98 || layout.smallest < 44 ||
      layout.overPicture || layout.scrolls || layout.scale !== 1) {
      fail(`the page by touch on ${what} (${width} x ${height}): ${JSON.stringify(layout)}`);
    }
  }
  console.log(`ok: the page by touch on ${TOUCH_SIZES.map((size) => size[3]).join(', ')}`);
}

// A whole game by touch on a phone: the on-screen controls type the game's keys, the system
// keyboard the name; the session equals its replay by the native tool.
async function touchGame(context, url, menu) {
  const page = await openPage(context, url, { phone: true });
  await expectPicture(page, menu, 'the main menu on a phone');
  const scoreBefore = await storedScoreFile(page);
  const tap = async (...codes) => {
    for (const code of codes) {
      await page.tap(`[data-code="${code}"]`);
      await new Promise((resolve) => setTimeout(resolve, 150));
    }
  };
  await tap('Enter');
  await new Promise((resolve) => setTimeout(resolve, 2500));
  await tap('ArrowRight', 'KeyQ', 'ArrowDown', 'Space');
  await new Promise((resolve) => setTimeout(resolve, 2000));
  await tap('Escape');
  await new Promise((resolve) => setTimeout(resolve, 4000));
  await page.tap('#type-letters');
  await page.keyboard.type('Tap');
  await tap('Enter');
  await scoreFileWithName(page, 'Tap');
  await new Promise((resolve) => setTimeout(resolve, 1000));
  await tap('KeyN');
  await new Promise((resolve) => setTimeout(resolve, 1000));
  await page.tap('#view');
  await page.tap('#view'); // a double tap, which must not zoom
  await expectTouchLayouts(page);
  const recording = await page.evaluate(() => window.vorkaPage.recordingText());
  if (!/^key Right$/m.test(recording) || !/^key q$/m.test(recording)) {
    fail(`the recording of the game by touch lacks its keys:\n${recording}`);
  }
  await expectPicture(page, nativeSnapshot('touch', `${recording}wait 2\n`,
    scoreBefore ? { 'vorka.dat': Buffer.from(scoreBefore) } : {}),
    'a game played by touch, replayed by the native tool');
  console.log('ok: a whole game by touch on a phone');
  await page.close();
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

// A window, a browser zoomed to 150% and a phone upright.
const LOOK_SIZES = [[1280, 960, 1], [1000, 800, 1.5], [390, 844, 3]];

async function main() {
  const title = nativeSnapshot('title', 'wait 3\n');
  const menu = nativeSnapshot('menu', 'wait 7\n');
  const { base } = await serve(pageDir);
  const browser = await launch();
  const url = `${base}?clock=${CLOCK}`;

  // The sound's cases run beside the rest, each in a browser of its own (a page in the
  // background would wait): their replay takes two and a half minutes.
  const soundCases = Promise.all([launch().then((own) => soundOfChosenReplay(own, url)),
    launch().then((own) => soundAfterOneClick(own, url))]);
  soundCases.catch(() => {});

  const page = await openPage(browser, url);
  await page.bringToFront();
  const firstPicture = await page.waitForFunction(() => window.vorkaPage.firstPictureMs(),
    { timeout: 5000 });
  console.log(`first picture ${Math.round(await firstPicture.jsonValue())} ms after loading`);
  await expectPicture(page, title, 'the title');
  await expectPicture(page, menu, 'the main menu');

  // A game of one dropped block, ended with Esc; the score goes into the table under a name. Its
  // n would answer "Exit Vorka?" where the score does not qualify (the replay below).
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
  await page.keyboard.type('Wen');
  await press(page, 'Enter');
  // The table is written when the entry begins and again with the name.
  const scoreFile = await scoreFileWithName(page, 'Wen');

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

  // "Share" copies a link of the session; opened in a new browser it plays the session at once
  // (hurried with Tab) to the same picture as the native tool, and writes no score file there;
  // vorka-script plays the same link; a cut and a damaged link say so on the page.
  await page.browserContext().overridePermissions(base,
    ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  await page.click('#share');
  await page.waitForFunction(() => document.getElementById('share-link').value !== '');
  const link = await page.$eval('#share-link', (field) => field.value);
  const copied = await page.evaluate(() => navigator.clipboard.readText());
  if (copied !== link || !link.startsWith(`${base}#replay=1.`)) {
    fail(`the link shown is not the one copied, or not to the page: ${link.slice(0, 100)} / ${
      copied.slice(0, 100)}`);
  }
  const { readRecordingLink } = await import(new URL(path.join(pageDir, 'replay-link.js'),
    'file://').href);
  const linked = await readRecordingLink(link);
  if (linked.text === undefined || !linked.text.startsWith(recording.split('\nwait')[0])) {
    fail(`the link does not hold the session: ${linked.error}`);
  }
  console.log(`ok: Share copied a link of ${link.length} characters for ${
    linked.text.length} bytes of recording`);
  const friend = await launch();
  const watching = await openPage(friend, link);
  await watching.waitForSelector('#replay-note:not([hidden])');
  await watching.keyboard.down('Tab');
  await expectPicture(watching, nativeSnapshot('link', `${linked.text}wait 3\n`),
    'the shared link in a new browser, hurried with Tab', 20);
  await watching.keyboard.up('Tab');
  if (await storedScoreFile(watching) !== null) {
    fail('the replay of the link wrote a score file in the new browser');
  }
  const native = spawnSync(vorkaScript, [link], { cwd: scratch('link'), encoding: 'utf8' });
  if (native.status !== 0 || native.stderr !== '') {
    fail(`vorka-script on the link: exit ${native.status}: ${native.stderr}`);
  }
  const dataAt = link.lastIndexOf('.') + 1;
  for (const [broken, words] of [[link.slice(0, -10), 'cut off'],
    [`${link.slice(0, dataAt + 4)}${link[dataAt + 4] === 'A' ? 'B' : 'A'}${link.slice(dataAt + 5)}`,
      'damaged']]) {
    await watching.goto('about:blank');
    await watching.goto(broken);
    await watching.waitForFunction(() => document.getElementById('message').textContent !== '');
    const said = await watching.$eval('#message', (message) => message.textContent);
    if (!said.includes(words)) {
      fail(`a link that is ${words} says: ${said}`);
    }
    console.log(`ok: a link that is ${words} says so: ${said}`);
  }
  await friend.close();

  // y at "Exit Vorka?" ends the program, with no exception; Enter starts it again.
  const lastPicture = await pictureBytes(page);
  await press(page, 'KeyY');
  await expectEnded(page, lastPicture, 'Vorka has ended. Enter starts it again.', 'the end of Vorka');
  await press(page, 'Enter');
  await expectPicture(page, title, 'the title after Vorka was started again');

  // After a reload the table is the one kept: the scores screen equals the native one read from
  // the same file.
  await page.reload();
  await expectPicture(page, menu, 'the main menu after a reload');
  await press(page, 'Space'); // the first key: the sound control goes
  await expectTabOrder(page,
    ['how-to-play', 'full-screen', 'save-replay', 'share', 'choose-replay', 'watch-demo']);
  // Enter on a button is the button's: the game stays at its menu.
  await page.focus('#full-screen');
  await press(page, 'Enter');
  await new Promise((resolve) => setTimeout(resolve, 1500));
  await expectPicture(page, menu, 'the main menu after Enter on "Full screen"', 1);
  await page.evaluate(() => document.fullscreenElement && document.exitFullscreen());
  await page.focus('#view');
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

  // The saved replay, made 20 MB long with comments and chosen on the page whose storage holds
  // ten better scores, plays back from the table it carries (none) to the same picture as the
  // native tool replaying it in a folder of other scores, and leaves the player's scores
  // untouched. Esc ends it: its last picture stays with the end's text.
  if (!/^scores none$/m.test(recording)) {
    fail(`the recording does not say it began without a score file:\n${recording}`);
  }
  const better = betterScoreFile();
  await storeScoreFile(page, better);
  const padding = `# ${'a line of nothing but padding '.repeat(3)}\n`;
  const replayFile = scratch('session.vorka');
  fs.writeFileSync(replayFile, recording + padding.repeat(Math.ceil(20e6 / padding.length)));
  await page.$('#replay-file').then((input) => input.uploadFile(replayFile));
  await page.waitForSelector('#replay-note:not([hidden])');
  await page.keyboard.down('Tab'); // hurries the replay eight times
  const replayed = nativeSnapshot('replay', `${recording}wait 3\n`, { 'vorka.dat': better });
  await expectPicture(page, replayed, 'the replay of 20 MB in the page, hurried with Tab', 10);
  // Not a picture it passed through: the prompt after the game is also the one the name's n
  // would answer with the page's own table.
  await new Promise((resolve) => setTimeout(resolve, 2000));
  await expectPicture(page, replayed, 'the replay in the page still, after its last key', 1);
  await page.keyboard.up('Tab');
  const afterReplay = Buffer.from(await storedScoreFile(page));
  if (!afterReplay.equals(better)) {
    fail('the replay changed the player\'s score file');
  }
  console.log('ok: the replay left the player\'s score file as it was');
  const replayPicture = await pictureBytes(page);
  await press(page, 'Escape');
  await expectEnded(page, replayPicture, 'The replay has ended. Enter starts the game.',
    'the end of the replay');

  // "Watch a demo" plays the demo kept beside the page as any replay: hurried with Tab, it comes
  // to its end as recorded (another final state would say so).
  await page.click('#watch-demo');
  await page.waitForSelector('#replay-note:not([hidden])');
  await page.focus('#view');
  await page.keyboard.down('Tab');
  await page.waitForFunction(() => !document.getElementById('message').hidden,
    { timeout: 90000 }).catch(() => fail('the demo did not come to its end in 90 s'));
  await page.keyboard.up('Tab');
  await expectEnded(page, null, 'The replay has ended. Enter starts the game.', 'the demo');

  // A replay past the page's bound is refused with a message.
  const hugeFile = scratch('huge.vorka');
  fs.writeFileSync(hugeFile, padding.repeat(Math.ceil(33 * 1048576 / padding.length)));
  await page.$('#replay-file').then((input) => input.uploadFile(hugeFile));
  await page.waitForFunction(() => /^The replay is too large to be played/.test(
    document.getElementById('message').textContent)).catch(() =>
    fail('a replay of 33 MB is not refused with a message'));
  console.log('ok: a replay of 33 MB is refused with a message');

  // Within that bound, a replay whose bytes are not UTF-8 reaches the game as text, each such
  // byte three, past the game's own bound for a recording: the game refuses it before reading it
  // whole, and the page says why.
  const bloated = scratch('bloated.vorka');
  fs.writeFileSync(bloated, Buffer.concat([Buffer.from('# '), Buffer.alloc(23e6, 0xff),
    Buffer.from(`\nclock ${CLOCK}\nwait 7\nkey Esc\n`)]));
  const beyond = 'it is \\d+ bytes, more than the 67108864 allowed';
  expectedWarnings.push(new RegExp(`^vorka: the replay cannot be read: ${beyond}$`));
  const refusal = new RegExp(`^The replay cannot be read: ${beyond}\\. Enter starts the game\\.$`);
  await page.$('#replay-file').then((input) => input.uploadFile(bloated));
  await page.waitForFunction((pattern) => new RegExp(pattern).test(
    document.getElementById('message').textContent), { timeout: 30000 }, refusal.source)
    .catch(async () => fail(`a replay of 69 MB as text is not refused with its size: ${
      await page.$eval('#message', (shown) => shown.textContent)}`));
  console.log('ok: a replay of 69 MB as text is refused by the game with its size');

  // A replay whose program ends by itself ends so, with no key.
  const leaving = scratch('leaving.vorka');
  fs.writeFileSync(leaving, `clock ${CLOCK}\nwait 7\nkey Esc\nwait 1\nkey y\n`);
  await page.$('#replay-file').then((input) => input.uploadFile(leaving));
  await page.waitForSelector('#replay-note:not([hidden])');
  await expectEnded(page, null, 'The replay has ended. Enter starts the game.',
    'a replay that leaves the game');
  await page.close();

  // With the storage refused the game says, as it does, that the score file cannot be written.
  const refused = await openPage(browser, url, { blockStorage: true });
  await expectPicture(refused, menu, 'the main menu without storage');
  await press(refused, 'KeyR');
  await expectPicture(refused, nativeSnapshot('refused', 'wait 7\nkey r\nwait 3\n',
    { 'vorka.dat': '/nonexistent-folder/vorka.dat' }), 'the score file error without storage');
  await refused.close();

  // In storage of its own: the table above holds ten better scores.
  await touchGame(await browser.createBrowserContext(), url, menu);

  // The picture as the player sees it, by the 2D view and by the WebGL one.
  for (const gl of [false, true]) {
    await expectSharpLook(browser, url, menu, LOOK_SIZES, gl);
  }
  await expectWholeInSmallerBuffer(browser, url, menu);

  // The page can be installed, and once visited it plays with no network: its server gone, a
  // reload shows the title again.
  const offline = await serve(pageDir);
  const installed = await openPage(browser, `${offline.base}?clock=${CLOCK}`);
  await installed.waitForFunction(() => navigator.serviceWorker.controller !== null,
    { timeout: 10000 }).catch(() => fail('no service worker keeps the page'));
  const { installabilityErrors } = await (await installed.createCDPSession())
    .send('Page.getInstallabilityErrors');
  if (installabilityErrors.length > 0) {
    fail(`the page cannot be installed: ${JSON.stringify(installabilityErrors)}`);
  }
  offline.stop();
  await installed.reload();
  await expectPicture(installed, title, 'the title with no network, after one visit');
  await installed.close();

  await soundCases;
  if (problems.length > 0) {
    fail(`the page's console reported:\n  ${problems.join('\n  ')}`);
  }
  console.log('ok: nothing in the console');
}

// A session ended in a fresh browser is submitted to a vorka-board that allows the page's origin,
// which replays it and puts it on the board.
async function submitToTheBoard(base) {
  const port = await freePort();
  const origin = base.replace(/\/$/, '');
  const board = spawn(vorkaBoard, ['--port', String(port), '--database', scratch('board.sqlite'),
    '--vorka-script', vorkaScript, '--image', library, '--temp', scratch(''), '--workers', '1',
    '--page-origin', origin, '--replay-memory-mb', '0'], { stdio: 'ignore' });
  cleanups.push(() => board.kill());
  const address = `http://127.0.0.1:${port}`;
  for (let i = 0; i < 100; ++i) {
    try {
      if ((await fetch(`${address}/health`)).ok) {
        break;
      }
    } catch (error) {
      // not listening yet
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  const browser = await launch();
  const page = await openPage(browser, `${base}?clock=${CLOCK}&board=${address}`);
  await page.waitForFunction(() => window.vorkaPage.firstPictureMs, { timeout: 5000 });
  await new Promise((resolve) => setTimeout(resolve, 7000));
  if (await page.$eval('#board', (element) => !element.hidden)) {
    fail('"Submit to the board" is offered before the session has ended');
  }
  await press(page, 'Enter');
  await new Promise((resolve) => setTimeout(resolve, 2500));
  await press(page, 'Space');
  await new Promise((resolve) => setTimeout(resolve, 2000));
  await press(page, 'Escape');
  await new Promise((resolve) => setTimeout(resolve, 4000));
  await page.keyboard.type('Web');
  await press(page, 'Enter');
  await new Promise((resolve) => setTimeout(resolve, 1000));
  await press(page, 'KeyY');
  await page.waitForSelector('#board:not([hidden])', { timeout: 10000 });
  await page.type('#board-name', 'Web Player');
  await page.click('#submit-board');
  await page.waitForFunction(() => /^On the board/.test(document.getElementById('board-answer').textContent),
    { timeout: 20000 }).catch(async () => fail(`the board's answer on the page: ${
    await page.$eval('#board-answer', (element) => element.textContent)}`));
  const shown = await (await fetch(`${address}/api/board`)).json();
  if (shown.entries.length !== 1 || shown.entries[0].name !== 'Web Player' || shown.entries[0].score <= 0) {
    fail(`the board does not show the page's game: ${JSON.stringify(shown)}`);
  }
  console.log(`ok: the page's game is on the board with ${shown.entries[0].score} points`);
  await browser.close();
  if (problems.length > 0) {
    fail(`the page's console reported:\n  ${problems.join('\n  ')}`);
  }
}

await runTest(vorkaScript, library, async () => {
  await main();
  if (vorkaBoard) {
    await submitToTheBoard((await serve(pageDir)).base);
  }
});
