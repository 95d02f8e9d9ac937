// The page in a real browser, driven as a user would: typing, clicking, the keyboard.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { after, before, describe, test } from 'node:test';
import { browserName, launch, openPage, serve, site } from './browser.mjs';

const title = 'Tarnvik选型' + ' '.repeat(19) + '[建筑化粪池有效容积计算及标准池选型]';
const classes = ['医院、疗养院、幼儿园', '住宅、集体宿舍、招待所、旅馆', '办公楼、教学楼、工业企业生活间',
  '公共食堂、影剧院、体育场、其它公共场所(按座位记)'];
// The window model's state after the same acts, from a model of the page's own module: the page
// shows the model's texts, which the model's own tests spell out. The users typed, then the
// buttons clicked (a check box clicked is cleared), then Calculate.
async function modelState(page, users, clicks = []) {
  return page.evaluate(async ([typed, clicked]) => {
    const model = new (await createTarnvik()).WindowModel(0);
    model.textEdited('Text3', typed);
    for (const id of clicked) {
      if (id.startsWith('Check')) model.checkSet(id, !model.snapshot().controls[id].checked);
      else model.optionChosen(id);
    }
    model.pressed('Command1');
    const state = model.snapshot();
    // A text area gives its lines with line feeds alone.
    return { report: state.controls.Text4.text.replace(/\r\n/g, '\n'), volumeTerms: state.volumeTerms };
  }, [users, clicks]);
}
const controlNames = ['Frame1', 'Frame2', 'Frame3', 'Frame4', 'Frame5', 'Text1', 'Text2', 'Text3', 'Text4',
  'Combo1', 'Command1', 'Command2', 'Check1', 'Check2', 'Check3',
  ...Array.from({ length: 9 }, (_, i) => `Label${i + 1}`), ...Array.from({ length: 12 }, (_, i) => `Option${i + 1}`)];

let server;
let browser;
let opened = [];

const folder = process.env.TARNVIK_SCREENSHOTS;
// A screenshot for a person to look at, where the run keeps them.
async function shoot(page, name, options = {}) {
  if (folder) await page.screenshot({ path: `${folder}/${name}.png`, ...options });
}

before(async () => {
  if (folder) mkdirSync(folder, { recursive: true });
  server = await serve();
  browser = await launch();
});

after(async () => {
  await browser.close();
  server.stop();
});

// A fresh page, at its start-up state; checked on close for stray errors and foreign requests.
async function fresh(viewport) {
  const opening = await openPage(browser, server.url, viewport);
  opened.push(opening);
  return opening.page;
}

after(() => {
  for (const { requests, problems } of opened) {
    assert.deepEqual(problems, []);
    for (const url of requests) assert.ok(url.startsWith(server.url), `a request beyond the site: ${url}`);
  }
});

const value = (page, id) => page.$eval(`#${id}`, (e) => ('value' in e && e.tagName !== 'BUTTON' ? e.value : e.textContent));
const shown = (page, id) => page.isVisible(`#${id}`);
const focused = (page) => page.evaluate(() => document.activeElement.id);
const checked = (page, id) => page.isChecked(`#${id}`);

async function type(page, id, text) {
  const box = page.locator(`#${id}`);
  await box.focus();
  await box.press('Control+A');
  await box.press('Backspace');
  if (text) await box.pressSequentially(text);
}

async function choose(page, entry) {
  await page.click('#Combo1');
  await page.click(`#Combo1Entry${entry + 1}`);
}

// Waits for the notice, checks it as a reader meets it, closes it and returns its message.
async function closeNotice(page) {
  await page.waitForSelector('dialog#Notice[open]');
  const notice = await page.evaluate(() => {
    const dialog = document.getElementById('Notice');
    const named = (attribute) => document.getElementById(dialog.getAttribute(attribute)).textContent;
    return {
      modal: dialog.matches(':modal'), title: named('aria-labelledby'), message: named('aria-describedby'),
      buttons: [...dialog.querySelectorAll('button')].map((b) => b.textContent),
    };
  });
  assert.equal(notice.modal, true);
  assert.equal(notice.title, '提示');
  assert.deepEqual(notice.buttons, ['确定']);
  await page.click('#NoticeOk');
  await page.waitForSelector('dialog#Notice:not([open])', { state: 'attached' });
  return notice.message;
}

const noNotice = async (page) => assert.equal(await page.$eval('#Notice', (d) => d.open), false);

