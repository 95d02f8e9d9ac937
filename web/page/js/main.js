// The window as a web page, started once the module has loaded. Bundled into one script that is
// appended to the module's loader, whose createTarnvik it calls.
import { page, px, make } from './page.js';
import { buildControls, connectControls, refitTexts, render } from './window.js';
import { layOutOneColumn } from './layout.js';
import { buildSheetAction } from './sheet.js';
import { buildFileActions, keepInputs, openLink, restoreInputs } from './files.js';
import { buildProject } from './project.js';

function build() {
  const { facts } = page;
  const form = document.getElementById('MainForm');
  form.replaceChildren();  // the loading line
  form.style.setProperty('--width', px(facts.width));
  form.style.setProperty('--height', px(facts.height));
  buildControls(form);
  const terms = make('p', { id: 'VolumeTerms' });
  form.append(terms);
  layOutOneColumn(form, terms);
  document.getElementById('NoticeTitle').textContent = facts.noticeTitle;
  document.getElementById('NoticeOk').textContent = facts.noticeButton;
  buildSheetAction();
  buildFileActions();
  buildProject();
  openEstateOnDemand();
}

// 批量计算 loads its own module and script (estate.js) when first opened, so that a visit for one
// building downloads nothing of it; it reads the window's project.
function openEstateOnDemand() {
  const open = document.getElementById('OpenEstate');
  open.textContent = '批量计算';
  open.hidden = false;
  window.estateProject = () => page.model.project();
  open.addEventListener('click', () => {
    open.disabled = true;
    document.head.append(make('link', { rel: 'stylesheet', href: 'estate.css' }),
      make('script', { src: 'estate.js' }));
  }, { once: true });
}

// Whether the page's stylesheet has come: its colour of the window is set.
const styled = () => getComputedStyle(document.documentElement).getPropertyValue('--window') !== '';

function start(module) {
  // Without its stylesheet the window cannot be drawn: the failure line says so (boot.js).
  if (!styled()) {
    window.showLoadFailure();
    return;
  }
  if (!document.getElementById('LoadFailure').hidden) return;
  page.facts = module.window();
  page.model = new module.WindowModel(0);
  document.documentElement.style.setProperty('--window-width', px(page.facts.width));
  document.documentElement.style.setProperty('--window-height', px(page.facts.height));
  build();
  connectControls();
  render();
  const restored = restoreInputs();
  const first = page.elements[page.facts.startFocus];
  first.focus();
  first.select();
  if (!restored) openLink();
  keepInputs();
  window.addEventListener('hashchange', openLink);
  // Drawn first in the system's Chinese font, the texts that are fitted to their boxes are fitted
  // again in the page's own once it has come.
  document.fonts.ready.then(refitTexts);
  document.getElementById('MainForm').removeAttribute('aria-busy');
  document.documentElement.dataset.ready = 'true';
  performance.mark('ready');
}

// The site is kept for use without a network (sw.js), once the page has loaded, so as not to slow
// it down. Where service workers are refused, the page works as before. A new version, kept while
// this one is open, is used from the next load on: one line says so.
function keepSite() {
  if (!('serviceWorker' in navigator)) return;
  window.addEventListener('load', () => navigator.serviceWorker.register('sw.js').then((registration) => {
    registration.addEventListener('updatefound', () => {
      const installing = registration.installing;
      if (!navigator.serviceWorker.controller || !installing) return;  // the first version
      installing.addEventListener('statechange', () => {
        if (installing.state === 'activated') document.getElementById('UpdateStatus').hidden = false;
      });
    });
  }).catch(() => {}));
}

keepSite();

// The module did not come (no network and nothing kept, or a broken download): the window says so
// and offers to load the page again, which an installed page, without the browser's own buttons,
// needs.
createTarnvik().then(start, () => window.showLoadFailure());
