// SPDX-License-Identifier: GPL-2.0-or-later
// Full screen for the picture, from the "Full screen" button or Alt+Enter.
export function createFullScreen(screen, view, button) {
  function toggle() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
      return;
    }
    screen.requestFullscreen().then(() => {
      // Where the browser allows it, Esc stays the game's key in full screen; holding it down
      // leaves full screen.
      if (navigator.keyboard && navigator.keyboard.lock) {
        navigator.keyboard.lock(['Escape']).catch(() => {});
      }
    }).catch(() => {});
    view.focus();
  }

  button.addEventListener('click', toggle);
  document.addEventListener('fullscreenchange', () => {
    if (!document.fullscreenElement && navigator.keyboard && navigator.keyboard.unlock) {
      navigator.keyboard.unlock();
    }
    view.focus();
  });
  return { toggle };
}
