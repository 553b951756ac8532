'use strict';
// Runs without a terminal: every answer from options and defaults, the endings before
// anything is written, and what lands on disk.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { ESC, green, errorLine, pinnedEnv, runCli, runAddon, tempDir, listFiles, catalogue, offeredTemplates } = require('./helpers.js');

const bold = `${ESC}[1m`;
const blue = `${ESC}[34m`;
const yellow = `${ESC}[33m`;
const reset = `${ESC}[0m`;
const cancelled = `${bold}${ESC}[31m✘${reset} Directory is not empty, Operation Cancelled\n`;

// A PATH on which no probed tool exists.
const emptyPath = tempDir('kodra-nopath-');

function run(args, { cwd = tempDir(), agent, pathDirs = [emptyPath] } = {}) {
  const env = pinnedEnv({ PATH: pathDirs.join(':') });
  if (agent) env.npm_config_user_agent = agent;
  return { cwd, ...runCli(args, { cwd, env }) };
}

function packageJson(dir) {
  return JSON.parse(fs.readFileSync(path.join(dir, 'package.json'), 'utf8'));
}

function config(dir) {
  return JSON.parse(fs.readFileSync(path.join(dir, 'src-kodra', 'kodra.conf.json'), 'utf8'));
}

test('--yes takes every default, shaped by the detected manager', () => {
  const cases = [
    { agent: undefined, manager: 'pnpm', pkg: true },
    { agent: 'npm/10.8.2 node/v20.20.2 linux x64 workspaces/false', manager: 'npm', pkg: true },
    { agent: 'yarn/1.22.22 npm/? node/v20.20.2 linux x64', manager: 'yarn', pkg: true },
    { agent: 'bun/1.1.30 npm/? node/v22.6.0 linux x64', manager: 'bun', pkg: true },
    { agent: 'deno/2.0.0 npm/? deno/2.0.0 linux x86_64', manager: 'deno', pkg: true },
    { agent: 'cargo/1.80', manager: 'cargo', pkg: false },
    // Not a manager we know, nor one in capitals: as if nothing had been detected.
    { agent: 'pip/24.0', manager: 'pnpm', pkg: true },
    { agent: 'NPM/10.8.2 node/v20', manager: 'pnpm', pkg: true },
  ];
  for (const { agent, manager, pkg } of cases) {
    const { cwd, status, stdout, stderr } = run(['--yes'], { agent });
    assert.equal(status, 0, `${agent}: ${stderr}`);
    assert.equal(stderr, '');
    const dir = path.join(cwd, 'kodra-app');
    assert.equal(fs.existsSync(path.join(dir, 'package.json')), pkg, agent);
    const conf = config(dir);
    assert.equal(conf.identifier, 'com.kodra-app.app');
    assert.equal(conf.productName, 'kodra-app');
    assert.match(stdout, new RegExp(`\n  cd kodra-app\n`));
    const install = { pnpm: 'pnpm install', npm: 'npm install', yarn: 'yarn', bun: 'bun install', deno: 'deno install' }[manager];
    if (install) assert.ok(stdout.includes(`\n  ${install}\n`), `${agent}: ${stdout}`);
    else assert.ok(!/install/.test(stdout.split('then run:')[1]), stdout);
  }
});

test('a template that the manager cannot serve ends before anything is written', () => {
  const list = (items) => items.map(green).join(', ');
  // The message's lists are the catalogue's: what the manager offers, who accepts the template.
  const accepting = (key) => catalogue().templates.find((t) => t.key === key).acceptedBy;
  const cases = [
    [['-y', '-m', 'dotnet'], 'vanilla', 'dotnet'],
    [['-y'], 'vanilla', 'dotnet', 'dotnet/8.0'],
    [['-y', '-m', 'cargo', '-t', 'vanilla-ts'], 'vanilla-ts', 'cargo'],
    [['-y', '-m', 'npm', '-t', 'yew'], 'yew', 'npm'],
    [['-y', '-m', 'cargo', '-t', 'blazor'], 'blazor', 'cargo'],
  ];
  for (const [args, t, m, agent] of cases) {
    const [templates, managers] = [offeredTemplates(m), accepting(t)];
    const { cwd, status, stdout, stderr } = run(args, { agent });
    assert.equal(status, 1, args.join(' '));
    assert.equal(stdout, '');
    assert.equal(stderr, `${bold}${ESC}[31merror${reset}: the ${green(t)} template is not suppported for the ${green(m)} package manager\n` +
      `       possible templates for ${green(m)} are: [${list(templates)}]\n` +
      '       or maybe you meant to use another package manager\n' +
      `       possible package managers for ${green(t)} are: [${list(managers)}]\n`);
    assert.deepEqual(fs.readdirSync(cwd), [], 'nothing is created');
  }
});

