// SPDX-License-Identifier: GPL-2.0-or-later
// The score file in the browser's storage (IndexedDB), for the page's address.
const FOLDER = '/vorka';
const SCORE_FILE = FOLDER + '/vorka.dat';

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

// The storage and the score file as last kept. The first read is from the storage index.html
// began to open (vorkaOpenStorage there) before any module came; each later run of the game opens
// it and reads it again.
function readKept(opening = window.vorkaOpenStorage()) {
  return opening.then(async (database) => ({
    database, kept: database && await readStored(database, 'vorka.dat'),
  }));
}
let firstRead = readKept(window.vorkaStorageOpening);

// Before the game starts: its folder with the score file as last kept. The file goes back to the
// storage each time the game closes it after writing (emscripten's file system has no hook for
// that: its FS.close is wrapped). Without storage the folder cannot be written, so that the game
// says so as it does for a score file it cannot write.
export function prepareFiles(module) {
  const FS = module.FS;
  module.addRunDependency('score file');
  const read = firstRead || readKept();
  firstRead = null;
  read.then(({ database, kept }) => {
    FS.mkdirTree(FOLDER);
    if (database) {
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