describe('start-up', () => {
  test('shows the window with its controls, named by their ids, at their places', async () => {
    const page = await fresh({ width: 800, height: 600 });  // room for the window at 1×
    assert.equal(await page.$eval('title', (t) => t.textContent), title);
    assert.equal(await page.getAttribute('html', 'lang'), 'zh-CN');
    for (const name of controlNames) assert.equal(await page.locator(`#${name}`).count(), 1, name);
    assert.equal(await focused(page), 'Text2');
    assert.deepEqual(await page.$eval('#Text2', (e) => [e.selectionStart, e.selectionEnd]), [0, 3]);
    assert.equal(await value(page, 'Text3'), '105');
    assert.equal(await value(page, 'Text1'), '200');
    assert.equal(await page.textContent('#Combo1'), classes[1]);
    assert.equal(await page.getAttribute('#Text2', 'title'), null);
    assert.equal(await page.$eval('#Text1', (e) => e.maxLength), 3);
    assert.equal(await page.$eval('#Text2', (e) => e.maxLength), 10);
    for (const id of ['Option1', 'Option4', 'Option7', 'Option8', 'Check1', 'Check2', 'Check3']) {
      assert.equal(await checked(page, id), true, id);
    }
    for (const id of ['Text4', 'Label6', 'Label7', 'Label9', 'Option10', 'Option11']) {
      assert.equal(await shown(page, id), false, id);
    }
    assert.equal((await page.textContent('#Label8')).split('\n').length, 12);
    // The window's own font, where the site ships it, is the one the captions use; the glyphs of
    // what shows later (the report, the sheet, 批量计算) are not downloaded at start-up.
    if (existsSync(`${site}/tarnvik.woff2`)) {
      const fonts = await page.evaluate(async () => {
        await document.fonts.ready;
        return [...document.fonts].map((font) => `${font.family.replaceAll('"', '')} ${font.status}`);
      });
      assert.deepEqual(fonts, ['Tarnvik Sans loaded', 'Tarnvik Sans unloaded']);
    }

    // One twip is a fifteenth of a CSS pixel, measured from the window's corner.
    const place = (id) => page.$eval(`#${id}`, (e) => {
      const box = (e.closest('.control') || e).getBoundingClientRect();
      const window = document.getElementById('MainForm').getBoundingClientRect();
      return [box.left - window.left, box.top - window.top, box.width, box.height].map((v) => Math.round(v * 15));
    });
    assert.deepEqual(await place('Text2'), [120 + 1080, 120 + 1200, 855, 270]);
    assert.deepEqual(await place('Command1'), [120 + 2880, 120 + 3075, 1095, 300]);
    assert.deepEqual(await place('Option12'), [120 + 120 + 120, 120 + 1800 + 765, 975, 180]);
    assert.deepEqual(await place('Frame1'), [120, 120, 7575, 4215]);
    await page.click('#Option6');
    assert.deepEqual(await place('Option11'), [120 + 2970 + 120, 120 + 1800 + 720, 975, 180]);
  });

  test('Tab follows the window\'s order, one stop for each option group', async () => {
    const page = await fresh();
    const stops = [await focused(page)];
    for (let i = 0; i < 12; ++i) {
      await page.keyboard.press('Tab');
      stops.push(await focused(page));
    }
    assert.deepEqual(stops, ['Text2', 'Combo1', 'Text1', 'Text3', 'Option1', 'Option4', 'Option7', 'Option8',
      'Check1', 'Check2', 'Check3', 'Command1', 'Command2']);
  });
});

