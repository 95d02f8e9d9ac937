// Saved calculations on the page: 保存 and 打开, a dropped file, 复制链接 and a link opened, each
// giving back the window it was saved from; a file or link the model refuses leaves a notice.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { browserName, launch, openPage, serve } from './browser.mjs';

let server;
let browser;
const opened = [];

before(async () => {
  server = await serve();
  browser = await launch();
  if (browser.context) await browser.context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: server.url });
});

after(async () => {
  for (const { problems } of opened) assert.deepEqual(problems, []);
  await browser.close();
  server.stop();
});

async function fresh(url = server.url) {
  const opening = await openPage(browser, url);
  opened.push(opening);
  return opening.page;
}

async function type(page, id, text) {
  await page.fill(`#${id}`, text);
}

// What 保存 downloads: the page's download link is followed here instead of by the browser.
async function save(page) {
  await page.evaluate(() => {
    const create = URL.createObjectURL;
    URL.createObjectURL = (blob) => {
      window.savedBlob = blob;
      return create(blob);
    };
    HTMLAnchorElement.prototype.click = function () { window.savedName = this.download; };
  });
  await page.click('#SaveCalculation');
  return page.evaluate(async () => ({ name: window.savedName, text: await window.savedBlob.text() }));
}

// A file chosen with 打开, or dropped on the page.
async function open(page, text, { dropped = false } = {}) {
  await page.evaluate(({ text, dropped }) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([text], 'chosen.tarnvik'));
    if (dropped) {
      document.getElementById('Sheet').dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
      return;
    }
    const chooser = document.getElementById('CalculationFile');
    chooser.files = transfer.files;
    chooser.dispatchEvent(new Event('change'));
  }, { text, dropped });
}

// Everything the window shows of its state, and the project beside it unless left out.
const shownState = (page, withProject = true) => page.evaluate((withProject) => {
  const state = {};
  for (const element of document.querySelectorAll('#MainForm [id]')) {
    const shown = element.checkVisibility();
    if ('checked' in element && (element.type === 'radio' || element.type === 'checkbox'))
      state[element.id] = `${shown} ${element.checked}`;
    else if ('value' in element && element.tagName !== 'BUTTON') state[element.id] = `${shown} ${element.value}`;
    else if (element.children.length === 0) state[element.id] = `${shown} ${element.textContent}`;
  }
  if (withProject) for (const input of document.querySelectorAll('#ProjectFields input')) state[input.id] = input.value;
  return state;
}, withProject);

async function noticeMessage(page) {
  await page.waitForSelector('dialog#Notice[open]');
  const message = await page.textContent('#NoticeMessage');
  await page.click('#NoticeOk');
  return message;
}

// Sessions as a user leaves them.
const sessions = {
  start: async () => {},
  fullWidthTotalConcreteLowInlet: async (page) => {
    await page.click('#Combo1');
    await page.click('#Combo1Entry3');
    await type(page, 'Text2', '８００');
    await page.click('#Option6');
    await page.click('#Option11');
    await page.click('#Check2');
    await page.click('#Command1');
  },
  typedUsersCompartments: async (page) => {
    await page.click('#Combo1');
    await page.click('#Combo1Entry4');
    await type(page, 'Text2', '1999');
    await type(page, 'Text3', '1500');
    await page.click('#Option9');
    await page.click('#Command1');
  },
};

// Opening calculates: the state to expect is the session's followed by Calculate.
async function calculated(page) {
  if (await page.isVisible('#Command1')) await page.click('#Command1');
  return shownState(page);
}

