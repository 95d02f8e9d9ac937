// The window's controls, built from the model's table; the user's acts reported to the model, and
// what comes back shown.
import { page, make, place, px } from './page.js';
import { buildDropDown, comboParts } from './combo_box.js';

// A label that names a field is a <label for> where the field can have one, else a span the
// field points to with aria-labelledby.
function labelTargets() {
  const targets = {};
  for (const control of page.facts.controls) {
    if (control.labelledBy) targets[control.labelledBy] = control;
  }
  return targets;
}

function buildControl(control, labelled) {
  let element;
  let box;
  switch (control.kind) {
    case 'frame':
      element = box = make('fieldset', { id: control.name });
      element.append(make('legend'));
      element.lastChild.textContent = control.caption;
      break;
    case 'textBox':
      // Every box of the window takes a number: a phone offers its keys for one.
      element = box = make('input', {
        id: control.name, type: 'text', inputmode: 'decimal', autocomplete: 'off', spellcheck: 'false',
      });
      if (control.maxLength) element.maxLength = control.maxLength;
      if (control.describedBy) element.setAttribute('aria-describedby', control.describedBy);
      break;
    case 'reportBox':
      element = box = make('textarea', { id: control.name, readonly: '', 'aria-label': control.accessibleName });
      break;
    case 'dropDown':
      box = buildDropDown(control, (entry) => react(page.model.buildingClassChosen(entry)));
      element = box.firstChild;
      break;
    case 'label': {
      const target = labelled[control.name];
      const labelsInput = target && target.kind === 'textBox';
      element = box = make(labelsInput ? 'label' : 'span', { id: control.name });
      if (labelsInput) element.htmlFor = target.name;
      if (control.accessibleName) {
        element.setAttribute('role', 'note');
        element.setAttribute('aria-label', control.accessibleName);
      }
      element.textContent = control.caption;
      break;
    }
    case 'optionButton':
    case 'checkBox': {
      box = make('div', { class: 'choice' });
      const radio = control.kind === 'optionButton';
      element = make('input', { id: control.name, type: radio ? 'radio' : 'checkbox' });
      if (radio) element.name = control.container;
      const caption = make('label', { for: control.name });
      caption.textContent = control.caption;
      box.append(element, caption);
      break;
    }
    case 'pushButton':
      element = box = make('button', { id: control.name, type: 'button' });
      element.textContent = control.caption;
      break;
  }
  box.classList.add(control.kind);
  place(box, control);
  page.elements[control.name] = element;
  page.boxes[control.name] = box;
  return box;
}

// The lines that go with the result, at the foot of the report box: that it is out of date, that
// the tank holds less than V. The report's own text stays as it is.
function buildResultNote() {
  const { controls, names } = page.facts;
  const report = controls.find((control) => control.name === names.report);
  const frame = controls.find((control) => control.name === report.container);
  const note = make('p', { id: 'ResultNote', role: 'status', hidden: '' });
  note.classList.add('control');
  note.style.setProperty('--left', px(report.left));
  note.style.setProperty('--width', px(report.width));
  note.style.setProperty('--bottom', px(frame.height - report.top - report.height));
  page.boxes[frame.name].append(note);
}

// Every control in its container, in the order of the table, the first into `form`.
export function buildControls(form) {
  const labelled = labelTargets();
  for (const control of page.facts.controls) {
    const box = buildControl(control, labelled);
    (control.container ? page.boxes[control.container] : form).append(box);
  }
  buildResultNote();
}

// Shrinks a text that is wider than its box just enough to show it whole, as the window does.
function fitWidth(element) {
  element.style.removeProperty('--fit');
  const ratio = element.clientWidth / element.scrollWidth;
  if (ratio < 1) element.style.setProperty('--fit', String(ratio));
}

// The texts fitted to their boxes, fitted again: the font they were measured in has changed.
export function refitTexts() {
  const { elements, facts } = page;
  fitWidth(elements[facts.names.volume]);
  fitWidth(elements[facts.names.buildingClass].firstChild);
  fitWidth(document.getElementById('VolumeTerms'));
}

