// picshow.js and index.html in headless Chromium, against the host picshow:
//
//   node picshow_test.mjs GROUP WEB_DIR PICSHOW PICTURES
//
// GROUP is one of screens, keys, time, errors, page; WEB_DIR the built
// share/qira/web; PICSHOW the host program; PICTURES a folder of test
// pictures (write_pictures). Every page must load without console errors.
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { Checks, launch, openPage, serve } from './harness.mjs';

const [group, webDir, picshow, pictures] = process.argv.slice(2);
const here = dirname(fileURLToPath(import.meta.url));
const scratch = mkdtempSync(join(tmpdir(), 'qira-browser-'));
const checks = new Checks();

// The host picshow with a PNG display: its exit code, what it printed and,
// when the wait began, the screen as netpbm decodes the PNG (a PPM file in
// the scratch folder, served as /scratch/NAME.ppm).
function hostRun(name, machine, picture, args) {
  const png = join(scratch, `${name}.png`);
  const options = [`--display=png:${png}`, `--machine=${machine}`];
  if (picture) options.push(`--picture=${picture}`);
  const run = spawnSync(picshow, [...options, ...args.split(' ').filter(Boolean)], { cwd: pictures, encoding: 'latin1' });
  let ppm = null;
  if (existsSync(png)) {
    // pngtopnm writes PBM or PGM for black-and-white and grey screens:
    // ppmtoppm makes every one a PPM.
    writeFileSync(join(scratch, `${name}.ppm`), execFileSync('ppmtoppm', { input: execFileSync('pngtopnm', [png]) }));
    ppm = `/scratch/${name}.ppm`;
  }
  return { code: run.status, stdout: run.stdout, stderr: run.stderr, ppm };
}

// One show in the harness page: the exit code, the printed text, and the
// canvas at onWait compared with the PPM at `expected`, pixel for pixel.
function pageShow(page, { picture, machine, args, keys = '', expected = null }) {
  return page.evaluate(async ({ picture, machine, args, keys, expected }) => {
    const bytes = picture ? new Uint8Array(await (await fetch(picture)).arrayBuffer()) : null;
    const canvas = document.getElementById('screen');
    let shown = null;
    let text = '';
    let failure = null;
    const code = await window.picshow.show(canvas, bytes, {
      machine, args, keys,
      onPrint: (t) => { text += t; },
      onWait: () => {
        shown = { width: canvas.width, height: canvas.height,
          pixels: canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data };
      },
    }).catch((error) => { failure = error.message; return null; });
    const result = { code, text, failure, waited: shown !== null };
    if (shown) {
      result.size = `${shown.width}x${shown.height}`;
      if (expected) {
        // A binary PPM (P6) as pngtopnm writes it: header, then RGB bytes.
        const ppm = new Uint8Array(await (await fetch(expected)).arrayBuffer());
        const header = new TextDecoder('latin1').decode(ppm.subarray(0, 64)).match(/^P6\s+(\d+)\s+(\d+)\s+(\d+)\s/);
        const [w, h] = [Number(header[1]), Number(header[2])];
        result.expectedSize = `${w}x${h}`;
        let differ = 0, first = null;
        const rgb = ppm.subarray(header[0].length);
        if (w === shown.width && h === shown.height) {
          for (let i = 0; i < w * h; ++i) {
            const p = shown.pixels;
            if (p[4 * i] !== rgb[3 * i] || p[4 * i + 1] !== rgb[3 * i + 1] || p[4 * i + 2] !== rgb[3 * i + 2]) {
              if (first === null) first = `(${i % w}, ${Math.floor(i / w)})`;
              ++differ;
            }
          }
        }
        result.differ = differ;
        result.firstDifference = first;
      }
    }
    return result;
  }, { picture, machine, args, keys, expected });
}

// DOS ends its lines in CR LF, the host's output in LF.
const hostLines = (text) => text.replace(/\r\n/g, '\n');

