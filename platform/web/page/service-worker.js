// SPDX-License-Identifier: GPL-2.0-or-later
// Keeps the page for play without a network: every file of the page is fetched from the network
// while there is one (so that the module and its script always come from one build) and kept;
// without a network the kept copy is served.
const CACHE = 'vorka-page';
const PAGE_FILES = [
  './', 'index.html', 'play.html', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png',
  'vorka-page.js', 'game.js', 'picture.js', 'view-gl.js', 'view-2d.js', 'keys.js', 'sound.js',
  'storage.js', 'replay.js', 'replay-link.js', 'replay-share.js', 'replay-viewer.js', 'touch.js',
  'full-screen.js', 'board.js',
  'speaker-worklet.js', 'vorka.js', 'vorka.wasm', 'demo.vorka',
];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(PAGE_FILES))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(self.clients.claim());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) {
    return;
  }
  event.respondWith(fetch(request).then((response) => {
    if (response.ok) {
      const copy = response.clone();
      caches.open(CACHE).then((cache) => cache.put(request, copy));
    }
    return response;
  }).catch(() => caches.match(request, { ignoreSearch: true })
    .then((kept) => kept || Response.error())));
});