test('questions need a terminal', () => {
  const { cwd, status, stdout, stderr } = run([]);
  assert.equal(status, 1);
  assert.equal(stdout, '');
  assert.equal(stderr, errorLine('IO error: not a terminal: not a terminal'));
  assert.deepEqual(fs.readdirSync(cwd), []);
});

test('an existing target directory', () => {
  const cwd = tempDir();
  fs.mkdirSync(path.join(cwd, 'empty'));
  fs.mkdirSync(path.join(cwd, 'full', '.git'), { recursive: true });
  fs.writeFileSync(path.join(cwd, 'full', '.git', 'HEAD'), 'ref');
  fs.writeFileSync(path.join(cwd, 'full', 'old.txt'), 'old');
  fs.writeFileSync(path.join(cwd, 'file'), 'x');

  let result = run(['-y', 'empty'], { cwd });
  assert.equal(result.status, 0, result.stderr);
  assert.ok(fs.existsSync(path.join(cwd, 'empty', 'src-kodra', 'Cargo.toml')));

  result = run(['-y', 'full'], { cwd });
  assert.deepEqual([result.status, result.stdout, result.stderr], [1, '', cancelled]);
  assert.equal(fs.readFileSync(path.join(cwd, 'full', 'old.txt'), 'utf8'), 'old');

  // A name that makes a directory only to leave it again would write into "full" itself.
  result = run(['-y', 'full/new/..'], { cwd });
  assert.deepEqual([result.status, result.stdout, result.stderr], [1, '', cancelled]);
  assert.ok(!fs.existsSync(path.join(cwd, 'full', 'new')));
  assert.equal(fs.readFileSync(path.join(cwd, 'full', 'old.txt'), 'utf8'), 'old');

  result = run(['-y', '-f', 'full'], { cwd });
  assert.equal(result.status, 0, result.stderr);
  assert.ok(!fs.existsSync(path.join(cwd, 'full', 'old.txt')));
  assert.equal(fs.readFileSync(path.join(cwd, 'full', '.git', 'HEAD'), 'utf8'), 'ref');

  result = run(['-y', '-m', 'npm', 'file'], { cwd });
  assert.deepEqual([result.status, result.stdout, result.stderr], [1, '', errorLine('Not a directory (os error 20)')]);
});

test('project names are used verbatim', () => {
  const cases = [
    { name: 'my app', dir: 'my app', cd: '  cd "my app"\n', pkg: 'my-app' },
    { name: 'a/b/c', dir: 'a/b/c', cd: '  cd a/b/c\n', pkg: 'abc' },
    { name: 'ünïcødé-app', dir: 'ünïcødé-app', cd: '  cd ünïcødé-app\n', pkg: 'ünïcødé-app' },
    // A ~ leads home only at the start of a word.
    { name: 'Dev:App~1', dir: 'Dev:App~1', cd: '  cd Dev:App~1\n', pkg: 'dev-app-1' },
    { name: '.', dir: '.', cd: '', pkg: 'kodra-app' },
  ];
  for (const { name, dir, cd, pkg } of cases) {
    const { cwd, status, stdout, stderr } = run(['-y', '-m', 'npm', name]);
    assert.equal(status, 0, `${name}: ${stderr}`);
    const target = path.join(cwd, dir);
    assert.equal(packageJson(target).name, pkg, name);
    const afterLeadIn = stdout.split('then run:\n')[1];
    assert.ok(afterLeadIn.startsWith(`${cd}  npm install\n`), `${JSON.stringify(name)}: ${JSON.stringify(afterLeadIn)}`);
  }
  const absolute = path.join(tempDir(), 'abs', 'proj');
  const { status, stdout } = run(['-y', '-m', 'cargo', absolute]);
  assert.equal(status, 0);
  assert.ok(fs.existsSync(path.join(absolute, 'src-kodra', 'Cargo.toml')));
  assert.ok(stdout.includes(`\n  cd ${absolute}\n  cargo kodra android init\n`), stdout);
});

test('targets that nobody means to empty are refused before anything touches the disk', () => {
  const refused = (what) => errorLine(`Project name should not lead to ${what}`);
  const home = tempDir();
  const cwd = path.join(home, 'work', 'here');
  fs.mkdirSync(cwd, { recursive: true });
  const keep = ['thesis.txt', '../notes.txt', '../../.profile'].map((name) => path.join(cwd, name));
  for (const file of keep) fs.writeFileSync(file, 'mine');
  const cases = [
    // A script's unset variable: "$NAME" and "$DIR/".
    [[''], errorLine('Project name should not be empty ("." is the current directory)')],
    [['/'], refused('the root of a file system')],
    [['/..'], refused('the root of a file system')],
    [[home], refused('the home directory')],
    [['../..'], refused('the home directory')],
    [['..'], refused('a directory that contains the current directory')],
    [['new/../..'], refused('a directory that contains the current directory')],
  ];
  const env = pinnedEnv({ PATH: emptyPath, HOME: home });
  for (const [args, message] of cases) {
    const result = runCli(['-y', '-f', '-m', 'npm', ...args], { cwd, env });
    assert.deepEqual([result.status, result.stdout, result.stderr], [1, '', message], JSON.stringify(args));
  }
  // The same through `run` itself, with the name as its caller gave it.
  const viaRun = runAddon("addon.run(['', '-y', '-f'])", { cwd, env });
  assert.deepEqual([viaRun.status, viaRun.stderr], [1, cases[0][1]]);
  for (const file of keep) assert.equal(fs.readFileSync(file, 'utf8'), 'mine', file);
  assert.deepEqual(fs.readdirSync(cwd), ['thesis.txt']);
});

