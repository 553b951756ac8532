'use strict';
// Every system call that checks, empties or writes the target fails in turn, injected by
// strace at its Nth occurrence in the run's main thread: a run never deletes without
// consent, keeps every .git, and never ends with status 0 while old files are left or the
// project is incomplete; any other ending is the error line or the cancellation line. An
// interrupted call (EINTR) is repeated, so injecting it changes nothing at all.
const test = require('node:test');
const assert = require('node:assert/strict');
const { spawn, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { ESC, launcher, tempDir, pinnedEnv, listFiles, inParallel } = require('./helpers.js');

const SYSCALLS = ['newfstatat', 'statx', 'getdents64', 'openat', 'mkdirat', 'unlinkat', 'flock', 'write'];
const PARALLEL = Math.max(2, os.cpus().length);
const noTools = tempDir('kodra-nopath-');
const cancelled = `${ESC}[1m${ESC}[31m✘${ESC}[0m Directory is not empty, Operation Cancelled\n`;
const errorStart = `${ESC}[1m${ESC}[31merror${ESC}[0m: `;
const OLD = ['old.txt', 'sub/deeper/old.txt'];

// Found on this PATH: the runs themselves get one without any probed tool.
const STRACE = spawnSync('sh', ['-c', 'command -v strace'], { encoding: 'utf8' }).stdout.trim();
const straceWorks = STRACE !== '' && spawnSync(STRACE, ['-qq', '-e', 'trace=none', 'true']).status === 0;

function fill(target, kind) {
  if (kind === 'missing') return;
  fs.mkdirSync(target);
  if (kind === 'empty') return;
  fs.mkdirSync(path.join(target, 'sub', 'deeper'), { recursive: true });
  fs.mkdirSync(path.join(target, '.git'));
  for (const file of OLD) fs.writeFileSync(path.join(target, file), 'old');
  fs.writeFileSync(path.join(target, '.git', 'HEAD'), 'ref');
}

// Runs the launcher under strace in a fresh directory prepared as `kind`; `straceArgs` say
// what to trace or inject, and where the trace goes (nowhere unless they say).
function tracedRun(args, kind, straceArgs) {
  if (!straceArgs.includes('-o')) straceArgs = [...straceArgs, '-o', '/dev/null'];
  const cwd = tempDir('kodra-fault-');
  fill(path.join(cwd, 't'), kind);
  return new Promise((resolve) => {
    const child = spawn(STRACE, ['-f', '-qq', '-e', 'signal=none', ...straceArgs, process.execPath, launcher, ...args, 't'],
      { cwd, env: pinnedEnv({ PATH: noTools }), stdio: ['ignore', 'pipe', 'pipe'] });
    let stdout = '';
    let stderr = '';
    child.stdout.on('data', (data) => { stdout += data; });
    child.stderr.on('data', (data) => { stderr += data; });
    child.on('close', (status) => {
      const target = path.join(cwd, 't');
      const files = fs.existsSync(target) ? listFiles(target) : null;
      const head = fs.existsSync(path.join(target, '.git', 'HEAD')) ? fs.readFileSync(path.join(target, '.git', 'HEAD'), 'utf8') : null;
      fs.rmSync(cwd, { recursive: true, force: true });
      resolve({ status, stdout, stderr, files, head });
    });
  });
}

// The main thread's calls of a traced run's log, in order: the thread is the one that made
// the first call. Each line is the thread id, padded with spaces, and the call.
function mainThreadCalls(log) {
  const lines = fs.readFileSync(log, 'utf8').split('\n').filter(Boolean).map((line) => line.match(/^(\d+)\s+(.*)$/).slice(1));
  const main = lines[0][0];
  return lines.filter(([pid]) => pid === main).map(([, call]) => ({ name: call.slice(0, call.indexOf('(')), call }));
}

// Where the run's own work starts among `calls`: its first look at the target. Node.js and
// the launcher make their own calls before it, and how many of them is not always the same.
function firstTargetCall(calls) {
  return calls.findIndex(({ call }) => call.includes('/t"'));
}

// How many calls of `name` come before the run's own work.
function callsBefore(calls, name) {
  return calls.slice(0, firstTargetCall(calls)).filter((c) => c.name === name).length;
}

// A traced run whose main thread's calls of SYSCALLS are logged: its result and those calls.
async function loggedRun(args, kind, straceArgs = []) {
  const log = path.join(tempDir('kodra-strace-'), 'log');
  const result = await tracedRun(args, kind, ['-e', `trace=${SYSCALLS.join(',')}`, ...straceArgs, '-o', log]);
  const calls = mainThreadCalls(log);
  fs.rmSync(path.dirname(log), { recursive: true, force: true });
  return { result, calls };
}

// The occurrences, per system call, of the calls that the main thread makes from its first
// look at the target to its last message: the ones an injection may fail.
async function occurrences(args, kind) {
  const { result: clean, calls } = await loggedRun(args, kind);
  const counts = Object.fromEntries(SYSCALLS.map((name) => [name, 0]));
  const own = [];
  const start = firstTargetCall(calls);
  calls.forEach(({ name, call }, i) => {
    if (!(name in counts)) return;
    counts[name] += 1;
    if (i >= start) own.push({ name, when: counts[name], message: /^write\([12],/.test(call) });
  });
  // Past the last message the run is over and Node.js is ending the process.
  const last = own.map((o) => o.message).lastIndexOf(true);
  const before = Object.fromEntries(SYSCALLS.map((name) => [name, callsBefore(calls, name)]));
  return { clean, picked: own.slice(0, last + 1).map(({ name, when }) => ({ name, when })), before };
}

// Fails the `when`th call of `name` with `error` (counted as in the run that `before` comes
// from) and proves that the fault fell on the same call of the run's own work: Node.js does
// not always make as many calls of its own before the run starts as in that counted run, so
// a fault that fell on another call is aimed again, past as many as this run's Node.js made.
// A fault that kept the add-on from loading leaves no run to count them in; a clean run
// counts them then.
async function injectedRun(args, kind, { name, when }, error, before) {
  const own = when - before[name];
  let aim = when;
  for (let attempt = 0; attempt < 4; attempt += 1) {
    const { result, calls } = await loggedRun(args, kind, ['-e', `inject=${name}:error=${error}:when=${aim}`]);
    const start = firstTargetCall(calls);
    const injected = calls.findIndex(({ call }) => call.includes('(INJECTED)'));
    const ownBefore = (end) => calls.slice(start, end).filter((c) => c.name === name).length;
    if (start >= 0 && injected >= start && ownBefore(injected + 1) === own) return { name, when, ...result };
    // Neither a run nor a fault: what ended it is for the caller to judge.
    if (start < 0 && injected < 0) return { name, when, ...result };
    const counted = start >= 0 ? calls : (await loggedRun(args, kind)).calls;
    const next = own + callsBefore(counted, name);
    // A run without that many calls of its own: there is nothing to aim at.
    if (injected < 0 && next === aim) return { name, when, ...result };
    aim = next;
  }
  return { name, when, status: null, stdout: '', stderr: 'the fault never fell on a call of the run', files: null, head: null };
}

const scenarios = [
  { name: '--yes into a full directory', args: ['-y', '-m', 'npm'], kind: 'full', consent: false },
  { name: '--yes --force into a full directory', args: ['-y', '-f', '-m', 'npm'], kind: 'full', consent: true },
  { name: '--yes into an empty directory', args: ['-y', '-m', 'npm'], kind: 'empty' },
  { name: '--yes into a missing directory', args: ['-y', '-m', 'npm'], kind: 'missing' },
];

test('every failing system call of the check, the emptying and the render', { skip: !straceWorks && 'strace cannot trace here' }, async (t) => {
  const fresh = (await tracedRun(['-y', '-m', 'npm'], 'missing', ['-e', 'trace=none'])).files;
  for (const s of scenarios) {
    await t.test(s.name, async () => {
      const { clean, picked, before } = await occurrences(s.args, s.kind);
      // The check alone makes a few calls; a render at least two for each of its 32 files.
      assert.ok(picked.length >= (s.consent === false ? 3 : 64), `${picked.length} calls to fail`);
      const project = s.kind === 'full' ? [...fresh, '.git/HEAD'].sort() : fresh;
      if (s.kind === 'full' && !s.consent) {
        assert.deepEqual([clean.status, clean.stderr], [1, cancelled]);
      } else {
        assert.equal(clean.status, 0, clean.stderr);
        assert.deepEqual(clean.files, project);
      }
      const results = await inParallel(picked, PARALLEL, (call) => injectedRun(s.args, s.kind, call, 'EIO', before));
      const broken = [];
      let stopped = 0;
      for (const r of results) {
        const what = `${r.name} #${r.when}: status ${r.status}, ${JSON.stringify(r.stderr)}, files ${JSON.stringify(r.files)}`;
        const oldLeft = s.kind === 'full' && OLD.some((file) => r.files && r.files.includes(file));
        if (s.kind === 'full' && r.head !== 'ref') broken.push(`.git lost: ${what}`);
        if (s.kind === 'full' && !s.consent && OLD.some((file) => !r.files || !r.files.includes(file))) {
          broken.push(`deleted without consent: ${what}`);
        }
        if (r.status === 0) {
          if (oldLeft) broken.push(`status 0 with old files left: ${what}`);
          else if (JSON.stringify(r.files) !== JSON.stringify(project)) broken.push(`status 0, project incomplete: ${what}`);
        } else {
          stopped += 1;
          // A failed write of the message itself leaves standard error short of it.
          const told = r.stderr.startsWith(errorStart) || r.stderr === cancelled || r.name === 'write';
          if (r.status !== 1 || !told) broken.push(`ending: ${what}`);
        }
      }
      t.diagnostic(`${s.name}: ${results.length} injections, ${stopped} ended the run`);
      assert.deepEqual(broken, [], `${broken.length} of ${results.length} injections`);
    });
  }
  await t.test('an interrupted call is repeated', async () => {
    const s = scenarios[1];
    const { picked, before } = await occurrences(s.args, s.kind);
    assert.ok(picked.length >= 64, `${picked.length} calls to interrupt`);
    const project = [...fresh, '.git/HEAD'].sort();
    const results = await inParallel(picked, PARALLEL, (call) => injectedRun(s.args, s.kind, call, 'EINTR', before));
    const broken = results.filter((r) => r.status !== 0 || r.stderr !== '' || JSON.stringify(r.files) !== JSON.stringify(project))
      .map((r) => `${r.name} #${r.when}: status ${r.status}, ${JSON.stringify(r.stderr)}`);
    t.diagnostic(`${results.length} interrupted calls`);
    assert.deepEqual(broken, [], `${broken.length} of ${results.length} interrupted calls`);
  });
});
