// Measures the page, outside the tests: time to interactive from a local server (Navigation Timing
// up to the ready flag), the gzipped size of script plus module, and Calculate's click to the report
// shown. Usage: TARNVIK_SITE=<site folder> node measure.mjs
import { readFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { launch, openPage, serve, site } from './browser.mjs';

const runs = 20;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const gzipped = (file) => gzipSync(readFileSync(`${site}/${file}`), { level: 9 }).length;

const server = await serve();
const browser = await launch();
const ready = [];
const calculate = [];
const handler = [];
for (let run = 0; run < runs; ++run) {
  const { page } = await openPage(browser.context, server.url);
  ready.push(await page.evaluate(() => performance.getEntriesByName('ready')[0].startTime));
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

const script = gzipped('tarnvik.js');
const module = gzipped('tarnvik.wasm');
console.log(`page to interactive: median ${median(ready).toFixed(1)} ms, worst ${Math.max(...ready).toFixed(1)} ms (${runs} loads)`);
console.log(`script + module gzipped: ${script} + ${module} = ${script + module} bytes (${((script + module) / 1024).toFixed(1)} KiB)`);
console.log(`Calculate click to report shown: median ${median(calculate).toFixed(2)} ms, worst ${Math.max(...calculate).toFixed(2)} ms from the click's input; median ${median(handler).toFixed(2)} ms, worst ${Math.max(...handler).toFixed(2)} ms from the page's handler`);
