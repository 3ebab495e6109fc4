// SPDX-License-Identifier: GPL-2.0-or-later
// The replay viewer in the page, in headless Chromium driven by puppeteer-core: the demo opened
// paused at a moment (the test hook ?pause-at=SECONDS), then its buttons: 5 s ahead, 5 s back
// (the replay started again in the page), a frame ahead. At each pause the canvas must equal
// vorka-script's snapshot of the demo at the same moment, pixel for pixel; the line beside the
// buttons says where it is paused, or its pace. A pause beyond the end ends the replay on its last
// picture.
//
// node viewer_test.mjs PAGE_DIR VORKA_SCRIPT VORKA_IMG NPM_DIR
import { createRequire } from 'node:module';
import fs from 'node:fs';
import path from 'node:path';
import {
  CLOCK, cleanups, expectPicture, fail, nativeSnapshot, runTest, scratch, serve,
} from './page_harness.mjs';

const [pageDir, vorkaScript, library, npmDir] =
  process.argv.slice(2).map((arg) => path.resolve(arg));
const puppeteer = createRequire(path.join(npmDir, 'package.json'))('puppeteer-core');

// The moments looked at, in microseconds: a pause as a block sinks, 5 s on, one frame (1/70 s) on.
const PAUSE_US = 20742872;
const AHEAD_US = 25742872;
const FRAME_US = 20757158;
const DEMO_LAST_KEY_US = 166878615; // y at "Exit Vorka?"

function seconds(us) {
  return `${Math.floor(us / 1e6)}.${String(us % 1e6).padStart(6, '0')}`;
}

// The recording up to moment us: the wait that passes it cut there, for a snapshot of it.
function recordingUpTo(text, us) {
  const lines = [];
  let now = 0;
  for (const line of text.split('\n')) {
    const wait = /^wait (\d+)(?:\.(\d{1,6}))?$/.exec(line);
    if (wait) {
      const step = Number(wait[1]) * 1e6 + Number((wait[2] || '').padEnd(6, '0'));
      if (now + step >= us) {
        lines.push(`wait ${seconds(us - now)}`);
        return `${lines.join('\n')}\n`;
      }
      now += step;
    }
    lines.push(line);
  }
  fail(`the recording ends before ${us} us`);
}

async function launch() {
  const profile = fs.mkdtempSync(scratch('profile-'));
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

async function expectStatus(page, text) {
  try {
    await page.waitForFunction((wanted) =>
      document.getElementById('viewer-status').textContent === wanted, { timeout: 20000 }, text);
  } catch (error) {
    fail(`the viewer's line says "${await page.$eval('#viewer-status', (line) =>
      line.textContent)}", not "${text}"`);
  }
}

async function main() {
  const demo = fs.readFileSync(path.join(pageDir, 'demo.vorka'), 'utf8');
  const snapshots = new Map();
  const at = (us) => {
    if (!snapshots.has(us)) {
      snapshots.set(us, nativeSnapshot(`at-${us}`, recordingUpTo(demo, us)));
    }
    return snapshots.get(us);
  };
  const { base } = await serve(pageDir);
  const browser = await launch();
  const page = await browser.newPage();
  await page.setViewport({ width: 1000, height: 800 });
  const problems = [];
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  await page.goto(`${base}?clock=${CLOCK}&pause-at=${seconds(PAUSE_US)}`);
  await page.waitForSelector('#watch-demo');
  await page.click('#watch-demo');
  await page.waitForSelector('#viewer:not([hidden])');

  await expectStatus(page, 'paused at 0:20.74');
  await expectPicture(page, at(PAUSE_US), 'the demo opened paused at its moment');
  const button = (code) => page.click(`#viewer button[data-viewer-code="${code}"]`);
  await button('ArrowRight');
  await expectStatus(page, 'paused at 0:25.74');
  await expectPicture(page, at(AHEAD_US), '5 s ahead');
  await button('ArrowLeft');
  await expectStatus(page, 'paused at 0:20.74');
  await expectPicture(page, at(PAUSE_US), '5 s back, the replay started again');
  await button('Period');
  await expectStatus(page, 'paused at 0:20.75');
  await expectPicture(page, at(FRAME_US), 'a frame ahead');

  // The keys do as the buttons; the line says the pace while it plays away from 1 for 1.
  await page.keyboard.press('Space');
  await expectStatus(page, '');
  await button('Equal');
  await expectStatus(page, 'at 2x');
  await page.keyboard.press('Minus');
  await page.keyboard.press('Minus');
  await expectStatus(page, 'at 1/2x');
  console.log('ok: the viewer\'s keys and buttons');

  // A pause beyond the end: the replay runs to its end at once and its last picture stays.
  await page.goto(`${base}?clock=${CLOCK}&pause-at=999`);
  await page.waitForSelector('#watch-demo');
  await page.click('#watch-demo');
  await page.waitForFunction(() => document.getElementById('message').textContent ===
    'The replay has ended. Enter starts the game.', { timeout: 20000 })
    .catch(() => fail('a pause beyond the end did not end the replay'));
  await expectPicture(page, at(DEMO_LAST_KEY_US), 'a pause beyond the end: the last picture');
  if (!await page.$eval('#viewer', (box) => box.hidden)) {
    fail('the viewer\'s buttons still show after the replay has ended');
  }
  if (problems.length > 0) {
    fail(problems.join('\n'));
  }
}

runTest(vorkaScript, library, main);
