// Runs first, on its own, before the page's stylesheet and script: if either cannot be loaded, the
// loading line gives way to the failure line with 重试, instead of waiting for ever. The page's
// script calls the same when its module cannot be loaded.
'use strict';
function showLoadFailure() {
  const show = () => {
    document.getElementById('Loading').hidden = true;
    document.getElementById('LoadFailure').hidden = false;
    document.getElementById('MainForm').removeAttribute('aria-busy');
    document.getElementById('Retry').addEventListener('click', () => window.location.reload());
  };
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', show);
  else show();
}
// A resource that fails to load sends its error to itself alone; it is caught on the way down.
window.addEventListener('error', (event) => {
  const failed = event.target;
  if (failed instanceof HTMLScriptElement || (failed instanceof HTMLLinkElement && failed.rel === 'stylesheet'))
    showLoadFailure();
}, true);
