// install.html in headless Chromium against the host qira-install given the
// same keys on the same distribution disk:
//
//   node install_test.mjs WEB_DIR QIRA_INSTALL DEMODISK
//
// The dialogue's exit code and its closing screen, and the installed folder
// (the page's ZIP, read by Info-ZIP's unzip) against the folder the host
// filled. The page must load without console errors.
import { execFileSync, spawnSync } from 'node:child_process';
import { cpSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, relative } from 'node:path';
import { Checks, launch, openPage, serve } from './harness.mjs';

const [webDir, qiraInstall, demodisk] = process.argv.slice(2);
const scratch = mkdtempSync(join(tmpdir(), 'qira-install-browser-'));
const checks = new Checks();

// Every file below a folder: relative name -> bytes.
function filesBelow(folder) {
  const files = {};
  const walk = (dir) => {
    for (const name of readdirSync(dir).sort()) {
      const path = join(dir, name);
      if (statSync(path).isDirectory()) walk(path);
      else files[relative(folder, path)] = readFileSync(path);
    }
  };
  walk(folder);
  return files;
}

// The host dialogue with these keys on its standard input: exit code, its
// output and the files of C:.
function hostInstall(name, keys) {
  const a = join(scratch, name, 'A'), c = join(scratch, name, 'C');
  cpSync(demodisk, a, { recursive: true });
  mkdirSync(c, { recursive: true });
  const run = spawnSync(qiraInstall, [], { cwd: a, input: keys, encoding: 'latin1',
    env: { ...process.env, QIRA_DRIVE_A: a, QIRA_DRIVE_C: c, COMSPEC: '' } });
  return { code: run.status, out: run.stdout + run.stderr, files: filesBelow(c) };
}

// The page's code names for the key bytes the cases type.
const keyCodes = { '\r': 'Enter', '\x1b': 'Escape', '\b': 'Backspace', '\\': 'Backslash' };

// The dialogue on install.html, typed key by key as a person types, the
// later keys often ahead of the question: the exit code, the screen's text
// and the ZIP's files.
async function pageInstall(browser, base, name, keys) {
  const { page, errors } = await openPage(browser, `${base}/install.html`);
  await page.waitForFunction(() => document.getElementById('console').innerText.includes('View README'));
  for (const key of keys) {
    const code = keyCodes[key] || `Key${key.toUpperCase()}`;
    await page.keyboard.press(code);
    await new Promise((settled) => setTimeout(settled, 40));
  }
  await page.waitForFunction(() => document.getElementById('status').textContent !== '', { timeout: 20000 });
  const result = await page.evaluate(async () => {
    const link = document.getElementById('download');
    const zip = link.hidden ? null : Array.from(new Uint8Array(await (await fetch(link.href)).arrayBuffer()));
    return { status: document.getElementById('status').textContent, screen: document.getElementById('console').innerText,
      zip, linkText: link.hidden ? null : link.textContent };
  });
  let files = null;
  if (result.zip) {
    const zip = join(scratch, `${name}.zip`);
    writeFileSync(zip, Buffer.from(result.zip));
    const test = spawnSync('unzip', ['-tq', zip], { encoding: 'utf8' });
    checks.check(`${name}: unzip finds the ZIP whole`, test.status === 0, test.stdout + test.stderr);
    const out = join(scratch, `${name}-unzipped`);
    execFileSync('unzip', ['-q', zip, '-d', out]);
    files = filesBelow(out);
  }
  await page.close();
  return { ...result, files, errors };
}

const sameFiles = (a, b) => JSON.stringify(Object.keys(a).sort()) === JSON.stringify(Object.keys(b).sort()) &&
  Object.keys(a).every((name) => a[name].equals(b[name]));

// Each case: its keys (README? the five modules, the drive, the directory
// line, the confirmation ...) and a line the closing screen shows.
const cases = [
  ['everything', 'nyyyyyc\ry', 'Installation complete.'],
  ['documents only, in the root', 'nnyynnc\b\b\b\b\b\b\b\b\b\ry', 'Installation complete.'],
  ['the program and samples into \\QIRA', 'nynnync\b\b\b\b\b\b\b\b\b\\QIRA\ry', 'Installation complete.'],
  ['Esc at the drive question', 'nyyyyy\x1b', 'Installation aborted.'],
  ['no module', 'nnnnnn', 'No modules selected.'],
  ['no, then abort', 'nyyyyyc\rny', 'Installation aborted.'],
  ['no, no, then everything', 'nyyyyyc\rnnnyyyyyc\ry', 'Installation complete.'],
];

const server = await serve({ '/': webDir });
const chromium = await launch();
try {
  for (const [name, keys, shown] of cases) {
    const host = hostInstall(name.replace(/\W+/g, '_'), keys);
    const onPage = await pageInstall(chromium.browser, server.base, name.replace(/\W+/g, '_'), keys);
    checks.equal(`${name}: exit code`, onPage.status, `INSTALL ended with exit code ${host.code}.`);
    checks.check(`${name}: the screen shows "${shown}"`, onPage.screen.includes(shown), onPage.screen);
    checks.check(`${name}: the host says so too`, host.out.includes(shown), host.out);
    checks.equal(`${name}: the screen is 25 rows of 80 columns`,
      onPage.screen.split('\n').map((row) => row.length).filter((n) => n !== 80).length, 0);
    const completed = shown === 'Installation complete.';
    checks.equal(`${name}: a ZIP is offered`, onPage.files !== null, completed);
    if (completed && onPage.files) {
      // The host's C: holds the installed folder; the ZIP holds that folder.
      const folder = Object.keys(host.files)[0].includes('/') ? Object.keys(host.files)[0].split('/').slice(0, -1).join('/') : '';
      const installed = Object.fromEntries(Object.entries(host.files)
        .filter(([file]) => file.startsWith(folder)).map(([file, bytes]) => [folder ? relative(folder, file) : file, bytes]));
      checks.check(`${name}: the ZIP holds the files the host installed`, sameFiles(onPage.files, installed),
        `ZIP: ${Object.keys(onPage.files).join(' ')}; host: ${Object.keys(installed).join(' ')}`);
    }
    checks.equal(`${name}: no console errors`, onPage.errors, []);
  }
} catch (error) {
  checks.check('the installer cases ran to their end', false, error.stack);
} finally {
  await chromium.close();
  server.close();
  rmSync(scratch, { recursive: true, force: true });
}
checks.done();
