// Kodra has no Node.js server to render pages on, so the app is built as static files with
// the static adapter and rendered in the webview (single-page app mode).
// See https://svelte.dev/docs/kit/single-page-apps
import adapter from "@sveltejs/adapter-static";

/** @type {import('@sveltejs/kit').Config} */
const config = {
  kit: {
    adapter: adapter(),
  },
};

export default config;