describe('typing and choosing', () => {
  test('typing the total derives the users key by key, the tooltip following', async () => {
    const page = await fresh();
    await type(page, 'Text2', '');
    assert.equal(await value(page, 'Text3'), '0');
    let typed = '';
    for (const [key, users] of [['1', '0.7'], ['5', '10.5'], ['0', '105']]) {
      await page.keyboard.type(key);
      typed += key;
      assert.equal(await value(page, 'Text3'), users);
      assert.equal(await page.getAttribute('#Text2', 'title'), typed);
    }
    await type(page, 'Text2', '5000');
    assert.equal(await value(page, 'Text3'), '3500');
    await type(page, 'Text2', '12345678901');
    assert.equal(await value(page, 'Text2'), '1234567890');
    await type(page, 'Text1', '1234');
    assert.equal(await value(page, 'Text1'), '123');
    await noNotice(page);
  });

  test('hovering over the total shows it as the tooltip', async () => {
    const page = await fresh();
    assert.equal(await page.getAttribute('#Text2', 'title'), null);
    await page.hover('#Text2');
    assert.equal(await page.getAttribute('#Text2', 'title'), '150');
  });

  for (const [total, entry, users] of [['150', 0, '150'], ['150', 2, '60'], ['150', 3, '15'], ['', 1, '0'],
    ['abc', 0, 'abc'], ['12abc', 1, '8.4'], ['3', 3, '0.3'], ['1999.99', 1, '1399.993']]) {
    test(`choosing class ${entry + 1} with "${total}" gives "${users}"`, async () => {
      const page = await fresh();
      await type(page, 'Text2', total);
      await choose(page, entry);
      assert.equal(await page.textContent('#Combo1'), classes[entry]);
      assert.equal(await value(page, 'Text3'), users);
      await noNotice(page);
    });
  }

  test('the list is an ARIA combobox whose entries stay in the page, hidden, while closed', async () => {
    const page = await fresh();
    const list = await page.getAttribute('#Combo1', 'aria-controls');
    assert.equal(await page.getAttribute('#Combo1', 'role'), 'combobox');
    assert.equal(await page.getAttribute(`#${list}`, 'role'), 'listbox');
    assert.deepEqual(await page.$$eval(`#${list} [role=option]`, (o) => o.map((e) => e.textContent)), classes);
    assert.equal(await page.isVisible(`#${list}`), false);
    assert.equal(await page.getAttribute('#Combo1', 'aria-expanded'), 'false');
    await page.click('#Combo1');
    assert.equal(await page.isVisible(`#${list}`), true);
    assert.equal(await page.getAttribute('#Combo1', 'aria-expanded'), 'true');
    assert.equal(await page.getAttribute('#Combo1Entry2', 'aria-selected'), 'true');
    await page.keyboard.press('Escape');
    assert.equal(await page.isVisible(`#${list}`), false);
    // The keyboard alone: open, move down one entry, choose.
    await page.keyboard.press('Alt+ArrowDown');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Enter');
    assert.equal(await page.textContent('#Combo1'), classes[2]);
    assert.equal(await value(page, 'Text3'), '60');
    assert.equal(await focused(page), 'Combo1');
  });

  // As in the window: on the closed box these keys choose a class at once, its reaction run.
  for (const [keys, entry, users] of [[['ArrowDown'], 2, '60'], [['ArrowUp'], 0, '150'], [['PageDown'], 2, '60'],
    [['PageUp'], 0, '150'], [['Home'], 0, '150'], [['End'], 3, '15'], [['ArrowDown', 'ArrowDown'], 3, '15'],
    [['End', 'ArrowDown'], 3, '15'], [['Home', 'ArrowUp', 'PageUp'], 0, '150']]) {
    test(`${keys.join(', ')} on the closed box choose class ${entry + 1} at once`, async () => {
      const page = await fresh();
      await page.focus('#Combo1');
      for (const key of keys) await page.keyboard.press(key);
      assert.equal(await page.isVisible('#Combo1List'), false);
      assert.equal(await page.getAttribute('#Combo1', 'aria-expanded'), 'false');
      assert.equal(await page.textContent('#Combo1'), classes[entry]);
      assert.equal(await page.getAttribute(`#Combo1Entry${entry + 1}`, 'aria-selected'), 'true');
      assert.equal(await value(page, 'Text3'), users);
      assert.equal(await focused(page), 'Combo1');
      await noNotice(page);
    });
  }

  test('an arrow key on the closed list runs the refusal of an unreal total', async () => {
    const page = await fresh();
    await type(page, 'Text2', '2000');
    await page.focus('#Combo1');
    await page.keyboard.press('ArrowDown');
    assert.equal(await closeNotice(page), '请输入真实的设计总人数');
    assert.equal(await value(page, 'Text2'), '');
    assert.equal(await page.textContent('#Combo1'), classes[2]);
  });

  for (const key of ['Alt+ArrowDown', 'F4', 'Enter', 'Space']) {
    test(`${key} opens the list; its arrows move the active entry, Enter chooses, Escape closes`, async () => {
      const page = await fresh();
      await page.focus('#Combo1');
      await page.keyboard.press(key);
      assert.equal(await page.isVisible('#Combo1List'), true);
      assert.equal(await page.getAttribute('#Combo1', 'aria-expanded'), 'true');
      assert.equal(await page.getAttribute('#Combo1', 'aria-activedescendant'), 'Combo1Entry2');
      await page.keyboard.press('ArrowDown');
      assert.equal(await page.getAttribute('#Combo1', 'aria-activedescendant'), 'Combo1Entry3');
      assert.equal(await page.textContent('#Combo1'), classes[1]);  // not chosen yet
      await page.keyboard.press('Escape');
      assert.equal(await page.isVisible('#Combo1List'), false);
      assert.equal(await page.getAttribute('#Combo1', 'aria-activedescendant'), null);
      assert.equal(await page.textContent('#Combo1'), classes[1]);
      await page.keyboard.press(key);
      await page.keyboard.press('End');
      assert.equal(await page.getAttribute('#Combo1', 'aria-activedescendant'), 'Combo1Entry4');
      await page.keyboard.press('Enter');
      assert.equal(await page.isVisible('#Combo1List'), false);
      assert.equal(await page.textContent('#Combo1'), classes[3]);
      assert.equal(await value(page, 'Text3'), '15');
      assert.equal(await focused(page), 'Combo1');
    });
  }

  for (const [total, entry, users] of [['2000', 1, '0'], ['2000abc', 2, '0'], ['5000', 0, '']]) {
    test(`choosing class ${entry + 1} with "${total}" is refused, the class shown or not`, async () => {
      const page = await fresh();
      await type(page, 'Text2', total);
      await noNotice(page);
      await choose(page, entry);
      assert.equal(await closeNotice(page), '请输入真实的设计总人数');
      assert.equal(await value(page, 'Text2'), '');
      assert.equal(await page.getAttribute('#Text2', 'title'), null);
      assert.equal(await value(page, 'Text3'), users);
    });
  }

  test('Enter in the quota or the total moves to Calculate without calculating', async () => {
    const page = await fresh();
    for (const id of ['Text1', 'Text2']) {
      await page.focus(`#${id}`);
      await page.keyboard.press('Enter');
      assert.equal(await focused(page), 'Command1');
      assert.equal(await shown(page, 'Text4'), false);
    }
    await page.focus('#Text3');
    await page.keyboard.press('Enter');
    assert.equal(await focused(page), 'Text3');
    await page.focus('#Text2');
    await page.keyboard.press('Enter');
    await page.keyboard.press('Enter');  // on the button, Enter presses it
    assert.equal(await shown(page, 'Text4'), true);
  });

  test('the structure group switches between its brick and concrete layouts', async () => {
    const page = await fresh();
    await page.click('#Option6');
    assert.deepEqual([await shown(page, 'Option6'), await shown(page, 'Option10'), await shown(page, 'Option11')],
      [false, true, true]);
    assert.deepEqual([await checked(page, 'Option10'), await checked(page, 'Option7')], [true, false]);
    assert.equal(await focused(page), 'Option10');  // the focus leaves the hidden button for its successor
    await page.click('#Option11');
    assert.equal(await checked(page, 'Option11'), true);
    await page.click('#Option7');
    assert.deepEqual([await shown(page, 'Option6'), await shown(page, 'Option10'), await shown(page, 'Option11')],
      [true, false, false]);
    assert.deepEqual([await checked(page, 'Option7'), await checked(page, 'Option10'), await checked(page, 'Option11')],
      [true, false, false]);
    await page.click('#Option6');
    assert.deepEqual([await checked(page, 'Option10'), await checked(page, 'Option11')], [true, false]);
  });
});

