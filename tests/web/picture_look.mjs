// SPDX-License-Identifier: GPL-2.0-or-later
// The picture as the player sees it: a screenshot of the page against the sharp look computed
// here from the picture at its own size (a nearest-neighbour enlargement by the whole numbers at
// least as large as the shown size, smoothed down to it by bilinear sampling at each device
// pixel's centre), at several sizes, by the page's WebGL view and by its 2D view.
import { spawnSync } from 'node:child_process';
import { fail, pictureBytes } from './page_harness.mjs';

const WIDTH = 640;
const HEIGHT = 350;

// Every pixel's channels may differ from the computed look by a few levels: the browser's filters
// round their weights (a GPU's sampler to 1/256, the compositor's to its own fixed point; 26 levels
// at most were seen at an edge between two colours). The game's 16 colours are 85 levels apart in
// a channel, so a pixel placed one enlarged pixel wrong, a scale off or a lost band of rows
// differs by far more, and over whole edges; a tenth of a level in the mean would show that too.
const MOST = 32;
const MEAN = 0.5;

// The computed look of RGBA bytes of the picture at width x height device pixels, RGB.
function sharpLook(picture, width, height) {
  const scaleX = Math.ceil(width / WIDTH);
  const scaleY = Math.ceil(height / HEIGHT);
  const axis = (shown, scale, size) => Array.from({ length: shown }, (_, i) => {
    const at = ((i + 0.5) * size * scale) / shown - 0.5; // in enlarged pixels
    const first = Math.floor(at);
    const source = (enlarged) => Math.floor(Math.min(Math.max(enlarged, 0), size * scale - 1) / scale);
    return { from: source(first), to: source(first + 1), weight: at - first };
  });
  const columns = axis(width, scaleX, WIDTH);
  const rows = axis(height, scaleY, HEIGHT);
  const look = Buffer.alloc(width * height * 3);
  for (let y = 0; y < height; ++y) {
    const row = rows[y];
    for (let x = 0; x < width; ++x) {
      const column = columns[x];
      for (let c = 0; c < 3; ++c) {
        const at = (sourceRow, sourceColumn) => picture[(sourceRow * WIDTH + sourceColumn) * 4 + c];
        const top = at(row.from, column.from) * (1 - column.weight) + at(row.from, column.to) * column.weight;
        const bottom = at(row.to, column.from) * (1 - column.weight) + at(row.to, column.to) * column.weight;
        look[(y * width + x) * 3 + c] = Math.round(top * (1 - row.weight) + bottom * row.weight);
      }
    }
  }
  return look;
}

// The view's place in device pixels and a screenshot's RGB bytes of the whole page, with what
// covers the picture (the sound control, the focus ring) out of the way.
async function shownPicture(page) {
  await page.addStyleTag({ content: '#sound-on, #message { display: none !important; } ' +
    '#view { outline: none !important; }' });
  await new Promise((resolve) => setTimeout(resolve, 300));
  const place = await page.evaluate(() => {
    const ratio = window.devicePixelRatio;
    const box = document.getElementById('view').getBoundingClientRect();
    return { x: Math.round(box.left * ratio), y: Math.round(box.top * ratio),
      width: Math.round(box.width * ratio), height: Math.round(box.height * ratio),
      pageWidth: Math.round(innerWidth * ratio) };
  });
  const png = await page.screenshot({ type: 'png' });
  const rgb = spawnSync('convert', ['png:-', '-depth', '8', 'rgb:-'], { input: png, maxBuffer: 1 << 28 });
  if (rgb.status !== 0) {
    fail(`cannot read the page's screenshot: ${rgb.stderr}`);
  }
  return { place, rgb: rgb.stdout };
}

