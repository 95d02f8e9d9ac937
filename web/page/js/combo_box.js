// Combo1: an ARIA combobox whose list of entries stays in the page, hidden, while it is closed.
import { page, make } from './page.js';

let activeEntry = -1;
let choose = () => {};

export function comboParts() {
  const combo = page.elements[page.facts.names.buildingClass];
  return { combo, list: document.getElementById(combo.getAttribute('aria-controls')) };
}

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
  activeEntry = Math.max(0, page.model.snapshot().buildingClass);
  showActiveEntry();
}

function closeList() {
  const { combo, list } = comboParts();
  list.hidden = true;
  combo.setAttribute('aria-expanded', 'false');
  activeEntry = -1;
  showActiveEntry();
}

function chooseEntry(index) {
  closeList();
  choose(index);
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
    const current = page.model.snapshot().buildingClass;
    const steps = { ArrowDown: current + 1, PageDown: current + 1, ArrowUp: current - 1, PageUp: current - 1,
      Home: 0, End: count - 1 };
    if (!(event.key in steps) || event.ctrlKey || event.metaKey) return;
    event.preventDefault();
    const entry = steps[event.key];
    if (entry >= 0 && entry < count && entry !== current) choose(entry);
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

// The box and its list; `onChoose(entry)` runs for every class the user chooses.
export function buildDropDown(control, onChoose) {
  choose = onChoose;
  const box = make('div', { class: 'dropdown' });
  const listId = control.name + 'List';
  const combo = make('div', {
    id: control.name, role: 'combobox', tabindex: '0', 'aria-controls': listId,
    'aria-expanded': 'false', 'aria-haspopup': 'listbox',
    'aria-labelledby': control.labelledBy + ' ' + control.name,
  });
  combo.append(make('span', { class: 'value' }));
  const list = make('ul', { id: listId, role: 'listbox', 'aria-labelledby': control.labelledBy, hidden: '' });
  page.facts.buildingClasses.forEach((entry, index) => {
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
