'use strict';
// The Windows add-on under Wine, run by the official Node.js 20 for Windows. Two parts:
//
// The build itself, with a stand-in core behind the real binding (test/windows/
// standin_run.cc): what the module imports and exports, that it loads under node.exe and
// under any other name of the host, the binding's JavaScript errors, ending the process,
// the pure Windows units meeting the real system: its error texts, the PATH/PATHEXT
// search and command lines read back by the C runtime of a started program and by cmd.exe;
// and the core's process runner: its output cap, its time limit and the job that ends
// whatever a probe started.
//
// The real add-on, as the package ships it (KODRA_WINDOWS_ADDON): help, version and an error
// byte for byte against the Linux build, under node.exe and a host of another name; every
// template rendered into a tree equal to the Linux one; targets written as Windows paths;
// the names Windows cannot hold; waiting for the lock that a run of another session holds;
// the report with fake tools for the Windows rows; emptying a directory with .git, a
// read-only file and a link that leads outside; a file that another program holds open
// while it is deleted; a question without a console; and
// interactive sessions in tmux, with the keys that Wine's console makes of the terminal's
// and with the records that a console with virtual-terminal input delivers, typed by a
// program on the same console (test/windows/console_typist.cc).
//
// Wine cannot show everything real Windows does (see the README's development notes), and
// its own texts differ from Windows' English: nothing here expects a Windows message text.
const test = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync, spawn, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const {
  root, launcher, packageVersion, ESC, yellow, errorLine, pinnedEnv, tempDir, listFiles, generationCasesFile,
  packedPackage, platformAddon,
} = require('./helpers.js');
const { wineRoot, nodeExe, unavailable, wineEnv, winPath, runWine, runNodeExe, reg, TmuxSession } = require('./wine.js');

const windowsBuild = path.join(root, 'build', 'prebuild-win32-x64');
const standIn = path.join(windowsBuild, 'standin', 'create_kodra_app.node');
const fakeTool = path.join(windowsBuild, 'kodra_fake_tool.exe');
const typist = path.join(windowsBuild, 'kodra_console_typist.exe');
// The Windows add-on as its platform package carries it (dist/, from `npm run pack:all`).
const realAddonPackage = path.join(root, 'dist', `create-kodra-app-win32-x64-${packageVersion}.tgz`);
const realAddon = fs.existsSync(realAddonPackage) ? platformAddon('win32-x64') : undefined;

const noWine = unavailable();
const skipStandIn = noWine || (!fs.existsSync(standIn) && 'the Windows test programs are not built (target prebuild-win32-x64)');
const skipReal = noWine || (!realAddon && 'the Windows platform package is not packed (npm run pack:all)');

const text = (buffer) => buffer.toString('utf8');

// Runs `code` in node.exe with `addon` bound to the module at `file`; `host` runs it under
// another executable.
function runScript(file, code, { cwd = tempDir(), env = wineEnv(), host } = {}) {
  const script = path.join(tempDir('kodra-win-script-'), 'script.js');
  fs.writeFileSync(script, `const addon = require(${JSON.stringify(winPath(file))});\n${code}\n`);
  const result = host ? runWine(host, [winPath(script)], { cwd, env })
    : runNodeExe([winPath(script)], { cwd, env });
  return { ...result, stdout: text(result.stdout), stderr: text(result.stderr) };
}

// What `objdump -p` says of a PE file: the DLLs it imports and the names it exports.
function peFacts(file) {
  const dump = execFileSync('x86_64-w64-mingw32-objdump', ['-p', file], { encoding: 'utf8', maxBuffer: 64 << 20 });
  const imports = [...dump.matchAll(/DLL Name: (\S+)/g)].map((m) => m[1].toLowerCase()).sort();
  const table = dump.split('[Ordinal/Name Pointer] Table')[1] || '';
  const exports = [...table.split('\n\n')[0].matchAll(/\]\s+(\S+)/g)].map((m) => m[1]);
  return { imports, exports };
}

// A directory of fake tools: `tools` maps a name to its answer ({ status, out }), or to
// { batch: LINES } for a .cmd file of those lines; fakes without an answer print their
// arguments. Every fake appends its call to the file KODRA_FAKE_LOG names.
function fakeToolDir(dir, tools) {
  fs.mkdirSync(dir, { recursive: true });
  for (const [name, answer] of Object.entries(tools)) {
    if (answer && answer.batch) {
      fs.writeFileSync(path.join(dir, `${name}.cmd`), answer.batch.map((line) => `${line}\r\n`).join(''));
      continue;
    }
    fs.copyFileSync(fakeTool, path.join(dir, `${name}.exe`));
    if (answer) fs.writeFileSync(path.join(dir, `${name}.answer`), `${answer.status}\n${answer.out || ''}`);
  }
  return dir;
}

test('the Windows module imports only system libraries and exports one symbol', { skip: skipStandIn }, () => {
  for (const file of [standIn, realAddon].filter(Boolean)) {
    const { imports, exports } = peFacts(file);
    // The C++ library, the compiler's runtime, the thread library and zlib are linked in,
    // and node.exe is reached through the delay-load table, not the import table.
    assert.deepEqual(imports.filter((dll) => !['kernel32.dll', 'msvcrt.dll', 'advapi32.dll'].includes(dll)), [],
      `${file} imports ${imports}`);
    assert.deepEqual(exports, ['napi_register_module_v1'], file);
  }
});

test('the add-on loads under node.exe and under any other name of the host', { skip: skipStandIn }, () => {
  const code = `process.stdout.write(JSON.stringify(Object.keys(addon)) + '\\n');
    addon.run(['echo', 'a b', '\u00e9t\u00e9', '\u{1F600}', ''], 'npm create kodra-app --', 'npm');`;
  const expected = '["run"]\nbin npm create kodra-app --, manager npm\n[a b]\n[\u00e9t\u00e9]\n[\u{1F600}]\n[]\n';
  const renamed = path.join(tempDir('kodra-host-'), 'kodra-host.exe');
  fs.copyFileSync(nodeExe, renamed);
  for (const host of [undefined, winPath(renamed)]) {
    const result = runScript(standIn, code, { host });
    assert.deepEqual([result.status, result.stderr, result.stdout], [0, '', expected], host || 'node.exe');
  }
});

