// SPDX-License-Identifier: GPL-2.0-or-later
// The speaker's sound: an audio worklet (speaker-worklet.js) plays the samples the game hands
// over, in order. Browsers allow sound only once the player has done something on the page: until
// then the "Sound on" control shows over the picture, and any click, tap or key starts the sound.
const SAMPLE_RATE = 48000;
const SOUND_IDLE_MS = 3000; // of silence after the last sample, the sound stops until the next one

export function createSound(control) {
  let audio = null;
  let speaker = null;
  let waiting = []; // samples queued before the worklet is ready
  let queuedUntil = 0; // in the audio context's time
  let idleTimer = 0;

  function start() {
    if (audio || !window.AudioContext || !window.AudioWorkletNode) {
      return;
    }
    try {
      audio = new AudioContext({ sampleRate: SAMPLE_RATE, latencyHint: 'interactive' });
    } catch (error) {
      return;
    }
    control.hidden = true;
    audio.audioWorklet.addModule('speaker-worklet.js').then(() => {
      speaker = new AudioWorkletNode(audio, 'speaker', { outputChannelCount: [1] });
      speaker.connect(audio.destination);
      for (const chunk of waiting) {
        speaker.port.postMessage(chunk, [chunk.buffer]);
      }
      waiting = [];
      sleepWhenIdle();
    }).catch(() => {
      speaker = null;
    });
  }

  function queuedMs() {
    return Math.max(0, queuedUntil - audio.currentTime) * 1000;
  }

  function sleepWhenIdle() {
    clearTimeout(idleTimer);
    idleTimer = setTimeout(() => {
      if (queuedMs() > 0) {
        sleepWhenIdle();
      } else {
        audio.suspend();
      }
    }, queuedMs() + SOUND_IDLE_MS);
  }

  // Queues samples; answers how many milliseconds were queued unplayed before them.
  function play(samples) {
    if (!audio) {
      return 0;
    }
    queuedUntil = Math.max(queuedUntil, audio.currentTime);
    const before = queuedMs();
    if (samples && samples.length > 0) {
      if (audio.state !== 'running') {
        audio.resume().catch(() => {});
      }
      const chunk = new Float32Array(samples); // a copy: the game's memory moves on
      queuedUntil += chunk.length / SAMPLE_RATE; // before the transfer leaves chunk empty
      if (speaker) {
        speaker.port.postMessage(chunk, [chunk.buffer]);
      } else {
        waiting.push(chunk);
      }
      sleepWhenIdle();
    }
    return before;
  }

  // Where the browser says that sound is allowed at once, it starts at once; otherwise the first
  // thing the player does starts it (the choice of a replay file included).
  if (navigator.getAutoplayPolicy && navigator.getAutoplayPolicy('audiocontext') === 'allowed') {
    start();
  } else {
    control.hidden = false;
    for (const kind of ['pointerdown', 'keydown', 'touchend', 'click']) {
      window.addEventListener(kind, start, { capture: true });
    }
  }

  return { play, start };
}
