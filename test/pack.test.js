'use strict';
// The published packages: what `npm pack` puts in the main package's tarball and what it
// leaves of the checkout; what each platform package of `npm run pack:all` (dist/) holds and
// declares, and what a user downloads; that the main package with its platform package runs
// installed with no script and no compiler; that the two glibc add-ons need nothing of the C
// library newer than glibc 2.28 and nothing else of the host, and behave like the
// development build on Debian 11 with the official Node.js 20, the arm64 one under
// emulation; and that the Windows one is what the Windows build made.
const test = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const {
  root, packageVersion, pinnedEnv, tempDir, listFiles, officialNode, generationCasesFile, packedPackage, platformAddon,
} = require('./helpers.js');
const { PLATFORMS: PACKAGED, platformPackage } = require('../bin/create-kodra-app.js');
const { packedEntry } = require('../tools/npm-pack.js');

const PLATFORMS = {
  'linux-x64': { loader: 'ld-linux-x86-64.so.2', emulator: undefined },
  'linux-arm64': { loader: 'ld-linux-aarch64.so.1', emulator: 'qemu-aarch64-static' },
};
const out = tempDir('kodra-pack-');
const npmEnv = pinnedEnv({ npm_config_cache: path.join(out, 'cache'), npm_config_update_notifier: 'false' });

const checkoutBefore = ['README.md', 'package.json'].map((f) => fs.readFileSync(path.join(root, f)));
const packed = packedEntry(execFileSync('npm', ['pack', '--json', '--pack-destination', out], {
  cwd: root, env: npmEnv, encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'],
}));
const tarball = path.join(out, packed.filename);
const unpacked = path.join(out, 'unpacked');
fs.mkdirSync(unpacked);
execFileSync('tar', ['-xzf', tarball, '-C', unpacked]);
const pkg = path.join(unpacked, 'package');
const prebuilt = platformAddon;

test('npm pack ships the launcher, the README for users and the license, no add-on and no install script', () => {
  assert.deepEqual(packed.files.map((f) => f.path).sort(), [
    'LICENSE', 'README.md', 'bin/addon-missing.js', 'bin/create-kodra-app.js', 'index.js', 'package.json',
  ]);
  assert.deepEqual(fs.readFileSync(path.join(pkg, 'README.md')),
    fs.readFileSync(path.join(root, 'docs', 'package-readme.md')));
  assert.match(fs.readFileSync(path.join(pkg, 'LICENSE'), 'utf8'), /^MIT License\n/);
  // What a user's manager reads, and nothing that only the checkout runs or installs.
  const manifest = JSON.parse(fs.readFileSync(path.join(pkg, 'package.json'), 'utf8'));
  const checkout = JSON.parse(checkoutBefore[1]);
  assert.deepEqual(Object.keys(manifest),
    ['name', 'version', 'description', 'license', 'bin', 'main', 'files', 'engines', 'optionalDependencies']);
  const { optionalDependencies, ...rest } = manifest;
  for (const [key, value] of Object.entries(rest)) assert.deepEqual(value, checkout[key], key);
  // No os or cpu: it installs everywhere, and where no platform package serves, the launcher
  // says so in its own line. Each platform package at this very version.
  assert.deepEqual(optionalDependencies,
    Object.fromEntries(PACKAGED.map((folder) => [platformPackage(folder), packageVersion])));
  // The checkout keeps its own README and package.json, and nothing of the exchange stays behind.
  assert.deepEqual(['README.md', 'package.json'].map((f) => fs.readFileSync(path.join(root, f))), checkoutBefore);
  assert.deepEqual(fs.readdirSync(path.join(root, 'build-pack')), []);
});

// What each platform package's package.json says of the system it is for.
const SYSTEMS = {
  'linux-x64': { os: ['linux'], cpu: ['x64'], libc: ['glibc'] },
  'linux-arm64': { os: ['linux'], cpu: ['arm64'], libc: ['glibc'] },
  'linux-x64-musl': { os: ['linux'], cpu: ['x64'], libc: ['musl'] },
  'linux-arm64-musl': { os: ['linux'], cpu: ['arm64'], libc: ['musl'] },
  'darwin-x64': { os: ['darwin'], cpu: ['x64'] },
  'darwin-arm64': { os: ['darwin'], cpu: ['arm64'] },
  'win32-x64': { os: ['win32'], cpu: ['x64'] },
};
// A user's download: the main package and one platform package, packed.
const DOWNLOAD_LIMIT = 700_000;

