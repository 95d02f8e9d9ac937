// The window on a narrow screen: one column. (On a large one the stylesheet alone draws it at the
// largest step that fits.)
import { page, px } from './page.js';

// On a narrow screen the right-hand pane (the formula, or the report in its place) moves under
// the rest of Frame1, so that the window is one column and keeps a legible size. Between the two,
// a line holds the volume's terms.
const termsHeight = 300;

export function layOutOneColumn(form, terms) {
  const { facts, boxes } = page;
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
  const note = document.getElementById('ResultNote');
  const report = pane.find((control) => control.name === facts.names.report);
  note.style.setProperty('--column-left', px(margin));
  note.style.setProperty('--column-width', px(frameWidth - 2 * margin));
  note.style.setProperty('--column-bottom', px(frameHeight - paneTop - report.height));
  boxes[frame.name].style.setProperty('--column-width', px(frameWidth));
  boxes[frame.name].style.setProperty('--column-height', px(frameHeight));
  form.style.setProperty('--column-width', px(frameWidth + 2 * frame.left));
  form.style.setProperty('--column-height', px(frameHeight + 2 * frame.top));
  document.documentElement.style.setProperty('--column-window-width', px(frameWidth + 2 * frame.left));
}
