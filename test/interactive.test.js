'use strict';
// Interactive runs in a real pseudo-terminal: what each question looks like, answering
// by keys, re-asking after a rejected value, paging, and the overwrite confirmation.
const test = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { ESC, tempDir, pinnedEnv } = require('./helpers.js');
const { Session, ShellSession } = require('./pty.js');

const noTools = tempDir('kodra-nopath-');
const colourEnv = () => pinnedEnv({ PATH: noTools, TERM: 'xterm-256color' });
const plainEnv = () => pinnedEnv({ PATH: noTools, TERM: 'xterm-256color', NO_COLOR: '' });

const ENTER = '\r';
const DOWN = `${ESC}[B`;
const UP = `${ESC}[A`;
const sgr = (code, text) => `${ESC}[${code}m${text}${ESC}[0m`;
const grey = (text) => sgr('38;5;8', text);
const bold = (text) => sgr(1, text);
// Screen output without colour sequences, for checks where colour is not the point.
const plain = (text) => text.replace(/\x1b\[[0-9;]*m/g, '');

test('the questions with colours, answered by keys', async () => {
  const cwd = tempDir();
  const s = new Session([], { cwd, env: colourEnv() });
  await s.answer(`${sgr(33, '?')} ${bold('Project name')} ${grey('(kodra-app)')} ${grey('›')} `, 'My App\r');
  await s.answer(`${sgr(32, '✔')} ${bold('Project name')} ${grey('·')} ${sgr(32, 'My App')}`, '');
  await s.answer(`${sgr(33, '?')} ${bold('Package name')} ${grey('(my-app)')} ${grey('›')} `, ENTER);
  await s.answer(`${sgr(33, '?')} ${bold('Identifier')} ${grey('(com.my-app.app)')} ${grey('›')} `, 'com.example.demo\r');
  await s.answer(`${sgr(33, '?')} ${bold('Choose which language to use for your frontend')} ${grey('›')}`, '');
  await s.answer(`${sgr(32, '❯')} ${sgr(36, 'TypeScript / JavaScript ')}${grey(' (pnpm, yarn, npm, deno, bun)')}`, '');
  await s.answer('  Rust ', ENTER);
  await s.answer(`${sgr(32, '✔')} ${bold('Choose which language to use for your frontend')} ${grey('·')} ${sgr(32, 'TypeScript / JavaScript - (pnpm, yarn, npm, deno, bun)')}`, '');
  await s.answer(bold('Choose your package manager'), `${DOWN}${DOWN}${ENTER}`);
  await s.answer(`${grey('·')} ${sgr(32, 'npm')}`, '');
  await s.answer(bold('Choose your UI template'), `${DOWN}${ENTER}`);
  await s.answer(`${grey('·')} ${sgr(32, 'Vue - (https://vuejs.org/)')}`, '');
  await s.answer(bold('Choose your UI flavor'), `j${ENTER}`);
  await s.answer(`${grey('·')} ${sgr(32, 'JavaScript')}`, '');
  const { exitCode } = await s.exit();
  assert.equal(exitCode, 0, s.output);
  assert.ok(s.output.includes(`${ESC}[?25l`) && s.output.includes(`${ESC}[?25h`), 'the cursor is hidden and shown again');
  const dir = path.join(cwd, 'My App');
  const pkg = JSON.parse(fs.readFileSync(path.join(dir, 'package.json'), 'utf8'));
  assert.equal(pkg.name, 'my-app');
  assert.ok(fs.existsSync(path.join(dir, 'src', 'App.vue')));
  const conf = JSON.parse(fs.readFileSync(path.join(dir, 'src-kodra', 'kodra.conf.json'), 'utf8'));
  assert.equal(conf.identifier, 'com.example.demo');
  assert.equal(conf.build.beforeDevCommand, 'npm run dev');
});

// The shells that the printed cd line is tried in, each reading it as typed at its prompt
// (so bash and zsh expand "!" from their history); zsh and fish only where installed.
const shells = [
  ['dash', '-i'], ['bash', '--norc', '-i'], ['zsh', '-f', '-i'], ['fish', '-N', '-i'],
].filter(([shell]) => spawnSync(shell, ['-c', 'exit 0']).status === 0);

// Runs `line` in `shell` in `cwd`; where it led, or why it did not.
function whereLineLeads(line, [shell, ...args], cwd, home) {
  const out = path.join(home, 'pwd');
  // From a file: fish reads no script from a socket, which is what a pipe from Node.js is.
  const script = path.join(home, 'script');
  fs.writeFileSync(script, `${line}\n/bin/pwd > '${out}'\n`);
  const input = fs.openSync(script, 'r');
  const ran = spawnSync(shell, args, {
    cwd, env: { PATH: '/usr/bin:/bin', HOME: home, TERM: 'dumb' }, stdio: [input, 'pipe', 'pipe'], encoding: 'utf8',
  });
  fs.closeSync(input);
  const reached = fs.existsSync(out) ? fs.readFileSync(out, 'utf8').trim() : `nowhere: ${ran.stderr}`;
  fs.rmSync(out, { force: true });
  return reached;
}

test(`the printed cd line leads into the project in ${shells.map(([s]) => s).join(', ')}`, async () => {
  const cases = [
    // name, where the project lands (null: the working directory, and no cd line)
    ['demo', 'demo'],
    ['my app', 'my app'],
    ['-app', '-app'],
    ['--app', '--app'],
    ['-', '-'],
    ['-my app', '-my app'],
    ['a$b', 'a$b'],
    ['$HOME', '$HOME'],
    ['a`b`', 'a`b`'],
    ['wow!', 'wow!'],
    ['a;b', 'a;b'],
    ['a&b|c', 'a&b|c'],
    ['<a>', '<a>'],
    ['(a)', '(a)'],
    ['a*', 'a*'],
    ['a?', 'a?'],
    ['a[1]', 'a[1]'],
    ['a{b,c}', 'a{b,c}'],
    ['#a', '#a'],
    ["it's", "it's"],
    ['~', '~'],
    ['~/x', '~/x'],
    ['=ls', '=ls'],
    ['new/..', null],
    ['new/../x', 'x'],
    ['./../here', null],
  ];
  const failures = [];
  const one = async ([name, lands]) => {
    const home = tempDir();
    const cwd = path.join(home, 'here');
    fs.mkdirSync(cwd);
    // A directory that the name leaves again before it is made: the project lands in x.
    if (name === 'new/../x') fs.mkdirSync(path.join(cwd, 'x'));
    // Under a shell that keeps the terminal open until the closing lines are read.
    // That shell needs stty from the system's directories.
    const env = { ...plainEnv(), PATH: `${noTools}:/usr/bin:/bin` };
    const s = new ShellSession([name, '-m', 'npm', '-t', 'vanilla', '--identifier', 'com.demo.app'], { cwd, env });
    // The package-name question comes for the names that are no package name.
    await s.waitFor(/Package name|Template created!/);
    if (s.output.includes('Package name')) s.proc.write('demo\r');
    const { status, drawn } = await s.result();
    assert.equal(status, 0, `${name}: ${drawn}`);
    const project = lands === null ? cwd : path.join(cwd, lands);
    assert.ok(fs.existsSync(path.join(project, 'package.json')), `${name}: written into ${project}`);
    const cdLines = drawn.split('\r\n').filter((line) => line.startsWith('  cd '));
    assert.equal(cdLines.length, lands === null ? 0 : 1, `${name}: ${JSON.stringify(drawn)}`);
    for (const shell of lands === null ? [] : shells) {
      const reached = whereLineLeads(cdLines[0], shell, cwd, home);
      if (reached !== project) failures.push({ shell: shell[0], line: cdLines[0], reached });
    }
  };
  for (let i = 0; i < cases.length; i += 8) await Promise.all(cases.slice(i, i + 8).map(one));
  assert.deepEqual(failures, []);
});

test('the same questions without colours', async () => {
  const cwd = tempDir();
  const s = new Session(['-m', 'cargo'], { cwd, env: plainEnv() });
  await s.answer('? Project name (kodra-app) › ', 'demo\r');
  await s.answer('✔ Project name · demo', '');
  await s.answer('? Identifier (com.demo.app) › ', ENTER);
  await s.answer('? Choose your UI template ›', '');
  await s.answer('❯ Vanilla', '');
  await s.answer('  Yew ', `${UP}${ENTER}`);  // Up from the first entry wraps to the last
  await s.answer('✔ Choose your UI template · Dioxus - (https://dioxuslabs.com/)', '');
  const { exitCode } = await s.exit();
  assert.equal(exitCode, 0, s.output);
  assert.ok(!/\x1b\[[0-9;]*m/.test(s.output.split('Template created!')[0]), 'no colour before the closing text');
  assert.ok(s.output.includes(`${ESC}[33mmissing dependencies${ESC}[0m`), 'the report keeps its colours');
  assert.ok(fs.existsSync(path.join(cwd, 'demo', 'Dioxus.toml')));
});

test('a rejected package name is asked again', async () => {
  const cwd = tempDir();
  const s = new Session(['Not Valid!', '-m', 'pnpm', '-t', 'vanilla', '--identifier', 'i'], { cwd, env: plainEnv() });
  await s.answer('? Package name (not-valid!) › ', ENTER);
  await s.answer('✘ Package name should only include lowercase alphanumeric character and hyphens "-" and doesn\'t start with numbers', '2nd\r');
  // The rejected text stays in the line for editing: clear it first.
  await s.answer('› 2nd', '\x15fine-name\r');
  await s.answer('✔ Package name · fine-name', '');
  const { exitCode } = await s.exit();
  assert.equal(exitCode, 0, s.output);
  assert.equal(JSON.parse(fs.readFileSync(path.join(cwd, 'Not Valid!', 'package.json'), 'utf8')).name, 'fine-name');
});

test('the flavor question only where a template has flavors', async () => {
  for (const [keys, asked, file] of [[`${DOWN.repeat(5)}${ENTER}`, false, 'angular.json'], [ENTER, true, 'package.json']]) {
    const cwd = tempDir();
    const s = new Session(['app', '-m', 'bun', '--identifier', 'i'], { cwd, env: plainEnv() });
    await s.answer('? Choose your UI template ›', keys);
    if (asked) await s.answer('? Choose your UI flavor ›', `${DOWN}${ENTER}`);
    const { exitCode } = await s.exit();
    assert.equal(exitCode, 0, s.output);
    assert.equal(s.output.includes('Choose your UI flavor'), asked);
    assert.ok(fs.existsSync(path.join(cwd, 'app', file)));
  }
});

test('a list taller than the terminal pages', async () => {
  const cwd = tempDir();
  const s = new Session(['app', '-m', 'npm', '--identifier', 'i'], { cwd, env: plainEnv(), rows: 5 });
  await s.answer('? Choose your UI template ›', '');
  await s.waitFor('❯ Vanilla');
  const firstScreen = plain(s.output.slice(s.output.lastIndexOf('? Choose your UI template')));
  assert.ok(!firstScreen.includes('Preact'), `the last entry is not drawn yet: ${JSON.stringify(firstScreen)}`);
  s.proc.write(`${ESC}[F`);  // End
  const atEnd = await s.waitFor('❯ Preact');
  const lastScreen = plain(s.output.slice(atEnd));
  assert.ok(!lastScreen.includes('Vanilla'), `the first entry has scrolled away: ${JSON.stringify(lastScreen)}`);
  s.proc.write(DOWN);  // wraps to the first entry
  await s.waitFor('❯ Vanilla', { from: atEnd });
  s.proc.write(ENTER);
  await s.answer('? Choose your UI flavor ›', `${DOWN}${ENTER}`);
  const { exitCode } = await s.exit();
  assert.equal(exitCode, 0, s.output);
  assert.ok(fs.existsSync(path.join(cwd, 'app', 'src', 'main.js')));
});

test('the overwrite confirmation: Enter cancels, y empties and keeps .git', async () => {
  for (const [key, cancelled] of [[ENTER, true], ['x', null], ['y', false]]) {
    const cwd = tempDir();
    const dir = path.join(cwd, 'app');
    fs.mkdirSync(path.join(dir, '.git'), { recursive: true });
    fs.writeFileSync(path.join(dir, '.git', 'HEAD'), 'ref');
    fs.writeFileSync(path.join(dir, 'old.txt'), 'old');
    const s = new Session(['app', '-m', 'pnpm', '-t', 'vanilla', '--identifier', 'i'], { cwd, env: plainEnv() });
    await s.answer('? app directory is not empty, do you want to overwrite? (y/n) › no', key);
    if (cancelled === null) {
      // Any other key is ignored: the question still waits; then Enter cancels.
      await new Promise((r) => setTimeout(r, 200));
      assert.ok(!s.output.includes('Operation Cancelled'));
      s.proc.write(ENTER);
    }
    const { exitCode } = await s.exit();
    if (cancelled !== false) {
      assert.equal(exitCode, 1, s.output);
      assert.ok(s.output.includes(`${ESC}[1m${ESC}[31m✘${ESC}[0m Directory is not empty, Operation Cancelled`), s.output);
      assert.equal(fs.readFileSync(path.join(dir, 'old.txt'), 'utf8'), 'old');
    } else {
      assert.equal(exitCode, 0, s.output);
      assert.ok(!fs.existsSync(path.join(dir, 'old.txt')));
      assert.equal(fs.readFileSync(path.join(dir, '.git', 'HEAD'), 'utf8'), 'ref');
      assert.ok(fs.existsSync(path.join(dir, 'src', 'index.html')));
    }
  }
});

test('garbage typed at a question never breaks the prompt', async () => {
  const cwd = tempDir();
  const s = new Session(['-m', 'cargo', '-t', 'vanilla', '--identifier', 'i'], { cwd, env: plainEnv(), cols: 40 });
  await s.answer('? Project name (kodra-app) › ', '');
  // Control characters and bytes that are not UTF-8 are dropped; a long name scrolls.
  s.proc.write('\x01\x02\x07\x0b\x1b[999~\x1b[Z\xff\xfe\xc3');
  s.proc.write('x'.repeat(300));
  s.proc.write('\x15');  // Ctrl-U clears it all again
  s.proc.write('ok-name\r');
  await s.waitFor('✔ Project name · ok-name');
  const { exitCode } = await s.exit();
  assert.equal(exitCode, 0, s.output);
  assert.ok(fs.existsSync(path.join(cwd, 'ok-name', 'src', 'index.html')));
});
