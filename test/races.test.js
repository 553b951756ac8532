'use strict';
// The target directory while others use it too: a file that appears after the overwrite
// check, two runs into one directory at once, a run that waits for another one's lock, and
// directories swapped for links while the project is written. Nothing is ever deleted
// without consent, nothing is written outside the target, and a run that ends with status 0
// has written its whole project (unless a racer moved parts of it).
const test = require('node:test');
const assert = require('node:assert/strict');
const { spawn, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { ESC, launcher, tempDir, pinnedEnv, listFiles } = require('./helpers.js');
const { Session } = require('./pty.js');

const noTools = tempDir('kodra-nopath-');
const env = () => pinnedEnv({ PATH: noTools, TERM: 'xterm-256color', NO_COLOR: '' });
const cancelled = `${ESC}[1m${ESC}[31m✘${ESC}[0m Directory is not empty, Operation Cancelled\n`;
const errorStart = `${ESC}[1m${ESC}[31merror${ESC}[0m: `;
const SWAP_TRIALS = Number(process.env.KODRA_SWAP_TRIALS || 20);
// Said by a run that finds another one holding the directory, before it waits.
const waiting = 'Another run is writing into this directory; waiting for it to finish\u2026\n';
const afterWaiting = (stderr) => (stderr.startsWith(waiting) ? stderr.slice(waiting.length) : stderr);

function runAsync(args, cwd) {
  return new Promise((resolve) => {
    const child = spawn(process.execPath, [launcher, ...args], { cwd, env: env(), stdio: ['ignore', 'pipe', 'pipe'] });
    let stdout = '';
    let stderr = '';
    child.stdout.on('data', (data) => { stdout += data; });
    child.stderr.on('data', (data) => { stderr += data; });
    child.on('close', (status) => resolve({ status, stdout, stderr }));
  });
}

// The files a run with `args` writes into a fresh directory.
const expectedTrees = new Map();
async function expectedTree(args) {
  const key = JSON.stringify(args);
  if (!expectedTrees.has(key)) {
    const cwd = tempDir();
    const result = await runAsync([...args, 'project'], cwd);
    assert.equal(result.status, 0, result.stderr);
    expectedTrees.set(key, listFiles(path.join(cwd, 'project')));
  }
  return expectedTrees.get(key);
}

test('a file that appears in the target after the check is kept and cancels the run', async (t) => {
  // The target empty or absent at the check; a file lands there while a question waits.
  for (const before of ['empty', 'absent']) {
    await t.test(before, async () => {
      const cwd = tempDir();
      const target = path.join(cwd, 't');
      if (before === 'empty') fs.mkdirSync(target);
      const s = new Session(['t', '--identifier', 'com.t.app'], { cwd, env: env() });
      await s.answer('Choose which language', '');
      fs.mkdirSync(target, { recursive: true });
      fs.writeFileSync(path.join(target, 'precious.txt'), 'mine');
      s.proc.write('\r');
      await s.answer('Choose your package manager', '\r');
      await s.answer('Choose your UI template', '\r');
      await s.answer('Choose your UI flavor', '\r');
      const { exitCode } = await s.exit();
      assert.equal(exitCode, 1, s.output);
      assert.ok(s.output.includes(cancelled.replace('\n', '\r\n')), JSON.stringify(s.output));
      assert.deepEqual(fs.readdirSync(target), ['precious.txt']);
      assert.equal(fs.readFileSync(path.join(target, 'precious.txt'), 'utf8'), 'mine');
    });
  }
});

test('two runs into one directory at once take turns and never mix their projects', async () => {
  const vanilla = ['-y', '-m', 'npm', '-t', 'vanilla'];
  const react = ['-y', '-m', 'npm', '-t', 'react'];
  const trees = { vanilla: await expectedTree(vanilla), react: await expectedTree(react) };
  for (let round = 0; round < 12; round += 1) {
    const cwd = tempDir();
    const target = path.join(cwd, 't');
    // The directory empty or not there yet; without --force, or with it on both runs.
    if (round % 2 === 0) fs.mkdirSync(target);
    const force = round % 4 >= 2 ? ['--force'] : [];
    const runs = await Promise.all([runAsync([...vanilla, ...force, 't'], cwd), runAsync([...react, ...force, 't'], cwd)]);
    const outcome = `round ${round}: ${JSON.stringify(runs.map((r) => [r.status, r.stderr]))}`;
    const winners = ['vanilla', 'react'].filter((name, i) => runs[i].status === 0);
    // Without --force the second run always finds the first one's project in its way. With
    // it, the second may have seen that project at its check, agreed to empty it and
    // written its own; never does it empty what came after its check.
    if (force.length === 0) assert.equal(winners.length, 1, outcome);
    else assert.ok(winners.length >= 1, outcome);
    for (const r of runs) {
      if (r.status !== 0) assert.deepEqual([r.status, r.stdout, afterWaiting(r.stderr)], [1, '', cancelled], outcome);
    }
    const tree = listFiles(target);
    assert.ok(winners.some((name) => JSON.stringify(trees[name]) === JSON.stringify(tree)), `${outcome}: ${tree}`);
  }
});

test('a run says once that it waits while another holds the directory, and goes on after it', async () => {
  const args = ['-y', '-f', '-m', 'npm', '-t', 'vanilla'];
  const expected = await expectedTree(args);
  const cwd = tempDir();
  const target = path.join(cwd, 't');
  fs.mkdirSync(target);
  fs.writeFileSync(path.join(target, 'old.txt'), 'old');
  const marks = tempDir('kodra-marks-');
  // flock(1) takes the lock a run takes, on the directory itself.
  const holder = spawn('flock', [target, 'sh', '-c', 'touch "$0/held"; while [ ! -e "$0/stop" ]; do sleep 0.05; done', marks], { stdio: 'ignore' });
  const holderDone = new Promise((resolve) => holder.on('close', resolve));
  while (!fs.existsSync(path.join(marks, 'held'))) await new Promise((r) => setTimeout(r, 20));
  let stderr = '';
  let ended = false;
  const child = spawn(process.execPath, [launcher, ...args, 't'], { cwd, env: env(), stdio: ['ignore', 'pipe', 'pipe'] });
  child.stderr.on('data', (data) => { stderr += data; });
  const status = new Promise((resolve) => child.on('close', (code) => { ended = true; resolve(code); }));
  while (stderr === '' && !ended) await new Promise((r) => setTimeout(r, 20));
  assert.equal(stderr, waiting);
  await new Promise((r) => setTimeout(r, 500));
  assert.ok(!ended, 'it waits');
  assert.deepEqual(fs.readdirSync(target), ['old.txt'], 'nothing is emptied meanwhile');
  fs.writeFileSync(path.join(marks, 'stop'), '');
  assert.equal(await status, 0, stderr);
  assert.equal(await holderDone, 0);
  assert.equal(stderr, waiting);
  assert.deepEqual(listFiles(target), expected);
});

test('two runs that both found the directory empty: one writes, the other cancels', async () => {
  const trees = {
    TypeScript: await expectedTree(['-y', '-m', 'npm', '-t', 'vanilla-ts']),
    JavaScript: await expectedTree(['-y', '-m', 'npm', '-t', 'vanilla']),
  };
  for (let round = 0; round < 6; round += 1) {
    const cwd = tempDir();
    const target = path.join(cwd, 't');
    if (round % 2 === 0) fs.mkdirSync(target);
    // Both stop at the last question, long after their checks; then both go on at once.
    const flavors = ['TypeScript', 'JavaScript'];
    const sessions = flavors.map(() => new Session(['t', '--identifier', 'com.t.app', '-m', 'npm'], { cwd, env: env() }));
    await Promise.all(sessions.map((s) => s.answer('Choose your UI template', '\r')));
    await Promise.all(sessions.map((s) => s.waitFor('Choose your UI flavor')));
    sessions[0].proc.write('\r');
    sessions[1].proc.write('\x1b[B\r');
    const ends = await Promise.all(sessions.map((s) => s.exit()));
    const outcome = `round ${round}: ${JSON.stringify(ends.map((e, i) => [e.exitCode, sessions[i].output.slice(-120)]))}`;
    const winners = flavors.filter((name, i) => ends[i].exitCode === 0);
    assert.equal(winners.length, 1, outcome);
    const loser = sessions[ends[0].exitCode === 0 ? 1 : 0];
    assert.ok(loser.output.includes(cancelled.replace('\n', '\r\n')), outcome);
    assert.deepEqual(listFiles(target), trees[winners[0]], outcome);
  }
});

// Swaps the directories and files a render is about to write for links to `outside`, and
// back, as fast as it can, until `stop` exists; everything it moved is put back.
const RACER = `
const fs = require('node:fs');
const [target, outside, stop] = process.argv.slice(1);
const dirs = ['src-kodra', 'src-kodra/icons', 'src-kodra/src', 'src'];
const files = ['index.html', 'package.json', 'src-kodra/Cargo.toml', 'src-kodra/build.rs'];
let swaps = 0;
process.stdout.write('ready\\n');
while (!fs.existsSync(stop)) {
  for (const name of dirs) {
    const at = target + '/' + name;
    try { fs.renameSync(at, at + '.held'); } catch { continue; }
    try { fs.symlinkSync(outside, at); swaps += 1; fs.unlinkSync(at); } catch {}
    try { fs.renameSync(at + '.held', at); } catch {}
  }
  for (const name of files) {
    const at = target + '/' + name;
    try { fs.symlinkSync(outside + '/victim', at); } catch { continue; }
    swaps += 1;
    try { fs.unlinkSync(at); } catch {}
  }
}
process.stdout.write(String(swaps));
`;

test(`directories swapped for links during the render never lead a write outside, ${SWAP_TRIALS} trials`, async (t) => {
  const args = ['-y', '-m', 'npm', '-t', 'vanilla'];
  let failedRuns = 0;
  let swaps = 0;
  for (let trial = 0; trial < SWAP_TRIALS; trial += 1) {
    const cwd = tempDir();
    const outside = tempDir('kodra-outside-');
    fs.writeFileSync(path.join(outside, 'victim'), 'theirs');
    const target = path.join(cwd, 't');
    fs.mkdirSync(target);
    const stop = path.join(outside, '..', `${path.basename(outside)}.stop`);
    const racer = spawn(process.execPath, ['-e', RACER, target, outside, stop], { stdio: ['ignore', 'pipe', 'inherit'] });
    let racerOut = '';
    racer.stdout.on('data', (data) => { racerOut += data; });
    await new Promise((resolve) => racer.stdout.once('data', resolve));
    const racerDone = new Promise((resolve) => racer.on('close', resolve));
    const run = await runAsync([...args, '--force', 't'], cwd);
    fs.writeFileSync(stop, '');
    await racerDone;
    fs.rmSync(stop);
    swaps += Number(racerOut.split('\n')[1] || 0);

    assert.deepEqual(fs.readdirSync(outside), ['victim'], `trial ${trial}: nothing is written outside`);
    assert.equal(fs.readFileSync(path.join(outside, 'victim'), 'utf8'), 'theirs', `trial ${trial}`);
    // What lands where is the racer's doing; that it all lands inside the target is ours.
    if (run.status !== 0) {
      failedRuns += 1;
      assert.equal(run.status, 1, `trial ${trial}: ${run.stderr}`);
      // A link planted before the preparation is an entry nobody agreed to empty.
      assert.ok(run.stderr.startsWith(errorStart) || run.stderr === cancelled, `trial ${trial}: ${JSON.stringify(run.stderr)}`);
    }
  }
  t.diagnostic(`${SWAP_TRIALS} trials, ${swaps} swaps, ${failedRuns} runs stopped by a link in the way or a planted entry`);
});

const STRACE = spawnSync('sh', ['-c', 'command -v strace'], { encoding: 'utf8' }).stdout.trim();
const noStrace = (STRACE === '' || spawnSync(STRACE, ['-qq', '-e', 'trace=none', 'true']).status !== 0) && 'strace is not available';

// The run is held, by strace, in its first removal at the bottom of a deep chain; meanwhile a
// directory high above, one the walk no longer holds open, moves into another tree. Climbing
// back, the walk finds that its way up leads elsewhere and stops there.
test('a directory moved away while it is emptied stops the walk before the tree it went to', { skip: noStrace }, async () => {
  const cwd = tempDir();
  const target = path.join(cwd, 't');
  const levels = [];
  for (let i = 1, dir = target; i <= 40; i += 1) levels.push((dir = path.join(dir, `l${i}`)));
  fs.mkdirSync(levels.at(-1), { recursive: true });
  fs.writeFileSync(path.join(levels.at(-1), 'marker'), '');
  const elsewhere = tempDir('kodra-elsewhere-');
  fs.writeFileSync(path.join(elsewhere, 'keep.txt'), 'theirs');
  const log = path.join(tempDir('kodra-strace-'), 'log');
  const child = spawn(STRACE, ['-f', '-qq', '-o', log, '-e', 'trace=unlinkat', '-e', 'inject=unlinkat:delay_enter=2000000:when=1',
    process.execPath, launcher, '-y', '-f', '-m', 'npm', 't'], { cwd, env: env(), stdio: ['ignore', 'pipe', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (data) => { stderr += data; });
  const status = new Promise((resolve) => child.on('close', resolve));
  const start = Date.now();
  while (!(fs.existsSync(log) && fs.readFileSync(log, 'utf8').includes('"marker"'))) {
    assert.ok(Date.now() - start < 30_000, 'the run reaches the bottom of the chain');
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  fs.renameSync(levels[19], path.join(elsewhere, 'l20'));
  assert.equal(await status, 1, stderr);
  assert.equal(stderr, `${errorStart}a directory being emptied was moved elsewhere meanwhile\n`);
  assert.deepEqual(fs.readdirSync(elsewhere).sort(), ['keep.txt', 'l20']);
  assert.equal(fs.readFileSync(path.join(elsewhere, 'keep.txt'), 'utf8'), 'theirs');
  assert.deepEqual(fs.readdirSync(levels[18]), [], 'what stayed in place is emptied up to where the way broke');
});