describe('Calculate and Return', () => {
  for (const [name, users, clicks, volume] of [
    ['a catalogue tank', '105', [], '16.85'],
    ['a concrete tank', '105', ['Option6', 'Check2', 'Check1'], '16.85'],
    ['a compartment report', '1000', [], '160.48'],
  ]) {
    test(`Calculate shows ${name}, and Return brings the formula back`, async () => {
      const page = await fresh();
      const { report } = await modelState(page, users, clicks);
      assert.ok(report);
      await type(page, 'Text3', users);
      for (const id of clicks) await page.click(`#${id}`);
      await page.click('#Command1');
      await noNotice(page);
      assert.equal(await shown(page, 'Text4'), true);
      assert.equal(await shown(page, 'Label8'), false);
      assert.equal(await shown(page, 'Label6'), true);
      assert.equal(await value(page, 'Label7'), volume);
      assert.equal(await shown(page, 'Label9'), false);
      assert.equal(await value(page, 'Text4'), report);
      await page.click('#Command2');
      assert.equal(await shown(page, 'Text4'), false);
      assert.equal(await shown(page, 'Label8'), true);
      await page.click('#Command2');
      assert.equal(await shown(page, 'Label8'), true);
      assert.equal(await value(page, 'Text4'), report);  // kept, hidden
    });
  }

  test('打印计算书 prints the sheet of the report on display, and only while it shows', async () => {
    const page = await fresh();
    assert.equal(await page.isVisible('#PrintSheet'), false);
    await page.click('#Command1');
    assert.match(await page.getAttribute('#Label7', 'title'), /^污水部分 Vw = .*m³，污泥部分 Vn = .*m³$/);
    assert.equal(await page.textContent('#PrintSheet'), '打印计算书');
    // The browser's print dialog stands in for a printer: the page prepares itself before it.
    await page.evaluate(() => { window.print = () => window.dispatchEvent(new Event('beforeprint')); });
    await page.click('#PrintSheet');
    await page.emulateMedia({ media: 'print' });
    assert.equal(await page.isVisible('#MainForm'), false);
    assert.equal(await page.textContent('#SheetTitle'), '化粪池有效容积计算书');
    // The engine's own rendering, headings and tables as it writes them.
    assert.deepEqual(await page.$$eval('#Sheet h2', (h) => h.map((e) => e.textContent)),
      ['一、设计参数', '二、计算公式', '三、计算结果', '四、选型']);
    // Two entries to a row: project and date 2, inputs 6, constants 3, volumes 2; the selection's
    // 5 in a row of their own beside the sketch; the signatures 1.
    assert.equal(await page.$$eval('#Sheet tr', (rows) => rows.length), 2 + 6 + 3 + 2 + 1 + 5 + 1);
    const sheet = await page.textContent('#Sheet');
    for (const text of ['住宅、集体宿舍、招待所、旅馆', 'Z7-20SQF', '7.12m × 3.88m', 'V = 10.500 + 6.350 = 16.850m³'])
      assert.ok(sheet.includes(text), text);
    // The sketch of the tank, drawn to scale as SVG.
    assert.equal(await page.$$eval('#Sheet svg', (found) => found.length), 1);
    assert.ok(await page.$eval('#Sheet svg', (svg) => svg.getBoundingClientRect().width > 100));
    if (folder) await page.screenshot({ path: `${folder}/page-printed-sheet.png`, fullPage: true });
    await page.emulateMedia({ media: 'screen' });
    await page.click('#Command2');
    assert.equal(await page.isVisible('#PrintSheet'), false);
  });

  test('打印计算书 is offered only for the inputs the report was calculated from', async () => {
    const page = await fresh();
    await page.click('#Command1');
    assert.equal(await page.isEnabled('#PrintSheet'), true);
    assert.equal(await page.getAttribute('#PrintSheet', 'title'), null);
    await type(page, 'Text2', '1500');
    assert.equal(await page.isVisible('#PrintSheet'), true);
    assert.equal(await page.isEnabled('#PrintSheet'), false);
    assert.equal(await page.getAttribute('#PrintSheet', 'title'), '输入已更改，请重新计算');
    // The browser's own print command prints the window, not a sheet of other inputs.
    await page.evaluate(() => window.dispatchEvent(new Event('beforeprint')));
    await page.emulateMedia({ media: 'print' });
    assert.equal(await page.isVisible('#MainForm'), true);
    await page.emulateMedia({ media: 'screen' });
    await page.click('#Command1');
    assert.equal(await page.isEnabled('#PrintSheet'), true);
    assert.equal(await page.getAttribute('#PrintSheet', 'title'), null);
  });

  test('项目信息 names the project on the printed sheet and is remembered', async () => {
    const page = await fresh();
    assert.equal(await page.textContent('#ProjectHeading'), '项目信息');
    assert.deepEqual(await page.$$eval('#ProjectFields label', (labels) => labels.map((e) => e.textContent)),
      ['工程名称', '工程编号', '子项名称', '设计', '校对', '审核']);
    await page.fill('#Project-projectName', '滨江花园');
    await page.fill('#Project-designer', ' 张工 ');
    await page.click('#Command1');
    await page.evaluate(() => { window.print = () => window.dispatchEvent(new Event('beforeprint')); });
    await page.click('#PrintSheet');
    const sheet = await page.textContent('#Sheet');
    for (const text of ['工程名称滨江花园', '工程编号______________', '设计：张工', '审核：______________'])
      assert.ok(sheet.includes(text), text);
    assert.ok(!/undefined|null/.test(sheet));
    await page.reload();
    await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
    assert.equal(await page.inputValue('#Project-projectName'), '滨江花园');
    assert.equal(await page.inputValue('#Project-designer'), '张工');
    await page.evaluate(() => localStorage.clear());
  });

  test('a result is announced, a notice keeps its button, click timings do not pile up', async () => {
    const page = await fresh();
    assert.ok((await page.getAttribute('meta[name="description"]', 'content')).length > 10);
    assert.equal(await page.getAttribute('#Announcement', 'aria-live'), 'polite');
    await page.click('#Command1');
    assert.equal(await page.textContent('#Announcement'), '化粪池容积为：16.85，选择化粪池的有效容积为：20m3');
    await page.click('#Command2');
    await page.click('#Command1');
    assert.equal(await page.evaluate(() => performance.getEntriesByName('Command1').length), 1);
    await type(page, 'Text1', '');
    await page.click('#Command1');
    await page.waitForSelector('dialog#Notice[open]');
    await page.mouse.click(3, 3);  // the backdrop
    assert.equal(await focused(page), 'NoticeOk');
    await page.keyboard.press('Enter');
    assert.equal(await page.$eval('#Notice', (dialog) => dialog.open), false);
    assert.equal(await focused(page), 'Text1');
  });

  test('a long volume shows whole in its label', async () => {
    const page = await fresh();
    await type(page, 'Text3', '1E+12');
    await page.click('#Command1');
    assert.equal(await value(page, 'Label7'), '160480000000');
    const fits = await page.$eval('#Label7', (e) => e.getBoundingClientRect().width <= e.parentElement
      .querySelector('#Label6').getBoundingClientRect().right);
    assert.ok(fits);
  });

  for (const [name, total, quota, users, message, focus] of [
    ['the silent stop', '', '200', '105', '', 'Command1'],
    ['no quota', '150', '', '105', '请输入“污水定额”', 'Text1'],
    ['a quota that is no number', '150', 'abc', '105', '请输入有效的“污水定额”', 'Text1'],
    ['users that are no number', '150', '200', '12abc', '请输入有效的“实际使用人数”', 'Text3'],
    ['negative users', '150', '200', '-105', '请输入有效的“实际使用人数”', 'Text3'],
  ]) {
    test(`Calculate with ${name} leaves the report alone`, async () => {
      const page = await fresh();
      await page.click('#Command1');
      await page.click('#Command2');
      await type(page, 'Text2', total);
      await type(page, 'Text1', quota);
      await type(page, 'Text3', users);
      await page.click('#Command1');
      if (message) assert.equal(await closeNotice(page), message);
      else await noNotice(page);
      assert.equal(await focused(page), focus);
      assert.equal(await shown(page, 'Text4'), false);
      assert.equal(await value(page, 'Label7'), '16.85');
      assert.equal(await value(page, 'Text4'), (await modelState(page, '105')).report);
    });
  }
});