// Every machine with pictures it shows, and the ones it refuses: the screen
// at the wait, the exit code and the text equal the host's.
const screenCases = [
  ['vga', null, ''],
  ['vga', null, '/FAD'],
  ['vga', 'CODED4.EXE', ''],
  ['vga', 'LINUXPIC', ''],
  ['vga', 'RAW4HALF.EXE', ''],
  ['vga', 'CODED1.EXE', ''],
  ['vga', 'CODED8W.EXE', ''],
  ['ega', 'CODED4.EXE', ''],
  ['ega', 'CODED3.EXE', ''],
  ['ega', 'RAW2.EXE', ''],
  ['ega', null, ''],
  ['cga', 'CODED1.EXE', ''],
  ['cga', 'RAW2.EXE', ''],
  ['hercules', 'CODED1.EXE', ''],
  ['mda', null, ''],
  ['paradise', 'CODED8.EXE', '/PAR'],
  ['ati', 'CODED8.EXE', '/ATI'],
  ['trident', 'CODED8.EXE', '/TRI'],
  ['tseng', 'CODED8.EXE', '/TNG'],
  ['tseng', 'CODED8W.EXE', '/TNG /FAD'],
  ['oak', 'CODED8.EXE', '/OAK'],
  ['oak', 'RAW8.EXE', '/OAK'],
  ['paradise', null, ''],
];

async function screens(browser, base) {
  const { page, errors } = await openPage(browser, `${base}/harness.html`);
  await page.waitForFunction('window.ready');
  for (const [i, [machine, picture, switches]] of screenCases.entries()) {
    const args = `${switches} /W00`.trim();
    const name = `${machine} ${picture || 'delivered'} ${args}`;
    const host = hostRun(`screen${i}`, machine, picture, args);
    const shown = await pageShow(page, { picture: picture && `/pictures/${picture}`, machine, args, expected: host.ppm });
    checks.equal(`${name}: exit code`, shown.code, host.code);
    checks.equal(`${name}: text`, hostLines(shown.text), host.stdout);
    checks.equal(`${name}: a wait began`, shown.waited, host.ppm !== null);
    if (host.ppm && shown.waited) {
      checks.equal(`${name}: screen size`, shown.size, shown.expectedSize);
      checks.check(`${name}: every pixel equals the host's PNG`, shown.differ === 0,
        `${shown.differ} differ, the first at ${shown.firstDifference}`);
    }
  }
  checks.equal('no console errors', errors, []);
}

// A show that waits for keys, with the wait's start known to the test.
function startWaiting(page, args, machine = 'vga') {
  return page.evaluate((args, machine) => {
    window.waiting = false;
    window.outcome = window.picshow.show(document.getElementById('screen'), null, {
      machine, args, onWait: () => { window.waiting = true; },
    });
    return true;
  }, args, machine);
}

