// SPDX-License-Identifier: GPL-2.0-or-later
// The picture enlarged without a GPU: each device pixel of the screen worked out here as a
// nearest-neighbour enlargement by whole numbers at least as large as the picture on the screen,
// smoothed down to it by bilinear sampling at the pixel's centre, would give it; shown one to one,
// on tiles.
//
// Compositing in software, a browser copies every 2D canvas on the page whole for each frame it
// shows, but a canvas given pictures through an ImageBitmapRenderingContext only when it was given
// a new one: each tile is such a canvas, so that a picture costs the tiles it changed. A tile's
// place and size are whole device pixels that are whole CSS pixels, so that the browser shows its
// pixels as they are. Browsers without OffscreenCanvas draw on 2D canvases as tiles instead.
const TILE = 384; // device pixels across and down a tile, about

// Where `unit` device pixels are a whole number of CSS pixels, the cuts of `shown` device pixels
// into tiles: each tile's start, and the end last; one tile where no unit is small.
function cuts(shown, unit) {
  const size = Number.isInteger(unit) && unit > 0 ? Math.max(1, Math.round(TILE / unit)) * unit
    : shown;
  const starts = [];
  for (let start = 0; start < shown; start += size) {
    starts.push(start);
  }
  return starts.concat(shown);
}

// For each of `shown` device pixels along an axis of `size` picture pixels enlarged `scale` times:
// the two picture pixels its sampling mixes and the second one's weight in 256ths.
function sampling(shown, size, scale) {
  const from = new Int32Array(shown);
  const to = new Int32Array(shown);
  const weight = new Int32Array(shown);
  const source = (enlarged) => Math.floor(Math.min(Math.max(enlarged, 0), size * scale - 1) /
    scale);
  for (let i = 0; i < shown; ++i) {
    const at = ((i + 0.5) * size * scale) / shown - 0.5; // in enlarged pixels
    const first = Math.floor(at);
    from[i] = source(first);
    to[i] = source(first + 1);
    weight[i] = from[i] === to[i] ? 0 : Math.round((at - first) * 256);
  }
  return { from, to, weight };
}

// Two opaque pixels (RGBA bytes read as one little-endian number) mixed, the second weighing
// weight 256ths.
function mix(first, second, weight) {
  if (weight === 0 || first === second) {
    return first;
  }
  const redBlue = (((first & 0xff00ff) * (256 - weight) + (second & 0xff00ff) * weight + 0x800080)
    >>> 8) & 0xff00ff;
  const green = (((first & 0xff00) * (256 - weight) + (second & 0xff00) * weight + 0x8000) >>> 8) &
    0xff00;
  return (0xff000000 | redBlue | green) >>> 0;
}

// A tile's canvas before the view, and what shows pictures on it: a 2D context, or a bitmap
// renderer given what the shared OffscreenCanvas drew.
function makeTile(view, scratch) {
  const element = document.createElement('canvas');
  element.style.cssText = 'position: absolute; pointer-events: none';
  view.before(element);
  return { element, shown: element.getContext(scratch ? 'bitmaprenderer' : '2d') };
}

