'use strict';
// The signals besides Ctrl-C, at each kind of question in a real pseudo-terminal: SIGTERM,
// SIGHUP (the terminal still there) and SIGQUIT put the terminal's mode and the cursor back
// and end the process by the same signal; Ctrl-Z and SIGTSTP give the terminal back before
// the process stops, and `fg` in a job-control shell brings the question back in raw mode,
// redrawn, to be answered as if nothing had happened.
const test = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { launcher, ESC, tempDir, pinnedEnv, inParallel } = require('./helpers.js');
const { PtyProgram, ShellSession, childrenOf } = require('./pty.js');

const SHOW_CURSOR = `${ESC}[?25h`;
const HIDE_CURSOR = `${ESC}[?25l`;
const DOWN = `${ESC}[B`;
const TRIALS = Number(process.env.KODRA_SIGNAL_TRIALS || 2);
const PARALLEL = Math.max(2, Math.min(8, os.cpus().length));

const noTools = tempDir('kodra-nopath-');
const ptyEnv = () => pinnedEnv({ PATH: `${noTools}:/usr/bin:/bin`, TERM: 'xterm-256color', NO_COLOR: '' });

// The three kinds of question, each in a fresh directory: what starts it and what it shows.
const questions = [
  { kind: 'text', args: [], shows: 'Project name' },
  { kind: 'selection', args: ['demo', '--identifier', 'com.demo.app'], shows: 'Choose which language' },
  { kind: 'confirmation', args: ['full', '--identifier', 'com.full.app'], shows: 'directory is not empty', full: true },
];

function prepare(question) {
  const cwd = tempDir();
  if (question.full) {
    fs.mkdirSync(path.join(cwd, 'full'));
    fs.writeFileSync(path.join(cwd, 'full', 'old.txt'), 'old');
  }
  return cwd;
}

function untouched(question, cwd) {
  const expected = question.full ? ['full'] : [];
  return JSON.stringify(fs.readdirSync(cwd)) === JSON.stringify(expected)
    && (!question.full || fs.readdirSync(path.join(cwd, 'full')).join() === 'old.txt');
}

// Shown at the end of `drawn`: never hidden, or shown again after the last hiding.
const cursorShown = (drawn) => drawn.lastIndexOf(SHOW_CURSOR) >= drawn.lastIndexOf(HIDE_CURSOR);

test(`SIGTERM, SIGHUP and SIGQUIT at every kind of question, ${TRIALS} trials each`, async (t) => {
  const cases = [];
  for (const signal of ['SIGTERM', 'SIGHUP', 'SIGQUIT']) {
    for (const question of questions) {
      for (let trial = 0; trial < TRIALS; trial += 1) cases.push({ signal, question });
    }
  }
  const failures = [];
  await inParallel(cases, PARALLEL, async ({ signal, question }) => {
    const cwd = prepare(question);
    const s = new ShellSession(question.args, { cwd, env: ptyEnv() });
    await s.waitFor(question.shows);
    process.kill(s.launcherPid(), signal);
    const { status, before, after, drawn } = await s.result();
    const seen = { signal, kind: question.kind, status, modeRestored: after === before, cursorShown: cursorShown(drawn), untouched: untouched(question, cwd) };
    const wanted = { signal, kind: question.kind, status: 128 + os.constants.signals[signal], modeRestored: true, cursorShown: true, untouched: true };
    if (JSON.stringify(seen) !== JSON.stringify(wanted) || drawn.includes('error')) failures.push({ ...seen, drawn });
    fs.rmSync(cwd, { recursive: true, force: true });
  });
  t.diagnostic(`${cases.length} runs, ${failures.length} left the terminal or the status wrong`);
  assert.deepEqual(failures, []);
});

// Whether process `pid` is stopped, from /proc.
function isStopped(pid) {
  let stat;
  try {
    stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
  } catch {
    return null;  // gone
  }
  const state = stat[stat.lastIndexOf(')') + 2];
  return state === 'Z' ? null : state === 'T';
}