describe('calculation files', () => {
  for (const [name, session] of Object.entries(sessions)) {
    test(`保存 then 打开 gives the same window and project: ${name}`, async () => {
      const page = await fresh();
      await page.fill('#Project-building', '3/号楼');
      await session(page);
      const file = await save(page);
      assert.equal(file.name, '3-号楼.tarnvik');
      assert.equal(JSON.parse(file.text).format, 'tarnvik-calculation');
      const expected = await calculated(page);
      await page.evaluate(() => localStorage.clear());

      const other = await fresh();
      await type(other, 'Text2', '42');
      await other.click('#Command1');
      await open(other, file.text);
      await other.waitForFunction((report) => document.getElementById('Text4').value === report,
        expected.Text4.slice(expected.Text4.indexOf(' ') + 1));
      assert.deepEqual(await shownState(other), expected);
      assert.equal(await other.isEnabled('#PrintSheet'), expected.Text4.startsWith('true'));
      await other.evaluate(() => localStorage.clear());
    });
  }

  test('a file gives its project to its calculation; the remembered project stays', async () => {
    const page = await fresh();
    await type(page, 'Project-checker', '王工');
    await open(page, '{"format":"tarnvik-calculation","version":1,"inputs":{"class":"1","total":"28"},' +
      '"project":{"projectName":"市人民医院","building":"门诊楼","designer":"赵工"}}');
    await page.waitForFunction(() => document.getElementById('Project-projectName').value === '市人民医院');
    const remembered = await page.evaluate(() => JSON.parse(localStorage.getItem('tarnvik.project')));
    assert.equal(remembered.checker, '王工');
    assert.equal(remembered.projectName, '');
    await page.evaluate(() => localStorage.clear());
  });

  test('a file dropped on the page opens', async () => {
    const page = await fresh();
    await open(page, '{"format":"tarnvik-calculation","version":1,"inputs":{"total":"640"}}', { dropped: true });
    await page.waitForFunction(() => document.getElementById('Text2').value === '640');
    assert.equal(await page.isVisible('#Text4'), true);
  });

  const badFiles = [
    ['not JSON', 'class,total\n3,800\n', '不是有效的JSON：第1行第1列'],
    ['a later version', '{"format":"tarnvik-calculation","version":2,"inputs":{}}', '更新版本'],
    ['another format', '{"format":"x","version":1,"inputs":{}}', '不是Tarnvik计算文件'],
    ['a value the window refuses', '{"format":"tarnvik-calculation","version":1,"inputs":{"hours":"13"}}', '“13”'],
    ['over 64 KiB', ' '.repeat(70 * 1024), '64 KiB'],
  ];
  for (const [name, content, saying] of badFiles) {
    test(`a file that is ${name} is refused and changes nothing`, async () => {
      const page = await fresh();
      await type(page, 'Text2', '500');
      await page.click('#Command1');
      await type(page, 'Text1', '150');
      const before = await shownState(page);
      await open(page, content);
      const message = await noticeMessage(page);
      assert.ok(message.startsWith('无法打开这项计算。'), message);
      assert.ok(message.includes(saying), message);
      assert.deepEqual(await shownState(page), before);
    });
  }
});

describe('links', () => {
  test('only a fragment of a link\'s form is a link: #top leaves the window as it starts', async () => {
    const page = await fresh(`${server.url}#top`);
    assert.equal(await page.evaluate(() => document.getElementById('Notice').open), false);
    assert.equal(await page.inputValue('#Text2'), '150');
  });

  test('typed inputs, and edits made after 复制链接, outlive a reload', async () => {
    const page = await fresh();
    const reload = async () => {
      await page.reload();
      await page.waitForSelector('html[data-ready="true"]');
    };
    await type(page, 'Text2', '321');
    await reload();
    assert.equal(await page.inputValue('#Text2'), '321');
    assert.equal(await page.isVisible('#Text4'), false);
    await page.click('#Command1');
    await reload();
    assert.equal(await page.isVisible('#Text4'), true);  // a current result comes back with them
    await page.click('#CopyLink');
    await type(page, 'Text2', '400');
    await reload();
    assert.equal(await page.inputValue('#Text2'), '400');
    assert.equal(await page.evaluate(() => document.getElementById('Notice').open), false);
  });

  test('复制链接 copies a link that opens the same window, without the project', async () => {
    const page = await fresh();
    await page.fill('#Project-projectName', '滨江花园');
    await sessions.fullWidthTotalConcreteLowInlet(page);
    await page.click('#CopyLink');
    await page.waitForFunction(() => document.getElementById('ActionStatus').textContent !== '');
    // The address bar holds the link in any case; the clipboard, where the browser lets the page
    // write to it (chromium here, given the permission).
    const link = await page.evaluate(() => location.href);
    assert.ok(link.startsWith(server.url + '#v1&class=3&total=%EF%BC%98%EF%BC%90%EF%BC%90&'), link);
    assert.ok(!link.includes('%E6%BB%A8'), 'the project stays out of the link');
    if (browserName === 'chromium') {
      assert.equal(await page.textContent('#ActionStatus'), '链接已复制');
      assert.equal(await page.evaluate(() => navigator.clipboard.readText()), link);
    }
    const expected = await shownState(page, false);
    await page.evaluate(() => localStorage.clear());

    const other = await fresh(link);
    assert.equal(await other.inputValue('#Project-projectName'), '');
    assert.deepEqual(await shownState(other, false), expected);
  });

  test('a link pasted into the address bar of an open page opens too', async () => {
    const page = await fresh();
    await page.evaluate(() => { location.hash = 'v1&total=640&hours=36'; });
    await page.waitForFunction(() => document.getElementById('Text2').value === '640');
    assert.equal(await page.isChecked('#Option12'), true);
  });

  const badLinks = [
    ['a later version', '#v2&total=800', '更新版本'],
    ['a bad value', '#v1&total=800&hours=13', '“13”'],
    ['an unknown input', '#v1&persons=800', '未知的输入项'],
  ];
  for (const [name, fragment, saying] of badLinks) {
    test(`a link with ${name} opens the window as it starts, saying why`, async () => {
      const start = await shownState(await fresh(), false);
      const page = await openPage(browser, server.url + fragment);
      opened.push(page);
      const message = await noticeMessage(page.page);
      assert.ok(message.includes(saying), message);
      assert.deepEqual(await shownState(page.page, false), start);
    });
  }
});
