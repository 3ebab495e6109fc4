// SPDX-License-Identifier: GPL-2.0-or-later
// The picture enlarged without a GPU: a nearest-neighbour enlargement by whole numbers at least
// as large as the picture on the screen, which the browser then smooths down to it as it shows
// the canvas (one pass of our own, the other the compositor's).
export function create2dView(view, width, height, picture) {
  const context = view.getContext('2d');
  let scaleX = 1;
  let scaleY = 1;
  return {
    // The view, placed on the screen, shows the picture shownWidth x shownHeight device pixels
    // large.
    resize(shownWidth, shownHeight) {
      scaleX = Math.max(1, Math.ceil(shownWidth / width));
      scaleY = Math.max(1, Math.ceil(shownHeight / height));
      if (view.width !== width * scaleX || view.height !== height * scaleY) {
        view.width = width * scaleX;
        view.height = height * scaleY;
      }
    },
    upload() {}, // drawn from the picture canvas itself
    // Draws the box of the picture again, or black when screenOn is false.
    draw(box, screenOn) {
      const x = box.x * scaleX;
      const y = box.y * scaleY;
      const w = box.width * scaleX;
      const h = box.height * scaleY;
      if (screenOn) {
        context.imageSmoothingEnabled = false;
        context.drawImage(picture(), box.x, box.y, box.width, box.height, x, y, w, h);
      } else {
        context.fillStyle = '#000';
        context.fillRect(x, y, w, h);
      }
    },
  };
}
