// 项目信息: the project the sheet names, remembered in this browser.
import { page, make } from './page.js';

const projectStore = 'tarnvik.project';

function currentProject() {
  const project = {};
  for (const { key } of page.facts.projectFields) project[key] = document.getElementById('Project-' + key).value.trim();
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

export function buildProject() {
  const { facts, model } = page;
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

// The model's project, as a file that was opened gave it: the calculation's, shown, and not
// remembered for the next visit until the user edits it here.
export function showModelProject() {
  const project = page.model.project();
  for (const { key } of page.facts.projectFields) document.getElementById('Project-' + key).value = project[key];
}
