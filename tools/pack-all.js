'use strict';
// `npm run pack:all`: every package of a release, packed into dist/ with the same version:
// the main package (as `npm pack` makes it: the launcher, no add-on) and one package per
// platform, each holding that platform's add-on from prebuilds/ with the `os`, `cpu` and,
// on Linux, `libc` that let the package managers install it on that platform alone. The
// main package names them all as optional dependencies (tools/pack-stage.js).
//
//   node tools/pack-all.js [--no-build]
//
// Builds the add-ons first (tools/install.js --prebuild) unless told they are built. Prints
// the packages with their sizes, packed and unpacked.
const { spawnSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { PLATFORMS, platformPackage } = require('../bin/create-kodra-app.js');
const { packedEntry } = require('./npm-pack.js');
const { formatTable } = require('./table.js');

const ROOT = path.join(__dirname, '..');
const DIST = path.join(ROOT, 'dist');

const SYSTEMS = {
  'linux-x64': 'Linux on x64 with glibc 2.28 or newer',
  'linux-arm64': 'Linux on arm64 with glibc 2.28 or newer',
  'linux-x64-musl': 'Linux on x64 with musl 1.2.3 or newer',
  'linux-arm64-musl': 'Linux on arm64 with musl 1.2.3 or newer',
  'darwin-x64': 'macOS 10.15 or newer on x64',
  'darwin-arm64': 'macOS 11 or newer on arm64',
  'win32-x64': 'Windows 10 or newer on x64',
};

// The package.json of the package for `folder` ("linux-arm64-musl": os linux, cpu arm64,
// libc musl; a Linux folder without a C library is glibc's).
function platformManifest(folder, version) {
  const [os, cpu, clib] = folder.split('-');
  return {
    name: platformPackage(folder),
    version,
    description: `The add-on of create-kodra-app for ${SYSTEMS[folder]}.`,
    license: 'MIT',
    os: [os],
    cpu: [cpu],
    ...(os === 'linux' ? { libc: [clib || 'glibc'] } : {}),
    files: ['create_kodra_app.node'],
    // Yarn's Plug'n'Play keeps packages zipped, from where no add-on can be loaded.
    preferUnplugged: true,
  };
}

function platformReadme(folder, version) {
  return `# ${platformPackage(folder)}\n\n` +
    `The add-on of [create-kodra-app](https://www.npmjs.com/package/create-kodra-app) ${version} for ` +
    `${SYSTEMS[folder]}.\n\n` +
    'Package managers install it by themselves, as an optional dependency of create-kodra-app, on the ' +
    'system it is for; start a project with `npm create kodra-app` (or pnpm, yarn, bun, deno) instead of ' +
    'installing this package.\n\n## License\n\nMIT\n';
}

function run(command, args, options = {}) {
  // Build chatter goes to standard error; npm's JSON is read from standard output.
  const result = spawnSync(command, args, { cwd: ROOT, encoding: 'utf8', stdio: ['ignore', 'pipe', 2], ...options });
  if (result.error) throw result.error;
  if (result.status !== 0) {
    process.stderr.write(`pack-all: ${command} ${args.join(' ')} ended with status ${result.status}\n`);
    process.exit(result.status || 1);
  }
  return result.stdout;
}

function npmPack(dir) {
  return packedEntry(run('npm', ['pack', '--json', '--pack-destination', DIST], { cwd: dir }));
}

function main() {
  const build = !process.argv.includes('--no-build');
  if (build) run(process.execPath, [path.join(__dirname, 'install.js'), '--prebuild'], { stdio: ['ignore', 2, 2] });
  const { version } = JSON.parse(fs.readFileSync(path.join(ROOT, 'package.json'), 'utf8'));
  fs.rmSync(DIST, { recursive: true, force: true });
  fs.mkdirSync(DIST, { recursive: true });
  const packed = [];
  const stage = fs.mkdtempSync(path.join(os.tmpdir(), 'kodra-platform-packages-'));
  for (const folder of PLATFORMS) {
    const addon = path.join(ROOT, 'prebuilds', folder, 'create_kodra_app.node');
    if (!fs.existsSync(addon)) throw new Error(`no ${addon}; build it with: cmake --build build --target prebuilds`);
    const dir = path.join(stage, folder);
    fs.mkdirSync(dir);
    fs.writeFileSync(path.join(dir, 'package.json'), `${JSON.stringify(platformManifest(folder, version), null, 2)}\n`);
    fs.writeFileSync(path.join(dir, 'README.md'), platformReadme(folder, version));
    fs.copyFileSync(path.join(ROOT, 'LICENSE'), path.join(dir, 'LICENSE'));
    fs.copyFileSync(addon, path.join(dir, 'create_kodra_app.node'));
    packed.push(npmPack(dir));
  }
  fs.rmSync(stage, { recursive: true, force: true });
  // The main package, through its prepack and postpack scripts, as `npm pack` makes it.
  packed.unshift(npmPack(ROOT));
  const rows = packed.map((p) => [p.filename, String(p.size), String(p.unpackedSize)]);
  process.stderr.write(formatTable(['package', 'packed bytes', 'unpacked bytes'], rows));
}

module.exports = { platformManifest };

if (require.main === module) main();
