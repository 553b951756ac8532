'use strict';
// Drives the real launcher (or `command`, the program and its first arguments) in a
// pseudo-terminal: wait for a text on screen, type keys, collect everything the program
// drew, and its exit status. ShellSession runs it under a shell that reports the terminal's
// mode before and after and the status.
const assert = require('node:assert/strict');
const fs = require('node:fs');
const pty = require('@lydell/node-pty');
const { launcher } = require('./helpers.js');

class Session {
  constructor(args, { cwd, env, cols = 100, rows = 30, command = [process.execPath, launcher] }) {
    this.output = '';
    this.waiters = [];
    const [program, ...first] = command;
    this.proc = pty.spawn(program, [...first, ...args], { cols, rows, cwd, env, name: env.TERM || 'dumb' });
    this.proc.onData((data) => {
      this.output += data;
      this.waiters = this.waiters.filter((w) => !w.check());
    });
    this.exited = new Promise((resolve) => this.proc.onExit(resolve));
  }

  // Resolves once `pattern` (a string or RegExp) appears in the output after `from`.
  waitFor(pattern, { from = 0, timeout = 10_000 } = {}) {
    return new Promise((resolve, reject) => {
      const waiter = {
        check: () => {
          const rest = this.output.slice(from);
          const at = typeof pattern === 'string' ? rest.indexOf(pattern) : rest.search(pattern);
          if (at < 0) return false;
          clearTimeout(waiter.timer);
          resolve(from + at);
          return true;
        },
      };
      waiter.timer = setTimeout(() => reject(new Error(`timed out waiting for ${JSON.stringify(String(pattern))} in ${JSON.stringify(this.output)}`)), timeout);
      if (!waiter.check()) this.waiters.push(waiter);
    });
  }

  // Waits for `pattern`, then types `keys`.
  async answer(pattern, keys) {
    const at = await this.waitFor(pattern, { from: this.mark || 0 });
    this.mark = at + 1;
    this.proc.write(keys);
  }

  async exit(timeout = 20_000) {
    const timer = setTimeout(() => this.proc.kill('SIGKILL'), timeout);
    const result = await this.exited;
    clearTimeout(timer);
    return result;
  }
}

// The children of `pid`, from /proc.
function childrenOf(pid) {
  const found = [];
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (ppid === pid) found.push(Number(entry));
    } catch {
      // gone meanwhile
    }
  }
  return found;
}

// The launcher in a pseudo-terminal, started by a shell that prints the terminal's mode
// before and after it and its exit status. The shell then waits for a line, because the
// pseudo-terminal drops output that is still unread when its last process ends.
class ShellSession {
  constructor(args, { cwd, env, stdinNull = false }) {
    const redirect = stdinNull ? ' < /dev/null' : '';
    // The trap keeps the shell alive through a Ctrl-C typed while the terminal makes signals
    // of it; the launcher still gets the default handling. A Ctrl-C that comes after a run has
    // ended on its own can still kill the second `stty`, which is then asked again.
    const script = `trap : INT; stty -g; "$0" "$@"${redirect}; echo "exit=$?"; until stty -g; do :; done; read finished`;
    this.output = '';
    this.listeners = [];
    this.proc = pty.spawn('/bin/sh', ['-c', script, process.execPath, launcher, ...args], {
      cols: 100, rows: 30, cwd, env, name: env.TERM,
    });
    this.proc.onData((data) => {
      this.output += data;
      this.listeners = this.listeners.filter((check) => !check());
    });
    this.exited = new Promise((resolve) => this.proc.onExit(resolve));
  }

  waitFor(text, timeout = 15_000) {
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`timed out waiting for ${JSON.stringify(text)} in ${JSON.stringify(this.output)}`)), timeout);
      const check = () => {
        const found = typeof text === 'string' ? this.output.includes(text) : text.test(this.output);
        if (!found) return false;
        clearTimeout(timer);
        resolve();
        return true;
      };
      if (!check()) this.listeners.push(check);
    });
  }

  // The launcher's Node.js process, the shell's one child.
  launcherPid() {
    const children = childrenOf(this.proc.pid);
    assert.equal(children.length, 1, `one child of the shell: ${children}`);
    return children[0];
  }

  // Waits for the shell to end; returns the launcher's status, the modes before and after,
  // and what the launcher drew in between.
  async result(timeout = 20_000) {
    const timer = setTimeout(() => this.proc.kill('SIGKILL'), timeout);
    await this.waitFor(/exit=\d+\r\n[^\r\n]+\r\n/, timeout);
    this.proc.write('\n');
    await this.exited;
    clearTimeout(timer);
    // A Ctrl-C that the terminal turned into a signal is echoed as "^C" wherever it fell.
    const lines = this.output.replaceAll('^C', '').split('\r\n');
    const before = lines[0];
    const exitAt = lines.findIndex((line) => /exit=\d+$/.test(line));
    assert.ok(exitAt > 0, `the shell reports the status: ${JSON.stringify(this.output)}`);
    const status = Number(lines[exitAt].match(/exit=(\d+)$/)[1]);
    const after = lines[exitAt + 1];
    const drawn = lines.slice(1, exitAt + 1).join('\r\n');
    return { status, before, after, drawn };
  }
}

module.exports = { Session, ShellSession, childrenOf };
