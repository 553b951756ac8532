'use strict';
// The command line's front door: help, version, malformed options, and the JavaScript
// argument checks of `run`.
const test = require('node:test');
const assert = require('node:assert/strict');
const { packageVersion, green, yellow, errorLine, runCli, runAddon, catalogue } = require('./helpers.js');

// The help's wording is pinned here and in options_test.cc; its lists are the catalogue's.
const managers = catalogue().managers.map(green).join(', ');
const templates = catalogue().templates.map((t) => green(t.key)).join(', ');

function help(bin) {
  return [
    '',
    `${green(bin)} ${packageVersion}`,
    'Rapidly scaffold out a new kodra app project.',
    '',
    yellow('USAGE:'),
    `  ${bin} [OPTIONS] [PROJECTNAME]`,
    '',
    yellow('ARGS:'),
    `  ${green('<PROJECTNAME>')}                 Specify project name which is used for the directory, package.json and Cargo.toml`,
    '',
    yellow('OPTIONS:'),
    `  ${green('-m')}, ${green('--manager <MANAGER>')}       Specify preferred package manager [${managers}]`,
    `  ${green('-t')}, ${green('--template <TEMPLATE>')}     Specify the UI template to use [${templates}]`,
    `                    ${green('--identifier <identifier>')} Specify a unique identifier for your application`,
    `  ${green('-y')}, ${green('--yes')}                     Skip prompts and use defaults where applicable`,
    `  ${green('-f')}, ${green('--force')}                   Force create the directory even if it is not empty.`,
    `                    ${green('--kodra-version [1 | 2]')}   Bootstrap a project using the provided Kodra version. Defaults to the latest stable release.`,
    `  ${green('-h')}, ${green('--help')}                    Prints help information`,
    `  ${green('-v')}, ${green('--version')}                 Prints version information`,
    '',
    '',
  ].join('\n');
}

test('help goes to standard output with the invoked name', () => {
  const cases = [
    { agent: undefined, bin: 'create-kodra-app' },
    { agent: 'pnpm/9.1.0 npm/? node/v20.11.0 linux x64', bin: 'pnpm create kodra-app' },
    { agent: 'npm/10.2.0 node/v20.11.0 linux x64 workspaces/false', bin: 'npm create kodra-app --' },
    { agent: 'yarn/1.22.22 npm/? node/v20.11.0 linux x64', bin: 'yarn create kodra-app' },
    { agent: 'bun/1.1.30 npm/? node/v22.6.0 linux x64', bin: 'bunx create-kodra-app' },
    { agent: 'deno/2.0.0 npm/? deno/2.0.0 linux x86_64', bin: 'deno run -A npm:create-kodra-app' },
    { agent: 'something/1.0', bin: 'create-kodra-app' },
    { agent: '', bin: 'create-kodra-app' },
  ];
  for (const { agent, bin } of cases) {
    const env = { PATH: process.env.PATH, ...(agent ? { npm_config_user_agent: agent } : {}) };
    const result = runCli(['-h'], { env });
    assert.equal(result.status, 0);
    assert.equal(result.stdout, help(bin));
    assert.equal(result.stderr, '');
  }
  // The add-on itself: an absent name, and the empty name, which is shown as it is.
  const direct = runAddon(`addon.run(['--help'], process.argv[1] === 'x' ? undefined : '')`);
  assert.equal(direct.status, 0);
  assert.equal(direct.stdout, help(''));
  const absent = runAddon(`addon.run(['--help'], null, 'npm')`);
  assert.equal(absent.stdout, help('create-kodra-app'));
});

test('what is printed before the process ends reaches a file or a pipe whole', () => {
  const dir = require('./helpers.js').tempDir();
  const file = require('node:path').join(dir, 'out.txt');
  const fd = require('node:fs').openSync(file, 'w');
  const result = require('node:child_process').spawnSync(process.execPath,
    [require('./helpers.js').launcher, '--help'], { stdio: ['ignore', fd, 'pipe'], env: { PATH: process.env.PATH } });
  require('node:fs').closeSync(fd);
  assert.equal(result.status, 0);
  assert.equal(require('node:fs').readFileSync(file, 'utf8'), help('create-kodra-app'));
  // Node's own pending output is not lost either when the add-on ends the process.
  const mixed = runAddon(`process.stdout.write('before\\n'); addon.run(['-v'])`);
  assert.equal(mixed.stdout, `before\n${packageVersion}\n`);
});

