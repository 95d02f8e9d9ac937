// 批量计算 in a real browser: loaded only when opened, a list dropped on the page computed by the
// batch's own rules as the command line computes it, 1,000 buildings within a second, and the
// estate printed with numbered pages.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { after, before, test } from 'node:test';
import { browserName, launch, openPage, serve, site } from './browser.mjs';

const estates = new URL('../../tests/data/estate/', import.meta.url);
const cli = process.env.TARNVIK_CLI;

let server;
let browser;
before(async () => {
  server = await serve();
  browser = await launch();
});
after(async () => {
  await browser.close();
  server.stop();
});

// The list dropped on 批量计算, as a user drops a file; resolves once its summary is shown.
async function drop(page, name, bytes, { shown = true } = {}) {
  await page.evaluate(([fileName, content]) => {
    document.getElementById('Estate').dataset.shown = '';
    const data = new DataTransfer();
    data.items.add(new File([new Uint8Array(content)], fileName));
    document.getElementById('Estate').dispatchEvent(
      new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
  }, [name, [...bytes]]);
  if (shown) await page.waitForSelector('#Estate[data-shown="true"]');
}

async function openEstate() {
  const { page, requests, problems } = await openPage(browser, server.url);
  await page.click('#OpenEstate');
  await page.waitForSelector('#EstateFile');
  // The results' file, as the download button makes it.
  await page.evaluate(() => {
    const make = URL.createObjectURL;
    window.madeFiles = [];
    URL.createObjectURL = (blob) => { window.madeFiles.push(blob); return make(blob); };
  });
  return { page, requests, problems };
}

const downloaded = (page) => page.evaluate(async () => {
  document.getElementById('EstateDownload').click();
  return new Uint8Array(await window.madeFiles.at(-1).arrayBuffer()).reduce(
    (text, byte) => text + String.fromCharCode(byte), '');
});

test('the first visit loads nothing of 批量计算 and stays within 130 KB', async () => {
  const { page, requests } = await openPage(browser, server.url);
  const files = [...new Set(requests.map((url) => new URL(url).pathname.slice(1) || 'index.html'))];
  for (const file of files) assert.ok(!/^estate|later/.test(file), `${file} was loaded at first`);
  const sizes = files.map((file) => gzipSync(readFileSync(join(site, file)), { level: 9 }).length);
  const total = sizes.reduce((a, b) => a + b, 0);
  assert.ok(total <= 130000, `the first visit loads ${total} bytes: ${files.join(', ')}`);
  await page.close();
});

test('a list dropped on the page gives the command line\'s results', { skip: !cli && 'no TARNVIK_CLI' }, async () => {
  const { page, problems } = await openEstate();
  const work = mkdtempSync(join(tmpdir(), 'tarnvik-estate-'));
  const lists = {
    'estate-filled.csv': readFileSync(new URL('estate-filled.csv', estates)),
    'estate-merged.csv': readFileSync(new URL('estate-merged.csv', estates)),
    // As Excel, WPS and LibreOffice save it: merged cells, a title, units, 序号 and 备注.
    'estate.xlsx': readFileSync(new URL('estate.xlsx', estates)),
    'estate.ods': readFileSync(new URL('estate.ods', estates)),
    // As a spreadsheet on a Chinese Windows saves CSV.
    'batch-gb18030.csv': readFileSync(new URL('../batch-gb18030.csv', estates)),
    'tanks.csv': Buffer.from('名称,建筑类型,设计总人数,污水定额,化粪池编号\n1号宿舍,2,300,200,T1\n食堂,4,500,40,T1\n' +
      '门诊楼,1,200,200,\n2号宿舍,2,300,200,T1\n坏行,9,100,200,T2\n住宅,2,100,200,T2\n'),
  };
  for (const [name, bytes] of Object.entries(lists)) {
    writeFileSync(join(work, name), bytes);
    let expected;
    try {
      expected = execFileSync(cli, ['--batch', join(work, name), '--output', '-'], { stdio: ['ignore', 'pipe', 'ignore'] });
    } catch (failed) {
      expected = failed.stdout;  // a list with a refused row ends with status 1
    }
    await drop(page, name, bytes);
    const got = await downloaded(page);
    if (got !== expected.toString("latin1")) writeFileSync(join(work, `${name}.page`), got, "latin1");
    assert.equal(got, expected.toString("latin1"), `${name}: see ${work}`);
  }
  // A refused row shows its line and reason; a tank its buildings.
  const summary = await page.$eval('#EstateSummary', (element) => element.textContent);
  assert.match(summary, /第6行：建筑类型：无效的值“9”/);
  assert.match(summary, /化粪池T1（1号宿舍、食堂、2号宿舍）/);
  assert.match(await page.$eval('#EstateStatus', (element) => element.textContent), /tanks\.csv：算出 5 栋建筑，1 栋未算出；共用化粪池 2 座，其中 1 座未计算/);
  // The old .xls, which the page cannot read, is named as such.
  await drop(page, 'estate.xls', readFileSync(new URL('estate.xls', estates)), { shown: false });
  await page.waitForFunction(() => document.getElementById('EstateStatus').textContent.includes('.xls'));
  assert.deepEqual(problems, []);
  // For a person to look at: the estate on a wide screen and on a phone.
  const folder = process.env.TARNVIK_SCREENSHOTS;
  if (folder) {
    mkdirSync(folder, { recursive: true });
    for (const width of [1920, 360]) {
      await page.setViewportSize({ width, height: 900 });
      await page.screenshot({ path: `${folder}/estate-${width}.png`, fullPage: true });
    }
  }
  await page.close();
});

test('1,000 buildings are read, computed and shown within a second', async () => {
  const { page } = await openEstate();
  let list = 'label,class,total,quota,structure,shared_tank\n';
  for (let i = 0; i < 1000; ++i)
    list += `楼${i},${i % 4 + 1},${[150, 1999, 820, 60][i % 4]},200,${['brick', 'concrete-low'][i % 2]},${i % 3 ? '' : `T${i % 50}`}\n`;
  const started = Date.now();
  await drop(page, 'large.csv', Buffer.from(list));
  const took = Date.now() - started;
  const rows = await page.$$eval('#EstateSummary tbody tr', (found) => found.length);
  assert.equal(rows, 1000 + 50);
  if (browserName === 'chromium') assert.ok(took < 1000, `took ${took} ms`);
  console.log(`${browserName}: 1,000 buildings dropped to shown in ${took} ms (${await page.evaluate(() => document.documentElement.dataset.estateMs)} ms computing and drawing)`);
  await page.close();
});

test('the estate prints its summary, then every sheet, the pages numbered', async () => {
  const { page } = await openEstate();
  await drop(page, 'tanks.csv', Buffer.from('名称,设计总人数,化粪池编号\n1号楼,300,T1\n2号楼,200,T1\n'));
  await page.evaluate(() => { window.print = () => {}; });
  await page.click('#EstatePrintButton');
  const printed = await page.$eval('#EstatePrint', (element) => ({
    sheets: element.querySelectorAll('.estate-sheet').length,
    text: element.textContent,
  }));
  assert.equal(printed.sheets, 3);  // two buildings and their tank
  assert.match(printed.text, /化粪池计算汇总表/);
  assert.match(printed.text, /接入本化粪池的建筑/);
  if (browserName === 'chromium') {
    await page.native.emulateMedia({ media: 'print' });
    const pdf = await page.native.pdf({ format: 'A4' });
    const file = join(mkdtempSync(join(tmpdir(), 'tarnvik-print-')), 'estate.pdf');
    writeFileSync(file, pdf);
    const text = execFileSync('pdftotext', [file, '-']).toString();
    assert.match(text, /第 1 页 共 \d+ 页/);
    assert.match(text, /化粪池计算汇总表/);
    assert.doesNotMatch(text, /化粪池有效容积计算\s*及标准池选型/);  // the window is not printed
  }
  await page.close();
});
