// picshow in the browser, measured in Debian's headless Chromium:
//
//   node bench/web-page.mjs WEB_DIR PICSHOW MKPICSHOW PHOTO_PNG [PAIRS]
//
// 1. what index.html and install.html download: gzip -9 of each .html,
//    .js, .mjs, .wasm and .css file they fetch;
// 2. from show() to the viewer's wait (onWait), PHOTO_PNG made a 640x480
//    256-colour picture (mkpicshow --for=svga) on the tseng with /TNG /W00,
//    against the host picshow's whole --display=png run of the same,
//    alternated PAIRS times (medians); the first show, which also compiles
//    the module, apart;
// 3. the processor time of the tab's renderer (and of the whole browser)
//    during a 10-second timed wait, as a share of one core, the module
//    compiled and optimised;
// 4. row 2 on every machine, the photograph fitted to its card (to the end
//    of the run where the viewer does not wait: the MDA).
// Prints the figures, then one tab-separated row each for bench/compare:
// ROW<TAB>work<TAB>compared with<TAB>measured<TAB>must reach<TAB>goal.
// Measured, never asserted.
import { execFileSync, spawnSync } from 'node:child_process';
import { readdirSync, readFileSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launch, openPage, serve } from '../tests/browser/harness.mjs';

const [webDir, picshow, mkpicshow, photo, pairsArgument] = process.argv.slice(2);
const pairs = Number(pairsArgument || 11);
const here = dirname(fileURLToPath(import.meta.url));
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const row = (...cells) => console.log(['ROW', ...cells].join('\t'));

const scratch = mkdtempSync(join(tmpdir(), 'qira-web-bench-'));
// The photograph for each card family.
for (const card of ['svga', 'vga', 'ega', 'cga', 'hercules'])
  execFileSync(mkpicshow, [`--for=${card}`, photo, join(scratch, `${card}.exe`)]);
const picture = join(scratch, 'svga.exe');
const server = await serve({ '/': webDir, '/harness.html': join(here, '../tests/browser/harness.html'),
  '/pictures/': scratch });
