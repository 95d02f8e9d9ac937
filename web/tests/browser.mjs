// Serves the built site on 127.0.0.1 and opens it in Debian's chromium (playwright-core) or
// firefox-esr (puppeteer-core over WebDriver BiDi). A page of either browser answers the same calls,
// playwright's, so that the tests' cases run in both.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import puppeteer from 'puppeteer-core';

export const site = process.env.TARNVIK_SITE;
if (!site) throw new Error('TARNVIK_SITE must name the built site folder');
// The browser the tests run in: chromium or firefox.
export const browserName = process.env.TARNVIK_BROWSER || 'chromium';

const chromiumFlags = [
  '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
];

// python3's own static server on a port the system picks; resolves to its address.
export function serve(folder = site) {
  const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', folder],
    { stdio: ['ignore', 'pipe', 'ignore'] });
  return new Promise((resolve, reject) => {
    let seen = '';
    server.stdout.on('data', (chunk) => {
      seen += chunk;
      const port = /port (\d+)/.exec(seen);
      if (port) resolve({ url: `http://127.0.0.1:${port[1]}/`, stop: () => server.kill() });
    });
    server.on('exit', (code) => reject(new Error(`the static server ended with ${code}`)));
  });
}

// A browser with a profile of its own. Service workers are refused unless asked for, so that every
// page is loaded from the server as the test routes it; scripts run unless refused.
export async function launch(name = browserName, { serviceWorkers = false, javaScript = true } = {}) {
  const profile = mkdtempSync(join(tmpdir(), `tarnvik-${name}-`));
  const remove = () => rmSync(profile, { recursive: true, force: true });
  if (name === 'chromium') {
    const context = await chromium.launchPersistentContext(profile, {
      executablePath: process.env.TARNVIK_CHROMIUM || '/usr/bin/chromium',
      headless: true,
      args: chromiumFlags,
      viewport: { width: 1024, height: 768 },
      locale: 'zh-CN',
      serviceWorkers: serviceWorkers ? 'allow' : 'block',
      javaScriptEnabled: javaScript,
    });
    return {
      name, context,
      newPage: async () => new ChromiumPage(await context.newPage()),
      close: async () => { await context.close(); remove(); },
    };
  }
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: process.env.TARNVIK_FIREFOX || '/usr/bin/firefox-esr',
    headless: true,
    userDataDir: profile,
    extraPrefsFirefox: {
      'intl.accept_languages': 'zh-CN', 'dom.serviceWorkers.enabled': serviceWorkers, 'javascript.enabled': javaScript,
    },
  });
  return {
    name,
    newPage: async () => new FirefoxPage(await browser.newPage()),
    close: async () => { await browser.close(); remove(); },
  };
}

// Records every request the page makes and every error or warning it reports (but playwright's own
// word that it refused the page's service worker).
function record(page, warning) {
  const requests = [];
  const problems = [];
  page.on('request', (request) => requests.push(request.url()));
  page.on('pageerror', (error) => problems.push(String(error)));
  page.on('console', (message) => {
    if (message.text() === 'Service Worker registration blocked by Playwright') return;
    if (message.type() === 'error' || message.type() === warning) problems.push(message.text());
  });
  return { requests, problems };
}

// Playwright's page, with what the tests ask of a page beyond playwright's calls.
class ChromiumPage {
  constructor(page) {
    this.native = page;
    Object.assign(this, record(page, 'warning'));
    return new Proxy(this, { get: (target, key) => (key in target ? target[key] : bind(page, key)) });
  }

  // A request for a file of the site answered with 404, or never answered.
  async refuse(file, { hang = false } = {}) {
    await this.native.route(`**/${file}`, (route) => (hang ? undefined : route.fulfill({ status: 404, body: '' })));
  }
}

const bind = (object, key) => (typeof object[key] === 'function' ? object[key].bind(object) : object[key]);

