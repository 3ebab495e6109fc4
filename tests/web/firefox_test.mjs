// SPDX-License-Identifier: GPL-2.0-or-later
// The page's smoke test in Firefox ESR, driven by puppeteer-core over WebDriver BiDi: the title
// and the menu equal the native snapshots, a short game is played, and its score is kept over a
// reload.
//
// node firefox_test.mjs PAGE_DIR VORKA_SCRIPT VORKA_IMG NPM_DIR
import { createRequire } from 'node:module';
import path from 'node:path';
import {
  CLOCK, cleanups, expectPicture, fail, nativeSnapshot, press, runTest, scoreFileWithName, serve,
} from './page_harness.mjs';

const [pageDir, vorkaScript, library, npmDir] = process.argv.slice(2).map((arg) => path.resolve(arg));
const puppeteer = createRequire(path.join(npmDir, 'package.json'))('puppeteer-core');
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function main() {
  const title = nativeSnapshot('title', 'wait 3\n');
  const menu = nativeSnapshot('menu', 'wait 7\n');
  const { base } = await serve(pageDir);
  const browser = await puppeteer.launch({ browser: 'firefox', executablePath: '/usr/bin/firefox-esr',
    headless: true });
  cleanups.push(() => browser.close());
  const problems = [];
  const page = await browser.newPage();
  await page.setViewport({ width: 1000, height: 800 });
  page.on('console', (message) => {
    if (message.type() === 'error' || message.type() === 'warn') {
      problems.push(`console ${message.type()}: ${message.text()}`);
    }
  });
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  await page.goto(`${base}?clock=${CLOCK}`);
  if (await page.title() !== 'Vorka') {
    fail(`the page's title is "${await page.title()}"`);
  }
  await expectPicture(page, title, 'the title in Firefox');
  await expectPicture(page, menu, 'the main menu in Firefox');

  // A game of one dropped block, ended with Esc; the score goes into the table under a name.
  await page.focus('#view');
  await press(page, 'Enter');
  await sleep(2500);
  await press(page, 'ArrowRight', 'KeyQ', 'Space');
  await sleep(2000);
  await press(page, 'Escape');
  await sleep(4000);
  await page.keyboard.type('Fox');
  await press(page, 'Enter');
  const scoreFile = await scoreFileWithName(page, 'Fox');

  await page.reload();
  await expectPicture(page, menu, 'the main menu in Firefox after a reload');
  await page.focus('#view');
  await press(page, 'KeyR');
  await expectPicture(page, nativeSnapshot('scores', 'wait 7\nkey r\nwait 3\n',
    { 'vorka.dat': scoreFile }), 'the kept table in Firefox after a reload');
  if (problems.length > 0) {
    fail(`the page's console reported:\n  ${problems.join('\n  ')}`);
  }
  console.log('ok: nothing in the console');
}

await runTest(vorkaScript, library, main);
