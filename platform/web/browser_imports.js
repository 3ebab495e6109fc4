// SPDX-License-Identifier: GPL-2.0-or-later
// The imports of the game's backend (platform/web/browser.h). The page's own script
// (page/vorka-page.js) hands its object to the module as `Module.page`; these only pass calls on.
mergeInto(LibraryManager.library, {
  browser_now_ms: function () {
    return performance.now();
  },

  browser_wait__deps: ['$Asyncify'],
  browser_wait: function (ms) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.page.sleep(ms, wakeUp);
    });
  },

  browser_take_event: function (code, key, size, modifiers) {
    var event = Module.page.takeEvent();
    if (!event) {
      return 0;
    }
    stringToUTF8(event.code || '', code, size);
    stringToUTF8(event.key || '', key, size);
    HEAP32[modifiers >> 2] = event.modifiers || 0;
    return event.kind;
  },

  browser_present: function (rgba) {
    Module.page.present(rgba ? HEAPU8.subarray(rgba, rgba + 640 * 350 * 4) : null);
  },

  browser_audio_play: function (samples, count) {
    return Module.page.playSound(count > 0 ? HEAPF32.subarray(samples >> 2, (samples >> 2) + count) : null);
  },

  browser_record_line: function (line) {
    Module.page.recordLine(UTF8ToString(line));
  },

  browser_viewer_status: function (text) {
    Module.page.viewerStatus(UTF8ToString(text));
  },

  browser_ended: function (code) {
    Module.page.ended(code);
  },
});
