// picshow in any web page: a self-displaying picture shown on a canvas by
// the viewer itself, running on an emulated PC compiled to WebAssembly.
//
//   import { show } from './picshow.js';
//   const code = await show(canvas, bytes, { machine: 'ega', args: '/FAD /W05' });
//
// The canvas takes the screen's own pixels (320x200, 640x350, 720x348 ...);
// the page gives it the monitor's 4:3 shape with CSS. Keys typed while the
// page has focus are the PC's keystrokes.
import createPicshowCore from './picshow_core.mjs';
import { PageHost, compile, instantiate } from './page_host.js';

// The module is compiled once; each run gets an instance of its own, so
// that runs on several canvases do not meet.
let compiled = null;
const instance = (host) => instantiate(createPicshowCore, compiled ??= compile('picshow_core.wasm'), host);

// What qira_show returns when the run could not start, and when a later
// run on the same canvas ended it.
const notStarted = -1, stopped = -2;

// The run that each canvas shows now.
const runs = new WeakMap();

// The host object of one run: the canvas and the viewer's texts.
class Run extends PageHost {
  constructor(canvas, onWait, onPrint) {
    super();
    this.canvas = canvas;
    this.onWait = onWait;
    this.onPrint = onPrint;
    this.context = canvas.getContext('2d');
  }

  finish() {
    super.finish();
    if (runs.get(this.canvas) === this) runs.delete(this.canvas);
  }

  // browser_host.h
  present(rgba, width, height) {
    if (this.stopped) return;
    if (this.canvas.width !== width || this.canvas.height !== height) {
      this.canvas.width = width;
      this.canvas.height = height;
    }
    this.context.putImageData(new ImageData(new Uint8ClampedArray(rgba), width, height), 0, 0);
  }
  textMode() {
    if (this.stopped) return;
    this.context.fillStyle = '#000';
    this.context.fillRect(0, 0, this.canvas.width, this.canvas.height);
  }
  print(text) {
    if (this.onPrint) this.onPrint(text);
  }
  waitBegins() {
    if (this.onWait && !this.stopped) this.onWait();
  }
}

function copyString(core, text) {
  const bytes = new TextEncoder().encode(text + '\0');
  const at = core._malloc(bytes.length);
  core.HEAPU8.set(bytes, at);
  return at;
}

// Shows a self-displaying picture (a DOS picshow file; left out, the
// delivered picture) on `canvas` and resolves with the viewer's exit code,
// as a batch file would see it; null when a later show on the same canvas
// ended this one first. Options:
//   machine  one of vga (default), ega, cga, hercules, mda, paradise, ati,
//            trident, tseng, oak;
//   args     the DOS command line, "/TNG /FAD /W05";
//   keys     keys already typed, as picshow's --keys ("enter,esc,a");
//   name     the picture's name in messages (default "picture");
//   onWait   called when the viewer's wait begins, the picture on the canvas;
//   onPrint  called with the text the viewer prints (/VER, ?, its messages).
// A file that is no picture, a bad machine name or key list rejects with
// picshow's own message.
export async function show(canvas, bytes, options = {}) {
  const { machine = 'vga', args = '', keys = '', name = 'picture', onWait = null, onPrint = null } = options;
  const previous = runs.get(canvas);
  if (previous) previous.stop();
  const run = new Run(canvas, onWait, onPrint);
  runs.set(canvas, run);
  try {
    const core = await instance(run);
    if (run.stopped) return null;
    const picture = bytes ? new Uint8Array(bytes) : new Uint8Array(0);
    const at = core._malloc(Math.max(picture.length, 1));
    core.HEAPU8.set(picture, at);
    const strings = [name, machine, args, keys].map((text) => copyString(core, String(text)));
    const code = await core.ccall('qira_show', 'number', ['number', 'number', 'number', 'number', 'number', 'number'],
      [at, picture.length, ...strings], { async: true });
    if (code === notStarted) throw new Error(run.failure);
    if (code === stopped) return null;
    return code;
  } finally {
    run.finish();
  }
}

// What a page offers in place of a keyboard (a phone's tap): `code` as a
// KeyboardEvent.code ("Enter"), typed into the run on `canvas`.
export function typeKey(canvas, code) {
  const run = runs.get(canvas);
  if (run) run.type(code);
}

// The names of the machines that `show` takes, as picshow's --machine does.
export async function machineNames() {
  const core = await instance(null);
  return core.UTF8ToString(core._qira_machine_names()).split(' ');
}
