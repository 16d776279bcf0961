// The browser side of browser_host.h: each call hands its arguments to the
// run's host object (Module.host), which picshow.js gives each instance.
mergeInto(LibraryManager.library, {
  qira_present: function (rgba, width, height) {
    Module.host.present(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
  },
  qira_text_mode: function () {
    Module.host.textMode();
  },
  $qiraBytes: function (text, length) {
    // DOS text is bytes: each one a character of its own.
    let out = '';
    for (let i = 0; i < length; ++i) out += String.fromCharCode(HEAPU8[text + i]);
    return out;
  },
  qira_print__deps: ['$qiraBytes'],
  qira_print: function (text, length) {
    Module.host.print(qiraBytes(text, length));
  },
  qira_text_screen__deps: ['$qiraBytes'],
  qira_text_screen: function (text, length, row, column) {
    Module.host.textScreen(qiraBytes(text, length), row, column);
  },
  qira_wait_begins: function () {
    Module.host.waitBegins();
  },
  qira_fail: function (message) {
    Module.host.fail(UTF8ToString(message));
  },
  qira_next_key: function (code, capacity, modifiers) {
    const key = Module.host.nextKey();
    if (!key) return 0;
    stringToUTF8(key.code, code, capacity);
    HEAP32[modifiers >> 2] = key.modifiers;
    return 1;
  },
  qira_stopped: function () {
    return Module.host.stopped ? 1 : 0;
  },
  qira_sleep__deps: ['$Asyncify'],
  qira_sleep: function (milliseconds, wakeOn) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.host.sleep(milliseconds, wakeOn, wakeUp);
    });
  },
});
