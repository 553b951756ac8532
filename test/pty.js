'use strict';
// Drives the real launcher (or `command`, the program and its first arguments) in a
// pseudo-terminal: wait for a text on screen, type keys, collect everything the program
// drew, and its exit status.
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

module.exports = { Session };