const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
// axe's findings on the page as it stands; `rules` turns on rules axe leaves off by default.
async function scan(page, rules = {}) {
  if (!(await page.evaluate(() => 'axe' in window))) await page.evaluate(axeSource);
  const result = await page.evaluate((r) => window.axe.run(document, { rules: r }), rules);
  return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(', ')}`);
}

describe('old results and small tanks', () => {
  test('a notice keeps a long value within its dialog, on a phone too', async () => {
    const page = await fresh({ width: 360, height: 740 });
    await page.evaluate(() => { location.hash = '#v1&total=' + '9'.repeat(400); });
    await page.waitForSelector('dialog#Notice[open]');
    assert.ok(await page.$eval('#NoticeMessage', (e) => e.scrollWidth <= e.clientWidth + 1));
    assert.ok(await page.$eval('#Notice', (e) => e.getBoundingClientRect().right <= 360));
    assert.ok((await closeNotice(page)).includes('9'.repeat(50)));
  });

  test('a total that is no number is refused at 计算--->; grouped thousands are read', async () => {
    const page = await fresh();
    for (const total of ['abc', '12abc', '0', '-5', '1,20', '800人', ' ']) {
      await type(page, 'Text2', total);
      await page.click('#Command1');
      assert.equal(await closeNotice(page), '请输入有效的“设计总人数”', total);
      assert.equal(await focused(page), 'Text2');
      assert.equal(await shown(page, 'Text4'), false);
    }
    await type(page, 'Text2', '1,200');
    assert.equal(await value(page, 'Text3'), '840');
  });

  for (const viewport of [{ width: 1366, height: 768 }, { width: 360, height: 740 }]) {
    test(`at ${viewport.width} px an old result is greyed, with a line that says so`, async () => {
      const page = await fresh(viewport);
      await page.click('#Command1');
      assert.equal(await page.isVisible('#ResultNote'), false);
      const color = (id) => page.$eval(`#${id}`, (e) => getComputedStyle(e).color);
      const current = [await color('Label7'), await color('Text4')];
      await type(page, 'Text2', '200');
      assert.equal(await page.isVisible('#ResultNote'), true);
      assert.equal(await page.textContent('#ResultNote'), '输入已更改，请重新计算');
      assert.notEqual(await color('Label7'), current[0]);
      assert.notEqual(await color('Text4'), current[1]);
      const [note, report] = await page.evaluate(() => ['ResultNote', 'Text4']
        .map((id) => document.getElementById(id).getBoundingClientRect().toJSON()));
      assert.ok(note.left >= report.left - 1 && note.right <= report.right + 1, 'within the report');
      assert.ok(note.top >= report.top && note.bottom <= report.bottom + 1, 'at the report\'s foot');
      await shoot(page, `page-${viewport.width}-stale`);
      await type(page, 'Text2', '150');
      assert.equal(await page.isVisible('#ResultNote'), false);
      assert.deepEqual([await color('Label7'), await color('Text4')], current);
    });
  }

  test('28 persons of a hospital: the 4 m³ tank is said to hold less than V', async () => {
    const page = await fresh();
    await choose(page, 0);
    await type(page, 'Text2', '28');
    await page.click('#Command1');
    await noNotice(page);
    assert.equal(await page.textContent('#ResultNote'), '注意：所选化粪池有效容积 4m³ 小于计算容积 4.493m³');
    assert.ok((await value(page, 'Text4')).startsWith('选择化粪池的有效容积为：4m3\n'));
  });
});