test('a name that the files or the package-name rule cannot take ends the run before anything is written', () => {
  const rule = 'Package name should only include lowercase alphanumeric character and hyphens "-" and doesn\'t start with numbers';
  const cases = [
    [['say"hi'], 'Project name should not include a double quote (")'],
    [['back\\slash'], 'Project name should not include a backslash (\\)'],
    [['tab\tname'], 'Project name should not include a control character (U+0009)'],
    // Echoed raw, the escape sequence would reach the terminal through the cd line.
    [[`${ESC}[31mred`], 'Project name should not include a control character (U+001B)'],
    [['del\x7f'], 'Project name should not include a control character (U+007F)'],
    [['--identifier', 'com."x', 'ok'], 'Identifier should not include a double quote (")'],
    [['--identifier', 'com.\nx', 'ok'], 'Identifier should not include a control character (U+000A)'],
    // Under --yes nobody can correct a suggestion that the rule refuses.
    [['My App!'], rule],
    [['my!app'], rule],
    [['-t', 'yew', 'C++ App'], rule],
  ];
  for (const [args, message] of cases) {
    const { cwd, status, stdout, stderr } = run(['-y', '-m', 'cargo', ...args]);
    assert.deepEqual([status, stdout, stderr], [1, '', errorLine(message)], JSON.stringify(args));
    assert.deepEqual(fs.readdirSync(cwd), [], 'nothing is created');
  }
});

test('a whole --yes run prints exactly the closing text', () => {
  const { cwd, status, stdout, stderr } = run(['-y', '-m', 'npm', '-t', 'react', 'demo app']);
  assert.equal(status, 0, stderr);
  assert.equal(stderr, '');
  const visit = (url) => `Visit ${blue}${bold}${url}${reset}`;
  const rows = [
    ['Rust', visit('https://www.rust-lang.org/tools/install')],
    ['Node.js', visit('https://nodejs.org')],
    ['webkit2gtk & rsvg2', visit('https://kodra.app/docs/prerequisites/#linux')],
  ];
  const strip = (s) => s.replace(/\x1b\[[0-9;]*m/g, '');
  const w1 = Math.max(...rows.map(([n]) => n.length));
  const w2 = Math.max(...rows.map(([, i]) => strip(i).length));
  const line = (l, m, r) => `${l}${'─'.repeat(w1 + 2)}${m}${'─'.repeat(w2 + 2)}${r}\n`;
  let table = line('╭', '┬', '╮');
  rows.forEach(([n, i], k) => {
    if (k > 0) table += line('├', '┼', '┤');
    table += `│ ${yellow}${n}${reset}${' '.repeat(w1 - n.length)} │ ${i}${' '.repeat(w2 - strip(i).length)} │\n`;
  });
  table += line('╰', '┴', '╯');
  const expected = '\nTemplate created!' +
    `\n\nYour system is ${yellow}missing dependencies${reset} (or they do not exist in ${yellow}$PATH${reset}):\n` +
    table + '\n' +
    `Make sure you have installed the prerequisites for your OS: ${blue}${bold}https://kodra.app/docs/prerequisites/${reset}, then run:\n` +
    '  cd "demo app"\n  npm install\n  npm run kodra android init\n\n' +
    'For Desktop development, run:\n  npm run kodra dev\n\n' +
    'For Android development, run:\n  npm run kodra android dev\n\n';
  assert.equal(stdout, expected);
  const files = listFiles(path.join(cwd, 'demo app'));
  assert.ok(files.includes('src/App.jsx') && files.includes('src-kodra/src/lib.rs'), files.join('\n'));
});

test('framework version 1 under cargo', () => {
  const { cwd, status, stdout } = run(['-y', '-m', 'cargo', '--kodra-version', '1', 'demo']);
  assert.equal(status, 0);
  assert.ok(stdout.endsWith('then run:\n  cd demo\n  cargo kodra dev\n\n'), stdout);
  assert.ok(stdout.includes(`${blue}${bold}https://kodra.app/v1/docs/prerequisites/${reset}`));
  const files = listFiles(path.join(cwd, 'demo'));
  assert.ok(!files.includes('src-kodra/src/lib.rs') && !files.includes('src-kodra/capabilities/default.json'));
  assert.equal(config(path.join(cwd, 'demo')).build.devPath, '../src');
});