// A page of its own at a size, showing the expected picture; gl: the page believes the GPU draws
// its WebGL (the test's is a software one, which the page would leave for its 2D view).
async function pageShowing(browser, url, expectedPicture, [width, height, ratio], gl) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  if (gl) {
    await page.evaluateOnNewDocument(() => {
      const getParameter = WebGLRenderingContext.prototype.getParameter;
      WebGLRenderingContext.prototype.getParameter = function (name) {
        return name === 0x9246 ? 'a GPU of the test' : getParameter.call(this, name); // UNMASKED_RENDERER_WEBGL
      };
    });
  }
  await page.setViewport({ width, height, deviceScaleFactor: ratio });
  await page.goto(url);
  for (let i = 0; i < 100 && !Buffer.from(await pictureBytes(page)).equals(expectedPicture); ++i) {
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  return { context, page };
}

// Opens the page at each size and compares what it shows with the computed look.
export async function expectSharpLook(browser, url, expectedPicture, sizes, gl) {
  for (const [width, height, ratio] of sizes) {
    const { context, page } = await pageShowing(browser, url, expectedPicture, [width, height, ratio], gl);
    const what = `the picture at ${width} x ${height} at ratio ${ratio} (${gl ? 'WebGL' : '2D'})`;
    const drawnBy = await page.evaluate(() => (document.getElementById('view')
      .getContext('webgl') ? 'WebGL' : '2D'));
    if (drawnBy !== (gl ? 'WebGL' : '2D')) {
      fail(`${what} is drawn by the ${drawnBy} view`);
    }
    const { place, rgb } = await shownPicture(page);
    const look = sharpLook(expectedPicture, place.width, place.height);
    let most = 0;
    let sum = 0;
    for (let y = 0; y < place.height; ++y) {
      for (let x = 0; x < place.width * 3; ++x) {
        const difference = Math.abs(rgb[((place.y + y) * place.pageWidth + place.x) * 3 + x] -
          look[y * place.width * 3 + x]);
        most = Math.max(most, difference);
        sum += difference;
      }
    }
    const mean = sum / (place.width * place.height * 3);
    if (most > MOST || mean > MEAN) {
      fail(`${what}: ${place.width} x ${place.height} device pixels differ from the sharp look by ` +
        `${most} levels at most, ${mean.toFixed(3)} on average`);
    }
    console.log(`ok: ${what}: ${place.width} x ${place.height} pixels within ${most} levels of ` +
      `the sharp look (${mean.toFixed(3)} on average)`);
    await context.close();
  }
}

// A canvas larger than WebGL can draw gets a smaller drawing buffer: the whole picture is drawn to
// it, each picture pixel's centre in its colour (read back from the buffer, not a screenshot).
export async function expectWholeInSmallerBuffer(browser, url, expectedPicture) {
  const { context, page } = await pageShowing(browser, url, expectedPicture, [4600, 3600, 2], true);
  const drawn = await page.evaluate((picture) => {
    const view = document.getElementById('view');
    const gl = view.getContext('webgl');
    const across = gl.drawingBufferWidth;
    const down = gl.drawingBufferHeight;
    let wrong = 0;
    for (let y = 5; y < 350; y += 10) {
      for (let x = 5; x < 640; x += 10) {
        const pixel = new Uint8Array(4);
        gl.readPixels(Math.floor(((x + 0.5) * across) / 640),
          down - 1 - Math.floor(((y + 0.5) * down) / 350), 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
        const i = (y * 640 + x) * 4;
        wrong += pixel.slice(0, 3).some((value, c) => value !== picture[i + c]) ? 1 : 0;
      }
    }
    return { canvas: [view.width, view.height], buffer: [across, down], wrong };
  }, Array.from(expectedPicture));
  if (drawn.buffer[0] >= drawn.canvas[0] || drawn.wrong > 0) {
    fail(`the WebGL view's drawing buffer: ${JSON.stringify(drawn)}`);
  }
  console.log(`ok: the whole picture in a drawing buffer of ${drawn.buffer.join(' x ')} for a ` +
    `canvas of ${drawn.canvas.join(' x ')}`);
  await context.close();
}
