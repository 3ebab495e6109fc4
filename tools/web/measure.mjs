// SPDX-License-Identifier: GPL-2.0-or-later
// Measures the web page as the README's performance notes give it: the download (gzip of the
// page's files), the cold start (a new browser with an empty cache, from navigation to the first
// pixel that is not black read back from the canvas, the minimum and the median of ten), and
// the CPU of all of Chromium's processes (from /proc, software rendering) while the main menu
// waits and while a game waits at speed 1, over SECONDS (gravity steps included), at 1280 x 960
// and at 3840 x 2160 with a device pixel ratio of 2. Then Chromium's own share with no game: a
// blank page, and a canvas drawn once or showing frames as a waiting game's gravity step does.
//
// node tools/web/measure.mjs PAGE_DIR NPM_DIR [SECONDS]
import { spawn, execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

const [pageDir, npmDir, secondsArg] = process.argv.slice(2);
const seconds = Number(secondsArg || 30);
const puppeteer = createRequire(path.join(path.resolve(npmDir), 'package.json'))('puppeteer-core');
const ticksPerSecond = Number(execFileSync('getconf', ['CLK_TCK']).toString());
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function gzipped(file) {
  return zlib.gzipSync(fs.readFileSync(path.join(pageDir, file))).length;
}

// CPU ticks of a process and all its descendants.
function treeTicks(root) {
  const children = new Map();
  const ticks = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) {
      continue;
    }
    let stat;
    try {
      stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
    } catch (error) {
      continue;
    }
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    const parent = Number(fields[1]);
    ticks.set(Number(entry), Number(fields[11]) + Number(fields[12]));
    if (!children.has(parent)) {
      children.set(parent, []);
    }
    children.get(parent).push(Number(entry));
  }
  let total = 0;
  const stack = [root];
  while (stack.length > 0) {
    const pid = stack.pop();
    total += ticks.get(pid) || 0;
    stack.push(...(children.get(pid) || []));
  }
  return total;
}

async function cpuShare(pid, what) {
  const before = treeTicks(pid);
  const start = performance.now();
  await sleep(seconds * 1000);
  const used = (treeTicks(pid) - before) / ticksPerSecond;
  const share = (100 * used) / ((performance.now() - start) / 1000);
  console.log(`${what}: ${share.toFixed(2)}% of one core (${used.toFixed(2)} s CPU in ${seconds} s)`);
}

const files = fs.readdirSync(pageDir).filter((file) => /\.(js|wasm|html|webmanifest|png)$/.test(file));
const sizes = files.map((file) => [file, gzipped(file)]);
console.log(`gzipped: ${sizes.map(([file, size]) => `${file} ${size}`).join(', ')}`);
console.log(`module and script: ${gzipped('vorka.js') + gzipped('vorka.wasm')} bytes gzipped; ` +
  `the whole page ${sizes.reduce((sum, [, size]) => sum + size, 0)}`);

const port = await new Promise((resolve) => {
  const server = net.createServer();
  server.listen(0, '127.0.0.1', () => {
    const { port: free } = server.address();
    server.close(() => resolve(free));
  });
});
const server = spawn('python3', ['-m', 'http.server', '--bind', '127.0.0.1', '--directory', pageDir,
  String(port)], { stdio: 'ignore' });
await sleep(500);
const url = `http://127.0.0.1:${port}/`;

