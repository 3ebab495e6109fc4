// SPDX-License-Identifier: GPL-2.0-or-later
// The game's module (vorka.js and vorka.wasm, platform/web/browser.h), run once for each session
// in the same page: a new run (a replay, or the game again after its end) leaves the one before
// suspended for good.
import { HIDDEN } from './keys.js';
import { prepareFiles } from './storage.js';

const REPLAY_FILE = '/vorka-replay.vorka';

// The calendar at start-up in microseconds, local wall time written as if it were UTC. The test
// hook ?clock=YYYY-MM-DDTHH:MM:SS fixes it, as vorka-script's clock line does.
function startCalendar() {
  const fixed = new URLSearchParams(location.search).get('clock');
  const match = fixed && /^(\d{4})-(\d\d)-(\d\d)T(\d\d):(\d\d):(\d\d)$/.exec(fixed);
  if (match) {
    const [, y, mo, d, h, mi, s] = match.map(Number);
    return String(Date.UTC(y, mo - 1, d, h, mi, s) * 1000);
  }
  return String((Date.now() - new Date().getTimezoneOffset() * 60000) * 1000);
}

// The address's ?pause-at=SECONDS opens a replay paused at that moment, as vorka --pause-at does:
// the game's arguments for it, the moment in microseconds; none when it is not such a number.
function pauseAtArguments() {
  const asked = new URLSearchParams(location.search).get('pause-at');
  const match = asked && /^(\d{1,5})(?:\.(\d{1,6}))?$/.exec(asked);
  return match ? ['--pause-at', String(Number(match[1]) * 1e6 + Number((match[2] || '').padEnd(6, '0')))]
    : [];
}

// Compiled once, as soon as the page loads, while vorka.js is fetched.
// (A host that serves it with another type than application/wasm gets it compiled from its bytes.)
const wasmBytes = () => fetch('vorka.wasm').then((response) => response.arrayBuffer())
  .then((bytes) => WebAssembly.compile(bytes));
const compiled = WebAssembly.compileStreaming
  ? WebAssembly.compileStreaming(fetch('vorka.wasm')).catch(wasmBytes) : wasmBytes();
const loaded = new Promise((resolve, reject) => {
  const script = document.createElement('script');
  script.src = 'vorka.js';
  script.onload = resolve;
  script.onerror = reject;
  document.head.appendChild(script);
});

// One session of the game. hooks: present(rgba), playSound(samples), recordLine(line),
// viewerStatus(text), ended(code, said) for what the game hands the page; said is the last line
// the program wrote to its standard error, if any (why a replay was refused).
class Run {
  constructor(hooks, replayText) {
    this.events = document.hidden ? [{ kind: HIDDEN }] : [];
    this.wakeUp = null;
    this.wakeTimer = 0;
    this.abandoned = false;
    this.replaying = replayText !== null;
    this.said = '';
    const live = (call) => (...args) => (this.abandoned ? 0 : call(...args));
    const page = {
      sleep: (ms, resume) => this.sleep(ms, resume),
      takeEvent: () => this.events.shift(),
      present: live(hooks.present),
      playSound: live(hooks.playSound),
      recordLine: live(hooks.recordLine),
      viewerStatus: live(hooks.viewerStatus),
      ended: live((code) => hooks.ended(code, this.said)),
    };
    Promise.all([compiled, loaded]).then(([wasm]) => {
      if (this.abandoned) {
        return;
      }
      createVorka({
        page,
        arguments: this.replaying
          ? [startCalendar(), '--replay', REPLAY_FILE, ...pauseAtArguments()]
          : [startCalendar()],
        instantiateWasm: (imports, receive) => {
          WebAssembly.instantiate(wasm, imports).then((instance) => receive(instance));
          return {};
        },
        preRun: [prepareFiles, (module) => {
          if (this.replaying) {
            module.FS.writeFile(REPLAY_FILE, replayText);
          }
        }],
        print: (text) => console.log(text),
        printErr: (text) => {
          this.said = text;
          console.warn(text);
        },
      });
    });
  }

  sleep(ms, resume) {
    if (this.abandoned) {
      return;
    }
    this.wakeUp = resume;
    this.wakeTimer = setTimeout(() => this.wake(), this.events.length > 0 ? 0 : ms);
  }

  wake() {
    const resume = this.wakeUp;
    if (!resume) {
      return;
    }
    this.wakeUp = null;
    clearTimeout(this.wakeTimer);
    try {
      resume();
    } catch (error) {
      // The program's end unwinds through the wait it ended in; the page has been told.
      if (!(error && error.name === 'ExitStatus')) {
        throw error;
      }
    }
  }

  queue(event) {
    this.events.push(event);
    this.wake();
  }

  abandon() {
    this.abandoned = true;
    this.wakeUp = null;
    clearTimeout(this.wakeTimer);
  }
}

export function createGame(hooks) {
  let run = null;
  return {
    // Starts the game, or with a recording's text its replay.
    start(replayText = null) {
      if (run) {
        run.abandon();
      }
      run = new Run(hooks, replayText);
    },
    queue: (event) => run && run.queue(event),
    replaying: () => run !== null && run.replaying,
  };
}
