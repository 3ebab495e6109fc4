// SPDX-License-Identifier: GPL-2.0-or-later
// The replay viewer's buttons below the picture: each types the viewer's own key, as the keyboard
// does, and gives the keyboard back to the picture; and the line beside them that says the
// viewer's pace, or where it is paused. The game decides what each key does.
import { KEY_DOWN, KEY_UP } from './keys.js';

export function createViewerControls(box, status, picture, queue) {
  // Their own attributes: the touch controls' (data-code) are keys held while pressed.
  for (const button of box.querySelectorAll('button[data-viewer-code]')) {
    const { viewerCode: code, viewerKey: key } = button.dataset;
    button.addEventListener('click', () => {
      queue({ kind: KEY_DOWN, code, key, modifiers: 0 });
      queue({ kind: KEY_UP, code, key, modifiers: 0 });
      picture.focus();
    });
  }
  return {
    show(replaying) {
      box.hidden = !replaying;
      status.textContent = '';
    },
    status(text) {
      status.textContent = text;
    },
  };
}