async function withBrowser(run) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vorka-measure-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile}`];
  if (process.getuid?.() === 0) {
    args.push('--no-sandbox');
  }
  const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true,
    args, ignoreDefaultArgs: ['--user-data-dir'] });
  try {
    return await run(browser);
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

// Each animation frame reads the canvas back (through a copy, which takes the 2D view and the
// WebGL one alike) until a pixel is not black; performance.now() counts from the navigation.
function watchFirstPixel() {
  window.firstPixelMs = 0;
  const copy = document.createElement('canvas');
  const look = () => {
    const view = document.getElementById('view');
    if (view && view.width > 0) {
      copy.width = view.width;
      copy.height = view.height;
      const context = copy.getContext('2d', { willReadFrequently: true });
      context.drawImage(view, 0, 0);
      const pixels = new Uint32Array(context.getImageData(0, 0, view.width, view.height).data.buffer);
      if (pixels.some((pixel) => (pixel & 0xffffff) !== 0)) {
        window.firstPixelMs = performance.now();
        return;
      }
    }
    requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
}

const starts = [];
const COLD_STARTS = 10;
for (let i = 0; i < COLD_STARTS; ++i) {
  starts.push(await withBrowser(async (browser) => {
    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 960 });
    await page.evaluateOnNewDocument(watchFirstPixel);
    await page.goto(url);
    return (await page.waitForFunction(() => window.firstPixelMs, { timeout: 10000 })).jsonValue();
  }));
}
starts.sort((a, b) => a - b);
console.log(`cold start to the first pixel read back: ${starts.map(Math.round).join(', ')} ms ` +
  `(minimum ${Math.round(starts[0])}, median ${Math.round((starts[4] + starts[5]) / 2)})`);

for (const [width, height, ratio] of [[1280, 960, 1], [3840, 2160, 2]]) {
  await withBrowser(async (browser) => {
    const page = await browser.newPage();
    await page.setViewport({ width, height, deviceScaleFactor: ratio });
    await page.goto(url);
    await sleep(9000);
    const drawnBy = await page.evaluate(() => (document.getElementById('view').getContext('webgl')
      ? 'WebGL' : '2D'));
    const what = `${width} x ${height} at ratio ${ratio}, ${drawnBy} view`;
    await cpuShare(browser.process().pid, `${what}: main menu waiting`);
    await page.focus('#view');
    await page.keyboard.press('Enter');
    await sleep(4000);
    await cpuShare(browser.process().pid, `${what}: a game waiting at speed 1`);
  });
}
// A page of one canvas, shown shownWidth x shownHeight CSS pixels large. With frames, one pixel of
// it changes in each of 12 frames 20 ms apart every 10 s, as the page shows a gravity step at
// speed 1, with nothing of the game's own work.
function canvasOnly(canvasWidth, canvasHeight, shownWidth, shownHeight, frames) {
  return `<!doctype html><style>html, body { margin: 0; background: #000; overflow: hidden; }</style>
<canvas width="${canvasWidth}" height="${canvasHeight}"
  style="width: ${shownWidth}px; height: ${shownHeight}px"></canvas>
<script>
  const context = document.querySelector('canvas').getContext('2d');
  context.fillStyle = '#246';
  context.fillRect(0, 0, ${canvasWidth}, ${canvasHeight});
  let colour = 0;
  setInterval(() => {
    let left = ${frames};
    const frame = () => {
      context.fillStyle = ++colour % 2 ? '#a33' : '#3a3';
      context.fillRect(0, 0, 1, 1);
      if (--left > 0) {
        setTimeout(frame, 20);
      }
    };
    if (left > 0) {
      frame();
    }
  }, 10000);
</script>`;
}

for (const [width, height, ratio] of [[1280, 960, 1], [3840, 2160, 2]]) {
  const shownWidth = Math.min(width, (height * 4) / 3);
  const shownHeight = (shownWidth * 3) / 4;
  const viewWidth = 640 * Math.ceil((shownWidth * ratio) / 640);
  const viewHeight = 350 * Math.ceil((shownHeight * ratio) / 350);
  for (const [what, html] of [
    ['a blank page', '<!doctype html>'],
    [`a ${viewWidth} x ${viewHeight} canvas (the 2D view's) drawn once`,
      canvasOnly(viewWidth, viewHeight, shownWidth, shownHeight, 0)],
    ['the same canvas showing 12 frames every 10 s',
      canvasOnly(viewWidth, viewHeight, shownWidth, shownHeight, 12)],
    ['a 640 x 350 canvas enlarged by the browser showing 12 frames every 10 s',
      canvasOnly(640, 350, shownWidth, shownHeight, 12)],
  ]) {
    await withBrowser(async (browser) => {
      const page = await browser.newPage();
      await page.setViewport({ width, height, deviceScaleFactor: ratio });
      await page.setContent(html);
      await sleep(5000);
      await cpuShare(browser.process().pid, `${width} x ${height} at ratio ${ratio}: ${what}, no game`);
    });
  }
}
server.kill();
