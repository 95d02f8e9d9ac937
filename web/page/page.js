// The window as a web page: its controls built from the model's table, the user's acts reported to
// the model, and what comes back shown. Appended to the module's loader, so the page is one script.
(function () {
  'use strict';

  const twipsPerPixel = 15;
  const px = (twips) => String(twips / twipsPerPixel);

  let facts;      // the window's fixed facts: size, table, building classes, notice texts
  let model;      // the window's state and reactions
  const elements = {};  // name -> the element that carries the control's id
  const boxes = {};     // name -> the element placed at the control's rect (shown or hidden)

  function place(element, control) {
    element.classList.add('control');
    element.style.setProperty('--left', px(control.left));
    element.style.setProperty('--top', px(control.top));
    element.style.setProperty('--width', px(control.width));
    element.style.setProperty('--height', px(control.height));
  }

  function make(tag, attributes) {
    const element = document.createElement(tag);
    for (const [key, value] of Object.entries(attributes || {})) element.setAttribute(key, value);
    return element;
  }

  // A label that names a field is a <label for> where the field can have one, else a span the
  // field points to with aria-labelledby.
  function labelTargets() {
    const targets = {};
    for (const control of facts.controls) {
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
        box = buildDropDown(control);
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
    elements[control.name] = element;
    boxes[control.name] = box;
    return box;
  }

  // Combo1: an ARIA combobox whose list of entries stays in the page, hidden, while it is closed.
  function buildDropDown(control) {
    const box = make('div', { class: 'dropdown' });
    const listId = control.name + 'List';
    const combo = make('div', {
      id: control.name, role: 'combobox', tabindex: '0', 'aria-controls': listId,
      'aria-expanded': 'false', 'aria-haspopup': 'listbox',
      'aria-labelledby': control.labelledBy + ' ' + control.name,
    });
    combo.append(make('span', { class: 'value' }));
    const list = make('ul', { id: listId, role: 'listbox', 'aria-labelledby': control.labelledBy, hidden: '' });
    facts.buildingClasses.forEach((entry, index) => {
      const option = make('li', { id: control.name + 'Entry' + (index + 1), role: 'option', 'aria-selected': 'false' });
      option.textContent = entry;
      option.addEventListener('mousedown', (event) => event.preventDefault());  // the focus stays
      option.addEventListener('click', () => chooseEntry(index));
      list.append(option);
    });
    combo.addEventListener('click', () => (list.hidden ? openList() : closeList()));
    combo.addEventListener('keydown', dropDownKey);
    combo.addEventListener('blur', () => closeList());
    box.append(combo, list);
    return box;
  }

  function comboParts() {
    const combo = elements[facts.names.buildingClass];
    return { combo, list: document.getElementById(combo.getAttribute('aria-controls')) };
  }

  let activeEntry = -1;

  function showActiveEntry() {
    const { combo, list } = comboParts();
    [...list.children].forEach((option, index) => option.classList.toggle('active', index === activeEntry));
    if (activeEntry >= 0) combo.setAttribute('aria-activedescendant', list.children[activeEntry].id);
    else combo.removeAttribute('aria-activedescendant');
  }

  function openList() {
    const { combo, list } = comboParts();
    list.hidden = false;
    combo.setAttribute('aria-expanded', 'true');
    activeEntry = Math.max(0, model.snapshot().buildingClass);
    showActiveEntry();
  }

  function closeList() {
    const { combo, list } = comboParts();
    list.hidden = true;
    combo.setAttribute('aria-expanded', 'false');
    activeEntry = -1;
    showActiveEntry();
  }

  // The keys of the window's combo box. Closed, the arrows, Page Up/Down and Home/End choose the
  // previous, next, first or last class at once and run its reaction; Alt+Down, F4, Enter and Space
  // open the list. Open, they move the active entry; Enter or Space chooses it, Escape closes.
  function dropDownKey(event) {
    const { list } = comboParts();
    const count = list.children.length;
    if (list.hidden) {
      const opens = (event.key === 'ArrowDown' && event.altKey) || ['F4', 'Enter', ' '].includes(event.key);
      if (opens) {
        event.preventDefault();
        openList();
        return;
      }
      const current = model.snapshot().buildingClass;
      const steps = { ArrowDown: current + 1, PageDown: current + 1, ArrowUp: current - 1, PageUp: current - 1,
        Home: 0, End: count - 1 };
      if (!(event.key in steps) || event.ctrlKey || event.metaKey) return;
      event.preventDefault();
      const entry = steps[event.key];
      if (entry >= 0 && entry < count && entry !== current) react(model.buildingClassChosen(entry));
      return;
    }
    const moves = { ArrowDown: 1, ArrowUp: -1, Home: -count, End: count, PageDown: count, PageUp: -count };
    if (event.key === 'ArrowUp' && event.altKey) {
      event.preventDefault();
      chooseEntry(activeEntry);
    } else if (event.key in moves) {
      event.preventDefault();
      activeEntry = Math.min(count - 1, Math.max(0, activeEntry + moves[event.key]));
      showActiveEntry();
    } else if (event.key === 'Enter' || event.key === ' ') {
      event.preventDefault();
      chooseEntry(activeEntry);
    } else if (event.key === 'Escape' || event.key === 'F4') {
      event.preventDefault();
      closeList();
    } else if (event.key === 'Tab') {
      closeList();
    }
  }

  function chooseEntry(index) {
    closeList();
    react(model.buildingClassChosen(index));
  }

  // Shrinks a text that is wider than its box just enough to show it whole, as the window does.
  function fitWidth(element) {
    element.style.removeProperty('--fit');
    const ratio = element.clientWidth / element.scrollWidth;
    if (ratio < 1) element.style.setProperty('--fit', String(ratio));
  }

  // Shows the model's state, touching only the controls whose state changed since last shown.
  let shownState = {};
  function render() {
    const state = model.snapshot();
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

  // The engine's own rendering of the sheet, whose every text it has escaped; parsed inert (no
  // script runs in a parsed document) and moved into the page.
  function showSheet(html) {
    const parsed = new DOMParser().parseFromString(html, 'text/html');
    const article = document.getElementById('Sheet');
    article.replaceChildren(...parsed.body.childNodes);
    article.querySelector('h1').id = 'SheetTitle';
  }

  // The browser's own print command prints the sheet too, whenever the action is offered.
  function beforePrint() {
    const action = document.getElementById('PrintSheet');
    const sheet = action.hidden || action.disabled ? null : model.sheetHtml();
    document.body.classList.toggle('printing-sheet', sheet !== null);
    if (sheet !== null) showSheet(sheet);
  }

  function moveFocus(name) {
    if (name) elements[name].focus();
  }

  // A notice comes first and holds everything else until it is closed; then the window shows the
  // new state and puts the focus where the reaction says.
  function react(reaction) {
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
  function announceResult() {
    const state = model.snapshot();
    const { volumeHeading, volume, report } = facts.names;
    const firstLine = state.controls[report].text.split('\n')[0];
    document.getElementById('Announcement').textContent =
      state.controls[volumeHeading].text + state.controls[volume].text + '，' + firstLine;
  }

  // Run as the notice closes, by its button or by Escape; the close event itself comes later.
  let afterNotice = null;
  function noticeClosed() {
    const then = afterNotice;
    afterNotice = null;
    if (then) then();
  }

  function connect() {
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
    document.getElementById('PrintSheet').addEventListener('click', () => window.print());
    window.addEventListener('beforeprint', beforePrint);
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

  // On a narrow screen the right-hand pane (the formula, or the report in its place) moves under
  // the rest of Frame1, so that the window is one column and keeps a legible size. Between the two,
  // a line holds the volume's terms.
  const termsHeight = 300;

  function layOutOneColumn(form, terms) {
    const frame = facts.controls.find((control) => !control.container);
    const inside = facts.controls.filter((control) => control.container === frame.name);
    const paneLeft = Math.max(...inside.map((control) => control.left));
    const pane = inside.filter((control) => control.left === paneLeft);
    const rest = inside.filter((control) => control.left !== paneLeft);
    const margin = frame.left;
    const restRight = Math.max(...rest.map((control) => control.left + control.width));
    const termsTop = Math.max(...rest.map((control) => control.top + control.height)) + margin / 2;
    const paneTop = termsTop + termsHeight + margin / 2;
    const frameWidth = restRight + margin;
    terms.style.setProperty('--column-left', px(frame.left + margin));
    terms.style.setProperty('--column-top', px(frame.top + termsTop));
    terms.style.setProperty('--column-width', px(frameWidth - 2 * margin));
    terms.style.setProperty('--column-height', px(termsHeight));
    const frameHeight = paneTop + Math.max(...pane.map((control) => control.height)) + margin;
    for (const control of pane) {
      const box = boxes[control.name];
      box.style.setProperty('--column-left', px(margin));
      box.style.setProperty('--column-top', px(paneTop));
      box.style.setProperty('--column-width', px(frameWidth - 2 * margin));
      box.classList.add('pane');
    }
    boxes[frame.name].style.setProperty('--column-width', px(frameWidth));
    boxes[frame.name].style.setProperty('--column-height', px(frameHeight));
    form.style.setProperty('--column-width', px(frameWidth + 2 * frame.left));
    form.style.setProperty('--column-height', px(frameHeight + 2 * frame.top));
    document.documentElement.style.setProperty('--column-window-width', px(frameWidth + 2 * frame.left));
  }

  // 项目信息: the project the sheet names, remembered in this browser.
  const projectStore = 'tarnvik.project';

  function currentProject() {
    const project = {};
    for (const { key } of facts.projectFields) project[key] = document.getElementById('Project-' + key).value.trim();
    return project;
  }

  function rememberedProject() {
    try {
      const stored = JSON.parse(localStorage.getItem(projectStore) || '{}');
      return stored && typeof stored === 'object' ? stored : {};
    } catch {
      return {};  // storage refused, or a value this page did not write
    }
  }

  function rememberProject(project) {
    try {
      localStorage.setItem(projectStore, JSON.stringify(project));
    } catch {
      // private browsing may refuse storage: the sheet still names the project this time
    }
  }

  function buildProject() {
    document.getElementById('ProjectHeading').textContent = facts.projectCaption;
    const fields = document.getElementById('ProjectFields');
    const remembered = rememberedProject();
    for (const { key, caption } of facts.projectFields) {
      const id = 'Project-' + key;
      const label = make('label', { for: id });
      label.textContent = caption;
      const input = make('input', { id, type: 'text', autocomplete: 'off' });
      input.value = typeof remembered[key] === 'string' ? remembered[key] : '';
      input.addEventListener('input', () => {
        const project = currentProject();
        model.setProject(project);
        rememberProject(project);
      });
      fields.append(label, input);
    }
    model.setProject(currentProject());
  }

  // A saved calculation: 保存 downloads the window's calculation file, 打开 (or a file dropped on
  // the page) opens one, 复制链接 copies a link whose fragment, never sent to a server, carries the
  // inputs. The model reads and writes both; a file or link it refuses leaves a notice saying why.
  function opened(result) {
    if (result.opened) {
      const project = model.project();
      for (const { key } of facts.projectFields) document.getElementById('Project-' + key).value = project[key];
      rememberProject(project);
    }
    react(result);
    if (result.calculated) announceResult();
  }

  async function openFile(file) {
    // One byte past the limit is enough to tell a file that is too large.
    const bytes = new Uint8Array(await file.slice(0, facts.savedCalculation.maxFileBytes + 1).arrayBuffer());
    opened(model.openFile(bytes));
  }

  // A link's fragment, as the page was opened with or as the address bar changed it.
  function openLink() {
    if (location.hash.length > 1) opened(model.openLink(location.hash));
  }

  function saveFile() {
    const saved = facts.savedCalculation;
    const link = make('a', { download: model.calculationFileName() });
    link.href = URL.createObjectURL(new Blob([model.calculationFile()], { type: saved.mimeType }));
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 0);
  }

  async function copyLink() {
    const link = location.href.split('#')[0] + '#' + model.calculationLink();
    // The address bar holds the link too, for a browser that keeps the clipboard to itself.
    history.replaceState(null, '', link);
    const status = document.getElementById('ActionStatus');
    try {
      await navigator.clipboard.writeText(link);
      status.textContent = facts.savedCalculation.linkCopied;
    } catch {
      status.textContent = link;
    }
  }

  function buildFileActions() {
    const saved = facts.savedCalculation;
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

  function build() {
    const form = document.getElementById('MainForm');
    form.replaceChildren();  // the loading line
    form.style.setProperty('--width', px(facts.width));
    form.style.setProperty('--height', px(facts.height));
    const labelled = labelTargets();
    for (const control of facts.controls) {
      const box = buildControl(control, labelled);
      (control.container ? boxes[control.container] : form).append(box);
    }
    const terms = make('p', { id: 'VolumeTerms' });
    form.append(terms);
    layOutOneColumn(form, terms);
    document.getElementById('NoticeTitle').textContent = facts.noticeTitle;
    document.getElementById('NoticeOk').textContent = facts.noticeButton;
    document.getElementById('PrintSheet').textContent = facts.printSheetCaption;
    buildFileActions();
    // Every printed page names its number and the program, as the window's PDF does.
    document.styleSheets[0].insertRule(facts.sheetPageRule, document.styleSheets[0].cssRules.length);
    buildProject();
  }

  function start(module) {
    facts = module.window();
    model = new module.WindowModel(0);
    document.documentElement.style.setProperty('--window-width', px(facts.width));
    document.documentElement.style.setProperty('--window-height', px(facts.height));
    build();
    connect();
    render();
    const first = elements[facts.startFocus];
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

  // On a large screen the stylesheet draws the window at the largest half step that fits (--zoom).
  // A zoom of the browser's shrinks the screen in CSS pixels and would undo itself; the step found
  // before it is kept until the browser's window is resized.
  const root = document.documentElement;
  let pixelRatio = window.devicePixelRatio;
  let step = getComputedStyle(root).getPropertyValue('--zoom');
  window.addEventListener('resize', () => {
    if (window.devicePixelRatio !== pixelRatio) {
      pixelRatio = window.devicePixelRatio;
      root.style.setProperty('--kept-zoom', step);
    } else {
      root.style.removeProperty('--kept-zoom');
      step = getComputedStyle(root).getPropertyValue('--zoom');
    }
  });

  // The site is kept for use without a network (sw.js), once the page has loaded, so as not to slow
  // it down. Where service workers are refused, the page works as before.
  if ('serviceWorker' in navigator) {
    window.addEventListener('load', () => navigator.serviceWorker.register('sw.js').catch(() => {}));
  }

  createTarnvik().then(start, failed);
})();
