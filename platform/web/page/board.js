// SPDX-License-Identifier: GPL-2.0-or-later
// "Submit to the board": with a board address (the page's meta, or ?board=), a session that has
// ended with its recording's final state can be sent to a vorka-board, which replays it before it
// shows it.
export function createBoardOffer(elements, recordingText) {
  const address = (new URLSearchParams(location.search).get('board') ||
    document.querySelector('meta[name="vorka-board"]').content).replace(/\/+$/, '');

  async function submit() {
    const name = elements.name.value;
    if (!/^[\x21-\x7e]([\x20-\x7e]{0,14}[\x21-\x7e])?$/.test(name)) {
      elements.answer.textContent = 'A name is 1 to 16 letters, digits or signs.';
      return;
    }
    elements.answer.textContent = 'Sending...';
    try {
      const response = await fetch(`${address}/api/submissions?name=${encodeURIComponent(name)}`,
        { method: 'POST', body: recordingText(), headers: { 'Content-Type': 'text/plain' } });
      const answer = await response.json();
      elements.answer.textContent = response.status === 201
        ? `On the board: rank ${answer.rank}, score ${answer.entry.score}.`
        : response.status === 202 ? 'Received: the board is still replaying it.'
          : response.status === 409 ? 'The board has this game already.'
            : response.status === 429 ? 'The board is busy: try again in a minute.'
              : `Refused: ${answer.reason || answer.error}`;
    } catch (error) {
      elements.answer.textContent = 'The board cannot be reached.';
    }
  }
  elements.submit.addEventListener('click', submit);

  return {
    // After a session (not a replay) has ended: offered when there is a board and a final state.
    offer() {
      if (/^https?:\/\//.test(address) && /^expect /m.test(recordingText())) {
        elements.submit.title = `Sent to ${address}`;
        elements.box.hidden = false;
      }
    },
    hide() {
      elements.box.hidden = true;
      elements.answer.textContent = '';
    },
  };
}
