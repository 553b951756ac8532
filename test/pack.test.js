'use strict';
// The published package: what `npm pack` puts in the tarball and what it leaves of the
// checkout; that the tarball runs installed with no script and no compiler; that its two
// Linux add-ons need nothing of the C library newer than glibc 2.28 and nothing else of the
// host, and behave like the development build on Debian 11 with the official Node.js 20,
// the arm64 one under emulation; and that the Windows one is what the Windows build made.
const test = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { root, packageVersion, pinnedEnv, tempDir, listFiles, officialNode } = require('./helpers.js');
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
const prebuilt = (platform) => path.join(pkg, 'prebuilds', platform, 'create_kodra_app.node');

test('npm pack ships the add-ons, the README for users and the license, and no install script', () => {
  assert.deepEqual(packed.files.map((f) => f.path).sort(), [
    'LICENSE', 'README.md', 'bin/create-kodra-app.js', 'bin/load-addon.js', 'index.js', 'package.json',
    'prebuilds/linux-arm64-musl/create_kodra_app.node', 'prebuilds/linux-arm64/create_kodra_app.node',
    'prebuilds/linux-x64-musl/create_kodra_app.node', 'prebuilds/linux-x64/create_kodra_app.node',
    'prebuilds/win32-x64/create_kodra_app.node',
  ]);
  assert.deepEqual(fs.readFileSync(path.join(pkg, 'README.md')),
    fs.readFileSync(path.join(root, 'docs', 'package-readme.md')));
  assert.match(fs.readFileSync(path.join(pkg, 'LICENSE'), 'utf8'), /^MIT License\n/);
  // What a user's manager reads, and nothing that only the checkout runs or installs.
  const manifest = JSON.parse(fs.readFileSync(path.join(pkg, 'package.json'), 'utf8'));
  const checkout = JSON.parse(checkoutBefore[1]);
  assert.deepEqual(Object.keys(manifest),
    ['name', 'version', 'description', 'license', 'bin', 'main', 'files', 'os', 'cpu', 'engines']);
  for (const [key, value] of Object.entries(manifest)) assert.deepEqual(value, checkout[key], key);
  assert.deepEqual([manifest.os, manifest.cpu, manifest.license], [['linux', 'win32'], ['x64', 'arm64'], 'MIT']);
  // The checkout keeps its own README and package.json, and nothing of the exchange stays behind.
  assert.deepEqual(['README.md', 'package.json'].map((f) => fs.readFileSync(path.join(root, f))), checkoutBefore);
  assert.deepEqual(fs.readdirSync(path.join(root, 'build-pack')), []);
});

test('the packed package runs installed without building', () => {
  const app = path.join(out, 'app');
  fs.mkdirSync(app);
  fs.writeFileSync(path.join(app, 'package.json'), '{"name":"app","version":"1.0.0","private":true}');
  execFileSync('npm', ['install', '--ignore-scripts', '--no-audit', '--no-fund', '--offline', tarball],
    { cwd: app, env: npmEnv, stdio: 'ignore' });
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
  const command = addon ? [path.join(root, 'test', 'fixtures', 'generate-cases.js'), addon]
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
    fs.cpSync(pkg, path.join(work, 'package'), { recursive: true });
    fs.copyFileSync(path.join(root, 'test', 'fixtures', 'generate-cases.js'), path.join(work, 'generate-cases.js'));
    const { emulator } = PLATFORMS[platform];
    if (emulator) fs.copyFileSync(commandPath(emulator), path.join(work, 'emulator'));
    const launcher = '/mnt/package/bin/create-kodra-app.js';

    const steps = [
      { command: ['/mnt/node', launcher, '--version'], host: () => hostRun(['--version']) },
      { command: ['/mnt/node', launcher, 'p', '--yes'], host: () => hostRun(['p', '--yes']) },
      { command: ['/mnt/node', '/mnt/generate-cases.js', `/mnt/package/prebuilds/${platform}/create_kodra_app.node`],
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