test('each platform package carries its add-on, a README and the license, for its system alone', () => {
  const dist = path.join(root, 'dist');
  const main = fs.statSync(path.join(dist, `create-kodra-app-${packageVersion}.tgz`)).size;
  for (const folder of PACKAGED) {
    const dir = packedPackage(platformPackage(folder));
    assert.deepEqual(listFiles(dir), ['LICENSE', 'README.md', 'create_kodra_app.node', 'package.json'], folder);
    const manifest = JSON.parse(fs.readFileSync(path.join(dir, 'package.json'), 'utf8'));
    assert.deepEqual({ os: manifest.os, cpu: manifest.cpu, libc: manifest.libc }, { libc: undefined, ...SYSTEMS[folder] },
      folder);
    assert.deepEqual([manifest.name, manifest.version, manifest.license, manifest.scripts],
      [platformPackage(folder), packageVersion, 'MIT', undefined], folder);
    assert.match(fs.readFileSync(path.join(dir, 'README.md'), 'utf8'), new RegExp(`^# ${platformPackage(folder)}\n`));
    assert.match(fs.readFileSync(path.join(dir, 'LICENSE'), 'utf8'), /^MIT License\n/);
    assert.ok(fs.readFileSync(path.join(dir, 'create_kodra_app.node'))
      .equals(fs.readFileSync(path.join(root, 'prebuilds', folder, 'create_kodra_app.node'))), folder);
    const download = main + fs.statSync(path.join(dist, `${platformPackage(folder)}-${packageVersion}.tgz`)).size;
    assert.ok(download < DOWNLOAD_LIMIT, `${folder}: ${download} bytes`);
  }
});

test('the packed package runs installed beside its platform package without building', () => {
  const app = path.join(out, 'app');
  const modules = path.join(app, 'node_modules');
  fs.mkdirSync(path.join(modules, '.bin'), { recursive: true });
  // As a manager lays them out: side by side in node_modules, the command linked into .bin.
  fs.cpSync(pkg, path.join(modules, 'create-kodra-app'), { recursive: true });
  const own = platformPackage(`${process.platform}-${process.arch}`);
  fs.cpSync(packedPackage(own), path.join(modules, own), { recursive: true });
  fs.symlinkSync('../create-kodra-app/bin/create-kodra-app.js', path.join(modules, '.bin', 'create-kodra-app'));
  // No compiler on PATH: nothing may need one.
  const version = execFileSync(process.execPath, [path.join(app, 'node_modules', '.bin', 'create-kodra-app'), '--version'], {
    cwd: app, env: { PATH: tempDir('kodra-nocc-') }, encoding: 'utf8',
  });
  assert.equal(version, `${packageVersion}\n`);
  assert.ok(!fs.existsSync(path.join(app, 'node_modules', 'create-kodra-app', 'build')));
});

test('the packed Windows add-on is the x86-64 DLL that the Windows build made', () => {
  const dll = fs.readFileSync(prebuilt('win32-x64'));
  assert.equal(dll.toString('latin1', 0, 2), 'MZ');
  const header = dll.readUInt32LE(0x3c);
  assert.equal(dll.toString('latin1', header, header + 4), 'PE\0\0');
  // The COFF header: the machine, then (16 bytes on) the characteristics, of which 0x2000 marks a DLL.
  assert.equal(dll.readUInt16LE(header + 4), 0x8664);
  assert.ok(dll.readUInt16LE(header + 22) & 0x2000);
  // What the imports and the exports are, test/windows.test.js checks and runs under Wine.
  assert.ok(dll.equals(fs.readFileSync(path.join(root, 'build', 'prebuild-win32-x64', 'create_kodra_app.node'))));
});

