'use strict';
// The launcher in front of the add-on: which add-on it loads, the one line it prints on a
// system that the package cannot serve, and the leading `--` it drops.
const test = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { root, pinnedEnv, runCli, tempDir } = require('./helpers.js');
const { loadAddon } = require('../bin/create-kodra-app.js');
const { AddonMissingError } = require('../bin/addon-missing.js');

const SUPPORTED = 'the package runs on Linux on x64 or arm64 with glibc 2.28 or newer or musl 1.2.3 or newer, ' +
  'macOS on x64 (10.15 or newer) or arm64 (11 or newer), and Windows on x64';
const ALL = ['linux-x64', 'linux-arm64', 'linux-x64-musl', 'linux-arm64-musl', 'darwin-x64', 'darwin-arm64', 'win32-x64'];

// A package directory as a registry installs it, with a prebuilt file for each platform named.
function packageRoot(platforms) {
  const dir = tempDir('kodra-launcher-');
  for (const platform of platforms) {
    fs.mkdirSync(path.join(dir, 'prebuilds', platform), { recursive: true });
    fs.writeFileSync(path.join(dir, 'prebuilds', platform, 'create_kodra_app.node'), 'not an add-on\n'.repeat(300));
  }
  return dir;
}

test('a system that the package cannot serve gets one line naming it and the supported ones', () => {
  const glibc = (version) => ({ musl: () => false, libc: () => ({ family: 'glibc', version }) });
  const musl = (version) => ({ musl: () => true, libc: () => ({ family: 'musl', version }) });
  const offLinux = { musl: () => assert.fail('no C library off Linux'), libc: () => assert.fail('no C library off Linux') };
  const refuse = (message) => () => {
    throw new Error(`${message}\nRequire stack:\n- somewhere`);
  };
  const cases = [
    // What each system's loader says of the add-on, as it would say it.
    { label: 'musl older than the add-on', platform: 'linux', arch: 'x64', ...musl('1.2.2'),
      load: refuse('Error relocating create_kodra_app.node: statx: symbol not found'),
      line: 'the add-on does not load on this system (linux, x64, musl 1.2.2): Error relocating ' +
        `create_kodra_app.node: statx: symbol not found; ${SUPPORTED}` },
    { label: 'musl of unknown version', platform: 'linux', arch: 'arm64', ...musl(undefined),
      load: refuse('Error relocating create_kodra_app.node: statx: symbol not found'),
      line: 'the add-on does not load on this system (linux, arm64, musl): Error relocating ' +
        `create_kodra_app.node: statx: symbol not found; ${SUPPORTED}` },
    { label: 'musl on another processor', platform: 'linux', arch: 'riscv64', ...musl('1.2.5'),
      line: `this system (linux, riscv64, musl 1.2.5) is not supported; ${SUPPORTED}` },
    { label: 'old glibc', platform: 'linux', arch: 'x64', ...glibc('2.27'),
      load: refuse("/lib/x86_64-linux-gnu/libc.so.6: version `GLIBC_2.28' not found"),
      line: 'the add-on does not load on this system (linux, x64, glibc 2.27): /lib/x86_64-linux-gnu/libc.so.6: ' +
        `version \`GLIBC_2.28' not found; ${SUPPORTED}` },
    { label: 'another processor', platform: 'linux', arch: 's390x', ...glibc('2.39'),
      line: `this system (linux, s390x, glibc 2.39) is not supported; ${SUPPORTED}` },
    // Off Linux the C library decides nothing and is not named (nor asked for).
    { label: 'another system', platform: 'freebsd', arch: 'x64', ...offLinux,
      line: `this system (freebsd, x64) is not supported; ${SUPPORTED}` },
    { label: 'macOS older than the add-on', platform: 'darwin', arch: 'x64', ...offLinux,
      load: refuse('dlopen(/app/create_kodra_app.node, 0x0001): symbol not found in flat namespace'),
      line: 'the add-on does not load on this system (darwin, x64): dlopen(/app/create_kodra_app.node, 0x0001): ' +
        `symbol not found in flat namespace; ${SUPPORTED}` },
    { label: 'Windows on another processor', platform: 'win32', arch: 'arm64', ...offLinux,
      line: `this system (win32, arm64) is not supported; ${SUPPORTED}` },
    // Windows' loader ends its lines with CR LF.
    { label: 'Windows that cannot load the add-on', platform: 'win32', arch: 'x64', ...offLinux,
      load: refuse('The specified module could not be found.\r\n\\\\?\\C:\\app\\create_kodra_app.node'),
      line: `the add-on does not load on this system (win32, x64): The specified module could not be found.; ${SUPPORTED}` },
  ];
  const dir = packageRoot(ALL);
  for (const { label, line, ...facts } of cases) {
    let loaded = false;
    const load = facts.load || (() => { loaded = true; });
    assert.throws(() => loadAddon({ root: dir, ...facts, load }), (error) => {
      assert.equal(error.message, `create-kodra-app: ${line}`, label);
      return error instanceof AddonMissingError;
    }, label);
    assert.equal(loaded, false, label);
  }
});

