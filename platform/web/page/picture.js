// SPDX-License-Identifier: GPL-2.0-or-later
// The game's picture on the canvas: 640 x 350 pixels shown with the 4:3 shape of the screen the
// game was drawn for, as large as fits and centred, with the window's sharp look.
import { create2dView } from './view-2d.js';
import { createGlView } from './view-gl.js';

export const WIDTH = 640;
export const HEIGHT = 350;
const SHOWN_WIDTH = 640;
const SHOWN_HEIGHT = 480;

// The smallest number of CSS pixels that is a whole number of device pixels at this ratio (1 at a
// whole-number ratio, 2 at 1.5, 4 at 1.25); 1 where none is small.
function wholeStep(ratio) {
  for (let step = 1; step <= 16; ++step) {
    if (Math.abs(step * ratio - Math.round(step * ratio)) < 1e-6) {
      return step;
    }
  }
  return 1;
}

export function createPicture(screen, view) {
  // The picture at its own size; the view shows its enlargement.
  const picture = document.createElement('canvas');
  picture.width = WIDTH;
  picture.height = HEIGHT;
  const pictureContext = picture.getContext('2d', { willReadFrequently: true });
  const pictureData = pictureContext.createImageData(WIDTH, HEIGHT);
  const enlarged = createGlView(view, WIDTH, HEIGHT, () => picture) ||
    create2dView(view, WIDTH, HEIGHT, () => picture);
  const whole = { x: 0, y: 0, width: WIDTH, height: HEIGHT };
  let screenOn = false;
  let firstPictureMs = 0;

  // The whole picture again, at a new size: as large as fits with the shape it was drawn for,
  // centred. Its place and size are whole CSS pixels that are whole device pixels too, so that the
  // browser shows the canvas as it is drawn, not moved by a fraction of a pixel.
  function draw() {
    const ratio = window.devicePixelRatio || 1;
    const step = wholeStep(ratio);
    const snap = (css) => Math.floor(css / step) * step;
    const size = (css) => Math.max(step, snap(css));
    const room = screen.getBoundingClientRect();
    let width = size(room.width);
    let height = size((width * SHOWN_HEIGHT) / SHOWN_WIDTH);
    if (height > room.height) {
      height = size(room.height);
      width = size((height * SHOWN_WIDTH) / SHOWN_HEIGHT);
    }
    view.style.left = `${snap(room.left + (room.width - width) / 2) - room.left}px`;
    view.style.top = `${snap(room.top + (room.height - height) / 2) - room.top}px`;
    view.style.width = `${width}px`;
    view.style.height = `${height}px`;
    enlarged.resize(Math.round(width * ratio), Math.round(height * ratio));
    enlarged.draw(whole, screenOn);
  }

  // The rectangle of pixels that differ from the last picture shown (all of it for the first);
  // only that much is drawn again, so that a picture costs what changed in it.
  let shown = null;
  function changed(pixels) {
    if (shown === null) {
      shown = new Uint32Array(pixels);
      return { x: 0, y: 0, width: WIDTH, height: HEIGHT };
    }
    let top = HEIGHT;
    let bottom = -1;
    let left = WIDTH;
    let right = -1;
    for (let y = 0, i = 0; y < HEIGHT; ++y) {
      for (let x = 0; x < WIDTH; ++x, ++i) {
        if (pixels[i] !== shown[i]) {
          top = Math.min(top, y);
          bottom = y;
          left = Math.min(left, x);
          right = Math.max(right, x);
        }
      }
    }
    shown.set(pixels);
    return bottom < 0 ? null : { x: left, y: top, width: right - left + 1, height: bottom - top + 1 };
  }

  function allBlack(rgba) {
    const pixels = new Uint32Array(rgba.buffer, rgba.byteOffset, rgba.length / 4);
    return pixels.every((pixel) => (pixel & 0xffffff) === 0);
  }


  new ResizeObserver(draw).observe(screen);
  window.matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`).addEventListener('change', draw);

  return {
    // Shows a picture of the game (RGBA bytes); null turns the screen off.
    present(rgba) {
      const wasOn = screenOn;
      screenOn = rgba !== null;
      if (!screenOn) {
        shown = null;
        enlarged.draw(whole, false);
        return;
      }
      const pixels = new Uint32Array(rgba.buffer, rgba.byteOffset, WIDTH * HEIGHT);
      const box = changed(pixels);
      if (box !== null) {
        pictureData.data.set(rgba);
        pictureContext.putImageData(pictureData, 0, 0, box.x, box.y, box.width, box.height);
        enlarged.upload(rgba, box.y, box.height);
      }
      if (!wasOn) {
        enlarged.draw(whole, true);
      } else if (box !== null) {
        enlarged.draw(box, true);
      }
      if (!firstPictureMs && !allBlack(rgba)) {
        firstPictureMs = performance.now(); // the title begins to show
      }
    },
    // Shows the last picture again, as the game left it (after the program has ended).
    keep() {
      screenOn = true;
      draw();
    },
    firstPictureMs: () => firstPictureMs,
    picture, // at its own size, for the page's tests
  };
}
