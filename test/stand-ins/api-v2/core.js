// Answers the demo's one native command the way the generated Rust side does, so that a
// page can be checked in a plain browser. Anything else fails as an unknown command would.
export async function invoke(cmd, args = {}) {
  if (cmd !== "greet") throw new Error(`command ${cmd} not found`);
  if (typeof args.name !== "string") {
    throw new Error("invalid args `name` for command `greet`: expected a string");
  }
  return `Hello, ${args.name}! You've been greeted from Rust!`;
}