describe('accessibility and looks', () => {

  test('axe finds no violation at start, with the list open, with a report and with a notice', async () => {
    const page = await fresh();
    assert.deepEqual(await scan(page), []);
    await page.click('#Combo1');
    assert.deepEqual(await scan(page), []);
    await page.keyboard.press('ArrowDown');  // an active entry other than the chosen one
    assert.deepEqual(await scan(page), []);
    await page.keyboard.press('Escape');
    await page.keyboard.press('ArrowDown');  // chosen from the closed box
    assert.deepEqual(await scan(page), []);
    await page.click('#Command1');
    assert.deepEqual(await scan(page), []);
    await type(page, 'Text1', '');
    await page.click('#Command1');
    await page.waitForSelector('dialog#Notice[open]');
    assert.deepEqual(await scan(page), []);
  });

  test('screenshots at 100 % and on a 360 px phone', async () => {
    if (folder) mkdirSync(folder, { recursive: true });
    const page = await fresh({ width: 1024, height: 600 });
    if (folder) await page.screenshot({ path: `${folder}/page-100.png` });
    await page.click('#Command1');
    if (folder) await page.screenshot({ path: `${folder}/page-100-report.png` });
    const phone = await fresh({ width: 360, height: 740 });
    // Nothing sticks out sideways on the phone.
    assert.ok(await phone.evaluate(() => document.documentElement.scrollWidth <= 360));
    if (folder) await phone.screenshot({ path: `${folder}/page-360.png` });
    await phone.click('#Combo1');
    assert.ok(await phone.evaluate(() => document.documentElement.scrollWidth <= 360));
    assert.ok(await phone.$eval('#Combo1Entry4', (e) => e.getBoundingClientRect().right <= 360));
    if (folder) await phone.screenshot({ path: `${folder}/page-360-list.png` });
    await phone.keyboard.press('Escape');
    await phone.click('#Command1');
    assert.ok(await phone.evaluate(() => document.documentElement.scrollWidth <= 360));
    if (folder) await phone.screenshot({ path: `${folder}/page-360-report.png`, fullPage: true });
  });
});

// The frame of the window as the page draws it: its box in CSS pixels.
const frame = (page) => page.$eval('#MainForm', (e) => {
  const box = e.getBoundingClientRect();
  return { left: box.left, top: box.top, width: box.width, height: box.height };
});

// A page whose module is held back or refused; not waited for, nor checked for errors (a module
// that fails reports itself in the console).
async function withoutModule(viewport, refusal) {
  const page = await browser.newPage();
  await page.setViewportSize(viewport);
  await page.refuse('tarnvik.wasm', refusal);
  await page.goto(server.url);
  return page;
}

