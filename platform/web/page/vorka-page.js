// SPDX-License-Identifier: GPL-2.0-or-later
// The page around the game: the picture, the keys, the sound, the score file in the browser's
// storage, recording and replay, and full screen, each in a module of its own; this one joins
// them to the game's runs (game.js).
import { createBoardOffer } from './board.js';
import { createFullScreen } from './full-screen.js';
import { createGame } from './game.js';
import { KEY_DOWN, listenForKeys } from './keys.js';
import { createPicture } from './picture.js';
import { createRecording, listenForReplays } from './replay.js';
import { createShare, recordingOfPageLink } from './replay-share.js';
import { createViewerControls } from './replay-viewer.js';
import { createSound } from './sound.js';
import { listenForTouch } from './touch.js';

const screen = document.getElementById('screen');
const view = document.getElementById('view');
const message = document.getElementById('message');
const replayNote = document.getElementById('replay-note');

const picture = createPicture(screen, view);
const sound = createSound(document.getElementById('sound-on'));
const recording = createRecording(document.getElementById('save-replay'));
const share = createShare(document.getElementById('share'), document.getElementById('share-link'),
  recording.text, view);
const fullScreen = createFullScreen(screen, view, document.getElementById('full-screen'));
const board = createBoardOffer({
  box: document.getElementById('board'),
  name: document.getElementById('board-name'),
  submit: document.getElementById('submit-board'),
  answer: document.getElementById('board-answer'),
}, recording.text);
let endedCode = null;
let replaying = false;

function say(text) {
  message.textContent = text;
  message.hidden = text === '';
}

// Why the program refused a replay, from its line "vorka: the replay cannot be read: WHY".
function refusal(said) {
  const reason = /^vorka: the replay cannot be read: (.*)$/.exec(said);
  return reason ? `: ${reason[1]}` : '';
}

function ended(code, said) {
  endedCode = code;
  picture.keep();
  viewer.show(false); // the replay is over: nothing is left to watch at another pace
  say(!replaying ? 'Vorka has ended. Enter starts it again.'
    : code === 2 ? `The replay cannot be read${refusal(said)}. Enter starts the game.`
      : code === 3 ? 'The replay ends in another state than recorded. Enter starts the game.'
        : 'The replay has ended. Enter starts the game.');
  if (!replaying) {
    board.offer();
  }
}

// Once visited, the page plays without a network (service-worker.js). It is registered once the
// first picture shows, so that keeping the page's files does not delay it.
let kept = !('serviceWorker' in navigator);
function keepForOffline() {
  if (!kept && picture.firstPictureMs()) {
    kept = true;
    navigator.serviceWorker.register('service-worker.js').catch(() => {});
  }
}

const game = createGame({
  present: (rgba) => {
    picture.present(rgba);
    keepForOffline();
  },
  viewerStatus: (text) => viewer.status(text),
  playSound: sound.play,
  recordLine: (line) => {
    recording.line(line);
    share.line();
  },
  ended,
});

const viewer = createViewerControls(document.getElementById('viewer'),
  document.getElementById('viewer-status'), view, game.queue);

function start(replayText = null) {
  endedCode = null;
  board.hide();
  replaying = replayText !== null;
  replayNote.hidden = !replaying;
  viewer.show(replaying);
  say('');
  if (!replaying) {
    recording.restart();
    share.restart();
  }
  game.start(replayText);
  view.focus();
}

listenForKeys(view, {
  queue: game.queue,
  replaying: () => replaying,
  ended: () => endedCode !== null,
  restart: () => start(),
  toggleFullScreen: fullScreen.toggle,
});
listenForTouch(document.body, document.getElementById('typing'),
  document.getElementById('type-letters'), (event) => {
    if (endedCode !== null) {
      if (event.kind === KEY_DOWN && event.code === 'Enter') {
        start();
      }
      return;
    }
    game.queue(event);
  });
listenForReplays(document.getElementById('choose-replay'),
  document.getElementById('replay-file'), screen, start, say);
document.getElementById('sound-on').addEventListener('click', () => view.focus());
// The demo is a game of vorka-bot kept beside the page, played back as any replay.
document.getElementById('watch-demo').addEventListener('click', () => {
  fetch('demo.vorka').then((response) => (response.ok ? response.text() : Promise.reject()))
    .then(start, () => say('The demo cannot be had.'));
});

window.vorkaPage = {
  recordingText: recording.text,
  playSound: sound.play, // for the page's tests
  firstPictureMs: picture.firstPictureMs, // when the first picture that is not black was shown
  picture: picture.picture, // the picture at its own size, for the page's tests
};
// A link to the page that holds a recording plays it at once; one that cannot be read says so,
// and Enter starts the game.
recordingOfPageLink().then((linked) => {
  if (linked?.error) {
    endedCode = 0;
    say(`The replay of this link cannot be played: ${linked.error}. Enter starts the game.`);
    view.focus();
  } else {
    start(linked ? linked.text : null);
  }
});