test('the add-on of the platform is loaded, a checkout\'s own build first', () => {
  const dir = packageRoot(ALL);
  const cases = [
    { platform: 'linux', arch: 'arm64', musl: () => false, folder: 'linux-arm64' },
    { platform: 'linux', arch: 'x64', musl: () => true, folder: 'linux-x64-musl' },
    { platform: 'linux', arch: 'arm64', musl: () => true, folder: 'linux-arm64-musl' },
    { platform: 'darwin', arch: 'arm64', folder: 'darwin-arm64' },
    { platform: 'darwin', arch: 'x64', folder: 'darwin-x64' },
    { platform: 'win32', arch: 'x64', folder: 'win32-x64' },
  ];
  for (const { folder, ...facts } of cases) {
    const seen = [];
    const musl = facts.musl || (() => assert.fail('no C library off Linux'));
    loadAddon({ root: dir, ...facts, musl, load: (file) => seen.push(path.relative(dir, file)) });
    assert.deepEqual(seen, [`prebuilds/${folder}/create_kodra_app.node`]);
  }
  // A checkout's build serves whatever the system: the C library is not even looked at.
  fs.mkdirSync(path.join(dir, 'build'));
  fs.writeFileSync(path.join(dir, 'build', 'create_kodra_app.node'), '');
  const seen = [];
  loadAddon({ root: dir, platform: 'linux', arch: 'x64', musl: () => assert.fail('not asked'),
    load: (file) => seen.push(path.relative(dir, file)) });
  assert.deepEqual(seen, ['build/create_kodra_app.node']);

  // A checkout that has not been built yet says how to build it.
  const checkout = packageRoot([]);
  fs.writeFileSync(path.join(checkout, 'CMakeLists.txt'), '');
  assert.throws(() => loadAddon({ root: checkout, platform: 'linux', arch: 'x64' }), {
    message: 'create-kodra-app: the native add-on is not built for linux-x64; run `npm install` in the checkout to build it',
  });
});

// A platform package's folder with its manifest and a stand-in add-on.
function platformPackageAt(dir, name) {
  fs.mkdirSync(dir, { recursive: true });
  fs.writeFileSync(path.join(dir, 'package.json'), JSON.stringify({ name, version: '4.5.9' }));
  fs.writeFileSync(path.join(dir, 'create_kodra_app.node'), 'not an add-on\n');
  return path.join(dir, 'create_kodra_app.node');
}

// The main package as a registry installs it (a package.json, no build, no CMakeLists.txt).
function mainPackageAt(dir) {
  fs.mkdirSync(dir, { recursive: true });
  fs.writeFileSync(path.join(dir, 'package.json'), JSON.stringify({ name: 'create-kodra-app', version: '4.5.9' }));
  return dir;
}