test('the binding throws conversion errors into JavaScript on Windows too', { skip: skipStandIn }, () => {
  const result = runScript(standIn, `for (const call of [() => addon.run('x'), () => addon.run(['-h', 5]),
      () => addon.run(['-h'], 7)]) {
    try { call(); console.log('returned'); } catch (e) { console.log(e instanceof Error, e.code, e.message); }
  }`);
  assert.equal(result.status, 0, result.stderr);
  const lines = result.stdout.split('\n');
  assert.equal(lines[0], 'true InvalidArg Given napi value is not an array');
  assert.match(lines[1], /^true StringExpected .*string/);
  assert.match(lines[2], /^true StringExpected .*string/);
});

test('ending the process from the add-on keeps what Node.js wrote before', { skip: skipStandIn }, () => {
  const result = runScript(standIn, `process.stdout.write('before\\n'); addon.run(['exit', '3']); console.log('after');`);
  assert.deepEqual([result.status, result.stdout], [3, 'before\n']);
});

test('system error texts read "message (os error N)"', { skip: skipStandIn }, () => {
  const result = runScript(standIn, `for (const code of ['145', '2', '999999']) addon.run(['error', code]);`);
  assert.equal(result.status, 0, result.stderr);
  const [notEmpty, notFound, unknown] = result.stdout.split('\n');
  // The words are the system's own (Wine's differ from Windows'); the form is ours.
  assert.match(notEmpty, /^[^\r\n ][^\r\n]*[^ ] \(os error 145\)$/);
  assert.match(notFound, /^[^\r\n ][^\r\n]*[^ ] \(os error 2\)$/);
  assert.equal(unknown, 'Unknown error (os error 999999)');
});

test('programs are found through PATH and PATHEXT and get their arguments as given', { skip: skipStandIn }, () => {
  const top = tempDir('kodra-win-path-');
  const bin = fakeToolDir(path.join(top, 'bin'), { rustc: { status: 0, out: 'rustc 1.80.0 (fake)\n' }, argv: null, both: null });
  fs.writeFileSync(path.join(bin, 'both.cmd'), '@exit /b 9\r\n');
  const spaced = fakeToolDir(path.join(top, 'dir space'), {
    // An npm-style shim: hands every argument on to a program, then ends with its own status.
    kodra: { batch: ['@echo off', '"%~dp0..\\bin\\argv.exe" %*', 'exit /b 7'] },
  });
  // The quoted entry is as Windows users write one; an empty entry is no directory.
  const env = wineEnv({ WINEPATH: `${winPath(bin)};;"${winPath(spaced)}"` });
  const calls = [
    ['find', 'rustc'], ['find', 'kodra'], ['find', 'both'], ['find', 'argv.exe'], ['find', 'nothing'],
    ['run', 'rustc', '-V'],
    ['run', 'argv', 'a b', 'q"x', 'end\\', '', '\u00e9', 'x\\"y z\\\\'],
    ['run', 'kodra', '-V', 'a b', 'x&y', '(z)', 'k=v', 'a^b', 'end\\ x\\', '<in>|'],
    ['run', 'kodra', '50%'],
    ['run', 'nothing'],
  ];
  const result = runScript(standIn, `for (const args of ${JSON.stringify(calls)}) addon.run(args);`, { env });
  assert.equal(result.status, 0, result.stderr);
  assert.equal(result.stdout, [
    `${winPath(bin)}\\rustc.exe`,
    `${winPath(spaced)}\\kodra.cmd (batch)`,
    `${winPath(bin)}\\both.exe`,
    `${winPath(bin)}\\argv.exe`,
    'not found',
    'rustc 1.80.0 (fake)', 'exit 0',
    '[a b]', '[q"x]', '[end\\]', '[]', '[\u00e9]', '[x\\"y z\\\\]', 'exit 0',
    '[-V]', '[a b]', '[x&y]', '[(z)]', '[k=v]', '[a^b]', '[end\\ x\\]', '[<in>|]', 'exit 7',
    'refused: cmd.exe would change an argument that holds %, !, a double quote or a line break',
    'not found',
    '',
  ].join('\n'));
});

test('the process runner keeps 64 KiB, ends at its time limit, and leaves nothing of a probe running', { skip: skipStandIn }, () => {
  const bin = fakeToolDir(path.join(tempDir('kodra-win-probe-'), 'bin'), {
    rustc: { status: 0, out: 'rustc 1.80.0 (fake)\n' },
    big: { status: 3, out: 'x'.repeat(100_000) },
    hang: { status: 'hang', out: 'started\n' },
    spawner: { status: 'spawn', out: 'lingerer' },
    lingerer: { status: 'hang' },
    // A batch file runs in cmd.exe, which waits for its own child.
    looping: { batch: ['@"%~dp0hang.exe"'] },
  });
  const calls = [
    ['probe', '20000', 'rustc', '-V'],
    ['probe', '20000', 'big'],
    ['probe', '1000', 'hang'], ['left', 'hang'],
    ['probe', '1000', 'looping'], ['left', 'hang'],
    ['probe', '20000', 'spawner'], ['left', 'lingerer'],
    ['probe', '20000', 'nothing'],
  ];
  const result = runScript(standIn, `for (const args of ${JSON.stringify(calls)}) addon.run(args);`,
    { env: wineEnv({ WINEPATH: winPath(bin) }) });
  assert.equal(result.status, 0, result.stderr);
  assert.equal(result.stdout, [
    'exited 0, 20 bytes: rustc 1.80.0 (fake)\n',
    'exited 3, 65536 bytes',
    'timed out', 'hang left: 0',
    'timed out', 'hang left: 0',
    'exited 0, 0 bytes: ', 'lingerer left: 0',
    'not started',
    '',
  ].join('\n'));
});

test('threads, exceptions and zlib work inside the module', { skip: skipStandIn }, () => {
  const result = runScript(standIn, `addon.run(['runtime']);`);
  assert.deepEqual([result.status, result.stdout], [0, 'threads 40000, thrown across frames, crc32 23e77f52\n']);
});

// ---- The real add-on ----

// The package as a manager installs it on Windows: the main package, and beside it in
// node_modules the Windows platform package, where the launcher finds it. Gives the main one.
function windowsPackage() {
  const modules = path.join(tempDir('kodra-win-pkg-'), 'node_modules');
  const dir = path.join(modules, 'create-kodra-app');
  fs.cpSync(packedPackage('create-kodra-app'), dir, { recursive: true });
  fs.cpSync(path.dirname(realAddon), path.join(modules, 'create-kodra-app-win32-x64'), { recursive: true });
  return dir;
}

