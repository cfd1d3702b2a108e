// Offline after the first visit, and installable: the site's own worker,
// registered once the first screen (the viewer's or the painter's) is up.
export function keepOffline() {
  if ('serviceWorker' in navigator) {
    setTimeout(() => navigator.serviceWorker.register('service-worker.js').catch(() => {}));
  }
}
