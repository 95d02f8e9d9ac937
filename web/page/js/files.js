// A saved calculation: 保存 downloads the window's calculation file, 打开 (or a file dropped on
// the page) opens one, 复制链接 copies a link whose fragment, never sent to a server, carries the
// inputs. The model reads and writes both; a file or link it refuses leaves a notice saying why.
import { page, make } from './page.js';
import { showModelProject } from './project.js';
import { react, announceResult, render } from './window.js';

function opened(result) {
  if (result.opened) showModelProject();
  react(result);
  if (result.calculated) announceResult();
}

async function openFile(file) {
  // One byte past the limit is enough to tell a file that is too large.
  const bytes = new Uint8Array(await file.slice(0, page.facts.savedCalculation.maxFileBytes + 1).arrayBuffer());
  opened(page.model.openFile(bytes));
}

// A link's fragment, as the page was opened with or as the address bar changed it. Only a fragment
// of a link's form (#v1&...) is one: another (#top) is left to the browser.
export function openLink() {
  if (location.hash.startsWith('#v')) opened(page.model.openLink(location.hash));
}

// What the user typed outlives a reload of the page (this tab's own, kept for the session): the
// inputs as a link, whether they had a current result, and the address they were left at.
const inputsStore = 'tarnvik.inputs';

export function keepInputs() {
  window.addEventListener('pagehide', () => {
    try {
      sessionStorage.setItem(inputsStore, JSON.stringify({
        link: page.model.calculationLink(), calculated: page.model.snapshot().sheetOffer.offered,
        hash: location.hash,
      }));
    } catch {
      // storage refused: a reload starts afresh
    }
  });
}

// After a reload, the inputs as they were left, unless the address now holds another link than
// the one they were left with (a link opened anew). Whether it brought them back.
export function restoreInputs() {
  let kept = null;
  try {
    kept = JSON.parse(sessionStorage.getItem(inputsStore));
  } catch {
    return false;
  }
  if (!kept || typeof kept.link !== 'string' || (location.hash.length > 1 && location.hash !== kept.hash)) return false;
  page.model.restoreLink(kept.link, kept.calculated === true);
  render();
  return true;
}

function saveFile() {
  const link = make('a', { download: page.model.calculationFileName() });
  link.href = URL.createObjectURL(new Blob([page.model.calculationFile()], { type: page.facts.savedCalculation.mimeType }));
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 0);
}

async function copyLink() {
  const link = location.href.split('#')[0] + '#' + page.model.calculationLink();
  // The address bar holds the link too, for a browser that keeps the clipboard to itself.
  history.replaceState(null, '', link);
  const status = document.getElementById('ActionStatus');
  try {
    await navigator.clipboard.writeText(link);
    status.textContent = page.facts.savedCalculation.linkCopied;
  } catch {
    status.textContent = link;
  }
}

export function buildFileActions() {
  const saved = page.facts.savedCalculation;
  const actions = document.getElementById('Actions');
  const chooser = make('input', { id: 'CalculationFile', type: 'file', hidden: '',
    accept: saved.fileSuffix + ',' + saved.mimeType + ',application/json' });
  chooser.addEventListener('change', () => {
    if (chooser.files.length) openFile(chooser.files[0]);
    chooser.value = '';
  });
  for (const [id, caption, act] of [['SaveCalculation', saved.saveCaption, saveFile],
    ['OpenCalculation', saved.openCaption, () => chooser.click()],
    ['CopyLink', saved.copyLinkCaption, copyLink]]) {
    const button = make('button', { id, type: 'button' });
    button.textContent = caption;
    button.addEventListener('click', act);
    actions.append(button);
  }
  actions.append(chooser, make('span', { id: 'ActionStatus', role: 'status' }));
  // A file dropped anywhere on the page opens, rather than replacing the page.
  document.addEventListener('dragover', (event) => {
    if (event.dataTransfer.types.includes('Files')) event.preventDefault();
  });
  document.addEventListener('drop', (event) => {
    if (!event.dataTransfer.files.length) return;
    event.preventDefault();
    openFile(event.dataTransfer.files[0]);
  });
}
