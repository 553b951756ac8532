'use strict';
// Finds and loads the compiled add-on: a checkout's own build first, then the package that
// carries the add-on for this platform (on Linux, for its C library: glibc or musl), which
// the package managers install beside this one as an optional dependency, then a prebuilds/
// folder beside the launcher (a checkout that built them, an unpacked package of old). When
// none can serve, the error says in one line what this system is and what to do: install
// the platform's package, or, on a system that no package serves, which systems are served.
//
// The facts about the system are parameters, so that tests can stand in for one that this
// machine is not; they default to the running process.
const fs = require('fs');
const path = require('path');

const SUPPORTED = 'Linux on x64 or arm64 with glibc 2.28 or newer or musl 1.2.3 or newer, and Windows on x64';

// Every system that a platform package serves, by the name of the package's add-on folder.
const PLATFORMS = ['linux-x64', 'linux-arm64', 'linux-x64-musl', 'linux-arm64-musl', 'win32-x64'];
const platformPackage = (folder) => `create-kodra-app-${folder}`;

class AddonMissingError extends Error {}

// The musl loader, run without arguments, names its version on standard error. (Node's
// child_process module is loaded here only: at start-up it would cost every run.)
function muslVersion(loader) {
  const result = require('child_process').spawnSync(loader, [], { encoding: 'utf8', timeout: 5000 });
  const match = /Version (\S+)/.exec(result.stderr || '');
  return match ? match[1] : undefined;
}

// Whether this process runs on musl: the program's interpreter, named in the first page of
// every dynamically linked executable, is musl's loader. Reading that page costs about half
// a millisecond, the memory map of the process three times that and Node's diagnostic report
// (below) tens, so this is what decides on every start.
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

// The C library of this process, as { family, version }; either may be undefined. Node's
// diagnostic report knows it but takes a while to write, so it is asked only when the
// add-on cannot be used.
function hostLibc() {
  let report = {};
  try {
    report = process.report.getReport();
  } catch {
    return {};
  }
  const glibc = report.header && report.header.glibcVersionRuntime;
  if (glibc) return { family: 'glibc', version: glibc };
  const loader = (report.sharedObjects || []).find((file) => /^ld-musl-/.test(path.basename(file)));
  if (loader) return { family: 'musl', version: muslVersion(loader) };
  return {};
}

// "linux, x64, glibc 2.36": the operating system, the processor and, on Linux, where it
// decides whether the add-on loads, the C library.
function describeSystem({ platform, arch, libc }) {
  if (platform !== 'linux') return `${platform}, ${arch}`;
  const { family, version } = libc;
  const clib = family ? [family, version].filter(Boolean).join(' ') : 'unknown C library';
  return `${platform}, ${arch}, ${clib}`;
}

// The add-on in platform package `name` as seen from `root`: Node's own search from there
// (node_modules of root and of each folder above it, or a manager's own resolution), which
// finds the package wherever the manager put it for this one; undefined when it is missing.
function resolvePackage(name, root) {
  try {
    return require.resolve(`${name}/create_kodra_app.node`, { paths: [root] });
  } catch {
    return undefined;
  }
}

// Loads the add-on or throws an AddonMissingError whose message is one line.
//   root      the directory holding build/ and prebuilds/, and where the search for the
//             platform package starts
//   platform, arch   as process.platform and process.arch name them
//   musl      a function telling whether this Linux process runs on musl
//   libc      a function giving { family, version } of the C library, for the messages
//   resolve   finds a platform package's add-on: (name, root) -> file or undefined
//   load      loads a .node file (require)
function loadAddon({
  root = path.join(__dirname, '..'),
  platform = process.platform,
  arch = process.arch,
  musl = () => usesMusl(),
  libc = hostLibc,
  resolve = resolvePackage,
  load = require,
} = {}) {
  const system = () => describeSystem({ platform, arch, libc: platform === 'linux' ? libc() : {} });
  const supported = `the package runs on ${SUPPORTED}`;

  // The system is looked at only when the checkout has no build of its own.
  const build = path.join(root, 'build', 'create_kodra_app.node');
  let found = fs.existsSync(build) ? build : undefined;
  let folder;
  if (!found) {
    folder = platformFolder({ platform, arch, musl });
    if (PLATFORMS.includes(folder)) found = resolve(platformPackage(folder), root);
  }
  if (!found) {
    const prebuilt = path.join(root, 'prebuilds', folder, 'create_kodra_app.node');
    if (fs.existsSync(prebuilt)) found = prebuilt;
  }
  if (!found) {
    if (fs.existsSync(path.join(root, 'CMakeLists.txt'))) {
      throw new AddonMissingError(
        `create-kodra-app: the native add-on is not built for ${folder}; ` +
          'run `npm install` in the checkout to build it');
    }
    if (PLATFORMS.includes(folder)) {
      const { version } = JSON.parse(fs.readFileSync(path.join(root, 'package.json'), 'utf8'));
      const wanted = `${platformPackage(folder)}@${version}`;
      throw new AddonMissingError(
        `create-kodra-app: the add-on for this system (${system()}) is in the package ${wanted}, which was not ` +
          `installed (were optional dependencies left out?); install it beside create-kodra-app: npm install ${wanted}`);
    }
    throw new AddonMissingError(`create-kodra-app: this system (${system()}) is not supported; ${supported}`);
  }
  try {
    return load(found);
  } catch (error) {
    const reason = String((error && error.message) || error).split(/\r?\n/)[0];
    throw new AddonMissingError(
      `create-kodra-app: the add-on does not load on this system (${system()}): ${reason}; ${supported}`);
  }
}

module.exports = { loadAddon, AddonMissingError, describeSystem, usesMusl, PLATFORMS, platformPackage };
