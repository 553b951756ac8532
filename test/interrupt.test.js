'use strict';
// Ctrl-C at any moment: while a question waits (as a signal from outside and as a key),
// while the tool checks run with standard error in a file, and after a first run in the
// same process. Every ending shows the cursor, leaves the terminal's mode as it was, writes
// no project and ends the process with status 0.
const test = require('node:test');
const assert = require('node:assert/strict');
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { root, launcher, ESC, tempDir, pinnedEnv, inParallel } = require('./helpers.js');
const { ShellSession } = require('./pty.js');

const SHOW_CURSOR = `${ESC}[?25h`;
const HIDE_CURSOR = `${ESC}[?25l`;
// How often the external-signal case is repeated, and how many runs go at once: the ending
// races with whatever the main thread is doing, so one run proves little.
const SIGNAL_RUNS = Number(process.env.KODRA_INTERRUPT_RUNS || 100);
const PARALLEL = Number(process.env.KODRA_INTERRUPT_PARALLEL || 8);
// Runs interrupted at a random moment of a run that races through every question: a race
// that happens a few times in a thousand needs hundreds of them (tools/interrupt-stress.sh
// runs thousands).
const RANDOM_RUNS = Number(process.env.KODRA_RANDOM_INTERRUPT_RUNS || 300);

const noTools = tempDir('kodra-nopath-');
const ptyEnv = () => pinnedEnv({ PATH: `${noTools}:/usr/bin:/bin`, TERM: 'xterm-256color' });

// The launcher in a pseudo-terminal under a shell that reports the modes and the status.
const shellSession = (args, options) => new ShellSession(args, { env: ptyEnv(), ...options });

function assertCleanEnding({ status, before, after, drawn }, cwd) {
  assert.equal(status, 0, JSON.stringify(drawn));
  assert.ok(drawn.includes(SHOW_CURSOR), `the cursor is shown: ${JSON.stringify(drawn)}`);
  assert.equal(after, before, 'the terminal mode is restored');
  assert.deepEqual(fs.readdirSync(cwd), [], 'no project is written');
}

test(`an external SIGINT while a question waits, ${SIGNAL_RUNS} times`, async () => {
  await inParallel(Array.from({ length: SIGNAL_RUNS }), PARALLEL, async () => {
    const cwd = tempDir();
    const s = shellSession([], { cwd });
    await s.waitFor('Project name');
    process.kill(s.launcherPid(), 'SIGINT');
    assertCleanEnding(await s.result(), cwd);
    fs.rmSync(cwd, { recursive: true, force: true });
  });
});

test(`Ctrl-C at a random moment while every question is answered at once, ${RANDOM_RUNS} times`, async () => {
  const failures = [];
  await inParallel(Array.from({ length: RANDOM_RUNS }), PARALLEL, async (_, run) => {
    const cwd = tempDir();
    const s = shellSession([], { cwd });
    await s.waitFor('Project name');
    const pid = s.launcherPid();
    // Enter takes the default of each of the six questions: the prompts switch the
    // terminal in and out of raw mode and hide and show the cursor as fast as they can.
    s.proc.write('\r'.repeat(6));
    const until = performance.now() + Math.random() * 12;
    while (performance.now() < until) {
      // spin: timers are too coarse for the window of a mode change
    }
    // Half a signal from outside, half the key, which is a key in raw mode and a signal
    // from the terminal in between.
    if (run % 2 === 0) {
      try {
        process.kill(pid, 'SIGINT');
      } catch {
        // the run had already ended
      }
    } else {
      s.proc.write('\x03');
    }
    const { status, before, after, drawn } = await s.result();
    const hiddenAtEnd = drawn.lastIndexOf(HIDE_CURSOR) > drawn.lastIndexOf(SHOW_CURSOR);
    if (status !== 0 || after !== before || hiddenAtEnd || drawn.includes('error')) {
      failures.push({ run, status, modeRestored: after === before, hiddenAtEnd, drawn });
    }
    fs.rmSync(cwd, { recursive: true, force: true });
  });
  assert.deepEqual(failures, [], `${failures.length} of ${RANDOM_RUNS} runs`);
});

test('Ctrl-C typed during a selection and during a text question', async (t) => {
  const cases = [
    { name: 'selection', args: ['demo', '--identifier', 'com.demo.app'], waitFor: 'Choose which language', hidden: true },
    { name: 'text question', args: [], waitFor: 'Project name', hidden: false },
    { name: 'text question after typing', args: [], waitFor: 'Project name', typed: 'half-typed', hidden: false },
    // Keys then come from /dev/tty, which is put into raw mode and back instead.
    { name: 'standard input not a terminal', args: [], stdinNull: true, waitFor: 'Project name', typed: 'named\r', typedShows: 'Identifier', hidden: false },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      const cwd = tempDir();
      const s = shellSession(c.args, { cwd, stdinNull: c.stdinNull });
      await s.waitFor(c.waitFor);
      if (c.typed) {
        s.proc.write(c.typed);
        await s.waitFor(c.typedShows || c.typed);
      }
      s.proc.write('\x03');
      const result = await s.result();
      assertCleanEnding(result, cwd);
      if (c.hidden) {
        assert.ok(result.drawn.lastIndexOf(SHOW_CURSOR) > result.drawn.lastIndexOf(HIDE_CURSOR), 'shown after hidden');
      }
      assert.ok(!result.drawn.includes('error'), 'no error line');
    });
  }
});

