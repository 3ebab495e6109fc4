// SPDX-License-Identifier: GPL-2.0-or-later
// "Share": the session so far as a link to this page, copied to the clipboard and shown in the
// bar; and the replay that the page's own link holds, read when the page opens.
import { linkFragment, readRecordingLink } from './replay-link.js';

// The Share button: shown with the first line of the session, it makes the link of the session
// so far, copies it and shows it in the field, and gives the keyboard back to the picture; where
// the browser refuses the clipboard, the field keeps it, its link selected to be copied by hand.
export function createShare(button, field, recordingText, picture) {
  button.addEventListener('click', async () => {
    const link = `${location.origin}${location.pathname}#${await linkFragment(recordingText())}`;
    field.value = link;
    field.hidden = false;
    let copied = true;
    try {
      await navigator.clipboard.writeText(link);
    } catch (error) {
      copied = false;
    }
    field.title = copied ? 'The link is copied.' : 'Copy the link.';
    if (copied) {
      picture.focus();
    } else {
      field.focus();
      field.select();
    }
  });
  return {
    line() {
      button.hidden = false;
    },
    restart() {
      button.hidden = true;
      field.hidden = true;
      field.value = '';
    },
  };
}

// The recording the page's own link holds, as { text } or { error }; null when it holds none. The
// fragment is taken off the address, so that a reload starts the game.
export async function recordingOfPageLink() {
  if (!location.hash.startsWith('#replay=')) {
    return null;
  }
  const read = await readRecordingLink(location.hash);
  history.replaceState(null, '', `${location.pathname}${location.search}`);
  return read;
}
