#!/usr/bin/env node
'use strict';
// The command: finds and loads the compiled add-on and hands it the arguments. What every run
// does is in this one file, and kept short: each further module that Node.js loads costs a run
// about half a millisecond, and compiling this file's code, the more so the longer it is, came
// to a millisecond when the messages below lived here too. Why no add-on can serve is told by
// bin/addon-missing.js, loaded only then. This file is also the package's way in (index.js)
// and the tools' list of platforms; only run as a program does it start the scaffolder.
//
// The add-on is searched for in a checkout's own build first, then in the package that
// carries it for this platform (on Linux, for its C library: glibc or musl), which the
// package managers install beside this one as an optional dependency, then in a prebuilds/
// folder beside the launcher (a checkout that built them, an unpacked package of old).
//
// The facts about the system are parameters, so that tests can stand in for one that this
// machine is not; they default to the running process.
const fs = require('fs');
const path = require('path');

// Every system that a platform package serves, by the name of the package's add-on folder.
const PLATFORMS = ['linux-x64', 'linux-arm64', 'linux-x64-musl', 'linux-arm64-musl', 'darwin-x64', 'darwin-arm64',
  'win32-x64'];
const platformPackage = (folder) => `create-kodra-app-${folder}`;

// `dir` and the names below it. The search builds its paths with this instead of path.join:
// every path it joins is already normal, and path.join's first calls cost the installed
// package's search about 0.45 of its 1.3 ms.
function under(dir, ...names) {
  return (dir.endsWith(path.sep) ? dir : dir + path.sep) + names.join(path.sep);
}
const ADDON = 'create_kodra_app.node';

// Whether this process runs on musl: the program's interpreter, named in the first page of
// every dynamically linked executable, is musl's loader. Reading that page costs about a
// millisecond (most of it Node.js compiling the file functions on their first call), the
// memory map of the process more and Node's diagnostic report tens, so this is what decides,
// when something must (see loadAddon).
function usesMusl(program = '/proc/self/exe') {
  let fd;
  try {
    fd = fs.openSync(program, 'r');
    const head = Buffer.alloc(4096);
    const length = fs.readSync(fd, head, 0, head.length, 0);
    return head.toString('latin1', 0, length).includes('/ld-musl-');
  } catch {
    return false;
  } finally {
    if (fd !== undefined) fs.closeSync(fd);
  }
}

// The folder of prebuilds/ for this system: "linux-x64", "linux-arm64-musl", "darwin-arm64".
function platformFolder({ platform, arch, musl }) {
  return platform === 'linux' && musl() ? `${platform}-${arch}-musl` : `${platform}-${arch}`;
}

// The add-on in platform package `name` as seen from `root`, as Node's own search from there
// finds it (node_modules of root and of each folder above it, or a manager's own
// resolution); undefined when it is missing. The first two places Node would look are tried
// by hand: below root, where npm puts a version that the top level does not hold, and beside
// root, where npm, pnpm, Yarn 1 and bun put it. Node's search costs about a millisecond more.
function resolvePackage(name, root) {
  const nested = under(root, 'node_modules', name, ADDON);
  if (fs.existsSync(nested)) return nested;
  const beside = under(path.dirname(root), name, ADDON);
  if (fs.existsSync(beside)) return beside;
  try {
    return require.resolve(`${name}/${ADDON}`, { paths: [root] });
  } catch {
    return undefined;
  }
}

// Loads a compiled add-on as require does, without require's search for a file already
// found, which would cost each run about half a millisecond more than the loading itself.
function loadNative(file) {
  const module = { exports: {} };
  process.dlopen(module, path.toNamespacedPath(file));
  return module.exports;
}

// Loads the add-on or throws an AddonMissingError (bin/addon-missing.js) whose message is one
// line.
//   root      the directory holding build/ and prebuilds/, and where the search for the
//             platform package starts
//   platform, arch   as process.platform and process.arch name them
//   musl      a function telling whether this Linux process runs on musl
//   libc      a function giving { family, version } of the C library, for the messages;
//             this process's when left out
//   resolve   finds a platform package's add-on: (name, root) -> file or undefined
//   load      loads a .node file
function loadAddon({
  root = path.dirname(__dirname),
  platform = process.platform,
  arch = process.arch,
  musl = usesMusl,
  libc,
  resolve = resolvePackage,
  load = loadNative,
} = {}) {
  const why = () => require('./addon-missing.js').explainer({
    root, platform, arch, libc, platforms: PLATFORMS, platformPackage,
  });

  // Where the add-on for `folder` is: its platform package, else prebuilds/.
  const locate = (folder) => {
    const installed = PLATFORMS.includes(folder) ? resolve(platformPackage(folder), root) : undefined;
    if (installed) return installed;
    const prebuilt = under(root, 'prebuilds', folder, ADDON);
    return fs.existsSync(prebuilt) ? prebuilt : undefined;
  };
  const loadOrExplain = (file) => {
    try {
      return load(file);
    } catch (error) {
      throw why().unloadable(error);
    }
  };
  // The add-on of `folder`, the one this system needs.
  const loadFor = (folder) => {
    const file = locate(folder);
    if (!file) throw why().missing(folder);
    return loadOrExplain(file);
  };
  const systemFolder = () => platformFolder({ platform, arch, musl });

  // The system is looked at only when the checkout has no build of its own.
  const build = under(root, 'build', ADDON);
  if (fs.existsSync(build)) return loadOrExplain(build);
  if (platform !== 'linux') return loadFor(systemFolder());
  // On Linux the glibc add-on is taken without asking for the C library when nothing for
  // musl lies beside it: the managers that honour the packages' `libc` install only the one
  // this system needs. Only if it does not load is the C library asked, and the musl add-on
  // looked for where this system needs it.
  const glibc = `${platform}-${arch}`;
  const file = locate(glibc);
  if (!file) return loadFor(systemFolder());
  const musls = [under(path.dirname(path.dirname(file)), platformPackage(`${glibc}-musl`), ADDON),
    under(root, 'prebuilds', `${glibc}-musl`, ADDON)];
  if (fs.existsSync(musls[0]) || fs.existsSync(musls[1])) {
    const folder = systemFolder();
    return folder === glibc ? loadOrExplain(file) : loadFor(folder);
  }
  try {
    return load(file);
  } catch (error) {
    const folder = systemFolder();
    if (folder !== glibc) return loadFor(folder);
    throw why().unloadable(error);
  }
}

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

// Runs the scaffolder with this process's arguments, then ends the process.
function main() {
  let addon;
  try {
    addon = loadAddon();
  } catch (error) {
    if (error instanceof require('./addon-missing.js').AddonMissingError) {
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
}

module.exports = { loadAddon, usesMusl, PLATFORMS, platformPackage };
if (require.main === module) main();
