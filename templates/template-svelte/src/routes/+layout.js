// Kodra has no Node.js server to render pages on, so every page is prerendered at build
// time and rendered in the webview only (single-page app mode).
// See https://svelte.dev/docs/kit/single-page-apps
export const prerender = true;
export const ssr = false;