// Shows the model's state, touching only the controls whose state changed since last shown.
let shownState = {};
export function render() {
  const { facts, elements, boxes } = page;
  const state = page.model.snapshot();
  if (state.title !== shownState.title) {
    document.title = state.title;
    document.getElementById('Title').textContent = state.title;
  }
  const was = shownState.controls || {};
  for (const control of facts.controls) {
    const now = state.controls[control.name];
    const before = was[control.name] || {};
    const element = elements[control.name];
    if (now.visible !== before.visible) boxes[control.name].hidden = !now.visible;
    if (now.checked !== before.checked) element.checked = now.checked;
    if (now.text === before.text && control.kind !== 'textBox') continue;
    switch (control.kind) {
      case 'textBox':
      case 'reportBox':
        if (element.value !== now.text) element.value = now.text;
        break;
      case 'label':
        element.textContent = now.text;
        if (control.name === facts.names.volume) fitWidth(element);
        break;
      case 'dropDown': {
        element.firstChild.textContent = now.text;
        [...comboParts().list.children].forEach((option, index) =>
          option.setAttribute('aria-selected', String(index === state.buildingClass)));
        fitWidth(element.firstChild);
        break;
      }
    }
  }
  // The two terms of the volume shown: Label7's tooltip, and a line under the volume for a screen
  // without a pointer to hover with. A stop leaves both alone.
  const names = facts.names;
  const terms = document.getElementById('VolumeTerms');
  terms.hidden = !state.controls[names.volume].visible;
  if (state.volumeTerms && state.volumeTerms !== shownState.volumeTerms) {
    elements[names.volume].title = state.volumeTerms;
    terms.textContent = state.volumeTerms;
    fitWidth(terms);
  }
  // An old result is greyed and says so; the tank that holds less than V is said beside it.
  const { staleLine, undersizeLine } = state.resultMarks;
  document.getElementById('MainForm').classList.toggle('stale', staleLine !== '');
  const note = document.getElementById('ResultNote');
  const lines = [staleLine, undersizeLine].filter((line) => line).join('\n');
  if (note.textContent !== lines) note.textContent = lines;
  note.hidden = lines === '' || !state.controls[names.report].visible;
  // The sheet is printed as the model offers it, and says why not.
  const printSheet = document.getElementById('PrintSheet');
  const { shown, offered, reason } = state.sheetOffer;
  printSheet.hidden = !shown;
  printSheet.disabled = !offered;
  if (reason) printSheet.title = reason;
  else printSheet.removeAttribute('title');
  if (state.totalPersonsTooltip !== shownState.totalPersonsTooltip) {
    const totalPersons = elements[names.totalPersons];
    if (state.totalPersonsTooltip) totalPersons.title = state.totalPersonsTooltip;
    else totalPersons.removeAttribute('title');
  }
  shownState = state;
}

function moveFocus(name) {
  if (name) page.elements[name].focus();
}

// Run as the notice closes, by its button or by Escape; the close event itself comes later.
let afterNotice = null;
function noticeClosed() {
  const then = afterNotice;
  afterNotice = null;
  if (then) then();
}

// A notice comes first and holds everything else until it is closed; then the window shows the
// new state and puts the focus where the reaction says.
export function react(reaction) {
  const { notice, focus } = reaction;
  if (!notice) {
    render();
    moveFocus(focus);
    return;
  }
  document.getElementById('NoticeMessage').textContent = notice;
  afterNotice = () => {
    render();
    moveFocus(focus);
  };
  document.getElementById('Notice').showModal();
}

// A reader hears the new result: the volume as the window shows it, and the tank's first line.
export function announceResult() {
  const state = page.model.snapshot();
  const { volumeHeading, volume, report } = page.facts.names;
  const firstLine = state.controls[report].text.split('\n')[0];
  document.getElementById('Announcement').textContent =
    state.controls[volumeHeading].text + state.controls[volume].text + '，' + firstLine;
}

// Every act on a control goes to the model; so does the focus, and the notice's closing.
export function connectControls() {
  const { facts, elements, model } = page;
  // Every box reports its typing and its Enter; the model decides which of them answer Enter.
  for (const { name, kind } of facts.controls) {
    if (kind !== 'textBox') continue;
    elements[name].addEventListener('input', () => react(model.textEdited(name, elements[name].value)));
    elements[name].addEventListener('keydown', (event) => {
      if (event.key !== 'Enter' || event.isComposing) return;
      const reaction = model.enterPressed(name);
      if (reaction.focus) event.preventDefault();
      react(reaction);
    });
  }
  elements[facts.names.totalPersons].addEventListener('mousemove', () => {
    model.totalPersonsHovered();
    render();
  });
  for (const control of facts.controls) {
    const element = elements[control.name];
    if (control.kind === 'optionButton') {
      element.addEventListener('change', () => react(model.optionChosen(control.name)));
    } else if (control.kind === 'checkBox') {
      element.addEventListener('change', () => react(model.checkSet(control.name, element.checked)));
    } else if (control.kind === 'pushButton') {
      // Timed from the click's input to the new state in the page; the handler's own start rides along.
      element.addEventListener('click', (event) => {
        const handlerStart = performance.now();
        const reaction = model.pressed(control.name);
        react(reaction);
        if (reaction.calculated) announceResult();
        // Only the latest click's timing is kept: entries would otherwise pile up for ever.
        performance.clearMeasures(control.name);
        performance.measure(control.name, { start: event.timeStamp, end: performance.now(), detail: { handlerStart } });
      });
    }
  }
  document.addEventListener('focusin', (event) => {
    if (elements[event.target.id] === event.target) model.focusEntered(event.target.id);
  });
  const dialog = document.getElementById('Notice');
  dialog.addEventListener('close', noticeClosed);
  // A click on the backdrop or the notice's margin leaves the focus on its button, so that Enter
  // and Space still close it.
  dialog.addEventListener('mousedown', (event) => {
    if (event.target !== dialog) return;
    event.preventDefault();
    document.getElementById('NoticeOk').focus();
  });
  document.getElementById('NoticeOk').addEventListener('click', () => {
    dialog.close();
    noticeClosed();
  });
}
