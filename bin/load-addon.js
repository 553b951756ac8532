'use strict';
// Finds and loads the compiled add-on: a checkout's own build first, then the prebuilt copy
// that the published package carries for this platform (on Linux, for its C library: glibc
// or musl). When neither can serve, the error says in one line what this system is and which
// systems the package runs on.
//
// The facts about the system are parameters, so that tests can stand in for one that this
// machine is not; they default to the running process.
const fs = require('fs');
const path = require('path');

const SUPPORTED = 'Linux on x64 or arm64 with glibc 2.28 or newer or musl 1.2.3 or newer, and Windows on x64';

class AddonMissingError extends Error {}

// The musl loader, run without arguments, names its version on standard error. (Node's
// child_process module is loaded here only: at start-up it would cost every run.)
function muslVersion(loader) {
  const result = require('child_process').spawnSync(loader, [], { encoding: 'utf8', timeout: 5000 });
  const match = /Version (\S+)/.exec(result.stderr || '');
  return match ? match[1] : undefined;
}

// Whether this process runs on musl: its loader is mapped into every dynamically linked
// program. Reading the map costs a fraction of a millisecond, where Node's diagnostic report
// (below) costs tens, so this is what decides on every start.
function usesMusl() {
  try {
    return fs.readFileSync('/proc/self/maps', 'latin1').includes('/ld-musl-');
  } catch {
    return false;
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

// Loads the add-on or throws an AddonMissingError whose message is one line.
//   root      the directory holding build/ and prebuilds/
//   platform, arch   as process.platform and process.arch name them
//   musl      a function telling whether this Linux process runs on musl
//   libc      a function giving { family, version } of the C library, for the messages
//   load      loads a .node file (require)
function loadAddon({
  root = path.join(__dirname, '..'),
  platform = process.platform,
  arch = process.arch,
  musl = usesMusl,
  libc = hostLibc,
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
    const prebuilt = path.join(root, 'prebuilds', folder, 'create_kodra_app.node');
    if (fs.existsSync(prebuilt)) found = prebuilt;
  }
  if (!found) {
    if (fs.existsSync(path.join(root, 'CMakeLists.txt'))) {
      throw new AddonMissingError(
        `create-kodra-app: the native add-on is not built for ${folder}; ` +
          'run `npm install` in the checkout to build it');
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

module.exports = { loadAddon, AddonMissingError, describeSystem };