test('version, and help winning over version and over malformed options', () => {
  for (const args of [['-v'], ['--version'], ['-m', 'nope', '--version']]) {
    const result = runCli(args);
    assert.deepEqual([result.status, result.stdout, result.stderr], [0, `${packageVersion}\n`, ''], args.join(' '));
  }
  for (const args of [['-v', '-h'], ['-m', 'nope', '-h'], ['--kodra-version', '3', '--help', '-t']]) {
    const result = runCli(args);
    assert.equal(result.status, 0);
    assert.equal(result.stdout, help('create-kodra-app'), args.join(' '));
  }
});

test('malformed options end with the error line and status 1', () => {
  const managerError = (v) => `failed to parse '${v}': ${yellow(v)} is not a valid package manager. Valid package mangers are [${managers}]`;
  const templateError = (v) => `failed to parse '${v}': ${yellow(v)} is not a valid template. Valid templates are [${templates}]`;
  const cases = [
    [['-m'], "the '-m' option doesn't have an associated value"],
    [['--manager'], "the '--manager' option doesn't have an associated value"],
    [['-t'], "the '-t' option doesn't have an associated value"],
    [['--template'], "the '--template' option doesn't have an associated value"],
    [['--identifier'], "the '--identifier' option doesn't have an associated value"],
    [['--kodra-version'], "the '--kodra-version' option doesn't have an associated value"],
    [['--kodra-version', '3'], "failed to parse '3': unknown Kodra version"],
    [['--kodra-version', 'v2'], "failed to parse 'v2': unknown Kodra version"],
    [['-m', 'pip'], managerError('pip')],
    [['-m', 'NPM'], managerError('NPM')],
    [['-m', '-y'], managerError('-y')],
    [['--manager', ''], managerError('')],
    [['-t', 'React'], templateError('React')],
    [['-t', 'ts-react'], templateError('ts-react')],
  ];
  for (const [args, message] of cases) {
    const result = runCli(args);
    assert.equal(result.status, 1, args.join(' '));
    assert.equal(result.stdout, '', args.join(' '));
    assert.equal(result.stderr, errorLine(message), args.join(' '));
  }
});

test('bad JavaScript arguments throw before anything is printed', () => {
  const cases = [
    [`addon.run("x")`, 'InvalidArg', 'Given napi value is not an array'],
    [`addon.run()`, 'InvalidArg', 'Given napi value is not an array'],
    [`addon.run(["-h", 5])`, 'StringExpected', null],
    [`addon.run(["-h"], 7)`, 'StringExpected', null],
    [`addon.run(["-h"], undefined, {})`, 'StringExpected', null],
    // A sparse array that claims the largest length holds no string at index 0.
    [`addon.run(Object.assign([], { length: 2 ** 32 - 1 }))`, 'StringExpected', null],
  ];
  for (const [call, code, message] of cases) {
    const result = runAddon(`try { ${call}; console.log('returned'); } catch (e) {
      console.log(JSON.stringify({ code: e.code, message: e.message, isError: e instanceof Error })); }`);
    assert.equal(result.status, 0, call);
    assert.equal(result.stderr, '', call);
    const thrown = JSON.parse(result.stdout);
    assert.equal(thrown.isError, true, call);
    assert.equal(thrown.code, code, call);
    if (message) assert.equal(thrown.message, message, call);
    else assert.match(thrown.message, /string/, call);
  }
  // A getter that throws while the array is read: that exception propagates untouched.
  const pending = runAddon(`const a = ['-h']; Object.defineProperty(a, 0, { get() { throw new RangeError('boom'); } });
    try { addon.run(a); } catch (e) { console.log(e.constructor.name, e.message, e.code === undefined); }`);
  assert.equal(pending.stdout, 'RangeError boom true\n');
});