const windowsLauncher = () => winPath(path.join(windowsPackage(), 'bin', 'create-kodra-app.js'));

// The launcher on Linux with `args`: output as bytes.
function linuxRun(args, { cwd = tempDir(), env = pinnedEnv() } = {}) {
  const result = spawnSync(process.execPath, [launcher, ...args], { cwd, env, timeout: 120_000 });
  return { status: result.status, stdout: result.stdout, stderr: result.stderr };
}

// Every file below `dir` with its bytes.
function tree(dir) {
  return new Map(listFiles(dir).map((file) => [file, fs.readFileSync(path.join(dir, file))]));
}

function assertSameTree(actual, expected, label) {
  assert.deepEqual([...actual.keys()], [...expected.keys()], label);
  for (const [file, bytes] of expected) assert.ok(actual.get(file).equals(bytes), `${label}: ${file} differs`);
}

test('help, version and a malformed option print the same bytes as on Linux', { skip: skipReal }, () => {
  const script = windowsLauncher();
  const cases = [
    { args: ['--help'] },
    { args: ['-h'], agent: 'pnpm/9.1.0 npm/? node/v20.11.0 win32 x64' },
    { args: ['--version'] },
    { args: ['-m', 'nope', '-v'] },
    { args: ['-m', 'pip'] },
    // Under a host of another name, as bun.exe or deno.exe would be.
    { args: ['--version'], host: true },
  ];
  const renamed = path.join(tempDir('kodra-host-'), 'kodra-host.exe');
  fs.copyFileSync(nodeExe, renamed);
  for (const { args, agent, host } of cases) {
    const extra = agent ? { npm_config_user_agent: agent } : {};
    const expected = linuxRun(args, { env: pinnedEnv(extra) });
    const actual = runWine(host ? renamed : nodeExe, [script, ...args], { env: wineEnv(extra) });
    assert.deepEqual([actual.status, text(actual.stderr)], [expected.status, text(expected.stderr)], args.join(' '));
    assert.ok(actual.stdout.equals(expected.stdout), `${args.join(' ')}: ${JSON.stringify(text(actual.stdout))}`);
  }
});

test('every template renders the same tree as on Linux', { skip: skipReal }, () => {
  const generator = path.join(root, 'test', 'fixtures', 'generate-cases.js');
  const cases = generationCasesFile(tempDir('kodra-cases-'));
  const linuxDir = tempDir('kodra-linux-cases-');
  const linux = spawnSync(process.execPath, [generator, path.join(root, 'build', 'create_kodra_app.node'), cases], {
    cwd: linuxDir, env: pinnedEnv({ PATH: '/nonexistent' }), encoding: 'utf8', timeout: 120_000,
  });
  assert.equal(linux.status, 0, linux.stderr);
  const windowsDir = tempDir('kodra-windows-cases-');
  const pkg = windowsPackage();
  const windows = runNodeExe([winPath(generator),
    winPath(path.join(path.dirname(pkg), 'create-kodra-app-win32-x64', 'create_kodra_app.node')), winPath(cases)],
    { cwd: windowsDir });
  assert.equal(windows.status, 0, text(windows.stderr));
  assert.equal(text(windows.stderr), '');
  const expected = tree(linuxDir);
  assert.ok(expected.size > 1000, `${expected.size} files`);
  assertSameTree(tree(windowsDir), expected, 'every template');
});

test('a target written as a Windows path lands where Windows puts it, and the cd line leads there', { skip: skipReal }, () => {
  const script = windowsLauncher();
  const top = tempDir('kodra-win-paths-');
  const cwd = path.join(top, 'work');
  fs.mkdirSync(cwd);
  const cases = [
    { target: '..\\up', dir: path.join(top, 'up'), cd: 'cd ..\\up', name: 'up' },
    { target: `${winPath(top)}\\abs app`, dir: path.join(top, 'abs app'), cd: `cd "${winPath(top)}\\abs app"` },
    { target: 'sub/mixed\\été', dir: path.join(cwd, 'sub', 'mixed', 'été'), cd: 'cd sub/mixed\\été', name: 'submixedété' },
  ];
  for (const c of cases) {
    const result = runNodeExe([script, '-y', '-m', 'npm', '-t', 'vanilla', c.target], { cwd });
    assert.deepEqual([result.status, text(result.stderr)], [0, ''], c.target);
    assert.ok(text(result.stdout).includes(`\n  ${c.cd}\n`), text(result.stdout));
    const manifest = JSON.parse(fs.readFileSync(path.join(c.dir, 'package.json'), 'utf8'));
    if (c.name) assert.equal(manifest.name, c.name, c.target);
  }
});

test('names Windows cannot hold are refused before anything is written, and Linux keeps its rules', { skip: skipReal }, () => {
  const script = windowsLauncher();
  // Under --yes Linux takes the name, or refuses the package name made of it, which is no
  // cargo name; nothing there changes.
  const packageName = errorLine('Package name should only include lowercase alphanumeric character and hyphens "-" and doesn\'t start with numbers');
  const deviceClause = 'a name that Windows keeps for a device '
    + '(CON, PRN, AUX, NUL, COM0 to COM9, LPT0 to LPT9, CONIN$, CONOUT$, with or without an extension)';
  const device = (name) => `Project name should not use "${name}", ${deviceClause}`;
  const cases = [
    { name: 'con', message: device('con') },
    { name: 'Aux.txt', message: device('Aux.txt') },
    { name: 'x/nul', message: device('nul') },
    { name: 'lpt\u00b9', message: device('lpt\u00b9'), linux: packageName },
    { name: 'com0', message: device('com0') },
    { name: 'conin$', message: device('conin$'), linux: packageName },
    // A name that passes, but of which the template makes a device's name.
    { name: 'co-n', template: ['-m', 'dotnet', '-t', 'blazor'],
      message: `Project name "co-n" would make the file "src\\CoN.csproj", ${deviceClause}` },
    { name: 'ab:c', message: 'Project name should not include a colon (:) except after the drive letter of a full path (C:\\\u2026)' },
    { name: 'C:app', message: 'Project name "C:app" is relative to drive C\'s current directory: give C:\\\u2026 or .\\\u2026' },
    { name: 'a*b', message: 'Project name should not include an asterisk (*), which Windows keeps out of names', linux: packageName },
    { name: 'a|b', message: 'Project name should not include a vertical bar (|), which Windows keeps out of names', linux: packageName },
    { name: 'app.', message: 'Project name should not use "app.", a name that ends in a dot, which Windows drops' },
    { name: 'app ', message: 'Project name should not use "app ", a name that ends in a space, which Windows drops' },
  ];
  for (const { name, template = ['-m', 'npm', '-t', 'vanilla'], message, linux = '' } of cases) {
    const cwd = tempDir('kodra-win-names-');
    const result = runNodeExe([script, '-y', ...template, name], { cwd });
    assert.deepEqual([result.status, text(result.stderr), text(result.stdout)], [1, errorLine(message), ''], name);
    assert.deepEqual(fs.readdirSync(cwd), [], `${name}: nothing is written`);
    const onLinux = linuxRun(['-y', ...template, name], { env: pinnedEnv({ PATH: '/nonexistent' }) });
    assert.deepEqual([onLinux.status, text(onLinux.stderr)], [linux ? 1 : 0, linux], `${name} on Linux`);
  }
});