// A PATH whose `rustc` starts a child that sleeps, records both pids in `marker` and then
// sleeps itself: a run blocked inside the tool checks.
function sleepyTools() {
  const dir = tempDir('kodra-sleepy-');
  const marker = path.join(dir, 'rustc.pid');
  fs.writeFileSync(path.join(dir, 'rustc'), `#!/bin/sh\n/bin/sleep 60 &\necho $$ $! > "${marker}.tmp"\n/bin/mv "${marker}.tmp" "${marker}"\nexec /bin/sleep 60\n`, { mode: 0o755 });
  return { dir, marker };
}

// Whether `pid` has ended: gone, or a zombie not yet reaped by whoever adopted it.
async function ended(pid, timeout = 5_000) {
  const start = Date.now();
  for (;;) {
    let state;
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      state = stat[stat.lastIndexOf(')') + 2];
    } catch {
      return true;
    }
    if (state === 'Z') return true;
    if (Date.now() - start > timeout) return false;
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

async function waitForFile(file, timeout = 15_000) {
  const start = Date.now();
  while (!fs.existsSync(file)) {
    if (Date.now() - start > timeout) throw new Error(`timed out waiting for ${file}`);
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  return fs.readFileSync(file, 'utf8').trim().split(' ').map(Number);
}

function killQuietly(pid) {
  try {
    process.kill(pid, 'SIGKILL');
  } catch {
    // already gone
  }
}

// SIGTERM, SIGHUP and SIGQUIT take the same way out, and then end the process by themselves.
test('Ctrl-C and the ending signals during the tool checks with standard error in a file', async (t) => {
  for (const [sent, ending] of [['SIGINT', { code: 0, signal: null }], ['SIGTERM', { code: null, signal: 'SIGTERM' }],
    ['SIGHUP', { code: null, signal: 'SIGHUP' }], ['SIGQUIT', { code: null, signal: 'SIGQUIT' }]]) {
    await t.test(sent, () => toolChecksEndedBy(sent, ending));
  }
});

async function toolChecksEndedBy(sent, ending) {
  const cwd = tempDir();
  const tools = sleepyTools();
  const errFile = path.join(tempDir('kodra-stderr-'), 'stderr');
  const errFd = fs.openSync(errFile, 'w');
  const child = spawn(process.execPath, [launcher, '--yes'], {
    cwd, env: pinnedEnv({ PATH: tools.dir }), stdio: ['ignore', 'pipe', errFd],
  });
  fs.closeSync(errFd);
  let stdout = '';
  child.stdout.on('data', (data) => { stdout += data; });
  // Resolves once the process has ended and its output pipes are drained.
  const closed = new Promise((resolve) => child.on('close', (code, signal) => resolve({ code, signal })));

  const sleepers = await waitForFile(tools.marker);
  child.kill(sent);
  const { code, signal } = await closed;
  // The probe and the child it started are in a group of their own, which the terminal's
  // Ctrl-C would not reach: the ending kills it.
  const left = [];
  for (const pid of sleepers) if (!(await ended(pid))) left.push(pid);
  sleepers.forEach(killQuietly);
  assert.deepEqual(left, [], 'no probe outlives the run');
  assert.deepEqual({ code, signal }, ending);
  // After a hang-up the cursor is shown only on a terminal that is still there.
  assert.equal(fs.readFileSync(errFile, 'utf8'), sent === 'SIGHUP' ? '' : SHOW_CURSOR);
  assert.ok(stdout.includes('Template created!'), stdout);
  assert.ok(!stdout.includes('run:'), `no closing instructions: ${JSON.stringify(stdout)}`);
}

test('a second run in the same process keeps the one handler', async () => {
  const cwd = tempDir();
  const tools = sleepyTools();
  const script = `
    const addon = require(${JSON.stringify(root)});
    const first = addon.run(['first', '--yes'], undefined, undefined);
    process.stdout.write('first returned ' + String(first) + '\\n');
    process.env.PATH = ${JSON.stringify(tools.dir)};
    addon.run(['second', '--yes'], undefined, undefined);
    process.stdout.write('second returned\\n');
  `;
  const child = spawn(process.execPath, ['-e', script], {
    cwd, env: pinnedEnv({ PATH: noTools }), stdio: ['ignore', 'pipe', 'pipe'],
  });
  let stdout = '';
  let stderr = '';
  child.stdout.on('data', (data) => { stdout += data; });
  child.stderr.on('data', (data) => { stderr += data; });
  // Resolves once the process has ended and its output pipes are drained.
  const closed = new Promise((resolve) => child.on('close', (code, signal) => resolve({ code, signal })));

  const sleepers = await waitForFile(tools.marker);
  const watchers = fs.readdirSync(`/proc/${child.pid}/task`)
    .filter((task) => fs.readFileSync(`/proc/${child.pid}/task/${task}/comm`, 'utf8').trim() === 'ctrl-c');
  child.kill('SIGINT');
  child.on('exit', () => sleepers.forEach(killQuietly));
  const { code, signal } = await closed;
  assert.equal(watchers.length, 1, 'one watcher thread after two runs');
  assert.deepEqual({ code, signal }, { code: 0, signal: null }, stderr);
  assert.ok(stdout.includes('first returned undefined'), stdout);
  assert.ok(!stdout.includes('second returned'), stdout);
  assert.equal(stderr, SHOW_CURSOR);
});
