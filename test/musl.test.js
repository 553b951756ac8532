'use strict';
// The musl add-ons on Debian's musl 1.2.3, the oldest they are for: each needs only libc.so
// and only what 1.2.3 exports, exports the module entry alone, and, run through the
// stand-in Node-API host (test/musl/napi_host.c; there is no Node.js for musl here), the
// arm64 one under emulation, prints and writes byte for byte what the development build
// does under Node.js: the help, the version, a `--yes` run of every template and version,
// and an interactive session ended by Ctrl-C.
const test = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { root, pinnedEnv, tempDir, listFiles, launcher, ESC, generationCases, platformAddon } = require('./helpers.js');
const { Session } = require('./pty.js');

const TOOLS = path.join(root, 'build-sysroots', 'cross-tools');
const PLATFORMS = {
  'linux-x64-musl': { libc: 'musl-x64/lib/x86_64-linux-musl/libc.so', emulator: [] },
  'linux-arm64-musl': { libc: 'musl-arm64/lib/aarch64-linux-musl/libc.so', emulator: ['/usr/bin/qemu-aarch64-static'] },
};
// As its platform package carries it.
const addonOf = (platform) => platformAddon(platform);
// The host run by Debian's musl loader by hand: no musl is installed where the tests run.
const hostCommand = (platform) => {
  const { libc, emulator } = PLATFORMS[platform];
  return [...emulator, path.join(TOOLS, libc), path.join(root, 'build', `prebuild-${platform}`, 'napi_host'),
    addonOf(platform)];
};
// No probed tool is found, here as in the reference runs.
const noTools = tempDir('kodra-nopath-');

function dynamicSymbols(file) {
  return execFileSync('readelf', ['-W', '--dyn-syms', file], { encoding: 'utf8' }).split('\n')
    .map((line) => line.trim().split(/\s+/))
    .filter((f) => f.length >= 8 && /^\d+:$/.test(f[0]))
    .map(([, , , type, bind, , ndx, name]) => ({ type, bind, ndx, name }));
}

for (const platform of Object.keys(PLATFORMS)) {
  test(`the ${platform} add-on needs only what musl 1.2.3's libc.so exports, and exports one symbol`, () => {
    const file = addonOf(platform);
    const needed = [...execFileSync('readelf', ['-W', '-d', file], { encoding: 'utf8' })
      .matchAll(/\(NEEDED\)\s+Shared library: \[(.*)\]/g)].map((m) => m[1]);
    assert.deepEqual(needed, ['libc.so']);
    const symbols = dynamicSymbols(file);
    assert.deepEqual(symbols.filter((s) => s.ndx !== 'UND' && s.bind !== 'LOCAL').map((s) => s.name),
      ['napi_register_module_v1']);
    const offered = new Set(dynamicSymbols(path.join(TOOLS, PLATFORMS[platform].libc))
      .filter((s) => s.ndx !== 'UND').map((s) => s.name));
    const missing = symbols.filter((s) => s.ndx === 'UND' && s.name && s.bind !== 'WEAK')
      .map((s) => s.name).filter((name) => !name.startsWith('napi_') && !offered.has(name));
    assert.deepEqual(missing, [], 'not in musl 1.2.3');
  });
}

test('the launcher tells a program on musl from one on glibc by the interpreter it names', () => {
  const { usesMusl } = require('../bin/create-kodra-app.js');
  for (const platform of Object.keys(PLATFORMS)) {
    assert.equal(usesMusl(path.join(root, 'build', `prebuild-${platform}`, 'napi_host')), true, platform);
  }
  assert.equal(usesMusl(process.execPath), false);
  assert.equal(usesMusl(path.join(root, 'build', 'no-such-program')), false);
});

// Every file below `dir` with its permission bits and bytes.
function tree(dir) {
  return new Map(listFiles(dir).map((file) => {
    const full = path.join(dir, file);
    return [file, { mode: (fs.statSync(full).mode & 0o777).toString(8), bytes: fs.readFileSync(full) }];
  }));
}

function runIn(command, args) {
  const cwd = tempDir('kodra-musl-');
  const [program, ...first] = command;
  const result = spawnSync(program, [...first, ...args], {
    cwd, env: pinnedEnv({ PATH: noTools }), encoding: 'utf8', timeout: 60_000,
  });
  assert.equal(result.error, undefined);
  return { status: result.status, stdout: result.stdout, stderr: result.stderr, tree: tree(cwd) };
}

const RUNS = [['--help'], ['--version'], ...generationCases().map(([, args]) => args)];
const references = new Map();
const reference = (args) => {
  const key = JSON.stringify(args);
  if (!references.has(key)) references.set(key, runIn([process.execPath, launcher], args));
  return references.get(key);
};

for (const platform of Object.keys(PLATFORMS)) {
  test(`the ${platform} add-on behaves like the development build: help, version, every template`, () => {
    for (const args of RUNS) {
      const expected = reference(args);
      const actual = runIn(hostCommand(platform), args);
      const label = args.join(' ');
      assert.equal(expected.status, 0, `reference run of ${label}: ${expected.stderr}`);
      assert.deepEqual([actual.status, actual.stderr, actual.stdout], [expected.status, expected.stderr, expected.stdout],
        label);
      assert.deepEqual([...actual.tree.keys()], [...expected.tree.keys()], label);
      for (const [file, { mode, bytes }] of expected.tree) {
        assert.equal(actual.tree.get(file).mode, mode, `${label}: mode of ${file}`);
        assert.ok(actual.tree.get(file).bytes.equals(bytes), `${label}: ${file} differs`);
      }
    }
  });

  test(`the ${platform} add-on asks in a terminal and ends at Ctrl-C with the terminal as it was`, async () => {
    const cwd = tempDir('kodra-musl-tty-');
    // The shell prints the terminal's mode before and after, and waits for a line at the end:
    // a pseudo-terminal drops what is still unread when its last process ends.
    const script = 'trap : INT; /bin/stty -g; "$0" "$@"; echo "exit=$?"; /bin/stty -g; read finished';
    const s = new Session([], {
      cwd, env: pinnedEnv({ PATH: noTools, TERM: 'xterm-256color', NO_COLOR: '' }),
      command: ['/bin/sh', '-c', script, ...hostCommand(platform)],
    });
    await s.answer('? Project name (kodra-app) › ', 'musl app\r');
    await s.answer('✔ Project name · musl app', '');
    await s.answer('? Package name (musl-app) › ', '\x03');
    await s.waitFor(/exit=\d+\r\n[^\r\n]+\r\n/, { timeout: 20_000 });
    s.proc.write('\n');
    await s.exit();
    const lines = s.output.replaceAll('^C', '').split('\r\n');
    const exitAt = lines.findIndex((line) => /exit=\d+$/.test(line));
    assert.ok(exitAt > 0, s.output);
    const drawn = lines.slice(1, exitAt + 1).join('\r\n');
    assert.match(drawn, /exit=0$/, s.output);
    assert.ok(drawn.includes(`${ESC}[?25h`), 'the cursor is shown');
    assert.equal(lines[exitAt + 1], lines[0], 'the terminal mode is restored');
    assert.deepEqual(fs.readdirSync(cwd), [], 'no project is written');
  });
}
