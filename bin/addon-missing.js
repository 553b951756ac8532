'use strict';
// Why no add-on can serve this system, in one line: what the system is and what to do about
// it. The launcher loads this file only when its search ends without an add-on that loads, so
// that no run that finds one pays for compiling it.
const fs = require('fs');
const path = require('path');

const SUPPORTED = 'Linux on x64 or arm64 with glibc 2.28 or newer or musl 1.2.3 or newer, ' +
  'macOS on x64 (10.15 or newer) or arm64 (11 or newer), and Windows on x64';

class AddonMissingError extends Error {}

// The musl loader, run without arguments, names its version on standard error.
function muslVersion(loader) {
  const result = require('child_process').spawnSync(loader, [], { encoding: 'utf8', timeout: 5000 });
  const match = /Version (\S+)/.exec(result.stderr || '');
  return match ? match[1] : undefined;
}

// The C library of this process, as { family, version }; either may be undefined. Node's
// diagnostic report knows it but takes a while to write, which only a message can afford.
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

// The errors of one search, as the launcher's loadAddon describes its parameters:
//   root, platform, arch   where it searched and for which system
//   libc                   a function giving { family, version }; this process's by default
//   platforms              the folders that a platform package serves
//   platformPackage        the package's name for such a folder
function explainer({ root, platform, arch, libc = hostLibc, platforms, platformPackage }) {
  const system = () => describeSystem({ platform, arch, libc: platform === 'linux' ? libc() : {} });
  const supported = `the package runs on ${SUPPORTED}`;
  return {
    // Nothing to load for `folder`, the one this system needs.
    missing(folder) {
      if (fs.existsSync(path.join(root, 'CMakeLists.txt'))) {
        return new AddonMissingError(
          `create-kodra-app: the native add-on is not built for ${folder}; ` +
            'run `npm install` in the checkout to build it');
      }
      if (platforms.includes(folder)) {
        const { version } = JSON.parse(fs.readFileSync(path.join(root, 'package.json'), 'utf8'));
        const wanted = `${platformPackage(folder)}@${version}`;
        return new AddonMissingError(
          `create-kodra-app: the add-on for this system (${system()}) is in the package ${wanted}, which was not ` +
            `installed (were optional dependencies left out?); install it beside create-kodra-app: npm install ${wanted}`);
      }
      return new AddonMissingError(`create-kodra-app: this system (${system()}) is not supported; ${supported}`);
    },
    // The add-on found does not load: its loader's first line says why.
    unloadable(error) {
      const reason = String((error && error.message) || error).split(/\r?\n/)[0];
      return new AddonMissingError(
        `create-kodra-app: the add-on does not load on this system (${system()}): ${reason}; ${supported}`);
    },
  };
}

module.exports = { AddonMissingError, explainer };
