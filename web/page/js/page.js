// The page's one state: what the module gives (the window's fixed facts and its model) and the
// elements built for the controls. Every other module reads and writes it here.
export const page = {
  facts: null,    // the window's fixed facts: size, table, building classes, notice texts
  model: null,    // the window's state and reactions
  elements: {},   // name -> the element that carries the control's id
  boxes: {},      // name -> the element placed at the control's rect (shown or hidden)
};

const twipsPerPixel = 15;
export const px = (twips) => String(twips / twipsPerPixel);

export function make(tag, attributes) {
  const element = document.createElement(tag);
  for (const [key, value] of Object.entries(attributes || {})) element.setAttribute(key, value);
  return element;
}

export function place(element, control) {
  element.classList.add('control');
  element.style.setProperty('--left', px(control.left));
  element.style.setProperty('--top', px(control.top));
  element.style.setProperty('--width', px(control.width));
  element.style.setProperty('--height', px(control.height));
}
