// What the browser tests share: the web folder and the test files served
// on 127.0.0.1, Debian's Chromium started headless over the DevTools
// protocol (puppeteer-core), the console's errors collected, and checks that
// count and report their failures.
import { createServer } from 'node:http';
import { mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';
import puppeteer from 'puppeteer-core';

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.json': 'application/json',
};

// Serves each folder or file of `roots` ({'/': dir, '/page.html': file}) read-only.
export async function serve(roots) {
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    // A folder's prefix ends in '/'; a file's is its whole path.
    const prefix = Object.keys(roots).filter((p) => path === p || (p.endsWith('/') && path.startsWith(p)))
      .sort((a, b) => b.length - a.length)[0];
    const root = prefix && normalize(roots[prefix]);
    const file = root && (path === prefix ? root : normalize(join(root, path.slice(prefix.length))));
    let isFile = false;
    try {
      isFile = Boolean(file && file.startsWith(root) && statSync(file).isFile());
    } catch {
      // no such file
    }
    if (!isFile) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream' });
    response.end(readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { base: `http://127.0.0.1:${server.address().port}`, close: () => server.close() };
}

// Chromium headless in a profile of its own, removed on close.
export async function launch() {
  const profile = mkdtempSync(join(tmpdir(), 'qira-chromium-'));
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: false, args,
    ignoreDefaultArgs: ['--enable-automation'] });
  return {
    browser,
    async close() {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// A new tab whose console errors and uncaught exceptions are kept.
export async function openPage(browser, url) {
  const page = await browser.newPage();
  const errors = [];
  page.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('requestfailed', (request) => errors.push(`request failed: ${request.url()}`));
  await page.goto(url);
  return { page, errors };
}

// Checks by name; the process's status says whether all held.
export class Checks {
  constructor() { this.failed = 0; this.passed = 0; }
  check(name, ok, detail = '') {
    if (ok) {
      this.passed++;
      console.log(`ok   ${name}`);
    } else {
      this.failed++;
      console.log(`FAIL ${name}${detail ? `: ${detail}` : ''}`);
    }
  }
  equal(name, actual, expected) {
    this.check(name, JSON.stringify(actual) === JSON.stringify(expected),
      `got ${JSON.stringify(actual)}, expected ${JSON.stringify(expected)}`);
  }
  done() {
    console.log(`${this.passed} passed, ${this.failed} failed`);
    process.exitCode = this.failed ? 1 : 0;
  }
}
