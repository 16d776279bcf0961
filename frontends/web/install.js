// The QIRA Music System's installer dialogue in a web page: the
// distribution disk's files as drive A:, drive C: in the page's memory, the
// 80x25 text screen as text in the page, keys typed there. At
// "Installation complete." the installed folder is offered as a ZIP file.
//
//   import { install } from './install.js';
//   const { code, zip } = await install(screenElement);
import createInstallCore from './install_core.mjs';
import { PageHost, compile, instantiate } from './page_host.js';

let compiled = null;

// The host of one run: the screen's text in `element`, the cursor's cell
// marked.
class Dialogue extends PageHost {
  constructor(element) {
    super();
    this.element = element;
  }
  textScreen(text, row, column) {
    const rows = text.split('\n').slice(0, -1);
    const before = rows.slice(0, row - 1).join('\n') + (row > 1 ? '\n' : '') + rows[row - 1].slice(0, column - 1);
    const under = rows[row - 1][column - 1] || ' ';
    const after = rows[row - 1].slice(column) + '\n' + rows.slice(row).join('\n');
    const cursor = document.createElement('span');
    cursor.className = 'cursor';
    cursor.textContent = under;
    this.element.replaceChildren(before, cursor, after);
  }
  print() {}
}

// A ZIP archive of stored files, as unzip and every archiver read it:
// `files` are [name, bytes] with names relative to the folder ('/' between
// components).
const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xFFFFFFFF;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xFF] ^ (c >>> 8);
  return (c ^ 0xFFFFFFFF) >>> 0;
}
export function zipArchive(files) {
  const parts = [], directory = [];
  let offset = 0;
  const header = (size) => new DataView(new ArrayBuffer(size));
  for (const [name, bytes] of files) {
    const nameBytes = new TextEncoder().encode(name);
    const crc = crc32(bytes);
    // Local header: version 1.0, no flags, stored, the DOS time of 1 January 1980.
    const local = header(30);
    [[0, 0x04034B50, 4], [4, 10, 2], [12, 0x21, 2], [14, crc, 4], [18, bytes.length, 4], [22, bytes.length, 4],
      [26, nameBytes.length, 2]].forEach(([at, value, size]) => (size === 4 ? local.setUint32(at, value, true) : local.setUint16(at, value, true)));
    const central = header(46);
    [[0, 0x02014B50, 4], [4, 10, 2], [6, 10, 2], [14, 0x21, 2], [16, crc, 4], [20, bytes.length, 4],
      [24, bytes.length, 4], [28, nameBytes.length, 2], [42, offset, 4]].forEach(([at, value, size]) => (size === 4 ? central.setUint32(at, value, true) : central.setUint16(at, value, true)));
    parts.push(local, nameBytes, bytes);
    directory.push(central, nameBytes);
    offset += 30 + nameBytes.length + bytes.length;
  }
  const directorySize = directory.reduce((sum, part) => sum + part.byteLength, 0);
  const end = header(22);
  [[0, 0x06054B50, 4], [8, files.length, 2], [10, files.length, 2], [12, directorySize, 4], [16, offset, 4]]
    .forEach(([at, value, size]) => (size === 4 ? end.setUint32(at, value, true) : end.setUint16(at, value, true)));
  return new Blob([...parts, ...directory, end], { type: 'application/zip' });
}

// Every file below `folder` of the core's file system, names relative to it.
function filesBelow(fs, folder, prefix = '') {
  const files = [];
  for (const name of fs.readdir(folder).filter((n) => n !== '.' && n !== '..').sort()) {
    const path = `${folder}/${name}`;
    if (fs.isDir(fs.stat(path).mode)) files.push(...filesBelow(fs, path, `${prefix}${name}/`));
    else files.push([prefix + name, fs.readFile(path)]);
  }
  return files;
}

let current = null;

// Runs the dialogue on `element` (a <pre>, whose text becomes the screen)
// and resolves with its exit code and, after "Installation complete.", the
// installed folder as a ZIP Blob (`zip`) and its DOS name (`folder`). A
// later install() ends this one (code null).
export async function install(element) {
  if (current) current.stop();
  const dialogue = new Dialogue(element);
  current = dialogue;
  try {
    const core = await instantiate(createInstallCore, compiled ??= compile('install_core.wasm'), dialogue);
    const code = await core.ccall('qira_install', 'number', [], [], { async: true });
    if (dialogue.stopped) return { code: null, zip: null, folder: null };
    const folder = core.UTF8ToString(core._qira_installed_folder());
    if (!folder) return { code, zip: null, folder: null };
    const name = folder === '/C' ? 'C:\\' : `C:${folder.slice(2).replaceAll('/', '\\')}`;
    return { code, zip: zipArchive(filesBelow(core.FS, folder)), folder: name };
  } finally {
    dialogue.finish();
    if (current === dialogue) current = null;
  }
}
