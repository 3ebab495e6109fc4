// SPDX-License-Identifier: GPL-2.0-or-later
// The keys of the game, taken while the picture has the keyboard's focus, and the page's moments
// the game must know of (focus lost, the page hidden and shown again).
export const KEY_DOWN = 1;
export const KEY_UP = 2;
export const FOCUS_LOST = 3;
export const HIDDEN = 4;
export const SHOWN = 5;
const SHIFT = 1;
const CTRL = 2;
const ALT = 4;
const META = 8;
const NUM_LOCK = 16;

// The game's keys whose own action the browser must not take while the game has the keyboard.
// Tab is the game's only during a replay (held down, it hurries it); otherwise it moves the focus.
const GAME_KEYS = new Set([
  'Backspace', 'Space', 'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'PageUp', 'PageDown',
  'Home', 'End', 'Numpad1', 'Numpad2', 'Numpad3', 'Numpad4', 'Numpad6', 'Numpad7', 'Numpad8',
  'Numpad9', 'Enter', 'NumpadEnter', 'Escape', 'Quote', 'Slash',
]);

function modifiers(event) {
  return (event.shiftKey ? SHIFT : 0) | (event.ctrlKey ? CTRL : 0) | (event.altKey ? ALT : 0) |
    (event.metaKey ? META : 0) | (event.getModifierState('NumLock') ? NUM_LOCK : 0);
}

function isEnter(event) {
  return event.code === 'Enter' || event.code === 'NumpadEnter';
}

// handlers: queue(event) hands an event to the game; replaying() and ended() say what runs;
// restart() starts the game again after its end; toggleFullScreen().
export function listenForKeys(view, handlers) {
  view.addEventListener('keydown', (event) => {
    if (handlers.ended()) {
      if (isEnter(event)) {
        event.preventDefault();
        handlers.restart();
      }
      return;
    }
    if (event.altKey && isEnter(event)) {
      event.preventDefault();
      if (!event.repeat) {
        handlers.toggleFullScreen();
      }
      handlers.queue({ kind: FOCUS_LOST });
      return;
    }
    const gameKey = GAME_KEYS.has(event.code) || (event.code === 'Tab' && handlers.replaying());
    if (event.code === 'Tab' && !gameKey) {
      return; // the browser moves the focus on
    }
    if (gameKey && !event.ctrlKey && !event.metaKey) {
      event.preventDefault();
    }
    if (event.repeat) {
      return; // the game has the PC's own repeat
    }
    handlers.queue({ kind: KEY_DOWN, code: event.code, key: event.key, modifiers: modifiers(event) });
  });
  view.addEventListener('keyup', (event) => {
    handlers.queue({ kind: KEY_UP, code: event.code, key: event.key, modifiers: modifiers(event) });
  });
  view.addEventListener('blur', () => handlers.queue({ kind: FOCUS_LOST }));
  window.addEventListener('blur', () => handlers.queue({ kind: FOCUS_LOST }));
  document.addEventListener('visibilitychange', () => {
    handlers.queue({ kind: document.hidden ? HIDDEN : SHOWN });
  });
}
