#!/usr/bin/env node
'use strict';
const { loadAddon, AddonMissingError } = require('./load-addon.js');

// The package manager that started us, from the user agent it puts in the environment,
// e.g. "pnpm/9.1.0 npm/? node/v20.11.0 linux x64" or "deno/2.0.0 npm/? deno/2.0.0 linux x86_64".
function detectManager() {
  const agent = process.env.npm_config_user_agent;
  if (!agent) return undefined;
  const name = agent.split(' ')[0].split('/')[0];
  return name || undefined;
}

// A command the user can paste to run us again, as the help's USAGE line shows it.
function binName(manager) {
  switch (manager) {
    case 'npm':
      return 'npm create kodra-app --';
    case 'pnpm':
    case 'yarn':
      return `${manager} create kodra-app`;
    // `bun create` keeps short options such as -t for itself; bunx passes every option on.
    case 'bun':
      return 'bunx create-kodra-app';
    case 'deno':
      return 'deno run -A npm:create-kodra-app';
    default:
      return undefined;
  }
}

let addon;
try {
  addon = loadAddon();
} catch (error) {
  if (error instanceof AddonMissingError) {
    process.stderr.write(`${error.message}\n`);
    process.exit(1);
  }
  throw error;
}
// npm needs a `--` before the arguments of `npm create`, and users type it out of habit
// elsewhere, where pnpm, yarn, bun and deno pass it on: one leading `--` is no argument.
const args = process.argv.slice(2);
if (args[0] === '--') args.shift();
const manager = detectManager();
addon.run(args, binName(manager), manager);
// Back here the project is written and every word of the run is out: the add-on writes
// straight to the descriptors. Nothing is left for Node.js to do, and ending now spares every
// run its orderly teardown of the heap and its threads, a few milliseconds.
process.exit(0);