async function keys(browser, base) {
  const { page, errors } = await openPage(browser, `${base}/harness.html`);
  await page.waitForFunction('window.ready');
  // Keys typed with the protocol's key events end a keyed wait with the
  // host's key table: Enter 13, Esc 27, a letter its code, function and
  // cursor keys 0.
  const typed = [
    [['Enter'], 13], [['Escape'], 27], [['KeyA'], 97], [['Shift', 'KeyQ'], 81], [['Control', 'KeyC'], 3],
    [['F1'], 0], [['ArrowUp'], 0], [['Digit7'], 55], [['Space'], 32], [['Backspace'], 8], [['Tab'], 9],
  ];
  for (const [keys, expected] of typed) {
    for (const args of ['', '/W10 /KEY']) {
      await startWaiting(page, args);
      await page.waitForFunction('window.waiting');
      const started = Date.now();
      for (const key of keys.slice(0, -1)) await page.keyboard.down(key);
      await page.keyboard.press(keys.at(-1));
      for (const key of keys.slice(0, -1).reverse()) await page.keyboard.up(key);
      const code = await page.evaluate(() => window.outcome);
      checks.equal(`${keys.join('+')} ends the wait "${args}" with its code`, code, expected);
      if (args) checks.check(`${keys.join('+')} ends the timed wait early`, Date.now() - started < 5000);
    }
  }
  // Without /KEY a key does not shorten a timed wait.
  await startWaiting(page, '/W02');
  await page.waitForFunction('window.waiting');
  await page.keyboard.press('Escape');
  const started = Date.now();
  checks.equal('/W02 without /KEY ends with 0 after a key', await page.evaluate(() => window.outcome), 0);
  checks.check('/W02 without /KEY runs its time after a key', Date.now() - started > 1500);
  // Keys typed beforehand, as --keys lists them.
  for (const [list, expected] of [['esc', 27], ['f1', 0], ['x,y', 120], ['enter', 13]]) {
    const code = await page.evaluate((keys) =>
      window.picshow.show(document.getElementById('screen'), null, { keys }), list);
    checks.equal(`keys "${list}" end the wait`, code, expected);
  }
  // A second show on the same canvas ends the first, which resolves with
  // null, and draws its own picture.
  await startWaiting(page, '');
  await page.waitForFunction('window.waiting');
  const second = await page.evaluate(() =>
    window.picshow.show(document.getElementById('screen'), null, { args: '/W00', machine: 'tseng' }));
  checks.equal('the first show ends with null', await page.evaluate(() => window.outcome), null);
  checks.equal('the second show ends with its own code', second, 0);
  // On index.html a tap on the screen is Enter.
  const index = await openPage(browser, `${base}/index.html`);
  await index.page.waitForFunction(() => document.getElementById('status').textContent.includes('waiting'));
  await index.page.tap('#monitor');
  await index.page.waitForFunction(() => document.getElementById('status').textContent.includes('exit code'));
  checks.equal('a tap ends the wait on index.html with Enter',
    await index.page.$eval('#status', (e) => e.textContent), 'The viewer ended with exit code 13 (ERRORLEVEL 13).');
  checks.equal('no console errors', [...errors, ...index.errors], []);
}

async function time(browser, base) {
  const { page, errors } = await openPage(browser, `${base}/harness.html`);
  await page.waitForFunction('window.ready');
  // 36 ticks of 54.9 ms: the wait's length in real time, whatever the
  // phase of the first tick; and the two fades of 256 steps at 256 a second.
  const cases = [['/W02', 'wait', 1850, 2600], ['/W02 /KEY', 'wait', 1850, 2600], ['/W01', 'wait', 900, 1500],
    ['/FAD /W00', 'show', 1800, 3000], ['/FAD /W01', 'wait', 1800, 3000]];
  for (const [args, from, low, high] of cases) {
    const took = await page.evaluate(async (args, from) => {
      const start = performance.now();
      let began = 0;
      await window.picshow.show(document.getElementById('screen'), null, { args, onWait: () => { began = performance.now(); } });
      return performance.now() - (from === 'wait' ? began : start);
    }, args, from);
    checks.check(`${args}: ${low}-${high} ms of real time from the ${from}'s start to the end`,
      took >= low && took <= high, `${took.toFixed(0)} ms`);
  }
  checks.equal('no console errors', errors, []);
}