test('the platform package is found from the launcher\'s own place as each manager lays it out', () => {
  const name = 'create-kodra-app-linux-arm64-musl';
  const layouts = {
    // npm, yarn 1, bun: side by side in one node_modules.
    'one node_modules': (top) => ({
      main: mainPackageAt(path.join(top, 'node_modules', 'create-kodra-app')),
      addon: platformPackageAt(path.join(top, 'node_modules', name), name),
    }),
    // npm when the top level holds another version: below the main package.
    nested: (top) => {
      const main = mainPackageAt(path.join(top, 'node_modules', 'create-kodra-app'));
      platformPackageAt(path.join(top, 'node_modules', name), 'another version');
      return { main, addon: platformPackageAt(path.join(main, 'node_modules', name), name) };
    },
    // pnpm: each package in its store folder beside its dependencies; the launcher runs from
    // the real path.
    pnpm: (top) => {
      const modules = path.join(top, 'node_modules', '.pnpm', 'create-kodra-app@4.5.9', 'node_modules');
      return {
        main: mainPackageAt(path.join(modules, 'create-kodra-app')),
        addon: platformPackageAt(path.join(modules, name), name),
      };
    },
  };
  for (const [label, layout] of Object.entries(layouts)) {
    const { main, addon } = layout(tempDir('kodra-layout-'));
    // A prebuilds/ folder beside the launcher comes after the package.
    fs.mkdirSync(path.join(main, 'prebuilds', 'linux-arm64-musl'), { recursive: true });
    fs.writeFileSync(path.join(main, 'prebuilds', 'linux-arm64-musl', 'create_kodra_app.node'), '');
    const seen = [];
    loadAddon({ root: main, platform: 'linux', arch: 'arm64', musl: () => true, load: (file) => seen.push(file) });
    assert.deepEqual(seen, [addon], label);
  }
});

test('on Linux the C library is asked only when a musl add-on lies beside the glibc one or that one does not load', () => {
  const glibcName = 'create-kodra-app-linux-x64';
  const muslName = 'create-kodra-app-linux-x64-musl';
  const notAsked = () => assert.fail('the C library was asked');
  const refuse = () => {
    throw new Error('Error loading shared library libc.so.6: No such file or directory');
  };
  const cases = [
    { label: 'glibc alone: taken unasked', packages: [glibcName], musl: notAsked, loads: glibcName },
    { label: 'both beside each other, on glibc', packages: [glibcName, muslName], musl: () => false, loads: glibcName },
    { label: 'both beside each other, on musl', packages: [glibcName, muslName], musl: () => true, loads: muslName },
    // musl's package elsewhere in the search: found once the glibc one fails to load.
    { label: 'glibc beside, musl below, on musl', packages: [glibcName], nested: [muslName], musl: () => true,
      refuse: [glibcName], loads: muslName },
    { label: 'glibc alone on musl', packages: [glibcName], musl: () => true, refuse: [glibcName],
      line: 'the add-on for this system (linux, x64, musl 1.2.5) is in the package ' +
        `${muslName}@4.5.9, which was not installed (were optional dependencies left out?); ` +
        `install it beside create-kodra-app: npm install ${muslName}@4.5.9` },
    { label: 'glibc alone on glibc, not loading', packages: [glibcName], musl: () => false, refuse: [glibcName],
      line: 'the add-on does not load on this system (linux, x64, glibc 2.36): Error loading shared library ' +
        `libc.so.6: No such file or directory; ${SUPPORTED}` },
  ];
  for (const { label, packages, nested = [], refuse: refused = [], loads, line, musl } of cases) {
    const top = tempDir('kodra-libc-');
    const main = mainPackageAt(path.join(top, 'node_modules', 'create-kodra-app'));
    const files = {};
    for (const name of packages) files[name] = platformPackageAt(path.join(top, 'node_modules', name), name);
    for (const name of nested) files[name] = platformPackageAt(path.join(main, 'node_modules', name), name);
    const seen = [];
    const load = (file) => {
      const name = Object.keys(files).find((key) => files[key] === file);
      if (refused.includes(name)) refuse();
      seen.push(name);
    };
    const libc = () => (musl() ? { family: 'musl', version: '1.2.5' } : { family: 'glibc', version: '2.36' });
    // Asked once at the most: the real question reads the program's first page.
    let asked = 0;
    const askOnce = () => {
      asked += 1;
      return musl();
    };
    const facts = { root: main, platform: 'linux', arch: 'x64', musl: askOnce, libc, load };
    if (line) {
      assert.throws(() => loadAddon(facts), { message: `create-kodra-app: ${line}` }, label);
    } else {
      loadAddon(facts);
      assert.deepEqual(seen, [loads], label);
    }
    assert.ok(asked <= 1, `${label}: the C library asked ${asked} times`);
  }
});