const chromium = await launch();
try {
  // 1. What each page downloads: the files it fetches until its first
  // screen stands, each gzip -9.
  for (const [file, ready] of [['index.html', 'waiting'], ['install.html', 'View README']]) {
    const fetched = new Set();
    const tab = await chromium.browser.newPage();
    tab.on('response', (response) => fetched.add(new URL(response.url()).pathname.slice(1)));
    await tab.goto(`${server.base}/${file}`);
    await tab.waitForFunction((ready) => document.body.innerText.includes(ready), {}, ready);
    let total = 0;
    for (const name of [...fetched].filter((f) => /\.(html|m?js|wasm|css)$/.test(f)).sort()) {
      const size = execFileSync('gzip', ['-9c', join(webDir, name)]).length;
      total += size;
      console.log(`   ${file}: ${name.padEnd(22)} ${(size / 1024).toFixed(1).padStart(7)} KB gzip -9`);
    }
    console.log(`   ${file}: ${'together'.padEnd(22)} ${(total / 1024).toFixed(1).padStart(7)} KB`);
    row(`${file} download, gzip -9 of its .html .js .wasm .css`, '-', `${(total / 1024).toFixed(0)} KB`, '<= 512 KB',
      '<= 150 KB');
    await tab.close();
  }

  const { page } = await openPage(chromium.browser, `${server.base}/harness.html`);
  await page.waitForFunction('window.ready');
  const toWait = (machine, args, file = 'svga.exe') => page.evaluate(async (machine, args, file) => {
    const bytes = new Uint8Array(await (await fetch(`/pictures/${file}`)).arrayBuffer());
    const start = performance.now();
    let wait = 0;
    await window.picshow.show(document.getElementById('screen'), bytes, { machine, args,
      onWait: () => { wait = performance.now() - start; } });
    return wait || performance.now() - start;
  }, machine, args, file);

  // 3. The tab's processor time in a 10-second wait, first, in a tab that
  // has run one picture (the instances of more runs are collected later).
  const browserPid = chromium.browser.process().pid;
  const processes = () => readdirSync('/proc').filter((d) => /^\d+$/.test(d)).map((pid) => {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
      const command = readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      return { pid: Number(pid), parent: Number(stat[1]), ticks: Number(stat[11]) + Number(stat[12]), command };
    } catch { return null; }
  }).filter(Boolean);
  const family = (all) => {
    const ids = new Set([browserPid]);
    for (let grew = true; grew;) {
      grew = false;
      for (const p of all) if (!ids.has(p.pid) && ids.has(p.parent)) { ids.add(p.pid); grew = true; }
    }
    return all.filter((p) => ids.has(p.pid));
  };
  const ticks = (list) => list.reduce((sum, p) => sum + p.ticks, 0);
  // The module compiled and its optimising tier (V8 compiles the hot
  // functions again in the background for a second or two after the first
  // run) done before the wait is measured.
  await toWait('vga', '/W00');
  await new Promise((settled) => setTimeout(settled, 3000));
  await page.evaluate(() => {
    window.waiting = new Promise((began) => {
      window.ended = window.picshow.show(document.getElementById('screen'), null, { args: '/W10', onWait: began });
    });
  });
  await page.evaluate(() => window.waiting);
  const before = family(processes());
  const start = Date.now();
  await page.evaluate(() => window.ended);
  const seconds = (Date.now() - start) / 1000;
  const after = family(processes());
  const hz = Number(execFileSync('getconf', ['CLK_TCK']).toString());
  const share = (filter) => (ticks(after.filter(filter)) - ticks(before.filter(filter))) / hz / seconds * 100;
  const renderer = share((p) => p.command.includes('--type=renderer'));
  const whole = share(() => true);
  console.log(`   a ${seconds.toFixed(1)}-second /W10 wait: the tab's renderer ${renderer.toFixed(2)} % of a core, ` +
    `the whole browser ${whole.toFixed(2)} %`);
  row('web page, processor time of the tab in a /W10 wait', '-',
    `${renderer.toFixed(1)} % of a core (browser ${whole.toFixed(1)} %)`, '< 5 %', '-');
  // 2. Show to the wait against the host's whole run.
  const first = await toWait('tseng', '/TNG /W00');
  const host = (machine, args, file = 'svga.exe') => {
    const start = process.hrtime.bigint();
    spawnSync(picshow, [`--machine=${machine}`, `--picture=${join(scratch, file)}`,
      `--display=png:${join(scratch, 'x.png')}`, ...args.split(' ')]);
    return Number(process.hrtime.bigint() - start) / 1e6;
  };
  // Medians of `pairs` runs of each side, alternated.
  const sideBySide = async (machine, args, file, count) => {
    host(machine, args, file);
    const onPage = [], onHost = [];
    for (let i = 0; i < count; ++i) {
      onPage.push(await toWait(machine, args, file));
      onHost.push(host(machine, args, file));
    }
    return [median(onPage), median(onHost)];
  };
  const [p, h] = await sideBySide('tseng', '/TNG /W00', 'svga.exe', pairs);
  console.log(`   show() to the wait, 640x480 tseng /TNG /W00: page ${p.toFixed(1)} ms (first show, compiling: ` +
    `${first.toFixed(1)} ms), host picshow --display=png ${h.toFixed(1)} ms: ${(p / h).toFixed(2)}x`);
  row('web page, show() to the wait, 640x480 tseng /TNG /W00', 'picshow --display=png, whole run',
    `${(p / h).toFixed(2)}x time (${p.toFixed(0)} against ${h.toFixed(0)} ms)`, '<= 3x', '<= 1x');


  // 4. Every machine.
  const machines = [['vga', '/W00', 'vga.exe'], ['ega', '/W00', 'ega.exe'], ['cga', '/W00', 'cga.exe'],
    ['hercules', '/W00', 'hercules.exe'], ['mda', '/W00', 'cga.exe'], ['paradise', '/PAR /W00', 'svga.exe'],
    ['ati', '/ATI /W00', 'svga.exe'], ['trident', '/TRI /W00', 'svga.exe'], ['tseng', '/TNG /W00', 'svga.exe'],
    ['oak', '/OAK /W00', 'svga.exe']];
  console.log('   machine    switches     page ms   host ms   ratio');
  for (const [machine, args, file] of machines) {
    const [onPage, onHost] = await sideBySide(machine, args, file, Math.max(3, Math.floor(pairs / 3)));
    console.log(`   ${machine.padEnd(10)} ${args.padEnd(10)} ${onPage.toFixed(1).padStart(9)} ${onHost.toFixed(1).padStart(9)}` +
      `   ${(onPage / onHost).toFixed(2)}x`);
  }
} finally {
  await chromium.close();
  server.close();
  rmSync(scratch, { recursive: true, force: true });
}