async function errors(browser, base) {
  const { page, errors: consoleErrors } = await openPage(browser, `${base}/harness.html`);
  await page.waitForFunction('window.ready');
  // Files that are no picture for a PC, written here; the host names them
  // by the path it was given, the page by the file's name.
  const mz = (size, pages) => { const b = new Uint8Array(size); b.set([0x4D, 0x5A, 0, 0, pages, pages >> 8, 0, 0, 2]); return b; };
  const files = {
    'TEXT.EXE': new TextEncoder().encode('This is a text file, not a picture.\n'.repeat(400)),
    'SHORT.EXE': readFileSync(join(pictures, 'CODED8.EXE')).subarray(0, 5000),
    'HUGE.EXE': mz(700 * 1024, 1300),
    'TOOBIG.EXE': mz(630 * 1024, 1300),
    // Another kind of file is named for what it is: a PNG by its signature.
    'PHOTO.PNG': Uint8Array.from([0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, ...new Uint8Array(1000)]),
  };
  for (const [name, bytes] of Object.entries(files)) writeFileSync(join(scratch, name), bytes);
  for (const name of Object.keys(files)) {
    const host = spawnSync(picshow, [`--picture=${name}`, '--display=none'], { cwd: scratch, encoding: 'utf8' });
    const message = host.stderr.trim();
    const shown = await pageShow(page, { picture: `/scratch/${name}`, machine: 'vga', args: '' });
    const fromPage = await page.evaluate(async (url, name) => {
      const bytes = new Uint8Array(await (await fetch(url)).arrayBuffer());
      return window.picshow.show(document.getElementById('screen'), bytes, { name }).catch((e) => e.message);
    }, `/scratch/${name}`, name);
    checks.check(`${name}: the host refuses it`, host.status === 2 && message.length > 0, message);
    checks.equal(`${name}: show rejects with the host's message`, fromPage, message);
    checks.equal(`${name}: nothing runs`, shown.waited, false);
    // index.html, linked to the file: the message on the page.
    const index = await openPage(browser, `${base}/index.html?picture=/scratch/${name}`);
    await index.page.waitForFunction(() => document.getElementById('error').textContent !== '');
    checks.equal(`${name}: index.html shows the message`, await index.page.$eval('#error', (e) => e.textContent), message);
    checks.equal(`${name}: no console errors on index.html`, index.errors, []);
    await index.page.close();
  }
  // Options the host refuses, with its words.
  for (const [options, hostArgs] of [[{ machine: 'vga16' }, ['--machine=vga16']], [{ keys: 'ctrl-q' }, ['--keys=ctrl-q']],
    [{ args: '/W05 '.repeat(30) }, ['--', ...'/W05 '.repeat(30).trim().split(' ')]]]) {
    const host = spawnSync(picshow, ['--display=none', ...hostArgs], { encoding: 'utf8' });
    const fromPage = await page.evaluate((options) =>
      window.picshow.show(document.getElementById('screen'), null, options).catch((e) => e.message), options);
    checks.equal(`${JSON.stringify(options)}: the host's first line`, fromPage, host.stderr.split('\n')[0]);
  }
  // The viewer's own texts on index.html, as the host prints them.
  for (const args of ['/VER', '?']) {
    const host = spawnSync(picshow, ['--display=none', args], { encoding: 'latin1' });
    const index = await openPage(browser, `${base}/index.html?args=${encodeURIComponent(args)}`);
    await index.page.waitForFunction(() => document.getElementById('status').textContent.includes('exit code'));
    checks.equal(`index.html ${args}: the viewer's text`, await index.page.$eval('#text', (e) => e.textContent), host.stdout);
    checks.equal(`index.html ${args}: exit code`, await index.page.$eval('#status', (e) => e.textContent),
      `The viewer ended with exit code ${host.status} (ERRORLEVEL ${host.status}).`);
    checks.equal(`index.html ${args}: no console errors`, index.errors, []);
    await index.page.close();
  }
  const index = await openPage(browser, `${base}/index.html?machine=ega`);
  await index.page.waitForFunction(() => document.getElementById('status').textContent.includes('exit code'));
  checks.equal('index.html on the EGA: the viewer\'s message', await index.page.$eval('#text', (e) => e.textContent),
    'Inappropriate video card.\n');
  checks.check('index.html: its title says what it is', (await index.page.title()).startsWith('picshow: '));
  checks.equal('no console errors', [...consoleErrors, ...index.errors], []);
}