test('a supported system without its platform package: prebuilds/ if there, else one line naming the package', () => {
  const main = mainPackageAt(path.join(tempDir('kodra-layout-'), 'node_modules', 'create-kodra-app'));
  const facts = { root: main, platform: 'linux', arch: 'x64', musl: () => false, libc: () => ({ family: 'glibc', version: '2.36' }) };
  assert.throws(() => loadAddon({ ...facts, load: () => assert.fail('nothing to load') }), {
    message: 'create-kodra-app: the add-on for this system (linux, x64, glibc 2.36) is in the package ' +
      'create-kodra-app-linux-x64@4.5.9, which was not installed (were optional dependencies left out?); ' +
      'install it beside create-kodra-app: npm install create-kodra-app-linux-x64@4.5.9',
  });
  fs.mkdirSync(path.join(main, 'prebuilds', 'linux-x64'), { recursive: true });
  fs.writeFileSync(path.join(main, 'prebuilds', 'linux-x64', 'create_kodra_app.node'), '');
  const seen = [];
  loadAddon({ ...facts, load: (file) => seen.push(path.relative(main, file)) });
  assert.deepEqual(seen, ['prebuilds/linux-x64/create_kodra_app.node']);
});

test('the real launcher with an add-on that does not load: one line, status 1, no stack trace', () => {
  const dir = packageRoot([`${process.platform}-${process.arch}`]);
  fs.cpSync(path.join(root, 'bin'), path.join(dir, 'bin'), { recursive: true });
  const result = spawnSync(process.execPath, [path.join(dir, 'bin', 'create-kodra-app.js'), '--yes'], {
    cwd: tempDir(), env: pinnedEnv(), encoding: 'utf8',
  });
  assert.equal(result.status, 1);
  assert.equal(result.stdout, '');
  // This machine's own C library, as the running Node.js reports it.
  const glibc = process.report.getReport().header.glibcVersionRuntime;
  const file = path.join(dir, 'prebuilds', `${process.platform}-${process.arch}`, 'create_kodra_app.node');
  assert.equal(result.stderr, `create-kodra-app: the add-on does not load on this system (${process.platform}, ` +
    `${process.arch}, glibc ${glibc}): ${file}: invalid ELF header; ${SUPPORTED}\n`);
});

test('the launcher drops one leading -- and nothing else', () => {
  const cases = [
    { args: ['--', 'p', '--yes', '-m', 'npm', '-t', 'vanilla'], made: 'p' },
    { args: ['--', '--', '--yes', '-m', 'npm', '-t', 'vanilla'], made: '--' },
  ];
  for (const { args, made } of cases) {
    const cwd = tempDir();
    const result = runCli(args, { cwd, env: pinnedEnv({ PATH: tempDir('kodra-nopath-') }) });
    assert.equal(result.status, 0, result.stderr);
    assert.deepEqual(fs.readdirSync(cwd), [made], args.join(' '));
  }
  const help = runCli(['--', '-h']);
  assert.equal(help.status, 0);
  assert.match(help.stdout, /USAGE/);
});