describe('loading', () => {
  // Firefox keeps a stylesheet it has read for every later page of the site, past any refusal of
  // the request: there the stylesheet's case cannot be staged.
  for (const file of browserName === 'firefox' ? ['tarnvik.js'] : ['tarnvik.js', 'tarnvik.css']) {
    test(`without ${file} the window says so and offers 重试, never 加载中… for ever`, async () => {
      const page = await browser.newPage();
      await page.refuse(file);
      await page.goto(server.url);
      await page.waitForSelector('#LoadFailure:not([hidden])');
      assert.equal(await page.isVisible('#Loading'), false);
      assert.equal(await page.isVisible('#Retry'), true);
      assert.equal(await page.locator('#Text2').count(), 0);
      await page.close();
    });
  }

  test('until its own font comes, the page shows its texts in the system\'s Chinese font', async () => {
    const page = await browser.newPage();
    await page.refuse('tarnvik.woff2', { hang: true });
    page.goto(server.url).catch(() => {});  // the page's load waits for the font
    await page.waitForSelector('html[data-ready="true"]');
    const display = await page.evaluate(() => [...document.styleSheets[0].cssRules]
      .find((rule) => rule instanceof CSSFontFaceRule).style.getPropertyValue('font-display'));
    assert.equal(display, 'swap');
    assert.ok(await page.$eval('#Combo1 .value', (e) => e.getBoundingClientRect().width > 0));
    await page.close();
  });

  for (const viewport of [{ width: 1920, height: 1080 }, { width: 360, height: 740 }]) {
    test(`at ${viewport.width} px the window's frame shows at once, at its size, saying 加载中…`, async () => {
      const page = await withoutModule(viewport, { hang: true });
      await page.waitForFunction(() => document.fonts.status === 'loaded');
      assert.equal(await page.textContent('#Loading'), '加载中…');
      assert.equal(await page.isVisible('#Loading'), true);
      assert.equal(await page.getAttribute('#Loading', 'role'), 'status');
      assert.equal(await page.getAttribute('#MainForm', 'aria-busy'), 'true');
      assert.equal(await page.locator('#Text2').count(), 0);
      for (const id of ['LoadFailure', 'Actions', 'Project']) assert.equal(await page.isVisible(`#${id}`), false, id);
      const loading = await frame(page);
      await shoot(page, `page-loading-${viewport.width}`);
      assert.deepEqual(await scan(page), []);
      await page.close();
      const ready = await frame(await fresh(viewport));
      for (const side of ['left', 'top', 'width', 'height']) {
        assert.ok(Math.abs(loading[side] - ready[side]) < 0.5, `${side}: ${loading[side]} loading, ${ready[side]} ready`);
      }
    });

    test(`at ${viewport.width} px a module that cannot load is reported, and 重试 loads the page again`, async () => {
      const page = await withoutModule(viewport, {});
      await page.waitForSelector('#LoadFailure:not([hidden])');
      assert.equal(await page.textContent('#LoadFailure p'), '无法加载计算程序。请检查网络连接后重试。');
      assert.equal(await page.getAttribute('#LoadFailure', 'role'), 'alert');
      assert.equal(await page.isVisible('#Loading'), false);
      assert.equal(await page.getAttribute('#MainForm', 'aria-busy'), null);
      assert.equal(await page.isVisible('#Project'), false);
      await page.waitForFunction(() => document.fonts.status === 'loaded');
      await shoot(page, `page-load-failure-${viewport.width}`);
      assert.deepEqual(await scan(page), []);
      await page.evaluate(() => { window.before = true; });
      await page.click('#Retry');
      await page.waitForFunction(() => !('before' in window) && !document.getElementById('LoadFailure').hidden);
      await page.close();
    });
  }

  test('without JavaScript the page says that it needs it', async () => {
    const withoutScripts = await launch(undefined, { javaScript: false });
    try {
      const page = await withoutScripts.newPage();
      await page.setViewportSize({ width: 1024, height: 600 });
      await page.goto(server.url);
      assert.equal(await page.textContent('#MainForm noscript p'), '本页面需要启用 JavaScript。');
      assert.equal(await page.isVisible('#MainForm noscript p'), true);
      assert.equal(await page.isVisible('#Loading'), false);
      await shoot(page, 'page-noscript');
    } finally {
      await withoutScripts.close();
    }
  });
});