// index.html as a person uses it: a picture from the file picker and one
// dropped on the page, on the machine and with the switches chosen there,
// the screen equal to the host's; on a phone's screen the page fits its
// width.
async function page(browser, base) {
  const { page: tab, errors } = await openPage(browser, `${base}/index.html?args=/W00`);
  await tab.waitForFunction(() => document.getElementById('status').textContent.includes('exit code'));
  const shownAt = async () => {
    await tab.waitForFunction(() => document.getElementById('status').textContent.includes('exit code'));
    return tab.evaluate(() => {
      const canvas = document.getElementById('screen');
      return { status: document.getElementById('status').textContent, size: `${canvas.width}x${canvas.height}` };
    });
  };
  // /DIS keeps the graphics screen after the run, so that it can be read.
  const compare = async (name, machine, picture, args) => {
    const host = hostRun(name, machine, picture, `${args} /W00 /DIS`);
    const result = await tab.evaluate(async (expected) => {
      const canvas = document.getElementById('screen');
      const shown = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      const ppm = new Uint8Array(await (await fetch(expected)).arrayBuffer());
      const header = new TextDecoder('latin1').decode(ppm.subarray(0, 64)).match(/^P6\s+(\d+)\s+(\d+)\s+(\d+)\s/);
      const rgb = ppm.subarray(header[0].length);
      let differ = 0;
      for (let i = 0; i < rgb.length / 3; ++i)
        if (shown[4 * i] !== rgb[3 * i] || shown[4 * i + 1] !== rgb[3 * i + 1] || shown[4 * i + 2] !== rgb[3 * i + 2]) ++differ;
      return { differ, size: `${header[1]}x${header[2]}` };
    }, host.ppm);
    return { host, result };
  };
  await tab.select('#machine', 'ega');
  await tab.$eval('#args', (field) => { field.value = '/W00 /DIS'; });
  const input = await tab.$('#file');
  await input.uploadFile(join(pictures, 'CODED4.EXE'));
  const picked = await shownAt();
  const pickedCheck = await compare('picked', 'ega', 'CODED4.EXE', '');
  checks.equal('a picture from the file picker: exit code', picked.status, 'The viewer ended with exit code 0 (ERRORLEVEL 0).');
  checks.equal('a picture from the file picker: the EGA\'s screen size', picked.size, pickedCheck.result.size);
  checks.equal('a picture from the file picker: every pixel equals the host\'s', pickedCheck.result.differ, 0);
  // A file dropped on the page, on the Tseng Labs card with /TNG.
  await tab.select('#machine', 'tseng');
  await tab.$eval('#args', (field) => { field.value = '/TNG /W00 /DIS'; });
  await tab.evaluate(async () => document.getElementById('status').textContent = '');
  await tab.evaluate(async () => {
    const bytes = await (await fetch('/pictures/CODED8W.EXE')).arrayBuffer();
    const transfer = new DataTransfer();
    transfer.items.add(new File([bytes], 'CODED8W.EXE'));
    document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  });
  const dropped = await shownAt();
  const droppedCheck = await compare('dropped', 'tseng', 'CODED8W.EXE', '/TNG');
  checks.equal('a dropped picture: the 640x480 screen', dropped.size, '640x480');
  checks.equal('a dropped picture: every pixel equals the host\'s', droppedCheck.result.differ, 0);
  // A phone's screen: 360 CSS pixels wide, nothing wider than it.
  await tab.setViewport({ width: 360, height: 740, isMobile: true, hasTouch: true });
  const widest = await tab.evaluate(() => document.documentElement.scrollWidth);
  checks.check('on a phone\'s screen the page fits its width', widest <= 360, `${widest} CSS pixels wide`);
  const canvasWidth = await tab.$eval('#screen', (canvas) => canvas.getBoundingClientRect().width);
  checks.check('on a phone\'s screen the monitor takes its width', canvasWidth >= 300 && canvasWidth <= 360, `${canvasWidth}`);
  checks.equal('no console errors', errors, []);
}

const groups = { screens, keys, time, errors, page };
const server = await serve({ '/': webDir, '/harness.html': join(here, 'harness.html'), '/pictures/': pictures, '/scratch/': scratch });
const chromium = await launch();
try {
  await groups[group](chromium.browser, server.base);
} catch (error) {
  checks.check(`${group} ran to its end`, false, error.stack);
} finally {
  await chromium.close();
  server.close();
  rmSync(scratch, { recursive: true, force: true });
}
checks.done();