async function until(condition, what, timeout = 10_000) {
  const end = Date.now() + timeout;
  while (!condition()) {
    if (Date.now() > end) throw new Error(`timed out waiting until ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

// The terminal's settings as `stty` reads them from outside, in its -g form.
const modeOf = (terminal) => execFileSync('stty', ['-F', terminal.ptsName, '-g'], { encoding: 'utf8' }).trim();
// Raw as the questions make it: neither canonical input nor echo (the fourth -g field is
// c_lflag; ICANON and ECHO are Linux's bits).
const isRaw = (mode) => (parseInt(mode.split(':')[3], 16) & (0o2 | 0o10)) === 0;

// What answers each kind after the resumption, and what shows that it took: the arrow key
// must act before Enter, which only raw mode allows.
const answers = {
  text: { keys: ['abc', '\r'], answered: 'Project name · abc' },
  selection: { keys: [DOWN, '\r'], moved: '❯ Rust', answered: '· Rust' },
  confirmation: { keys: ['n'], answered: 'Operation Cancelled' },
};

// Types the answer for `question` and waits until it is taken, after `from` in the output.
async function answer(session, question, from) {
  const { keys, moved, answered } = answers[question.kind];
  session.proc.write(keys[0]);
  if (moved) await session.waitFor(moved, { from });
  for (const key of keys.slice(1)) session.proc.write(key);
  await session.waitFor(answered, { from });
}

// A shell in a pseudo-terminal: bash with job control by default, the launcher started
// from its prompt.
class JobShell extends PtyProgram {
  constructor(cwd, [shell, ...args] = ['bash', '--norc', '--noprofile', '-i']) {
    super(shell, args, { cwd, env: { ...ptyEnv(), PS1: '$ ' }, timeout: 15_000 });
  }
}

// Each way to suspend at each kind of question, TRIALS times.
function suspensions() {
  const cases = [];
  for (const how of ['Ctrl-Z', 'SIGTSTP']) {
    for (const question of questions) {
      for (let trial = 0; trial < TRIALS; trial += 1) cases.push({ how, question });
    }
  }
  return cases;
}

// dash with job control but without a line editor, which would set the terminal's mode
// itself: what the run left while it is stopped is what the shell then finds. Continued in
// the background, the question leaves the terminal to the shell.
test(`Ctrl-Z and SIGTSTP give the terminal back before the stop, and a continuation in the background keeps off it, ${TRIALS} trials each`, async (t) => {
  const cases = suspensions();
  const failures = [];
  await inParallel(cases, PARALLEL, async ({ how, question }) => {
    const cwd = prepare(question);
    const script = 'set -m; echo "before=$(stty -g)"; "$0" "$@"; echo "exit=$?"; echo "after=$(stty -g)"; read finished';
    const shell = new JobShell(cwd, ['/bin/sh', '-c', script, process.execPath, launcher, ...question.args]);
    const found = {};
    try {
      const asked = await shell.waitFor(question.shows);
      const [pid] = childrenOf(shell.proc.pid);
      if (how === 'Ctrl-Z') shell.proc.write('\x1a');
      else process.kill(pid, 'SIGTSTP');
      const reported = await shell.waitFor(/after=[^\r\n]+\r\n/, { from: asked });
      const said = (name) => shell.output.match(new RegExp(`${name}=([^\\r\\n]+)`))[1];
      found.status = Number(said('exit'));
      found.cursorShown = cursorShown(shell.output.slice(0, reported));
      found.modeGivenBack = said('after') === said('before');
      process.kill(pid, 'SIGCONT');
      await new Promise((resolve) => setTimeout(resolve, 700));
      found.keptOff = !isStopped(pid) && !shell.output.includes(question.shows, reported) && !isRaw(modeOf(shell.proc));
      process.kill(pid, 'SIGTERM');
      await until(() => isStopped(pid) === null, 'the run ends');
    } catch (error) {
      found.error = error.message;
    } finally {
      shell.proc.kill('SIGKILL');
    }
    const wanted = { status: 128 + os.constants.signals.SIGTSTP, cursorShown: true, modeGivenBack: true, keptOff: true };
    if (JSON.stringify(found) !== JSON.stringify(wanted)) failures.push({ how, kind: question.kind, ...found });
    fs.rmSync(cwd, { recursive: true, force: true });
  });
  t.diagnostic(`${cases.length} suspensions, ${failures.length} failed`);
  assert.deepEqual(failures, []);
});

// The whole round as a user makes it: the shell reports the stopped job, and `fg` brings the
// question back, raw and redrawn, to be answered.
test(`Ctrl-Z and SIGTSTP, then fg in bash, at every kind of question, ${TRIALS} trials each`, async (t) => {
  const cases = suspensions();
  const failures = [];
  await inParallel(cases, PARALLEL, async ({ how, question }) => {
    const cwd = prepare(question);
    const shell = new JobShell(cwd);
    const found = {};
    try {
      await shell.waitFor('$ ');
      const args = question.args.map((arg) => `'${arg}'`).join(' ');
      shell.proc.write(`'${process.execPath}' '${launcher}' ${args}\r`);
      const asked = await shell.waitFor(question.shows);
      if (how === 'Ctrl-Z') shell.proc.write('\x1a');
      else process.kill(childrenOf(shell.proc.pid)[0], 'SIGTSTP');
      const stopped = await shell.waitFor(/Stopped/, { from: asked });
      await shell.waitFor('$ ', { from: stopped });
      const resumed = shell.output.length;
      shell.proc.write('fg\r');
      const redrawn = await shell.waitFor(question.shows, { from: resumed });
      await until(() => isRaw(modeOf(shell.proc)), 'raw mode is back');
      await answer(shell, question, redrawn);
      found.answered = true;
      if (question.kind !== 'confirmation') {
        await new Promise((resolve) => setTimeout(resolve, 100));
        shell.proc.write('\x03');
      }
      const prompt = await shell.waitFor('$ ', { from: redrawn });
      shell.proc.write('echo "exit=$?"\r');
      const status = Number((await shell.waitFor(/exit=\d+\r\n/, { from: prompt }), shell.output.slice(prompt).match(/exit=(\d+)\r\n/)[1]));
      found.status = status;
      found.noEcho = !shell.output.slice(resumed).includes('^[');
    } catch (error) {
      found.error = error.message;
    } finally {
      shell.proc.kill('SIGKILL');
    }
    const wanted = { answered: true, status: question.kind === 'confirmation' ? 1 : 0, noEcho: true };
    if (JSON.stringify(found) !== JSON.stringify(wanted)) failures.push({ how, kind: question.kind, ...found });
    fs.rmSync(cwd, { recursive: true, force: true });
  });
  t.diagnostic(`${cases.length} suspensions, ${failures.length} failed`);
  assert.deepEqual(failures, []);
});
