// SPDX-License-Identifier: GPL-2.0-or-later
// Play by touch, for phones and tablets: on-screen controls that type the game's own keys, held
// down as long as the finger stays (the game's PC repeat then repeats them), and the system
// keyboard for the name and any other letter. They show only where touch is the input.
import { KEY_DOWN, KEY_UP } from './keys.js';

// The code of a character typed on the system keyboard, as a PC keyboard would give it.
function codeOf(character) {
  if (/^[a-z]$/i.test(character)) {
    return `Key${character.toUpperCase()}`;
  }
  if (/^[0-9]$/.test(character)) {
    return `Digit${character}`;
  }
  return character === ' ' ? 'Space' : '';
}

export function listenForTouch(controls, typing, typingButton, queue) {
  const press = (code, key) => queue({ kind: KEY_DOWN, code, key, modifiers: 0 });
  const release = (code, key) => queue({ kind: KEY_UP, code, key, modifiers: 0 });

  for (const button of controls.querySelectorAll('button[data-code]')) {
    const { code, key } = button.dataset;
    let held = null;
    const up = () => {
      if (held !== null) {
        held = null;
        button.classList.remove('held');
        release(code, key);
      }
    };
    button.addEventListener('pointerdown', (event) => {
      event.preventDefault(); // no focus, no zoom, no text selection
      button.setPointerCapture(event.pointerId);
      held = event.pointerId;
      button.classList.add('held');
      press(code, key);
    });
    button.addEventListener('pointerup', up);
    button.addEventListener('pointercancel', up);
    button.addEventListener('lostpointercapture', up);
    button.addEventListener('contextmenu', (event) => event.preventDefault());
  }

  // The system keyboard: what it types goes to the game one character at a time.
  typingButton.addEventListener('click', () => {
    typing.hidden = false;
    typing.focus();
  });
  typing.addEventListener('input', () => {
    for (const character of typing.value) {
      press(codeOf(character), character);
      release(codeOf(character), character);
    }
    typing.value = '';
  });
  typing.addEventListener('keydown', (event) => {
    if (['Enter', 'Backspace', 'Escape'].includes(event.key)) {
      event.preventDefault();
      press(event.key, event.key);
      release(event.key, event.key);
    }
  });
  typing.addEventListener('blur', () => {
    typing.hidden = true;
  });

  // Touch is the input where the main pointer is coarse; a keyboard player never sees them.
  const coarse = window.matchMedia('(pointer: coarse)');
  const show = () => document.body.classList.toggle('touch', coarse.matches);
  coarse.addEventListener('change', show);
  show();
}