// What `readelf` says of a shared object's dynamic section, symbols and version needs.
function elfFacts(file) {
  const readelf = (...args) => execFileSync('readelf', ['-W', ...args, file], { encoding: 'utf8' });
  const needed = [...readelf('-d').matchAll(/\(NEEDED\)\s+Shared library: \[(.*)\]/g)].map((m) => m[1]).sort();
  const symbols = readelf('--dyn-syms').split('\n')
    .map((line) => line.trim().split(/\s+/))
    .filter((f) => f.length >= 8 && /^\d+:$/.test(f[0]))
    .map(([, , , type, bind, , ndx, name]) => ({ type, bind, ndx, name }));
  // Version needs read "0x0010:   Name: GLIBC_2.17  Flags: none  Version: 3".
  const versions = [...readelf('-V').matchAll(/0x[0-9a-f]+:\s+Name: (\S+)\s+Flags/g)].map((m) => m[1]);
  return { needed, symbols, versions };
}

const versionNumber = (v) => v.split('.').map(Number);
const newerThan = (a, b) => {
  const [x, y] = [versionNumber(a), versionNumber(b)];
  for (let i = 0; i < Math.max(x.length, y.length); i++) {
    if ((x[i] || 0) !== (y[i] || 0)) return (x[i] || 0) > (y[i] || 0);
  }
  return false;
};

test('each packed add-on needs glibc 2.28 at most, only the C library family, and exports one symbol', () => {
  for (const [platform, { loader }] of Object.entries(PLATFORMS)) {
    const { needed, symbols, versions } = elfFacts(prebuilt(platform));
    const allowed = ['libc.so.6', 'libm.so.6', 'libpthread.so.0', 'libdl.so.2', 'libgcc_s.so.1', loader];
    assert.deepEqual(needed.filter((lib) => !allowed.includes(lib)), [], `${platform} needs ${needed}`);

    const exported = symbols.filter((s) => s.ndx !== 'UND' && s.bind !== 'LOCAL').map((s) => s.name);
    assert.deepEqual(exported, ['napi_register_module_v1'], platform);

    assert.deepEqual(versions.filter((v) => !/^(GLIBC|GCC)_[0-9.]+$/.test(v)), [], `${platform}: ${versions}`);
    const glibc = versions.filter((v) => v.startsWith('GLIBC_')).map((v) => v.slice(6));
    assert.deepEqual(glibc.filter((v) => newerThan(v, '2.28')), [], `${platform}: ${versions}`);
    // 2.28 itself is asked for, so that an older glibc refuses the add-on when it loads.
    assert.ok(glibc.includes('2.28'), `${platform}: ${versions}`);
    // The unwinder's entry points in libgcc_s, which every system has had since GCC 4.2.
    const gcc = versions.filter((v) => v.startsWith('GCC_')).map((v) => v.slice(4));
    assert.deepEqual(gcc.filter((v) => newerThan(v, '4.2.0')), [], `${platform}: ${versions}`);

    // A strong reference without a version is one that no library here defined: only the
    // hosting Node.js may satisfy it, and it offers Node-API and nothing else we use.
    const unbound = symbols.filter((s) => s.ndx === 'UND' && s.name && !s.name.includes('@') && s.bind !== 'WEAK')
      .map((s) => s.name).filter((name) => !name.startsWith('napi_'));
    assert.deepEqual(unbound, [], platform);
    assert.ok(!symbols.some((s) => s.ndx === 'UND' && /^(inflate|deflate|zlibVersion)/.test(s.name)),
      `${platform}: zlib must be built in`);
  }
});

// Runs `command` (paths as seen inside) with `work` mounted at /mnt of the Debian 11 root of
// `platform`, in /mnt/out, in a mount namespace of its own: the mounts end with the command.
function runInRoot(platform, work, command) {
  const sysroot = path.join(root, 'build-sysroots', platform);
  for (const dir of ['mnt', 'proc']) fs.mkdirSync(path.join(sysroot, dir), { recursive: true });
  // The scaffolder finds no tool on its PATH, here as on the host.
  const script = 'r=$2; u=$3; mount --bind "$1" "$r/mnt" && mount -t proc proc "$r/proc" && shift 3 && ' +
    'PATH=/nonexistent exec "$u" --root="$r" --wd=/mnt/out "$@"';
  const { emulator } = PLATFORMS[platform];
  const inside = emulator ? ['/mnt/emulator', ...command] : command;
  const unshare = commandPath('unshare');
  const result = spawnSync(unshare, ['-m', 'sh', '-c', script, 'sh', work, sysroot, unshare, ...inside], {
    env: { PATH: process.env.PATH, LANG: 'C.UTF-8' }, encoding: 'utf8', timeout: 240_000,
  });
  return { status: result.status, stdout: result.stdout, stderr: result.stderr, error: result.error };
}

