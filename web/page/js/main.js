// The window as a web page, started once the module has loaded. Bundled into one script that is
// appended to the module's loader, whose createTarnvik it calls.
import { page, px, make } from './page.js';
import { buildControls, connectControls, render } from './window.js';
import { layOutOneColumn, keepZoomStep } from './layout.js';
import { buildSheetAction } from './sheet.js';
import { buildFileActions, openLink } from './files.js';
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
}

function start(module) {
  page.facts = module.window();
  page.model = new module.WindowModel(0);
  document.documentElement.style.setProperty('--window-width', px(page.facts.width));
  document.documentElement.style.setProperty('--window-height', px(page.facts.height));
  build();
  connectControls();
  render();
  const first = page.elements[page.facts.startFocus];
  first.focus();
  first.select();
  if (location.hash.length > 1) openLink();
  window.addEventListener('hashchange', openLink);
  document.getElementById('MainForm').removeAttribute('aria-busy');
  document.documentElement.dataset.ready = 'true';
  performance.mark('ready');
}

// The module did not come (no network and nothing kept, or a broken download): the window says so
// and offers to load the page again, which an installed page, without the browser's own buttons,
// needs.
function failed() {
  document.getElementById('Loading').hidden = true;
  document.getElementById('LoadFailure').hidden = false;
  document.getElementById('MainForm').removeAttribute('aria-busy');
  document.getElementById('Retry').addEventListener('click', () => window.location.reload());
}

keepZoomStep();

// The site is kept for use without a network (sw.js), once the page has loaded, so as not to slow
// it down. Where service workers are refused, the page works as before.
if ('serviceWorker' in navigator) {
  window.addEventListener('load', () => navigator.serviceWorker.register('sw.js').catch(() => {}));
}

createTarnvik().then(start, failed);