test('the exports hold exactly the function run', () => {
  const result = runAddon(`console.log(JSON.stringify(Object.keys(addon)), typeof addon.run, addon.run.name)`);
  assert.equal(result.stdout, '["run"] function run\n');
});

test('a standard output that cannot be written fails the run', async () => {
  const { spawn, spawnSync } = require('node:child_process');
  const fs = require('node:fs');
  const path = require('node:path');
  const { launcher, tempDir, pinnedEnv } = require('./helpers.js');
  const noTools = tempDir('kodra-nopath-');
  const failed = (cause) => errorLine(`failed to write to standard output: ${cause}`);
  const full = 'No space left on device (os error 28)';
  const closed = 'Bad file descriptor (os error 9)';
  const cases = [
    { name: 'help to a full device', args: ['--help'], stdout: '/dev/full', stderr: failed(full) },
    { name: 'a whole run to a full device', args: ['-y', 'app'], stdout: '/dev/full', stderr: failed(full), project: true },
    // Node.js gives a descriptor closed before it starts to /dev/null; one closed by the
    // script itself stays closed.
    { name: 'help to a closed descriptor', args: ['--help'], close: true, stderr: failed(closed) },
    { name: 'a whole run to a closed descriptor', args: ['-y', 'app'], close: true, stderr: failed(closed), project: true },
  ];
  for (const c of cases) {
    const cwd = tempDir();
    const env = pinnedEnv({ PATH: noTools });
    let result;
    if (c.close) {
      // Closed by a module that Node.js loads before the launcher.
      const closer = path.join(tempDir('kodra-closer-'), 'close-stdout.js');
      fs.writeFileSync(closer, "require('node:fs').closeSync(1);\n");
      result = spawnSync(process.execPath, ['-r', closer, launcher, ...c.args], { cwd, env, encoding: 'utf8' });
    } else {
      const out = fs.openSync(c.stdout, 'w');
      result = spawnSync(process.execPath, [launcher, ...c.args], { cwd, env, encoding: 'utf8', stdio: ['ignore', out, 'pipe'] });
      fs.closeSync(out);
    }
    assert.deepEqual([result.status, result.stderr], [1, c.stderr], c.name);
    if (c.project) assert.ok(fs.existsSync(path.join(cwd, 'app', 'src-kodra', 'Cargo.toml')), c.name);
  }

  // A reader that has gone: the process ends quietly, as other tools do, by SIGPIPE.
  const child = spawn(process.execPath, [launcher, '--help'], { stdio: ['ignore', 'pipe', 'pipe'], env: pinnedEnv() });
  child.stdout.destroy();
  let stderr = '';
  child.stderr.on('data', (data) => { stderr += data; });
  const [code, signal] = await new Promise((resolve) => child.on('close', (...end) => resolve(end)));
  assert.deepEqual({ code, signal, stderr }, { code: null, signal: 'SIGPIPE', stderr: '' });
});

test('a NUL byte in an argument is refused before anything touches the disk', () => {
  const fs = require('node:fs');
  const path = require('node:path');
  const { tempDir, pinnedEnv } = require('./helpers.js');
  const calls = [
    `['keep\\0x', '--yes', '--force']`,
    `['\\0', '--yes', '--force']`,
    `['--yes', '--force', '--identifier', 'com.\\0.app', 'keep']`,
    `['--yes', '--force', '-m', 'npm\\0', 'keep']`,
  ];
  for (const call of calls) {
    const cwd = tempDir();
    fs.mkdirSync(path.join(cwd, 'keep'));
    fs.writeFileSync(path.join(cwd, 'keep', 'precious.txt'), 'mine');
    fs.writeFileSync(path.join(cwd, 'here.txt'), 'mine');
    const result = runAddon(`addon.run(${call})`, { cwd, env: pinnedEnv() });
    assert.deepEqual([result.status, result.stdout, result.stderr], [1, '', errorLine('an argument contains a NUL byte')], call);
    assert.deepEqual(fs.readdirSync(cwd).sort(), ['here.txt', 'keep'], call);
    assert.deepEqual(fs.readdirSync(path.join(cwd, 'keep')), ['precious.txt'], call);
  }
});
