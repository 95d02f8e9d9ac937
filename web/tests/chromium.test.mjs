// The page as an installed, offline page, and under a zoom of the browser's: what only chromium's
// DevTools protocol can show (installability, the network cut, the screen's pixel ratio).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, describe, test } from 'node:test';
import { launch, serve, site } from './browser.mjs';

const pageSources = fileURLToPath(new URL('../page/', import.meta.url));
let copy;    // a copy of the site, which a test changes as a new version would
let server;
let browser;

before(async () => {
  copy = mkdtempSync(join(tmpdir(), 'tarnvik-site-'));
  cpSync(site, copy, { recursive: true });
  server = await serve(copy);
  browser = await launch('chromium', { serviceWorkers: true });
});

after(async () => {
  await browser.close();
  server.stop();
  rmSync(copy, { recursive: true, force: true });
});

// Asks until the answer is yes, for ten seconds at most.
async function until(question, what) {
  for (const start = Date.now(); !(await question());) {
    assert.ok(Date.now() - start < 10000, `waited in vain for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

const ready = (page) => page.waitForSelector('html[data-ready="true"]');
const keptVersions = (page) => page.evaluate(() => caches.keys());

// Opens the page and waits until its service worker has kept the site and controls the page.
async function installed(url = server.url) {
  const page = await browser.newPage();
  await page.goto(url);
  await ready(page);
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (navigator.serviceWorker.controller) return;
    await new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true }));
  });
  return page;
}

// The version the service worker keeps the site under: the one the build wrote into it.
const builtVersion = () => /const version = cachePrefix \+ '([0-9a-f]{16})'/.exec(readFileSync(join(copy, 'sw.js'), 'utf8'))[1];

describe('installed and offline', () => {
  test('chromium finds the page installable, with its Chinese name and its icons', async () => {
    const page = await installed();
    const session = await browser.context.newCDPSession(page.native);
    assert.deepEqual((await session.send('Page.getInstallabilityErrors')).installabilityErrors, []);
    const manifest = await session.send('Page.getAppManifest');
    assert.deepEqual(manifest.errors, []);
    const data = JSON.parse(manifest.data);
    assert.equal(data.lang, 'zh-CN');
    assert.equal(data.display, 'standalone');
    assert.match(data.name, /化粪池/);
    assert.ok(data.short_name && data.theme_color && data.background_color && data.start_url);
    // Each icon is a picture of the size it claims.
    const sizes = await page.evaluate((icons) => Promise.all(icons.map(async ({ src }) => {
      const picture = await createImageBitmap(await (await fetch(src)).blob());
      return `${picture.width}x${picture.height}`;
    })), data.icons);
    assert.deepEqual(sizes, data.icons.map((icon) => icon.sizes));
    assert.deepEqual(sizes, ['192x192', '512x512']);
    await page.close();
  });

  test('without a network the kept page opens, at any query, and calculates', async () => {
    const page = await installed();
    assert.deepEqual(await keptVersions(page), [`tarnvik-${builtVersion()}`]);
    await browser.context.setOffline(true);
    try {
      // Any address under the site opens the page, with its stylesheet and script.
      for (const url of [server.url, `${server.url}?total=800`, `${server.url}index.html`,
        `${server.url}index.html/`, `${server.url}a/b`]) {
        await page.goto(url);
        await ready(page);
        assert.equal(await page.$eval('#MainForm', (e) => getComputedStyle(e).position), 'relative', url);
        assert.equal(await page.evaluate(() => navigator.onLine), false);
        await page.fill('#Text3', '1000');
        await page.click('#Command1');
        assert.equal(await page.isVisible('#Text4'), true);
        assert.match(await page.inputValue('#Text4'), /^计算化粪池的容积为：160\.48m3/);
        // The window's own font, from the kept files too.
        assert.equal(await page.evaluate(async () => (await document.fonts.ready).status), 'loaded');
        assert.equal(await page.evaluate(() => [...document.fonts].every((font) => font.status === 'loaded')), true);
      }
      // 批量计算, whose module was kept with the rest, computes a list offline too.
      await page.click('#OpenEstate');
      await page.waitForSelector('#EstateFile');
      await page.evaluate(() => {
        const data = new DataTransfer();
        data.items.add(new File(['label,total,shared_tank\nA,300,T\nB,200,T\n'], 'offline.csv'));
        document.getElementById('Estate').dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true }));
      });
      await page.waitForSelector('#Estate[data-shown="true"]');
      assert.match(await page.textContent('#EstateSummary'), /化粪池T（A、B）/);
      await page.setViewportSize({ width: 360, height: 740 });
      await page.screenshot({ path: `${process.env.TARNVIK_SCREENSHOTS || copy}/page-offline-360.png`, fullPage: true });
      await page.setViewportSize({ width: 1920, height: 1080 });
      await page.screenshot({ path: `${process.env.TARNVIK_SCREENSHOTS || copy}/page-offline-1920.png` });
    } finally {
      await browser.context.setOffline(false);
    }
    await page.close();
  });

  test('a new version of the site replaces the kept one at the next load, leaving the open page alone', async () => {
    const page = await installed();
    const first = builtVersion();
    await page.evaluate(() => { window.stillOpen = true; });
    // A new version: one file changed, the service worker written again by the build's own script.
    const index = join(copy, 'index.html');
    writeFileSync(index, readFileSync(index, 'utf8').replace('<title>', '<meta name="edition" content="2">\n<title>'));
    const kept = /const files = \[(.*)\];/.exec(readFileSync(join(copy, 'sw.js'), 'utf8'))[1];
    const files = [...kept.matchAll(/'\.\/([^']*)'/g)].map((m) => m[1] || 'index.html');
    execFileSync('cmake', [`-DSITE=${copy}`, `-DFILES=${files.join(',')}`, `-DTEMPLATE=${pageSources}sw.js.in`,
      '-P', `${pageSources}service_worker.cmake`]);
    const second = builtVersion();
    assert.notEqual(second, first);

    assert.equal(await page.isVisible('#UpdateStatus'), false);
    await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
    await until(async () => (await keptVersions(page)).join() === `tarnvik-${second}`, 'the old version dropped');
    assert.equal(await page.evaluate(() => window.stillOpen), true);
    // The open page says, in one line, that the next load is the new version.
    await page.waitForSelector('#UpdateStatus', { state: 'visible' });
    assert.equal(await page.$$eval('meta[name=edition]', (found) => found.length), 0);
    await page.fill('#Text3', '105');
    await page.click('#Command1');
    assert.equal(await page.isVisible('#Text4'), true);

    await page.reload();
    await ready(page);
    assert.equal(await page.$$eval('meta[name=edition]', (found) => found.length), 1);
    assert.deepEqual(await keptVersions(page), [`tarnvik-${second}`]);
    await page.close();
  });
});

describe('zoom', () => {
  test('the window\'s step follows the screen in CSS pixels, at load and after a zoom of the browser\'s', async () => {
    const page = await browser.newPage();
    const session = await browser.context.newCDPSession(page.native);
    const screen = (width, height, deviceScaleFactor) =>
      session.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor, mobile: false });
    const frameWidth = () => page.$eval('#MainForm', (e) => e.getBoundingClientRect().width);
    await screen(1920, 1080, 1);
    await page.goto(server.url);
    await ready(page);
    assert.equal(await frameWidth(), 518 * 2.5);
    // 125 %: the screen is 1536 × 864 CSS pixels of 1.25 device pixels each; the window keeps
    // within it, as it does when loaded so.
    await screen(1536, 864, 1.25);
    await until(async () => (await frameWidth()) === 518 * 2, 'the step of 1536 × 864');
    await page.reload();
    await ready(page);
    assert.equal(await frameWidth(), 518 * 2);
    // 200 % of a 1366-pixel screen: 683 × 384, where the window fits at its own size.
    await screen(683, 384, 2);
    await until(async () => (await frameWidth()) <= 683, 'a window within the view');
    await page.close();
  });
});

describe('the printed sheet', () => {
  test('a catalogue tank\'s sheet, every project field filled, prints on one A4 page with its foot', async () => {
    const page = await browser.newPage();
    await page.goto(server.url);
    await ready(page);
    for (const [key, value] of [['projectName', '滨江花园二期住宅小区'], ['projectNumber', '2026-017'],
      ['building', '3号楼'], ['designer', '张工'], ['checker', '王工'], ['approver', '李总']])
      await page.fill(`#Project-${key}`, value);
    await page.click('#Command1');
    await page.evaluate(() => window.dispatchEvent(new Event('beforeprint')));
    const pdf = await page.native.pdf({ format: 'A4' });
    const file = join(copy, 'sheet.pdf');
    writeFileSync(file, pdf);
    assert.match(execFileSync('pdfinfo', [file], { encoding: 'utf8' }), /^Pages:\s+1$/m);
    const text = execFileSync('pdftotext', [file, '-'], { encoding: 'utf8' });
    for (const line of ['化粪池有效容积计算书', '滨江花园二期住宅小区', 'Z7-20SQF', '第 1 页 共 1 页'])
      assert.ok(text.includes(line), line);
    await page.evaluate(() => localStorage.clear());
    await page.close();
  });
});

describe('forced colours', () => {
  test('in forced colours the frames and the window keep their lines', async () => {
    const page = await browser.newPage();
    await page.native.emulateMedia({ forcedColors: 'active' });
    await page.goto(server.url);
    await ready(page);
    for (const id of ['MainForm', 'Frame1', 'Frame2'])
      assert.notEqual(await page.$eval(`#${id}`, (e) => getComputedStyle(e).outlineStyle), 'none', id);
    await page.close();
  });
});