function commandPath(name) {
  return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
}

// Every file below `dir` with its permission bits and bytes.
function tree(dir) {
  return new Map(listFiles(dir).map((file) => {
    const full = path.join(dir, file);
    return [file, { mode: (fs.statSync(full).mode & 0o777).toString(8), bytes: fs.readFileSync(full) }];
  }));
}

// Two runs that printed the same and left the same files, byte for byte.
function assertSameRun(actual, expected, label) {
  assert.equal(expected.status, 0, `reference run of ${label}: ${expected.stderr}`);
  assert.deepEqual([actual.status, actual.stderr], [expected.status, expected.stderr], label);
  assert.equal(actual.stdout, expected.stdout, label);
  assert.deepEqual([...actual.tree.keys()], [...expected.tree.keys()], label);
  for (const [file, { mode, bytes }] of expected.tree) {
    const other = actual.tree.get(file);
    assert.equal(other.mode, mode, `${label}: mode of ${file}`);
    assert.ok(other.bytes.equals(bytes), `${label}: ${file} differs`);
  }
}

// The development build on this machine: the reference for every other run.
function hostRun(args, { addon } = {}) {
  const cwd = tempDir('kodra-host-');
  const command = addon ? [path.join(root, 'test', 'fixtures', 'generate-cases.js'), addon, generationCasesFile(tempDir('kodra-cases-'))]
    : [path.join(root, 'bin', 'create-kodra-app.js'), ...args];
  const result = spawnSync(process.execPath, command, {
    cwd, env: pinnedEnv({ PATH: '/nonexistent' }), encoding: 'utf8', timeout: 120_000,
  });
  return { status: result.status, stdout: result.stdout, stderr: result.stderr, tree: tree(cwd) };
}

test('the packed x64 add-on behaves like the development build on this machine', () => {
  const reference = hostRun([], { addon: path.join(root, 'build', 'create_kodra_app.node') });
  assert.ok(reference.tree.size > 1000, `${reference.tree.size} files`);
  assertSameRun(hostRun([], { addon: prebuilt('linux-x64') }), reference, 'every template');
});

for (const platform of Object.keys(PLATFORMS)) {
  test(`the packed ${platform} add-on runs on Debian 11 with the official Node.js 20`, { skip: process.getuid() !== 0 && 'needs root for chroot' }, () => {
    const work = tempDir(`kodra-${platform}-`);
    fs.copyFileSync(officialNode(platform), path.join(work, 'node'));
    fs.chmodSync(path.join(work, 'node'), 0o755);
    // Installed as a manager lays the two packages out.
    fs.cpSync(pkg, path.join(work, 'node_modules', 'create-kodra-app'), { recursive: true });
    fs.cpSync(packedPackage(platformPackage(platform)), path.join(work, 'node_modules', platformPackage(platform)),
      { recursive: true });
    fs.copyFileSync(path.join(root, 'test', 'fixtures', 'generate-cases.js'), path.join(work, 'generate-cases.js'));
    generationCasesFile(work);
    const { emulator } = PLATFORMS[platform];
    if (emulator) fs.copyFileSync(commandPath(emulator), path.join(work, 'emulator'));
    const launcher = '/mnt/node_modules/create-kodra-app/bin/create-kodra-app.js';

    const steps = [
      { command: ['/mnt/node', launcher, '--version'], host: () => hostRun(['--version']) },
      { command: ['/mnt/node', launcher, 'p', '--yes'], host: () => hostRun(['p', '--yes']) },
      { command: ['/mnt/node', '/mnt/generate-cases.js', `/mnt/node_modules/${platformPackage(platform)}/create_kodra_app.node`,
        '/mnt/cases.json'],
        host: () => hostRun([], { addon: path.join(root, 'build', 'create_kodra_app.node') }) },
    ];
    for (const { command, host } of steps) {
      const outDir = path.join(work, 'out');
      fs.rmSync(outDir, { recursive: true, force: true });
      fs.mkdirSync(outDir);
      const inside = runInRoot(platform, work, command);
      assert.equal(inside.error, undefined);
      assertSameRun({ ...inside, tree: tree(outDir) }, host(), command.join(' '));
    }
  });
}
