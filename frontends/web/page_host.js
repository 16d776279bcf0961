// What a run of a WebAssembly core asks of the page, whatever the program:
// keys typed while the page has focus (as KeyboardEvent.code and shift
// states, the bits of browser_host.h), sleeps that hand the browser its event
// loop back until a time, a key or the next display frame, and an end that a
// later run on the same element brings about.
const keyBits = { shift: 1, ctrl: 2, alt: 4, caps: 8, num: 16 };
const wakeBits = { key: 1, frame: 2 };

// Keys that belong to the page's own controls, not to the PC.
function typedIntoControl(event) {
  const t = event.target;
  return t instanceof HTMLElement &&
    (t.isContentEditable || ['INPUT', 'TEXTAREA', 'SELECT', 'BUTTON'].includes(t.tagName));
}

export class PageHost {
  constructor() {
    this.keys = [];
    this.stopped = false;
    this.failure = null;
    this.wake = null; // the pending sleep's early wake: [bits, function]
    this.onKey = (event) => {
      if (typedIntoControl(event) || event.metaKey) return;
      this.type(event.code, (event.shiftKey ? keyBits.shift : 0) | (event.ctrlKey ? keyBits.ctrl : 0) |
        (event.altKey ? keyBits.alt : 0) | (event.getModifierState('CapsLock') ? keyBits.caps : 0) |
        (event.getModifierState('NumLock') ? keyBits.num : 0));
      event.preventDefault();
    };
    window.addEventListener('keydown', this.onKey);
  }

  // A key typed on the page or its stand-in (a tap).
  type(code, modifiers = 0) {
    this.keys.push({ code, modifiers });
    if (this.wake && (this.wake[0] & wakeBits.key)) this.wake[1]();
  }

  // A later run takes over: this one ends at its next look.
  stop() {
    this.stopped = true;
    if (this.wake) this.wake[1]();
  }

  // The run is over: the page's keys are no longer its own.
  finish() {
    window.removeEventListener('keydown', this.onKey);
  }

  // browser_host.h
  fail(message) {
    this.failure = message;
  }
  nextKey() {
    return this.keys.shift();
  }
  sleep(milliseconds, wakeOn, wakeUp) {
    let frame = 0, timer = 0;
    const done = () => {
      clearTimeout(timer);
      if (frame) cancelAnimationFrame(frame);
      this.wake = null;
      wakeUp();
    };
    if (this.stopped || ((wakeOn & wakeBits.key) && this.keys.length)) {
      setTimeout(done, 0);
      return;
    }
    this.wake = [wakeOn, done];
    timer = setTimeout(done, milliseconds);
    if (wakeOn & wakeBits.frame) frame = requestAnimationFrame(done);
  }
}

// A new instance of a core compiled once (`compiled`: a promise of its
// WebAssembly.Module) through its emscripten factory, its calls to the
// page going to `host`.
export async function instantiate(factory, compiled, host) {
  const module = await compiled;
  return factory({
    host,
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(module, imports).then((made) => receive(made, module));
      return {};
    },
  });
}

// The core's .wasm file beside this module, compiled.
export function compile(name) {
  const url = new URL(name, import.meta.url);
  return WebAssembly.compileStreaming(fetch(url)).catch(() =>
    // A static host that does not serve .wasm as application/wasm.
    fetch(url).then((response) => {
      if (!response.ok) throw new Error(`cannot load ${url}: ${response.status}`);
      return response.arrayBuffer();
    }).then((bytes) => WebAssembly.compile(bytes)));
}