describe('phone and desktop', () => {
  const phone = { width: 360, height: 740 };
  const numberBoxes = ['Text1', 'Text2', 'Text3'];

  test('on a phone every control is at least 24 px, a choice answers on its whole row', async () => {
    const page = await fresh(phone);
    const small = () => page.evaluate(() => {
      const seen = (e) => e.getBoundingClientRect().width > 0;
      const targets = [...document.querySelectorAll('input[type=text], button, [role=combobox], [role=option], .choice')];
      return targets.filter(seen).map((e) => [e.id || e.firstChild.id, e.getBoundingClientRect()])
        .filter(([, box]) => box.width < 24 || box.height < 24).map(([id, box]) => `${id} ${box.width}×${box.height}`);
    });
    assert.deepEqual(await small(), []);
    await page.click('#Combo1');
    assert.deepEqual(await small(), []);
    await page.keyboard.press('Escape');
    // A choice's caption fills its row: a touch at the row's corner still chooses it.
    for (const id of ['Option2', 'Option9', 'Check2']) {
      const box = await page.$eval(`#${id}`, (e) => {
        const row = e.parentElement.getBoundingClientRect().toJSON();
        const caption = e.labels[0].getBoundingClientRect();
        return { row, caption: { top: caption.top, bottom: caption.bottom, right: caption.right } };
      });
      assert.ok(box.caption.top <= box.row.top + 0.5 && box.caption.bottom >= box.row.bottom - 0.5, id);
      const before = await checked(page, id);
      await page.mouse.click(box.caption.right - 2, box.row.top + 1);
      assert.notEqual(await checked(page, id), before, id);
    }
  });

  test('axe finds no target smaller than 24 px on a phone, at start, with the list open, with a report', async () => {
    const page = await fresh(phone);
    const rules = { 'target-size': { enabled: true } };
    assert.deepEqual(await scan(page, rules), []);
    await page.click('#Combo1');
    assert.deepEqual(await scan(page, rules), []);
    await page.keyboard.press('Escape');
    await page.click('#Command1');
    assert.deepEqual(await scan(page, rules), []);
  });

  for (const [viewport, fontSize] of [[phone, '16px'], [{ width: 1024, height: 768 }, null]]) {
    test(`at ${viewport.width} px the number boxes ask for a decimal keypad${fontSize ? ', in 16 px text' : ''}`, async () => {
      const page = await fresh(viewport);
      for (const id of numberBoxes) {
        assert.equal(await page.getAttribute(`#${id}`, 'inputmode'), 'decimal', id);
        if (fontSize) assert.equal(await page.$eval(`#${id}`, (e) => getComputedStyle(e).fontSize), fontSize, id);
      }
    });
  }

  for (const viewport of [phone, { width: 1366, height: 768 }]) {
    test(`at ${viewport.width} px the volume's two terms show as text under the volume`, async () => {
      const page = await fresh(viewport);
      assert.equal(await page.isVisible('#VolumeTerms'), false);
      await page.click('#Command1');
      const terms = await page.textContent('#VolumeTerms');
      assert.equal(terms, (await modelState(page, '105')).volumeTerms);
      assert.equal(await page.getAttribute('#Label7', 'title'), terms);
      const [volume, shown, form] = await page.evaluate(() => ['Label7', 'VolumeTerms', 'MainForm']
        .map((id) => document.getElementById(id).getBoundingClientRect().toJSON()));
      assert.ok(shown.top >= volume.bottom && shown.left >= 0 && shown.right <= viewport.width + 0.5);
      assert.ok(await page.$eval('#VolumeTerms', (e) => e.getBoundingClientRect().width <= e.parentElement.clientWidth));
      // On a phone inside the window, over the report; on a larger screen under the window.
      if (viewport === phone) assert.ok(shown.bottom <= (await page.$eval('#Text4', (e) => e.getBoundingClientRect().top)));
      else assert.ok(shown.top >= form.bottom);
      // A stop leaves the terms of the volume shown.
      await type(page, 'Text2', '');
      await type(page, 'Text3', '1000');
      await page.click('#Command1');
      assert.equal(await page.textContent('#VolumeTerms'), terms);
      await type(page, 'Text2', '150');
      await type(page, 'Text3', '1000');
      await page.click('#Command1');
      const larger = await page.textContent('#VolumeTerms');
      assert.notEqual(larger, terms);
      assert.match(larger, /^污水部分 Vw = [\d.]+m³，污泥部分 Vn = [\d.]+m³$/);
    });
  }

  // The largest whole or half step at which the window and the actions under it fit the screen.
  for (const [width, height, step] of [[540, 700, 1], [800, 600, 1], [1024, 768, 1.5], [1366, 768, 2],
    [1920, 1080, 2.5], [2560, 1440, 3.5], [3000, 500, 1]]) {
    test(`at ${width}×${height} the window is drawn at ${step}×, laid out, not magnified`, async () => {
      const page = await fresh({ width, height });
      const box = await frame(page);
      assert.deepEqual([box.width, box.height], [518 * step, 295 * step]);
      assert.ok(box.left >= 0 && box.left + box.width <= width && box.top + box.height <= height);
      const actions = await page.$eval('#Actions', (e) => e.getBoundingClientRect().bottom);
      if (step > 1) assert.ok(actions <= height, `the actions end at ${actions}`);
      assert.equal(await page.$eval('#MainForm', (e) => getComputedStyle(e).transform), 'none');
      // Every control at its place in twips, times the step.
      const text2 = await page.$eval('#Text2', (e) => {
        const box = e.getBoundingClientRect();
        const window = document.getElementById('MainForm').getBoundingClientRect();
        return [box.left - window.left, box.top - window.top, box.width, box.height];
      });
      assert.deepEqual(text2.map((v) => Math.round((v * 15) / step)), [1200, 1320, 855, 270]);
      assert.equal(await page.$eval('#Text2', (e) => getComputedStyle(e).fontSize), `${12 * step}px`);
      if (width === 1920) await shoot(page, `page-${width}`);
    });
  }
});
