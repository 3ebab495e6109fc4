// SPDX-License-Identifier: GPL-2.0-or-later
// Recording and replay. Every session is recorded as a vorka-script; "Save replay" downloads it.
// A replay file chosen or dropped on the page is played back at once, in the same page (so that
// the choice, which lets the page sound, keeps its sound), in a folder of its own whose score
// file the page never keeps.
export const REPLAY_LIMIT_BYTES = 32 * 1024 * 1024;

export function createRecording(saveLink) {
  let lines = [];
  const text = () => lines.join('');

  saveLink.addEventListener('click', () => {
    if (saveLink.href) {
      URL.revokeObjectURL(saveLink.href);
    }
    const recording = text();
    saveLink.href = URL.createObjectURL(new Blob([recording], { type: 'text/plain' }));
    const clock = /^clock (\S+)/m.exec(recording);
    saveLink.download = `vorka-${clock ? clock[1].replace(/:/g, '-') : 'session'}.vorka`;
  });

  return {
    line(line) {
      lines.push(line);
      saveLink.hidden = false;
    },
    restart() {
      lines = [];
      saveLink.hidden = true;
    },
    text,
  };
}

// Calls play(text) with the replay file the player chooses or drops on the picture, and
// refuse(message) for one that cannot be played.
export function listenForReplays(chooseButton, fileInput, dropTarget, play, refuse) {
  function take(file) {
    if (!file) {
      return;
    }
    if (file.size > REPLAY_LIMIT_BYTES) {
      refuse(`The replay is too large to be played: ${(file.size / 1048576).toFixed(1)} MB, ` +
        `more than ${REPLAY_LIMIT_BYTES / 1048576} MB.`);
      return;
    }
    file.text().then(play, () => refuse('The replay file cannot be read.'));
  }

  chooseButton.addEventListener('click', () => fileInput.click());
  fileInput.addEventListener('change', () => {
    take(fileInput.files[0]);
    fileInput.value = '';
  });
  dropTarget.addEventListener('dragover', (event) => {
    event.preventDefault();
    dropTarget.classList.add('dropping');
  });
  dropTarget.addEventListener('dragleave', () => dropTarget.classList.remove('dropping'));
  dropTarget.addEventListener('drop', (event) => {
    event.preventDefault();
    dropTarget.classList.remove('dropping');
    take(event.dataTransfer.files[0]);
  });
}
