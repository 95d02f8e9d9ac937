import { odsJson, workbookKind, worksheetJson } from './workbook.js';

// 批量计算: a building list opened or dropped, read and computed by the batch's own rules in the
// browser (nothing leaves it), its summary shown, its results downloaded as CSV and the estate
// printed: the summary, then every sheet from a new page. Appended to the estate module's loader,
// whose createEstate it calls; loaded when the user first opens 批量计算.

function make(tag, attributes, text) {
  const element = document.createElement(tag);
  for (const [key, value] of Object.entries(attributes || {})) element.setAttribute(key, value);
  if (text !== undefined) element.textContent = text;
  return element;
}

// A rendering of the module's own, whose every text it has escaped; parsed inert and moved in.
function show(into, html) {
  into.replaceChildren(...new DOMParser().parseFromString(html, 'text/html').body.childNodes);
}

function build(module) {
  const facts = module.facts();
  const section = make('section', { id: 'Estate', 'aria-labelledby': 'EstateHeading' });
  const file = make('input', { id: 'EstateFile', type: 'file', accept: facts.accept });
  const label = make('label', { for: 'EstateFile' }, facts.prompt);
  const status = make('p', { id: 'EstateStatus', role: 'status' });
  const download = make('button', { id: 'EstateDownload', type: 'button', hidden: '' }, facts.downloadCaption);
  const print = make('button', { id: 'EstatePrintButton', type: 'button', hidden: '' }, facts.printCaption);
  const summary = make('div', { id: 'EstateSummary' });
  const reports = make('pre', { id: 'EstateReports', hidden: '' });
  const printed = make('div', { id: 'EstatePrint' });
  section.append(make('h2', { id: 'EstateHeading' }, facts.heading), label, file, status,
    make('div', { id: 'EstateActions' }), summary, reports, printed);
  section.querySelector('#EstateActions').append(download, ' ', print);
  document.querySelector('main').append(section);
  document.getElementById('OpenEstate').hidden = true;

  let printList = null;  // prints the list shown
  const compute = (list, name, run, printIt) => {
    printList = () => printIt(list, window.estateProject());
    const started = performance.now();
    const result = run(list, window.estateProject());
    reports.hidden = result.reports === '';
    reports.textContent = result.reports;
    download.hidden = print.hidden = result.headerRefused;
    if (result.headerRefused) {
      summary.replaceChildren();
      status.textContent = facts.refusedStatus.replace('%1', name);
    } else {
      show(summary, result.summary);
      status.textContent = facts.status.replace('%1', name).replace('%2', result.computed)
        .replace('%3', result.refused).replace('%4', result.tanks).replace('%5', result.tanksRefused);
      download.onclick = () => {
        const link = make('a', { href: URL.createObjectURL(new Blob([result.csv], { type: 'text/csv' })),
          download: facts.resultFileName });
        link.click();
        setTimeout(() => URL.revokeObjectURL(link.href), 0);
      };
    }
    document.documentElement.dataset.estateMs = String(performance.now() - started);
    section.dataset.shown = 'true';
  };
  const open = async (chosen) => {
    if (!chosen) return;
    const bytes = new Uint8Array(await chosen.arrayBuffer());
    const kind = workbookKind(bytes);
    if (kind === 'other') {
      status.textContent = facts.otherWorkbook.replace('%1', chosen.name);
      return;
    }
    if (kind === null) {
      compute(bytes, chosen.name, module.run, module.print);
      return;
    }
    let sheet;
    try {
      sheet = await (kind === 'ods' ? odsJson(bytes) : worksheetJson(bytes));
    } catch {
      sheet = '';  // damaged: the module says so
    }
    compute(sheet, chosen.name, module.runWorkbook, module.printWorkbook);
  };
  file.addEventListener('change', () => open(file.files[0]));
  // A list dropped on 批量计算 is the estate's; anywhere else on the page, a calculation file.
  section.addEventListener('dragover', (event) => event.preventDefault());
  section.addEventListener('drop', (event) => {
    event.preventDefault();
    event.stopPropagation();
    open(event.dataTransfer.files[0]);
  });
  // The estate on paper: the summary, then every sheet, the pages numbered as the sheet's are.
  print.addEventListener('click', () => {
    show(printed, printList().print);
    document.body.classList.add('printing-estate');
    window.print();
  });
  window.addEventListener('afterprint', () => {
    document.body.classList.remove('printing-estate');
    printed.replaceChildren();
  });
  file.focus();
}

createEstate().then(build, () => {
  const open = document.getElementById('OpenEstate');
  open.disabled = false;
  window.showLoadFailure();
});
