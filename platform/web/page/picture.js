// SPDX-License-Identifier: GPL-2.0-or-later
// The game's picture on the canvas: 640 x 350 pixels shown with the 4:3 shape of the screen the
// game was drawn for, as large as fits and centred, with the window's sharp look.
export const WIDTH = 640;
export const HEIGHT = 350;
const SHOWN_WIDTH = 640;
const SHOWN_HEIGHT = 480;

export function createPicture(screen, view) {
  const viewContext = view.getContext('2d');
  // The picture at its own size; the view shows its whole-number enlargement.
  const picture = document.createElement('canvas');
  picture.width = WIDTH;
  picture.height = HEIGHT;
  const pictureContext = picture.getContext('2d', { willReadFrequently: true });
  const pictureData = pictureContext.createImageData(WIDTH, HEIGHT);
  let screenOn = false;
  let firstPictureMs = 0;

  // A nearest-neighbour enlargement by whole numbers at least as large as the picture on the
  // screen, which the browser then smooths down to it as it shows the canvas (one pass of our
  // own, the other the compositor's).
  function place(x, y, width, height, ratio) {
    view.style.left = `${x / ratio}px`;
    view.style.top = `${y / ratio}px`;
    view.style.width = `${width / ratio}px`;
    view.style.height = `${height / ratio}px`;
  }

  function resize(width, height) {
    if (view.width !== width || view.height !== height) {
      view.width = width;
      view.height = height;
    }
  }

  // The whole picture again, at a new size.
  function draw() {
    const ratio = window.devicePixelRatio || 1;
    const roomWidth = Math.max(1, Math.round(screen.clientWidth * ratio));
    const roomHeight = Math.max(1, Math.round(screen.clientHeight * ratio));
    let width = roomWidth;
    let height = Math.floor((width * SHOWN_HEIGHT) / SHOWN_WIDTH);
    if (height > roomHeight) {
      height = roomHeight;
      width = Math.floor((height * SHOWN_WIDTH) / SHOWN_HEIGHT);
    }
    width = Math.max(width, 1);
    height = Math.max(height, 1);
    resize(WIDTH * Math.max(1, Math.ceil(width / WIDTH)),
      HEIGHT * Math.max(1, Math.ceil(height / HEIGHT)));
    place(Math.floor((roomWidth - width) / 2), Math.floor((roomHeight - height) / 2), width, height,
      ratio);
    enlarge(0, 0, WIDTH, HEIGHT);
  }

  // Enlarges a rectangle of the picture onto the view; the view is a whole multiple of it.
  function enlarge(x, y, width, height) {
    const scale = view.width / WIDTH;
    if (screenOn) {
      viewContext.imageSmoothingEnabled = false;
      viewContext.drawImage(picture, x, y, width, height, x * scale, y * scale, width * scale,
        height * scale);
    } else {
      viewContext.fillStyle = '#000';
      viewContext.fillRect(x * scale, y * scale, width * scale, height * scale);
    }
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
        enlarge(0, 0, WIDTH, HEIGHT);
        return;
      }
      const pixels = new Uint32Array(rgba.buffer, rgba.byteOffset, WIDTH * HEIGHT);
      const box = changed(pixels);
      if (box !== null) {
        pictureData.data.set(rgba);
        pictureContext.putImageData(pictureData, 0, 0, box.x, box.y, box.width, box.height);
      }
      if (!wasOn) {
        enlarge(0, 0, WIDTH, HEIGHT);
      } else if (box !== null) {
        enlarge(box.x, box.y, box.width, box.height);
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
