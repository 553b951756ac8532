'use strict';
// Windows programs under Wine for the tests: the prefix and node.exe that tools/wine.sh
// sets up in build-wine/ (or KODRA_WINE_ROOT), Linux paths as Windows sees them, runs whose
// standard output and error go to files (Wine's node.exe fails with EBADF on a Linux pipe),
// and interactive sessions in tmux, where Wine's console has a terminal to work with.
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { root, tempDir } = require('./helpers.js');

const wineRoot = path.resolve(root, process.env.KODRA_WINE_ROOT || 'build-wine');
const nodeExe = path.join(wineRoot, 'node', 'node.exe');

// Why the Wine tests cannot run here, or undefined when they can.
function unavailable() {
  if (spawnSync('sh', ['-c', 'command -v wine && command -v tmux'], { stdio: 'ignore' }).status !== 0) {
    return 'wine or tmux is not installed';
  }
  if (!fs.existsSync(path.join(wineRoot, 'prefix.done')) || !fs.existsSync(nodeExe)) {
    return `no Wine prefix with node.exe in ${wineRoot} (run tools/wine.sh)`;
  }
  return undefined;
}

// The environment of every Windows program here: this prefix, no debug chatter, no
// installer dialogs, no display. `extra` adds to it (WINEPATH sets a private PATH in front
// of Windows' own).
function wineEnv(extra = {}) {
  return {
    PATH: process.env.PATH,
    HOME: process.env.HOME || '/root',
    LANG: 'C.UTF-8',
    WINEPREFIX: path.join(wineRoot, 'prefix'),
    WINEARCH: 'win64',
    WINEDEBUG: '-all',
    WINEDLLOVERRIDES: 'mscoree,mshtml=',
    ...extra,
  };
}

// `file` as a path that Windows programs under Wine understand (drive Z: is the Linux root).
function winPath(file) {
  return `Z:${path.resolve(file).replaceAll('/', '\\')}`;
}

// Runs `wine PROGRAM ARGS...` in `cwd` with standard input from `stdin` (a file, by default
// /dev/null) and standard output and error to files; gives them back as Buffers.
function runWine(program, args, { cwd = tempDir(), env = wineEnv(), stdin = '/dev/null', timeout = 120_000 } = {}) {
  const dir = tempDir('kodra-wine-run-');
  const out = fs.openSync(path.join(dir, 'out'), 'w');
  const err = fs.openSync(path.join(dir, 'err'), 'w');
  const input = fs.openSync(stdin, 'r');
  const result = spawnSync('wine', [program, ...args], { cwd, env, stdio: [input, out, err], timeout });
  for (const fd of [out, err, input]) fs.closeSync(fd);
  const stdout = fs.readFileSync(path.join(dir, 'out'));
  const stderr = fs.readFileSync(path.join(dir, 'err'));
  fs.rmSync(dir, { recursive: true, force: true });
  return { status: result.status, signal: result.signal, error: result.error, stdout, stderr };
}

// node.exe with `args` (paths in them as Windows sees them).
function runNodeExe(args, options) {
  return runWine(nodeExe, args, options);
}

// `wine reg ARGS...`, which must succeed.
function reg(...args) {
  const result = runWine('reg', args);
  if (result.status !== 0) throw new Error(`wine reg ${args.join(' ')}: status ${result.status} ${result.stderr}`);
}

// A program in a tmux session of its own (a private server on a socket in a temporary
// directory), in a terminal of `cols` x `rows`. `script` is a shell script; the session stays
// after it ends so that the screen can still be read.
class TmuxSession {
  constructor(script, { cwd, env = wineEnv(), cols = 100, rows = 30 }) {
    this.dir = tempDir('kodra-tmux-');
    this.socket = path.join(this.dir, 'socket');
    this.env = { ...env, TERM: 'xterm-256color' };
    fs.writeFileSync(path.join(this.dir, 'script.sh'), `${script}\nsleep 600\n`);
    this.tmux('new-session', '-d', '-s', 'main', '-x', String(cols), '-y', String(rows), '-c', cwd,
      `sh ${path.join(this.dir, 'script.sh')}`);
  }

  tmux(...args) {
    const result = spawnSync('tmux', ['-S', this.socket, ...args], { env: this.env, encoding: 'utf8' });
    if (result.status !== 0) throw new Error(`tmux ${args.join(' ')}: ${result.stderr}`);
    return result.stdout;
  }

  screen() {
    return this.tmux('capture-pane', '-p', '-t', 'main');
  }

  // Resolves once `text` is on the screen.
  async waitFor(text, timeout = 30_000) {
    const until = Date.now() + timeout;
    for (;;) {
      const screen = this.screen();
      if (screen.includes(text)) return screen;
      if (Date.now() > until) throw new Error(`timed out waiting for ${JSON.stringify(text)} on ${JSON.stringify(screen)}`);
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  }

  // Types `text` literally; `keys` are tmux key names (Enter, C-c, Up).
  type(text) {
    this.tmux('send-keys', '-t', 'main', '-l', text);
  }

  press(...keys) {
    this.tmux('send-keys', '-t', 'main', ...keys);
  }

  close() {
    try {
      this.tmux('kill-server');
    } catch {
      // already gone
    }
    fs.rmSync(this.dir, { recursive: true, force: true });
  }
}

module.exports = { wineRoot, nodeExe, unavailable, wineEnv, winPath, runWine, runNodeExe, reg, TmuxSession };