test('a drive\'s root and a directory above the current one are refused', { skip: skipReal }, () => {
  const script = windowsLauncher();
  // A drive of its own, so that a root refused wrongly would lose only this scratch tree.
  const drive = tempDir('kodra-win-drive-');
  const letter = 'y:';
  const device = path.join(wineRoot, 'prefix', 'dosdevices', letter);
  fs.rmSync(device, { force: true });
  fs.symlinkSync(drive, device);
  try {
    const cwd = path.join(drive, 'me', 'work');
    fs.mkdirSync(cwd, { recursive: true });
    fs.writeFileSync(path.join(cwd, 'thesis.txt'), 'mine');
    const refused = (what) => errorLine(`Project name should not lead to ${what}`);
    const cases = [
      ['Y:\\', refused('the root of a file system')],
      ['\\', refused('the root of a file system')],
      ['..', refused('a directory that contains the current directory')],
      ['..\\..', refused('the root of a file system')],
      ['new\\..\\..', refused('a directory that contains the current directory')],
      ['', errorLine('Project name should not be empty ("." is the current directory)')],
    ];
    for (const [name, message] of cases) {
      const result = runNodeExe([script, '-y', '-f', '-m', 'npm', '-t', 'vanilla', name], { cwd });
      assert.deepEqual([result.status, text(result.stderr), text(result.stdout)], [1, message, ''], name);
    }
    assert.deepEqual(fs.readdirSync(cwd), ['thesis.txt']);
    assert.deepEqual(fs.readdirSync(drive), ['me']);
  } finally {
    fs.rmSync(device, { force: true });
  }
});

// `wine PROGRAM ARGS...` started in `cwd`, its standard output and error going to files:
// what they hold so far, and a promise of its status.
function startWine(program, args, { cwd = tempDir(), env = wineEnv() } = {}) {
  const dir = tempDir('kodra-wine-async-');
  const [out, err] = ['out', 'err'].map((name) => path.join(dir, name));
  const fds = [out, err].map((file) => fs.openSync(file, 'w'));
  const child = spawn('wine', [program, ...args], { cwd, env, stdio: ['ignore', ...fds] });
  for (const fd of fds) fs.closeSync(fd);
  return {
    stdout: () => fs.readFileSync(out, 'utf8'),
    stderr: () => fs.readFileSync(err, 'utf8'),
    status: new Promise((resolve) => child.on('close', resolve)),
  };
}

