// An .xlsx workbook in the browser: its zip opened with the browser's DecompressionStream, its
// XML parsed with DOMParser, and its first worksheet's cells handed to the module as they stand
// (type, format, value, merged ranges), which reads them by the command line's own rules.

const u16 = (view, at) => view.getUint16(at, true);
const u32 = (view, at) => view.getUint32(at, true);

// The zip's entries by name, each a function giving its bytes; nothing when it is no zip.
function zipEntries(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  let end = -1;
  for (let at = bytes.length - 22; at >= Math.max(0, bytes.length - 22 - 65535); --at)
    if (u32(view, at) === 0x06054b50) { end = at; break; }
  if (end < 0) return null;
  const entries = new Map();
  const decoder = new TextDecoder();
  for (let at = u32(view, end + 16), left = u16(view, end + 10); left > 0; --left) {
    if (at + 46 > bytes.length || u32(view, at) !== 0x02014b50) return null;
    const method = u16(view, at + 10);
    const size = u32(view, at + 20);
    const nameLength = u16(view, at + 28);
    const local = u32(view, at + 42);
    const name = decoder.decode(bytes.subarray(at + 46, at + 46 + nameLength));
    entries.set(name, async () => {
      if (local + 30 > bytes.length) throw new Error(name);
      const start = local + 30 + u16(view, local + 26) + u16(view, local + 28);
      const data = bytes.subarray(start, start + size);
      if (method === 0) return data;
      if (method !== 8) throw new Error(name);
      const stream = new Blob([data]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
      return new Uint8Array(await new Response(stream).arrayBuffer());
    });
    at += 46 + nameLength + u16(view, at + 30) + u16(view, at + 32);
  }
  return entries;
}

async function xml(entries, name) {
  const read = entries.get(name);
  if (!read) return null;
  const document = new DOMParser().parseFromString(new TextDecoder().decode(await read()), 'application/xml');
  if (document.getElementsByTagName('parsererror').length) throw new Error(name);
  return document;
}

const all = (node, name) => [...node.getElementsByTagNameNS('*', name)];
const attribute = (element, name) => {
  for (const each of element.attributes) if (each.localName === name) return each.value;
  return null;
};
// A cell's text: its t elements, phonetic guides left out.
const textOf = (element) => all(element, 't')
  .filter((t) => !t.closest || !t.parentElement.closest('rPh')).map((t) => t.textContent).join('');

const columnOf = (reference) => {
  let column = 0;
  for (const letter of (reference || '').match(/^[A-Z]*/)[0]) column = column * 26 + letter.charCodeAt(0) - 64;
  return column;
};

// 'xlsx' or 'ods' for a workbook the page reads, 'other' for another (the old .xls), null for any
// other file.
export function workbookKind(bytes) {
  if (bytes[0] === 0xd0 && bytes[1] === 0xcf && bytes[2] === 0x11 && bytes[3] === 0xe0) return 'other';
  if (bytes[0] !== 0x50 || bytes[1] !== 0x4b) return null;
  const entries = zipEntries(bytes);
  if (entries && entries.has('xl/workbook.xml')) return 'xlsx';
  return entries && entries.has('content.xml') ? 'ods' : 'other';
}

// An .ods cell's text: its paragraphs on lines of their own, its spaces, tabs and line breaks, its
// notes left out.
function odsText(cell) {
  const lines = [];
  const walk = (node, into) => {
    for (const child of node.childNodes) {
      if (child.nodeType === 3) into.push(child.data);
      else if (child.localName === 's') into.push(' '.repeat(Math.min(Number(attribute(child, 'c')) || 1, 1000)));
      else if (child.localName === 'tab') into.push('\t');
      else if (child.localName === 'line-break') into.push('\n');
      else if (child.localName !== 'annotation') walk(child, into);
    }
  };
  for (const paragraph of cell.children) {
    if (paragraph.localName !== 'p') continue;
    const pieces = [];
    walk(paragraph, pieces);
    lines.push(pieces.join(''));
  }
  return lines.join('\n');
}

// The first table of an .ods workbook as the module reads it (JSON); throws when it is damaged.
export async function odsJson(bytes) {
  const content = await xml(zipEntries(bytes), 'content.xml');
  const table = all(content, 'table')[0];
  if (!table) throw new Error('table');
  const rows = [];
  for (const row of all(table, 'table-row')) {
    const cells = [];
    for (const cell of row.children) {
      if (cell.localName !== 'table-cell' && cell.localName !== 'covered-table-cell') continue;
      const get = (name) => attribute(cell, name) || '';
      cells.push([get('value-type'), get('value'), get('boolean-value'), get('date-value'), get('time-value'),
        odsText(cell), get('number-columns-repeated') || '1', get('number-rows-spanned') || '1',
        get('number-columns-spanned') || '1', cell.localName === 'covered-table-cell']);
    }
    rows.push([attribute(row, 'number-rows-repeated') || '1', cells]);
  }
  return JSON.stringify({ ods: true, rows });
}

// The first worksheet as the module reads it (JSON); throws when the workbook is damaged.
export async function worksheetJson(bytes) {
  const entries = zipEntries(bytes);
  const book = await xml(entries, 'xl/workbook.xml');
  const relations = await xml(entries, 'xl/_rels/workbook.xml.rels');
  const targets = new Map();
  const byType = new Map();
  for (const relation of all(relations, 'Relationship')) {
    const target = attribute(relation, 'Target');
    const part = target.startsWith('/') ? target.slice(1) : `xl/${target}`;
    targets.set(attribute(relation, 'Id'), part);
    byType.set((attribute(relation, 'Type') || '').split('/').pop(), part);
  }
  const sheet = all(book, 'sheet')[0];
  const worksheet = sheet && await xml(entries, targets.get(attribute(sheet, 'id')));
  if (!worksheet) throw new Error('sheet');
  const properties = all(book, 'workbookPr')[0];
  const date1904 = ['1', 'true'].includes(properties && attribute(properties, 'date1904'));
  const strings = [];
  const shared = byType.has('sharedStrings') && await xml(entries, byType.get('sharedStrings'));
  if (shared) for (const item of all(shared, 'si')) strings.push(textOf(item));
  const formats = [];
  const styles = byType.has('styles') && await xml(entries, byType.get('styles'));
  if (styles) {
    const codes = new Map(all(styles, 'numFmt').map((format) => [attribute(format, 'numFmtId'), attribute(format, 'formatCode')]));
    const cellFormats = all(styles, 'cellXfs')[0];
    if (cellFormats) for (const format of all(cellFormats, 'xf')) {
      const id = attribute(format, 'numFmtId') || '0';
      formats.push([Number(id), codes.get(id) || '']);
    }
  }
  const rows = [];
  let line = 0;
  for (const row of all(worksheet, 'row')) {
    line = Number(attribute(row, 'r')) || line + 1;
    let column = 0;
    const cells = [];
    for (const cell of all(row, 'c')) {
      column = columnOf(attribute(cell, 'r')) || column + 1;
      const type = attribute(cell, 't') || 'n';
      const value = type === 'inlineStr' ? textOf(cell) : (all(cell, 'v')[0] || { textContent: '' }).textContent;
      cells.push([column, type, Number(attribute(cell, 's') || -1), value]);
    }
    rows.push([line, cells]);
  }
  const merges = all(worksheet, 'mergeCell').map((merge) => attribute(merge, 'ref'));
  return JSON.stringify({ date1904, formats, strings, rows, merges });
}
