// The page around the game: the picture on the canvas, the keys, the sound, the score file in the
// browser's storage, and full screen. The game itself runs in vorka.wasm; it asks this script for
// events and hands it pictures and sound (platform/web/browser.h).
'use strict';

(function () {
  const WIDTH = 640;
  const HEIGHT = 350;
  const SHOWN_WIDTH = 640; // the 4:3 shape of the screen the game was drawn for
  const SHOWN_HEIGHT = 480;
  const SAMPLE_RATE = 48000;
  const SOUND_IDLE_MS = 3000; // of silence, the sound stops until the next one
  const FOLDER = '/vorka';
  const SCORE_FILE = FOLDER + '/vorka.dat';

  const KEY_DOWN = 1;
  const KEY_UP = 2;
  const FOCUS_LOST = 3;
  const HIDDEN = 4;
  const SHOWN = 5;
  const SHIFT = 1;
  const CTRL = 2;
  const ALT = 4;
  const META = 8;
  const NUM_LOCK = 16;

  // The game's keys whose own action the browser must not take while the game has the keyboard.
  const GAME_KEYS = new Set([
    'Backspace', 'Space', 'Tab', 'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'PageUp',
    'PageDown', 'Home', 'End', 'Numpad1', 'Numpad2', 'Numpad3', 'Numpad4', 'Numpad6', 'Numpad7',
    'Numpad8', 'Numpad9', 'Enter', 'NumpadEnter', 'Escape', 'Quote', 'Slash',
  ]);

  const screen = document.getElementById('screen');
  const view = document.getElementById('view');
  const viewContext = view.getContext('2d');
  // The picture at its own size; the view shows its whole-number enlargement.
  const picture = document.createElement('canvas');
  picture.width = WIDTH;
  picture.height = HEIGHT;
  picture.id = 'picture';
  const pictureContext = picture.getContext('2d', { willReadFrequently: true });
  const pictureData = pictureContext.createImageData(WIDTH, HEIGHT);
  let screenOn = false;
  let endedCode = null;

  // The calendar at start-up in microseconds, local wall time written as if it were UTC. The
  // test hook ?clock=YYYY-MM-DDTHH:MM:SS fixes it, as vorka-script's clock line does.
  function startCalendar() {
    const fixed = new URLSearchParams(location.search).get('clock');
    const match = fixed && /^(\d{4})-(\d\d)-(\d\d)T(\d\d):(\d\d):(\d\d)$/.exec(fixed);
    if (match) {
      const [, y, mo, d, h, mi, s] = match.map(Number);
      return String(Date.UTC(y, mo - 1, d, h, mi, s) * 1000);
    }
    return String((Date.now() - new Date().getTimezoneOffset() * 60000) * 1000);
  }

  // --- The picture -------------------------------------------------------------------------

  // As in the window: 4:3, as large as fits, centred; a nearest-neighbour enlargement by whole
  // numbers at least as large as the picture on the screen, which the browser then smooths down
  // to it as it shows the canvas (one pass of our own, the other the compositor's).
  function place(canvas, x, y, width, height, ratio) {
    canvas.style.left = `${x / ratio}px`;
    canvas.style.top = `${y / ratio}px`;
    canvas.style.width = `${width / ratio}px`;
    canvas.style.height = `${height / ratio}px`;
  }

  function resize(canvas, width, height) {
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
  }

  function draw() {
    const ratio = window.devicePixelRatio || 1;
    const roomWidth = Math.max(1, Math.round(screen.clientWidth * ratio));
    const roomHeight = Math.max(1, Math.round(screen.clientHeight * ratio));
    if (!screenOn) {
      resize(view, roomWidth, roomHeight);
      place(view, 0, 0, roomWidth, roomHeight, ratio);
      viewContext.fillStyle = '#000';
      viewContext.fillRect(0, 0, roomWidth, roomHeight);
      drawEndedText();
      return;
    }
    let width = roomWidth;
    let height = Math.floor((width * SHOWN_HEIGHT) / SHOWN_WIDTH);
    if (height > roomHeight) {
      height = roomHeight;
      width = Math.floor((height * SHOWN_WIDTH) / SHOWN_HEIGHT);
    }
    width = Math.max(width, 1);
    height = Math.max(height, 1);
    resize(view, WIDTH * Math.max(1, Math.ceil(width / WIDTH)),
      HEIGHT * Math.max(1, Math.ceil(height / HEIGHT)));
    place(view, Math.floor((roomWidth - width) / 2), Math.floor((roomHeight - height) / 2), width,
      height, ratio);
    viewContext.imageSmoothingEnabled = false;
    viewContext.drawImage(picture, 0, 0, view.width, view.height);
  }

  function drawEndedText() {
    if (endedCode === null) {
      return;
    }
    const ratio = window.devicePixelRatio || 1;
    viewContext.fillStyle = '#aaa';
    viewContext.font = `${Math.round(16 * ratio)}px monospace`;
    viewContext.textAlign = 'center';
    const text = replayText === null ? 'Vorka has ended. Enter starts it again.'
      : endedCode === 2 ? 'The replay cannot be read. Enter starts the game.'
        : endedCode === 3 ? 'The replay ends in another state than recorded. Enter starts the game.'
          : 'The replay has ended. Enter starts the game.';
    viewContext.fillText(text, view.width / 2, view.height / 2);
  }

  function allBlack(rgba) {
    const pixels = new Uint32Array(rgba.buffer, rgba.byteOffset, rgba.length / 4);
    const black = pixels[0] & 0xffffff;
    return black === 0 && pixels.every((pixel) => (pixel & 0xffffff) === 0);
  }

  function present(rgba) {
    screenOn = rgba !== null;
    if (screenOn) {
      pictureData.data.set(rgba);
      pictureContext.putImageData(pictureData, 0, 0);
    }
    draw();
    if (!page.firstPictureMs && screenOn && !allBlack(rgba)) {
      page.firstPictureMs = performance.now(); // the title begins to show
    }
  }

  new ResizeObserver(draw).observe(screen);
  window.matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`).addEventListener('change', draw);

  // --- Keys and the page's moments -------------------------------------------------------------

  const events = [];
  let wakeUp = null;
  let wakeTimer = 0;

  function wake() {
    if (wakeUp) {
      const resume = wakeUp;
      wakeUp = null;
      clearTimeout(wakeTimer);
      resume();
    }
  }

  function sleep(ms, resume) {
    wakeUp = resume;
    if (events.length > 0) {
      setTimeout(wake, 0);
    } else {
      wakeTimer = setTimeout(wake, ms);
    }
  }

  function queue(event) {
    events.push(event);
    wake();
  }

  function modifiers(event) {
    return (event.shiftKey ? SHIFT : 0) | (event.ctrlKey ? CTRL : 0) | (event.altKey ? ALT : 0) |
      (event.metaKey ? META : 0) | (event.getModifierState('NumLock') ? NUM_LOCK : 0);
  }

  function forPage(event) {
    return event.target instanceof HTMLInputElement || event.target instanceof HTMLButtonElement ||
      event.target instanceof HTMLAnchorElement;
  }

  window.addEventListener('keydown', (event) => {
    if (forPage(event) && !GAME_KEYS.has(event.code)) {
      return;
    }
    startSound();
    if (endedCode !== null) {
      if (event.code === 'Enter' || event.code === 'NumpadEnter') {
        location.reload();
      }
      return;
    }
    if (event.altKey && (event.code === 'Enter' || event.code === 'NumpadEnter')) {
      event.preventDefault();
      if (!event.repeat) {
        toggleFullScreen();
      }
      queue({ kind: FOCUS_LOST });
      return;
    }
    if (GAME_KEYS.has(event.code) && !event.ctrlKey && !event.metaKey) {
      event.preventDefault();
    }
    if (event.repeat) {
      return; // the game has the PC's own repeat
    }
    queue({ kind: KEY_DOWN, code: event.code, key: event.key, modifiers: modifiers(event) });
  });
  window.addEventListener('keyup', (event) => {
    queue({ kind: KEY_UP, code: event.code, key: event.key, modifiers: modifiers(event) });
  });
  window.addEventListener('blur', () => queue({ kind: FOCUS_LOST }));
  document.addEventListener('visibilitychange', () => {
    queue({ kind: document.hidden ? HIDDEN : SHOWN });
  });
  if (document.hidden) {
    events.push({ kind: HIDDEN });
  }

  // --- Full screen -------------------------------------------------------------------------

  function toggleFullScreen() {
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

  document.getElementById('full-screen').addEventListener('click', (event) => {
    event.currentTarget.blur();
    toggleFullScreen();
  });
  document.addEventListener('fullscreenchange', () => {
    if (!document.fullscreenElement && navigator.keyboard && navigator.keyboard.unlock) {
      navigator.keyboard.unlock();
    }
    view.focus();
  });

  // --- Sound -------------------------------------------------------------------------------

  // Browsers allow sound only after the player has done something: it starts on the first key.
  let audio = null;
  let speaker = null;
  let queuedUntil = 0;
  let idleTimer = 0;

  function startSound() {
    if (audio || !window.AudioContext || !window.AudioWorkletNode) {
      return;
    }
    try {
      audio = new AudioContext({ sampleRate: SAMPLE_RATE, latencyHint: 'interactive' });
    } catch (error) {
      return;
    }
    audio.audioWorklet.addModule('speaker-worklet.js').then(() => {
      speaker = new AudioWorkletNode(audio, 'speaker', { outputChannelCount: [1] });
      speaker.connect(audio.destination);
      audio.suspend();
    }).catch(() => {
      speaker = null;
    });
  }

  // Queues samples; answers how many milliseconds were queued unplayed before them.
  function playSound(samples) {
    if (!speaker) {
      return 0;
    }
    const now = audio.currentTime;
    queuedUntil = Math.max(queuedUntil, now);
    const queuedMs = (queuedUntil - now) * 1000;
    if (samples && samples.length > 0) {
      if (audio.state !== 'running') {
        audio.resume();
      }
      const chunk = new Float32Array(samples);
      speaker.port.postMessage(chunk, [chunk.buffer]);
      queuedUntil += chunk.length / SAMPLE_RATE;
      clearTimeout(idleTimer);
      idleTimer = setTimeout(() => audio.suspend(), queuedMs + SOUND_IDLE_MS);
    }
    return queuedMs;
  }

  // --- The score file in the browser's storage ------------------------------------------------

  function openStorage() {
    return new Promise((resolve) => {
      let request;
      try {
        request = indexedDB.open('vorka', 1);
      } catch (error) {
        resolve(null);
        return;
      }
      request.onupgradeneeded = () => request.result.createObjectStore('files');
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => resolve(null);
      request.onblocked = () => resolve(null);
    });
  }

  function readStored(database, name) {
    return new Promise((resolve) => {
      try {
        const request = database.transaction('files').objectStore('files').get(name);
        request.onsuccess = () => resolve(request.result || null);
        request.onerror = () => resolve(null);
      } catch (error) {
        resolve(null);
      }
    });
  }

  function store(database, name, bytes) {
    try {
      database.transaction('files', 'readwrite').objectStore('files').put(bytes, name);
    } catch (error) {
      console.warn('Vorka: the score file could not be kept:', error);
    }
  }

  // Before the game starts: its folder with the score file as last kept. The file goes back to
  // the storage each time the game closes it after writing. Without storage the folder cannot be
  // written, so that the game says so as it does for a score file it cannot write.
  function prepareFiles(module) {
    const FS = module.FS;
    module.addRunDependency('score file');
    openStorage().then(async (database) => {
      FS.mkdirTree(FOLDER);
      if (database) {
        const kept = await readStored(database, 'vorka.dat');
        if (kept) {
          FS.writeFile(SCORE_FILE, new Uint8Array(kept));
        }
        const close = FS.close;
        FS.close = function (stream) {
          const written = stream.path === SCORE_FILE && (stream.flags & 3) !== 0;
          const result = close.apply(this, arguments);
          if (written) {
            store(database, 'vorka.dat', FS.readFile(SCORE_FILE));
          }
          return result;
        };
      }
      FS.chdir(FOLDER);
      if (!database) {
        FS.chmod(FOLDER, 0o555);
      }
      module.removeRunDependency('score file');
    });
  }

  // --- Recording and replay ----------------------------------------------------------------

  // Every session is recorded as a vorka-script; "Save replay" downloads it. A replay file
  // chosen or dropped on the page is played back after a reload, in a folder of its own whose
  // score file the page never keeps.
  const REPLAY_KEY = 'vorka-replay';
  const REPLAY_FILE = '/vorka-replay.vorka';
  const recording = [];
  const saveReplay = document.getElementById('save-replay');
  let replayText = null;
  try {
    replayText = sessionStorage.getItem(REPLAY_KEY);
    sessionStorage.removeItem(REPLAY_KEY);
  } catch (error) {
    replayText = null;
  }

  function recordLine(line) {
    recording.push(line);
    saveReplay.classList.remove('hidden');
  }

  saveReplay.addEventListener('click', () => {
    if (saveReplay.href) {
      URL.revokeObjectURL(saveReplay.href);
    }
    saveReplay.href = URL.createObjectURL(new Blob([page.recordingText()], { type: 'text/plain' }));
    const clock = /^clock (\S+)/m.exec(page.recordingText());
    saveReplay.download = `vorka-${clock ? clock[1].replace(/:/g, '-') : 'session'}.vorka`;
  });

  function playReplay(file) {
    if (!file) {
      return;
    }
    file.text().then((text) => {
      try {
        sessionStorage.setItem(REPLAY_KEY, text);
      } catch (error) {
        console.warn('Vorka: the replay is too large to be played');
        return;
      }
      location.reload();
    });
  }

  document.getElementById('replay-file').addEventListener('change', (event) => {
    playReplay(event.target.files[0]);
  });
  screen.addEventListener('dragover', (event) => {
    event.preventDefault();
    screen.classList.add('dropping');
  });
  screen.addEventListener('dragleave', () => screen.classList.remove('dropping'));
  screen.addEventListener('drop', (event) => {
    event.preventDefault();
    screen.classList.remove('dropping');
    playReplay(event.dataTransfer.files[0]);
  });

  // --- The end, and the start --------------------------------------------------------------

  function ended(code) {
    endedCode = code;
    screenOn = false;
    draw();
  }

  const page = {
    sleep,
    takeEvent: () => events.shift(),
    present,
    playSound,
    recordLine,
    recordingText: () => recording.join(''),
    ended,
    firstPictureMs: 0, // when the first picture that is not black was shown
    picture, // the picture at its own size, for the page's tests
  };
  window.vorkaPage = page;

  const script = document.createElement('script');
  script.src = 'vorka.js';
  script.onload = () => {
    createVorka({
      page,
      arguments: replayText === null ? [startCalendar()]
        : [startCalendar(), '--replay', REPLAY_FILE],
      preRun: [prepareFiles, (module) => {
        if (replayText !== null) {
          module.FS.writeFile(REPLAY_FILE, replayText);
        }
      }],
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
    });
  };
  document.body.appendChild(script);
  view.focus();
})();