async function until(condition, what, timeout = 30_000) {
  const end = Date.now() + timeout;
  while (!condition()) {
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

test('a run waits, saying so, while a run of another session holds the directory', { skip: skipReal }, async () => {
  const script = windowsLauncher();
  const args = [script, '-y', '-f', '-m', 'npm', '-t', 'vanilla', 't'];
  const waiting = 'Another run is writing into this directory; waiting for it to finish\u2026\n';
  const reference = tempDir('kodra-win-lock-');
  assert.equal(linuxRun(args.slice(1), { cwd: reference, env: pinnedEnv({ PATH: '/nonexistent' }) }).status, 0);
  const expected = tree(path.join(reference, 't'));
  for (const nameSpace of ['Global', 'Local']) {
    const cwd = tempDir('kodra-win-lock-');
    const target = path.join(cwd, 't');
    fs.mkdirSync(target);
    fs.writeFileSync(path.join(target, 'old.txt'), 'old');
    const stop = path.join(tempDir('kodra-win-stop-'), 'stop');
    const holderScript = path.join(tempDir('kodra-win-script-'), 'hold.js');
    fs.writeFileSync(holderScript, `require(${JSON.stringify(winPath(standIn))}).run(${JSON.stringify(['lock', nameSpace, winPath(target), winPath(stop)])});\n`);
    const holder = startWine(nodeExe, [winPath(holderScript)]);
    try {
      await until(() => holder.stdout().includes('locked\n'), `the lock: ${holder.stdout()}`);
      const run = startWine(nodeExe, args, { cwd });
      if (nameSpace === 'Local') {
        // Another session's namespace is not where the lock lives.
        assert.deepEqual([await run.status, run.stderr()], [0, ''], 'the session\'s own name locks nothing');
        continue;
      }
      await until(() => run.stderr().length > 0, 'the waiting line');
      assert.equal(run.stderr(), waiting);
      // It waits before it empties anything.
      await new Promise((r) => setTimeout(r, 1000));
      assert.deepEqual(fs.readdirSync(target), ['old.txt']);
      fs.writeFileSync(stop, '');
      assert.deepEqual([await run.status, run.stderr()], [0, waiting]);
      assertSameTree(tree(target), expected, 'after the wait');
    } finally {
      fs.writeFileSync(stop, '');
      assert.equal(await holder.status, 0, holder.stdout());
    }
  }
});

// The framed table of the report, for rows of [name, instruction].
function frame(rows) {
  const strip = (s) => s.replace(/\x1b\[[0-9;]*m/g, '');
  const w1 = Math.max(...rows.map(([name]) => name.length));
  const w2 = Math.max(...rows.map(([, instruction]) => strip(instruction).length));
  const border = (left, middle, right) => `${left}${'─'.repeat(w1 + 2)}${middle}${'─'.repeat(w2 + 2)}${right}\n`;
  let out = border('╭', '┬', '╮');
  rows.forEach(([name, instruction], i) => {
    if (i > 0) out += border('├', '┼', '┤');
    out += `│ ${yellow(name)}${' '.repeat(w1 - name.length)} │ ${instruction}${' '.repeat(w2 - strip(instruction).length)} │\n`;
  });
  return out + border('╰', '┴', '╯');
}

const LIBRARY_ROWS = ['webkit2gtk & rsvg2', 'webkit2gtk', 'rsvg2'];

// The closing text that Windows prints where Linux printed `linux` (whose system-library row
// is missing, since the Linux run has no pkg-config): the two Windows prerequisites that
// `missing` names take that row's place, pointing at the Windows part of the same page.
function windowsClosing(linux, missing) {
  const rows = linux.split('\n').filter((line) => line.startsWith('│ ')).map((line) => {
    const [name, instruction] = line.slice(2, -2).split(' │ ');
    return [name.replace(/\x1b\[[0-9;]*m/g, '').trimEnd(), instruction.trimEnd()];
  });
  const at = rows.findIndex(([name]) => LIBRARY_ROWS.includes(name));
  assert.ok(at >= 0, `the Linux run reports its system libraries: ${JSON.stringify(linux)}`);
  const page = rows[at][1].replace('#linux', '#windows');
  const windowsRows = [...rows.slice(0, at).filter(([name]) => !LIBRARY_ROWS.includes(name)),
    ...missing.map((name) => [name, page]), ...rows.slice(at + 1).filter(([name]) => !LIBRARY_ROWS.includes(name))];
  const tableStart = linux.indexOf('╭');
  const tableEnd = linux.indexOf('╯\n') + 2;
  if (windowsRows.length > 0) return linux.slice(0, tableStart) + frame(windowsRows) + linux.slice(tableEnd);
  const leadIn = ', then run:\n';
  return `\nTemplate created! To get started run:\n${linux.slice(linux.indexOf(leadIn) + leadIn.length)}`;
}

// Linux twins of the fake tools: shell scripts with the same answers.
function linuxFakes(tools) {
  const dir = tempDir('kodra-linux-fakes-');
  for (const [name, answer] of Object.entries(tools)) {
    const { status, out } = answer.linux || answer;
    fs.writeFileSync(path.join(dir, name), `#!/bin/sh\nprintf '%s' '${out || ''}'\nexit ${status}\n`, { mode: 0o755 });
  }
  return dir;
}

const WEBVIEW2_KEY = 'SOFTWARE\\Microsoft\\EdgeUpdate\\Clients\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}';
const VSWHERE_CALL = 'vswhere -products * -requires Microsoft.VisualStudio.Component.VC.Tools.x86.x64 -property installationPath';
const vswhereDir = path.join(wineRoot, 'prefix', 'drive_c', 'Program Files (x86)', 'Microsoft Visual Studio', 'Installer');

// Registers WebView2 runtimes: `hklm` in the 32-bit view of the machine's registry, `hkcu`
// for the user; undefined removes the registration.
function registerWebView2({ hklm, hkcu }) {
  for (const [hive, pv, view] of [['HKLM', hklm, ['/reg:32']], ['HKCU', hkcu, []]]) {
    const key = `${hive}\\${WEBVIEW2_KEY}`;
    try {
      reg('delete', key, '/f', ...view);
    } catch {
      // not registered
    }
    if (pv !== undefined) reg('add', key, '/v', 'pv', '/t', 'REG_SZ', '/d', pv, '/f', ...view);
  }
}

test('the report names the Windows prerequisites where Linux names its libraries', { skip: skipReal }, async (t) => {
  const cliAnswer = { status: 0, out: 'kodra-cli 2.1.0\n' };
  const cases = [
    { name: 'nothing installed', args: ['-m', 'cargo', '-t', 'vanilla'], tools: {}, webview: {},
      missing: ['WebView2', 'Microsoft C++ Build Tools'], calls: [] },
    { name: 'everything, the compiler found on PATH', args: ['-m', 'cargo', '-t', 'vanilla'],
      tools: { rustc: { status: 0, out: 'rustc 1.80.0\n' }, cargo: cliAnswer, cl: { status: 0 } },
      webview: { hklm: '120.0.2210.91' }, missing: [], calls: ['rustc -V', 'cargo -V', 'cargo kodra -V'] },
    { name: 'the user\'s runtime, vswhere, and a CLI shim', args: ['-m', 'cargo', '-t', 'vanilla'],
      tools: { rustc: { status: 0, out: 'rustc 1.80.0\n' },
        kodra: { batch: ['@echo off', '>>"%KODRA_FAKE_LOG%" echo kodra %*', 'echo kodra-cli 2.1.0', 'exit /b 0'], linux: cliAnswer } },
      webview: { hklm: '0.0.0.0', hkcu: '121.0.2277.83' },
      vswhere: { status: 0, out: 'C:\\BuildTools\r\n' }, missing: [], calls: ['rustc -V', 'kodra -V', VSWHERE_CALL] },
    { name: 'registrations that name nothing', args: ['-m', 'dotnet', '-t', 'blazor'], tools: {},
      webview: { hklm: '0.0.0.0', hkcu: '' }, vswhere: { status: 0, out: '\r\n' },
      missing: ['WebView2', 'Microsoft C++ Build Tools'], calls: [VSWHERE_CALL] },
  ];
  const script = windowsLauncher();
  for (const c of cases) {
    await t.test(c.name, () => {
      const linux = linuxRun(['-y', ...c.args, 'app'], { env: pinnedEnv({ PATH: linuxFakes(c.tools) }) });
      assert.equal(linux.status, 0, text(linux.stderr));

      const top = tempDir('kodra-win-report-');
      const bin = fakeToolDir(path.join(top, 'bin'), c.tools);
      const log = path.join(top, 'calls.log');
      registerWebView2(c.webview);
      fs.rmSync(vswhereDir, { recursive: true, force: true });
      if (c.vswhere) fakeToolDir(vswhereDir, { vswhere: c.vswhere });
      try {
        const cwd = path.join(top, 'work');
        fs.mkdirSync(cwd);
        const windows = runNodeExe([script, '-y', ...c.args, 'app'],
          { cwd, env: wineEnv({ WINEPATH: winPath(bin), KODRA_FAKE_LOG: winPath(log) }) });
        assert.deepEqual([windows.status, text(windows.stderr)], [0, '']);
        assert.equal(text(windows.stdout), windowsClosing(text(linux.stdout), c.missing));
        const calls = fs.existsSync(log) ? fs.readFileSync(log, 'utf8').split(/\r?\n/).filter(Boolean) : [];
        assert.deepEqual(calls.map((call) => call.trimEnd()), c.calls);
      } finally {
        fs.rmSync(vswhereDir, { recursive: true, force: true });
        registerWebView2({});
      }
    });
  }
});

// A target directory with a .git to keep, a read-only file, and, with `link`, a link to a
// directory outside it that holds a file. (Wine cannot make Windows links; a Linux symbolic
// link is what it shows as one. A link to a file would not do: Wine deletes its target.)
function emptyingFixture(link) {
  const cwd = tempDir('kodra-win-empty-');
  const target = path.join(cwd, 't');
  fs.mkdirSync(path.join(target, '.git', 'refs'), { recursive: true });
  fs.writeFileSync(path.join(target, '.git', 'HEAD'), 'ref');
  fs.mkdirSync(path.join(target, 'sub', 'deeper'), { recursive: true });
  fs.writeFileSync(path.join(target, 'sub', 'deeper', 'old.txt'), 'old');
  // Deeper than the walk holds open: it climbs back through directories it reopens.
  const chain = path.join(target, 'chain', ...Array(30).fill('d'));
  fs.mkdirSync(chain, { recursive: true });
  fs.writeFileSync(path.join(chain, 'old.txt'), 'old');
  fs.writeFileSync(path.join(target, 'readonly.txt'), 'old');
  fs.chmodSync(path.join(target, 'readonly.txt'), 0o444);
  fs.mkdirSync(path.join(cwd, 'outside'));
  fs.writeFileSync(path.join(cwd, 'outside', 'keep.txt'), 'outside');
  if (link) fs.symlinkSync('../outside', path.join(target, 'link'));
  return { cwd, target };
}

test('emptying keeps .git, removes read-only files, and never reaches outside', { skip: skipReal }, () => {
  const script = windowsLauncher();
  const args = ['-y', '-f', '-m', 'npm', '-t', 'vanilla', 't'];
  const reference = emptyingFixture(false);
  assert.equal(linuxRun(args, { cwd: reference.cwd, env: pinnedEnv({ PATH: '/nonexistent' }) }).status, 0);
  const project = tree(reference.target);
  assert.ok(project.has('.git/HEAD') && !project.has('readonly.txt'));

  for (const link of [false, true]) {
    const { cwd, target } = emptyingFixture(link);
    const result = runNodeExe([script, ...args], { cwd });
    const stderr = text(result.stderr);
    assert.equal(fs.readFileSync(path.join(cwd, 'outside', 'keep.txt'), 'utf8'), 'outside', 'nothing outside changes');
    assert.deepEqual(fs.readdirSync(path.join(cwd, 'outside')), ['keep.txt']);
    assert.equal(fs.readFileSync(path.join(target, '.git', 'HEAD'), 'utf8'), 'ref', '.git is kept');
    if (link && result.status !== 0) {
      // Wine opens a Linux link as its target, a directory, which is never removed as the
      // file that the listing called it (Windows opens and removes the link itself): the
      // run ends with "access denied", and nothing else is lost.
      assert.equal(result.status, 1, stderr);
      assert.ok(stderr.startsWith(`${ESC}[1m${ESC}[31merror${ESC}[0m: `) && stderr.endsWith(' (os error 5)\n'), stderr);
      continue;
    }
    assert.deepEqual([result.status, stderr], [0, ''], link ? 'with a link' : 'without a link');
    assertSameTree(tree(target), project, link ? 'with a link' : 'without a link');
    assert.ok(!fs.existsSync(path.join(target, 'link')), 'the link itself is gone');
  }

  // A directory that keeps a .git of its own cannot go: it stays where and as it was (a
  // deletion that Windows refuses puts back what was moved aside for it).
  const { cwd, target } = emptyingFixture(false);
  fs.mkdirSync(path.join(target, 'sub', '.git'));
  fs.writeFileSync(path.join(target, 'sub', '.git', 'HEAD'), 'sub');
  const result = runNodeExe([script, ...args], { cwd });
  assert.equal(result.status, 1);
  assert.ok(text(result.stderr).endsWith(' (os error 145)\n'), text(result.stderr));
  assert.deepEqual(fs.readdirSync(target).sort(), ['.git', 'sub']);
  assert.deepEqual(listFiles(path.join(target, 'sub')), ['.git/HEAD']);
});

test('a file another program holds open is moved aside so its directory goes, and waited for', { skip: skipReal }, async () => {
  // Wine, like FAT drives and older Windows, has no POSIX delete: a deleted file that node.exe
  // (which opens files shared for deletion) holds open stays until it lets go.
  const script = windowsLauncher();
  const args = [script, '-y', '-f', '-m', 'npm', '-t', 'vanilla', 't'];
  const reference = tempDir('kodra-win-held-');
  assert.equal(linuxRun(args.slice(1), { cwd: reference, env: pinnedEnv({ PATH: '/nonexistent' }) }).status, 0);
  const project = tree(path.join(reference, 't'));
  const heldMessage = errorLine('another program still holds "sub\\deeper\\held.txt" open, which keeps it from being deleted: close it and run again');
  for (const { releaseAfter, status, stderr } of [
    { releaseAfter: 1500, status: 0, stderr: '' },
    { releaseAfter: null, status: 1, stderr: heldMessage },
  ]) {
    const cwd = tempDir('kodra-win-held-');
    const target = path.join(cwd, 't');
    fs.mkdirSync(path.join(target, 'sub', 'deeper'), { recursive: true });
    fs.writeFileSync(path.join(target, 'sub', 'deeper', 'held.txt'), 'held');
    fs.writeFileSync(path.join(target, 'index.html'), 'old');
    const marks = tempDir('kodra-win-marks-');
    const holderScript = path.join(marks, 'hold.js');
    fs.writeFileSync(holderScript, [
      "const fs = require('node:fs');",
      `const fd = fs.openSync(${JSON.stringify(winPath(path.join(target, 'sub', 'deeper', 'held.txt')))}, 'r');`,
      `fs.writeFileSync(${JSON.stringify(winPath(path.join(marks, 'held')))}, '');`,
      `const stop = ${JSON.stringify(winPath(path.join(marks, 'stop')))};`,
      'const timer = setInterval(() => { if (fs.existsSync(stop)) { fs.closeSync(fd); clearInterval(timer); } }, 20);',
    ].join('\n'));
    const holder = startWine(nodeExe, [winPath(holderScript)]);
    try {
      await until(() => fs.existsSync(path.join(marks, 'held')), 'the holder');
      const started = Date.now();
      const run = startWine(nodeExe, args, { cwd });
      if (releaseAfter !== null) {
        await new Promise((r) => setTimeout(r, releaseAfter));
        fs.writeFileSync(path.join(marks, 'stop'), '');
      }
      assert.deepEqual([await run.status, run.stderr()], [status, stderr], `released after ${releaseAfter}`);
      if (status === 0) {
        assertSameTree(tree(target), project, 'the project, and nothing moved aside left over');
        continue;
      }
      // It waited a few seconds; nothing of the project was written meanwhile, and what was
      // moved aside goes once the holder lets go.
      assert.ok(Date.now() - started >= 5000, `${Date.now() - started} ms`);
      assert.deepEqual(fs.readdirSync(target).map((name) => name.replace(/-\d+-\d+\./, '-N-N.')),
        ['.create-kodra-app-N-N.deleted']);
      fs.writeFileSync(path.join(marks, 'stop'), '');
      await until(() => fs.readdirSync(target).length === 0, 'the entry moved aside to go');
    } finally {
      fs.writeFileSync(path.join(marks, 'stop'), '');
      await holder.status;
    }
  }
});

test('without a console a question fails as it does on Linux without a terminal', { skip: skipReal }, () => {
  // Standard input from /dev/null and standard error in a file: no console mode anywhere,
  // and no console device to fall back on.
  const script = windowsLauncher();
  for (const args of [[], ['app']]) {
    const expected = linuxRun(args);
    const actual = runNodeExe([script, ...args]);
    assert.deepEqual([actual.status, text(actual.stderr), text(actual.stdout)],
      [expected.status, text(expected.stderr), text(expected.stdout)], args.join(' '));
  }
});

// A program on the console (test/windows/console_typist.cc) that types `keys` once a prompt
// holds the console in raw mode, and notes the console's input and output modes before the
// run (its VT output processing switched off) and after it. node.exe takes `preload` with -r; it starts the typist and lets the run go on once the
// mode before is noted. The preload also makes the host listen for SIGINT itself, ending
// with 9, so that a status of 0 after Ctrl-C shows the add-on's ending came first.
function consoleTypist(keys) {
  const dir = tempDir('kodra-win-typist-');
  const [keysFile, report] = [path.join(dir, 'keys'), path.join(dir, 'modes')];
  fs.writeFileSync(keysFile, keys);
  const preload = path.join(dir, 'typist.js');
  fs.writeFileSync(preload, [
    "const fs = require('node:fs');",
    `const report = ${JSON.stringify(winPath(report))};`,
    `const start = () => require('node:child_process').spawn(${JSON.stringify(winPath(typist))}, [${JSON.stringify(winPath(keysFile))}, report, String(process.pid)], { stdio: 'ignore', detached: true }).unref();`,
    // Wine refuses to start a process now and then on a busy machine.
    'for (let tries = 1; ; tries++) { try { start(); break; } catch (error) { if (tries === 5) throw error; } }',
    'const until = Date.now() + 30000;',
    'while (!fs.existsSync(report) && Date.now() < until) Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0, 10);',
    "process.on('SIGINT', () => process.exit(9));",
  ].join('\n'));
  return {
    preload: winPath(preload),
    // The console's modes before and after the run, each "INPUT/OUTPUT" in hex.
    async modes() {
      const until = Date.now() + 30_000;
      for (;;) {
        const words = fs.existsSync(report) ? fs.readFileSync(report, 'utf8').split(' ') : [];
        if (words.length === 2 || Date.now() > until) return words;
        await new Promise((r) => setTimeout(r, 50));
      }
    },
  };
}

// The launcher in node.exe on a console in tmux, in `cwd`, with `args` (shell words) and
// `redirect`, while `drive` presses keys; `typed` goes to a typist (consoleTypist), null
// for none; `env` adds to Wine's environment. The shell notes the status and the
// terminal's mode before and after in files. Resolves to the screen, the status, and
// whether the terminal's mode and the console's modes were put back (and those modes).
async function consoleRun({ cwd, args = '', redirect = '', typed = '', env = {} }, drive) {
  const typist = typed === null ? null : consoleTypist(typed);
  const preload = typist ? `-r '${typist.preload}' ` : '';
  const marks = tempDir('kodra-win-marks-');
  const session = new TmuxSession([
    // Ctrl-C reaches the whole foreground group, this shell too, which must live on to
    // note the status and the mode afterwards.
    "trap 'true' INT",
    `stty -g > ${marks}/before`,
    `wine ${nodeExe} ${preload}'${windowsLauncher()}' ${args}${redirect}`,
    `echo $? > ${marks}/status`,
    // The typist keeps Wine's console, and the terminal's mode it sets, a moment longer.
    ...(typist ? [`for i in $(seq 50); do [ "$(stty -g)" = "$(cat ${marks}/before)" ] && break; sleep 0.1; done`] : []),
    // Under its final name only once it is whole: the test reads it as soon as it is there.
    `stty -g > ${marks}/after.partial && mv ${marks}/after.partial ${marks}/after`,
  ].join('\n'), { cwd, env: wineEnv({ PATH: `${tempDir('kodra-nopath-')}:${process.env.PATH}`, ...env }) });
  try {
    await drive(session);
    const until = Date.now() + 60_000;
    while (!fs.existsSync(path.join(marks, 'after')) && Date.now() < until) await new Promise((r) => setTimeout(r, 100));
    const read = (name) => fs.readFileSync(path.join(marks, name), 'utf8');
    const result = { screen: session.screen(), status: read('status'), modeKept: read('after') === read('before') };
    if (typist) {
      const [before, after] = await typist.modes();
      // Line input on before the run: the mode was noted before any prompt changed it; VT
      // output processing off, which the run switches on to write its colours.
      const ENABLE_LINE_INPUT = 0x2;
      const ENABLE_VIRTUAL_TERMINAL_PROCESSING = 0x4;
      const [input, output] = (before || '').split('/').map((mode) => parseInt(mode, 16));
      result.consoleModeKept = (input & ENABLE_LINE_INPUT) !== 0
        && (output & ENABLE_VIRTUAL_TERMINAL_PROCESSING) === 0 && after === before;
      result.consoleModes = `console modes (input/output): ${before} ${after}`;
    }
    return result;
  } finally {
    session.close();
  }
}

// Types `name` at the first question and takes the identifier proposed for it.
async function answerName(session, name) {
  await session.waitFor('Project name');
  session.type(name);
  session.press('Enter');
  await session.waitFor('Identifier');
  session.press('Enter');
}

test('an interactive run in a console: a name refused, an overwrite confirmed, Ctrl-C', { skip: skipReal }, async () => {
  const cwd = tempDir('kodra-win-console-');
  fs.mkdirSync(path.join(cwd, 'app'));
  fs.writeFileSync(path.join(cwd, 'app', 'old.txt'), 'old');
  const { screen, status, modeKept, consoleModeKept, consoleModes } = await consoleRun({ cwd }, async (session) => {
    // The question's validator is the rule that the command line's name meets.
    await session.waitFor('Project name');
    session.type('a|p');
    session.press('Enter');
    await session.waitFor('should not include a vertical bar (|), which Windows keeps out of names');
    session.press('BSpace', 'BSpace');
    await answerName(session, 'pp');
    await session.waitFor('app directory is not empty, do you want to overwrite?');
    session.type('y');
    await session.waitFor('Choose which language to use for your frontend');
    session.press('C-c');
  });
  assert.equal(status, '0\n', screen);
  assert.ok(modeKept, 'the terminal mode is restored');
  assert.ok(consoleModeKept, consoleModes);
  assert.ok(!screen.includes('error'), screen);
  assert.match(screen, /✔ .*Project name.* · app/);
  // The overwrite was confirmed, but Ctrl-C came before anything was emptied or written.
  assert.deepEqual(fs.readdirSync(path.join(cwd, 'app')), ['old.txt']);
});

test('a typed non-ASCII name and a template chosen with the arrow keys make the Linux project', { skip: skipReal }, async () => {
  const reference = tempDir('kodra-win-reference-');
  assert.equal(linuxRun(['-y', '-m', 'cargo', '-t', 'yew', 'café'], { cwd: reference }).status, 0);
  const cwd = tempDir('kodra-win-console-');
  const { screen, status, modeKept, consoleModeKept, consoleModes } = await consoleRun({ cwd }, async (session) => {
    await answerName(session, 'café');
    // The first language is not Rust, nor the first Rust template Yew.
    await session.waitFor('Choose which language to use for your frontend');
    session.press('Down', 'Enter');
    await session.waitFor('Choose your UI template');
    session.press('Down', 'Enter');
  });
  assert.equal(status, '0\n', screen);
  assert.ok(modeKept, 'the terminal mode is restored');
  assert.ok(consoleModeKept, consoleModes);
  assertSameTree(tree(path.join(cwd, 'café')), tree(path.join(reference, 'café')), 'café');
});

test('keys as a console with virtual-terminal input sends them, on standard input or the console device', { skip: skipReal }, async () => {
  // Wine's console turns the terminal's keys into key codes and Ctrl-C into an event; the
  // typist writes the records a Windows console with virtual-terminal input delivers
  // instead: characters only (a surrogate pair as two), Down as ESC [ B, Ctrl-C as U+0003.
  const cases = [
    // A name that is no package name, so a package name follows; Rust's first template.
    { redirect: '', keys: 'caf😀\rcafe\r\r\x1b[B\r\r', written: ['caf😀'] },
    // With standard input elsewhere the prompts read the console's input device (CONIN$).
    { redirect: ' </dev/null', keys: 'café\r\r\x1b[B\r\x03', written: [] },
  ];
  for (const { redirect, keys, written } of cases) {
    const cwd = tempDir('kodra-win-console-');
    const { screen, status, modeKept, consoleModeKept, consoleModes } = await consoleRun({ cwd, redirect, typed: keys }, async (session) => {
      // Rust's templates: Down took the second language.
      await session.waitFor('Leptos');
    });
    assert.equal(status, '0\n', `${redirect}: ${screen}`);
    assert.ok(modeKept, `${redirect}: the terminal mode is restored`);
    assert.ok(consoleModeKept, `${redirect}: ${consoleModes}`);
    // The project's directory bears the name typed.
    assert.deepEqual(fs.readdirSync(cwd), written, `${redirect}: ${screen}`);
    if (written.length === 0) continue;
    const config = JSON.parse(fs.readFileSync(path.join(cwd, written[0], 'src-kodra', 'kodra.conf.json'), 'utf8'));
    assert.deepEqual([config.productName, config.identifier], ['cafe', 'com.cafe.app']);
    const project = listFiles(path.join(cwd, written[0]));
    assert.ok(project.includes('src/main.js') && !project.includes('package.json'), 'Rust with its first template');
  }
});

test('Ctrl-C during the tool checks leaves nothing of the probe running', { skip: skipReal }, async () => {
  // rustc is a batch file whose Node.js notes that it runs, then writes `late` after two
  // seconds unless its job ends first.
  const dir = tempDir('kodra-win-sleepy-');
  const [running, late] = ['running', 'late'].map((name) => path.join(dir, name));
  const sleeper = `require('fs').writeFileSync(process.argv[1], ''); setTimeout(() => require('fs').writeFileSync(process.argv[2], ''), 2000)`;
  fakeToolDir(path.join(dir, 'bin'), { rustc: { batch: ['@echo off', `"${winPath(nodeExe)}" -e "${sleeper}" "${winPath(running)}" "${winPath(late)}"`] } });
  const cwd = tempDir('kodra-win-console-');
  const run = { cwd, args: '-y -m cargo -t vanilla app', typed: null, env: { WINEPATH: winPath(path.join(dir, 'bin')) } };
  const { screen, status, modeKept } = await consoleRun(run, async (session) => {
    const until = Date.now() + 30_000;
    while (!fs.existsSync(running) && Date.now() < until) await new Promise((r) => setTimeout(r, 50));
    assert.ok(fs.existsSync(running), 'the probe runs');
    session.press('C-c');
  });
  assert.equal(status, '0\n', screen);
  assert.ok(modeKept, 'the terminal mode is restored');
  await new Promise((r) => setTimeout(r, 3000));
  assert.ok(!fs.existsSync(late), 'no probe outlives the run');
});
