// The calculation sheet on paper: 打印计算书 and the browser's own print command.
import { page } from './page.js';

// The sheet's own rendering, whose every text it has escaped; parsed inert (no script runs in a
// parsed document) and moved into the page.
function showSheet(html) {
  const parsed = new DOMParser().parseFromString(html, 'text/html');
  const article = document.getElementById('Sheet');
  article.replaceChildren(...parsed.body.childNodes);
  article.querySelector('h1').id = 'SheetTitle';
}

// The browser's own print command prints the sheet too, whenever the action is offered.
function beforePrint() {
  const action = document.getElementById('PrintSheet');
  const sheet = action.hidden || action.disabled ? null : page.model.sheetHtml();
  document.body.classList.toggle('printing-sheet', sheet !== null);
  if (sheet !== null) showSheet(sheet);
}

export function buildSheetAction() {
  const action = document.getElementById('PrintSheet');
  action.textContent = page.facts.printSheetCaption;
  action.addEventListener('click', () => window.print());
  window.addEventListener('beforeprint', beforePrint);
  // Every printed page names its number and the program, as the window's PDF does.
  document.styleSheets[0].insertRule(page.facts.sheetPageRule, document.styleSheets[0].cssRules.length);
}
