// Measures the page, outside the tests, in chromium from a local server: the time from navigation
// to the ready flag on a first visit (no HTTP cache, no service worker) and on a visit from the
// service worker's kept files with the network cut, each also under 4× CPU throttling; the bytes a
// first visit loads, gzipped at level 9; Calculate's click to the report shown.
// Usage: TARNVIK_SITE=<site folder> node measure.mjs
import { readFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { launch, openPage, serve, site } from './browser.mjs';

const runs = 20;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const gzipped = (file) => gzipSync(readFileSync(`${site}/${file}`), { level: 9 }).length;
const readyTime = (page) => page.evaluate(() => performance.getEntriesByName('ready')[0].startTime);
const report = (name, values) => console.log(
  `${name}: median ${median(values).toFixed(1)} ms, worst ${Math.max(...values).toFixed(1)} ms (${values.length} loads)`);

const server = await serve();

// First visits: every file from the server, none from a cache.
async function firstVisits(throttling) {
  const browser = await launch('chromium');
  const page = await browser.newPage();
  const session = await browser.context.newCDPSession(page.native);
  await session.send('Network.setCacheDisabled', { cacheDisabled: true });
  await session.send('Emulation.setCPUThrottlingRate', { rate: throttling });
  const times = [];
  for (let run = 0; run < runs; ++run) {
    await page.goto(server.url);
    await page.waitForSelector('html[data-ready="true"]');
    times.push(await readyTime(page));
  }
  await browser.close();
  return times;
}

// Visits again once the service worker keeps the site, the network cut.
async function keptVisits(throttling) {
  const browser = await launch('chromium', { serviceWorkers: true });
  const { page } = await openPage(browser, server.url);
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller) {
      await new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true }));
    }
  });
  await browser.context.setOffline(true);
  const session = await browser.context.newCDPSession(page.native);
  await session.send('Emulation.setCPUThrottlingRate', { rate: throttling });
  const times = [];
  for (let run = 0; run < runs; ++run) {
    await page.reload();
    await page.waitForSelector('html[data-ready="true"]');
    times.push(await readyTime(page));
  }
  await browser.close();
  return times;
}

report('first visit to ready', await firstVisits(1));
report('visit from the service worker, offline, to ready', await keptVisits(1));
report('first visit to ready, CPU 4× slower', await firstVisits(4));
report('visit from the service worker, offline, to ready, CPU 4× slower', await keptVisits(4));

const browser = await launch('chromium');
const calculate = [];
const handler = [];
for (let run = 0; run < runs; ++run) {
  const { page } = await openPage(browser, server.url);
  for (const users of ['105', '1000']) {
    await page.fill('#Text3', users);
    await page.click('#Command1');
    const [fromInput, fromHandler] = await page.evaluate(() => {
      const measure = performance.getEntriesByName('Command1').at(-1);
      return [measure.duration, measure.startTime + measure.duration - measure.detail.handlerStart];
    });
    calculate.push(fromInput);
    handler.push(fromHandler);
  }
  await page.close();
}
await browser.close();
server.stop();

const files = ['index.html', 'boot.js', 'tarnvik.css', 'tarnvik.js', 'tarnvik.wasm', 'tarnvik.woff2'];
const sizes = files.map(gzipped);
const total = sizes.reduce((a, b) => a + b, 0);
console.log(`a first visit's files gzipped: ${files.map((file, i) => `${file} ${sizes[i]}`).join(', ')}; ` +
  `in all ${total} bytes (${(total / 1024).toFixed(1)} KiB); then the service worker (sw.js ${gzipped('sw.js')}) ` +
  `keeps them with the manifest and the icons`);
console.log(`Calculate click to report shown: median ${median(calculate).toFixed(2)} ms, worst ${Math.max(...calculate).toFixed(2)} ms from the click's input; median ${median(handler).toFixed(2)} ms, worst ${Math.max(...handler).toFixed(2)} ms from the page's handler`);