// Puppeteer's page behind the part of playwright's calls that the tests use, with playwright's meanings.
class FirefoxPage {
  constructor(page) {
    this.native = page;
    Object.assign(this, record(page, 'warn'));
    const keyboard = page.keyboard;
    this.keyboard = {
      // "Control+A": the modifiers held while the last key is pressed.
      press: async (keys) => {
        const parts = keys.split('+');
        const modifiers = parts.slice(0, -1);
        for (const modifier of modifiers) await keyboard.down(modifier);
        await keyboard.press(parts.at(-1));
        for (const modifier of modifiers.reverse()) await keyboard.up(modifier);
      },
      type: (text) => keyboard.type(text),
    };
    this.mouse = page.mouse;
    this.routes = [];
  }

  goto(url) { return this.native.goto(url); }
  reload() { return this.native.reload(); }
  close() { return this.native.close(); }
  evaluate(code, argument) { return this.native.evaluate(code, argument); }
  $eval(selector, code, argument) { return this.native.$eval(selector, code, argument); }
  $$eval(selector, code, argument) { return this.native.$$eval(selector, code, argument); }
  click(selector) { return this.native.click(selector); }
  focus(selector) { return this.native.focus(selector); }
  hover(selector) { return this.native.hover(selector); }
  screenshot(options) { return this.native.screenshot(options); }
  setViewportSize(viewport) { return this.native.setViewport(viewport); }
  // BiDi has no media emulation: the page's own print rules are made to hold on the screen as well.
  emulateMedia({ media }) {
    return this.evaluate((print) => {
      for (const sheet of document.styleSheets) {
        for (const rule of sheet.cssRules) {
          if (!(rule instanceof CSSMediaRule) || !rule.media.mediaText.startsWith('print')) continue;
          if (print) rule.media.appendMedium('screen');
          else rule.media.deleteMedium('screen');
        }
      }
    }, media === 'print');
  }
  waitForFunction(code, argument) { return this.native.waitForFunction(code, {}, argument); }
  async waitForSelector(selector) { await this.native.waitForSelector(selector); }

  getAttribute(selector, name) { return this.$eval(selector, (e, n) => e.getAttribute(n), name); }
  textContent(selector) { return this.$eval(selector, (e) => e.textContent); }
  inputValue(selector) { return this.$eval(selector, (e) => e.value); }
  isChecked(selector) { return this.$eval(selector, (e) => e.checked); }
  isEnabled(selector) { return this.$eval(selector, (e) => !e.disabled); }
  // Playwright's visible: a box that is not empty, and not visibility: hidden.
  isVisible(selector) {
    return this.evaluate((s) => {
      const element = document.querySelector(s);
      if (!element) return false;
      const box = element.getBoundingClientRect();
      return box.width > 0 && box.height > 0 && getComputedStyle(element).visibility !== 'hidden';
    }, selector);
  }

  // As playwright's fill: the box's whole text replaced at once, one input event.
  fill(selector, text) {
    return this.$eval(selector, (e, t) => {
      e.focus();
      e.value = t;
      e.dispatchEvent(new InputEvent('input', { bubbles: true, inputType: 'insertText', data: t }));
    }, text);
  }

  locator(selector) {
    return {
      count: () => this.native.$$eval(selector, (elements) => elements.length),
      focus: () => this.focus(selector),
      press: async (key) => {
        await this.focus(selector);
        await this.keyboard.press(key);
      },
      pressSequentially: async (text) => {
        await this.focus(selector);
        await this.keyboard.type(text);
      },
    };
  }

  async refuse(file, { hang = false } = {}) {
    if (!this.routes.length) {
      await this.native.setRequestInterception(true);
      this.native.on('request', (request) => {
        const route = this.routes.find((r) => new URL(request.url()).pathname.endsWith(`/${r.file}`));
        if (!route) request.continue();
        else if (!route.hang) request.respond({ status: 404, body: '' });
      });
    }
    this.routes.push({ file, hang });
  }
}

// Opens the page and waits for the flag it sets once its module has loaded. Every request the page
// makes is recorded, so a test can check that it asks for nothing beyond its own files.
export async function openPage(browser, url, viewport) {
  const page = await browser.newPage();
  if (viewport) await page.setViewportSize(viewport);
  await page.goto(url);
  await page.waitForSelector('html[data-ready="true"]');
  return { page, requests: page.requests, problems: page.problems };
}