export function create2dView(view, width, height) {
  // The picture last shown, kept while the screen is off.
  const pixels = new Uint32Array(width * height).fill(0xff000000);
  const changed = new Uint8Array(width * height); // 1 where a pixel changed since it was drawn
  const bitmaps = typeof OffscreenCanvas !== 'undefined' &&
    document.createElement('canvas').getContext('bitmaprenderer') !== null;
  const scratch = bitmaps ? new OffscreenCanvas(1, 1) : null;
  const scratchContext = scratch?.getContext('2d', { alpha: false });
  const tiles = []; // made as a size needs them, and kept; those a size does not need are hidden
  let tileData = new ImageData(1, 1);
  let columns = sampling(1, width, 1);
  let rows = sampling(1, height, 1);
  let mixed = new Int32Array(0); // the device columns that mix two picture columns, in order
  let mixedFrom = new Int32Array(2); // for each device column, the first of those from it

  // One device row of the tile: the picture's row enlarged, then mixed where two pixels meet.
  function fillRow(out, at, pictureRow, left, right) {
    const row = pictureRow * width;
    for (let x = left, i = at; x < right; ++x, ++i) {
      out[i] = pixels[row + columns.from[x]];
    }
    for (let i = mixedFrom[left]; i < mixedFrom[right]; ++i) {
      const x = mixed[i];
      out[at + x - left] = mix(pixels[row + columns.from[x]], pixels[row + columns.to[x]],
        columns.weight[x]);
    }
  }

  // Works the tile's pixels out and shows them.
  function paint(tile, screenOn) {
    const out = new Uint32Array(tileData.data.buffer);
    if (screenOn) {
      work(out, tile);
    } else {
      out.fill(0xff000000);
    }
    show(tile);
  }

  // The tile's pixels into out, rows tileData.width apart. Device rows that sample one picture row
  // alike are alike: each is worked out once and copied; a row that mixes two mixes those.
  function work(out, tile) {
    const stride = tileData.width;
    const right = tile.x + tile.width;
    const bottom = tile.y + tile.height;
    const plain = new Map(); // picture row: where in out a device row of it alone is
    for (let y = tile.y, at = 0; y < bottom; ++y, at += stride) {
      if (rows.weight[y] === 0) {
        const before = plain.get(rows.from[y]);
        if (before === undefined) {
          fillRow(out, at, rows.from[y], tile.x, right);
          plain.set(rows.from[y], at);
        } else {
          out.copyWithin(at, before, before + tile.width);
        }
      }
    }
    // A picture row that no device row of the tile shows alone is worked out past the tile's rows.
    const plainRow = (pictureRow, spare) => {
      if (plain.has(pictureRow)) {
        return plain.get(pictureRow);
      }
      fillRow(out, spare, pictureRow, tile.x, right);
      return spare;
    };
    for (let y = tile.y, at = 0; y < bottom; ++y, at += stride) {
      const weight = rows.weight[y];
      if (weight !== 0) {
        const first = plainRow(rows.from[y], tile.height * stride);
        const second = plainRow(rows.to[y], (tile.height + 1) * stride);
        for (let x = 0; x < tile.width; ++x) {
          out[at + x] = mix(out[first + x], out[second + x], weight);
        }
      }
    }
  }

  // Shows what tileData holds on the tile.
  function show(tile) {
    if (!scratch) {
      tile.shown.putImageData(tileData, 0, 0, 0, 0, tile.width, tile.height);
      return;
    }
    if (scratch.width !== tile.width || scratch.height !== tile.height) {
      scratch.width = tile.width;
      scratch.height = tile.height;
    }
    scratchContext.putImageData(tileData, 0, 0, 0, 0, tile.width, tile.height);
    tile.shown.transferFromImageBitmap(scratch.transferToImageBitmap());
  }

  return {
    // The view, placed on the screen, shows the picture across x down device pixels large; unit
    // device pixels are a whole number of CSS pixels.
    resize(across, down, unit) {
      columns = sampling(across, width, Math.max(1, Math.ceil(across / width)));
      rows = sampling(down, height, Math.max(1, Math.ceil(down / height)));
      mixed = Int32Array.from(columns.weight.keys()).filter((x) => columns.weight[x] !== 0);
      mixedFrom = new Int32Array(across + 1);
      for (let x = 0, i = 0; x <= across; ++x) {
        while (i < mixed.length && mixed[i] < x) {
          ++i;
        }
        mixedFrom[x] = i;
      }
      const columnCuts = cuts(across, unit);
      const rowCuts = cuts(down, unit);
      const count = (columnCuts.length - 1) * (rowCuts.length - 1);
      const largest = (cut) => Math.max(...cut.slice(1).map((end, i) => end - cut[i]));
      tileData = new ImageData(largest(columnCuts), largest(rowCuts) + 2);
      while (tiles.length < count) {
        tiles.push(makeTile(view, scratch));
      }
      const cssPerDevice = parseFloat(view.style.width) / across;
      tiles.forEach((tile, i) => {
        tile.element.hidden = i >= count;
        if (tile.element.hidden) {
          return;
        }
        const column = i % (columnCuts.length - 1);
        const row = Math.floor(i / (columnCuts.length - 1));
        Object.assign(tile, { x: columnCuts[column], y: rowCuts[row],
          width: columnCuts[column + 1] - columnCuts[column],
          height: rowCuts[row + 1] - rowCuts[row] });
        if (tile.element.width !== tile.width || tile.element.height !== tile.height) {
          tile.element.width = tile.width;
          tile.element.height = tile.height;
        }
        Object.assign(tile.element.style, {
          left: `${parseFloat(view.style.left) + tile.x * cssPerDevice}px`,
          top: `${parseFloat(view.style.top) + tile.y * cssPerDevice}px`,
          width: `${tile.width * cssPerDevice}px`, height: `${tile.height * cssPerDevice}px` });
      });
    },
    // The rows from y, height of them, of the picture (RGBA bytes, the whole picture) changed.
    upload(rgba, y, count) {
      const fresh = new Uint32Array(rgba.buffer, rgba.byteOffset + y * width * 4, count * width);
      for (let i = 0, at = y * width; i < fresh.length; ++i, ++at) {
        if (pixels[at] !== fresh[i]) {
          pixels[at] = fresh[i];
          changed[at] = 1;
        }
      }
    },
    // Draws the box of the picture again, or black when screenOn is false: each tile that samples
    // a pixel of the box, all of them for the whole picture, else those with a pixel that changed.
    draw(box, screenOn) {
      const all = box.width === width && box.height === height;
      for (const tile of tiles) {
        if (tile.element.hidden) {
          continue;
        }
        // The picture's pixels the tile samples.
        const left = Math.max(box.x, columns.from[tile.x]);
        const right = Math.min(box.x + box.width, columns.to[tile.x + tile.width - 1] + 1);
        const top = Math.max(box.y, rows.from[tile.y]);
        const bottom = Math.min(box.y + box.height, rows.to[tile.y + tile.height - 1] + 1);
        let drawn = all && left < right && top < bottom;
        for (let y = top; !drawn && left < right && y < bottom; ++y) {
          drawn = changed.subarray(y * width + left, y * width + right).includes(1);
        }
        if (drawn) {
          paint(tile, screenOn);
        }
      }
      changed.fill(0);
    },
    // The canvases on the page that show the picture, for the page's tests.
    canvases: () => tiles.filter((tile) => !tile.element.hidden).map((tile) => tile.element),
  };
}
