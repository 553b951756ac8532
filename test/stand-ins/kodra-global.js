// For pages without a bundler: the global object that the configuration's withGlobalKodra
// exposes. The checking script defines __KODRA_STAND_IN_NAMESPACE__ ("core" or "kodra")
// first, so that only the namespace of the project's framework version exists.
(() => {
  async function invoke(cmd, args = {}) {
    if (cmd !== "greet") throw new Error(`command ${cmd} not found`);
    if (typeof args.name !== "string") {
      throw new Error("invalid args `name` for command `greet`: expected a string");
    }
    return `Hello, ${args.name}! You've been greeted from Rust!`;
  }
  window.__KODRA__ = { [window.__KODRA_STAND_IN_NAMESPACE__]: { invoke } };
})();
