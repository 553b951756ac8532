'use strict';
// Drives the real launcher (or `command`, the program and its first arguments) in a
// pseudo-terminal: wait for a text on screen, type keys, collect everything the program
// drew, and its exit status. ShellSession runs it under a shell that reports the terminal's
// mode before and after and the status.
//
// A pseudo-terminal drops what its reader has not yet read when the last process on it
// ends. So Session and ShellSession run the program under a shell that prints the
// program's status once it has ended and then stays: everything before that report has
// been read once the report is, and only then is the shell killed.
const assert = require('node:assert/strict');
const fs = require('node:fs');
const pty = require('@lydell/node-pty');
const { launcher } = require('./helpers.js');

// Keeps the shell on the terminal once its script is done, whatever is still typed ahead.
const STAY = 'while :; do read finished; done';

// `program` with `args` in a pseudo-terminal: everything it draws, and waiting for a text in
// it. It is the only process on the terminal: what it writes just before it ends can be lost.
class PtyProgram {
  constructor(program, args, { cwd, env, cols = 100, rows = 30, timeout = 10_000 }) {
    this.output = '';
    this.waiters = [];
    this.timeout = timeout;
    this.proc = pty.spawn(program, args, { cols, rows, cwd, env, name: env.TERM || 'dumb' });
    this.proc.onData((data) => {
      this.output += data;
      this.waiters = this.waiters.filter((check) => !check());
    });
    this.exited = new Promise((resolve) => this.proc.onExit(resolve));
  }

  // Resolves with where `pattern` (a string or RegExp) appears in the output after `from`.
  // The time limit only keeps a run that hangs from hanging the suite.
  waitFor(pattern, { from = 0, timeout = this.timeout } = {}) {
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`timed out waiting for ${JSON.stringify(String(pattern))} in ${JSON.stringify(this.output)}`)), timeout);
      const check = () => {
        const rest = this.output.slice(from);
        const at = typeof pattern === 'string' ? rest.indexOf(pattern) : rest.search(pattern);
        if (at < 0) return false;
        clearTimeout(timer);
        resolve(from + at);
        return true;
      };
      if (!check()) this.waiters.push(check);
    });
  }
}

// `script` run by /bin/sh in a pseudo-terminal, with `program` as $0 and `args` as $@; the
// shell stays on the terminal when the script is done, until `end`.
class PtyShell extends PtyProgram {
  constructor(script, [program, ...args], options) {
    super('/bin/sh', ['-c', `${script}; ${STAY}`, program, ...args], options);
  }

  // Waits for `report`, the shell's last words, then ends the shell; where the report began.
  async end(report, timeout) {
    try {
      return await this.waitFor(report, { timeout });
    } finally {
      this.proc.kill('SIGKILL');
      await this.exited;
    }
  }
}

// What the shell under a Session prints when the program has ended: an escape sequence that
// no program here writes, so that it is cut off again exactly.
const SESSION_END = /\x1b\]exit;(\d+)\x07/;

class Session extends PtyShell {
  constructor(args, { command = [process.execPath, launcher], ...options }) {
    super(`"$0" "$@"; printf '\\033]exit;%d\\007' "$?"`, [...command, ...args], { timeout: 10_000, ...options });
  }

  // Waits for `pattern`, then types `keys`.
  async answer(pattern, keys) {
    const at = await this.waitFor(pattern, { from: this.mark || 0 });
    this.mark = at + 1;
    this.proc.write(keys);
  }

  // Waits for the program to end; its status. `output` is then all that it drew.
  async exit(timeout = 20_000) {
    const at = await this.end(SESSION_END, timeout);
    const exitCode = Number(this.output.slice(at).match(SESSION_END)[1]);
    this.output = this.output.slice(0, at);
    return { exitCode };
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
// before and after it and its exit status.
class ShellSession extends PtyShell {
  constructor(args, { cwd, env, stdinNull = false }) {
    const redirect = stdinNull ? ' < /dev/null' : '';
    // The trap keeps the shell alive through a Ctrl-C typed while the terminal makes signals
    // of it; the launcher still gets the default handling. Such a Ctrl-C also makes the
    // terminal throw away the output not yet read, unless told not to (noflsh): one that
    // comes late, after the run has ended on its own, would take the report with it. It can
    // still kill the second `stty`, which is then asked again.
    const script = `trap : INT; stty noflsh; stty -g; "$0" "$@"${redirect}; echo "exit=$?"; until stty -g; do :; done`;
    super(script, [process.execPath, launcher, ...args], { cwd, env, timeout: 15_000 });
  }

  // The launcher's Node.js process, the shell's one child.
  launcherPid() {
    const children = childrenOf(this.proc.pid);
    assert.equal(children.length, 1, `one child of the shell: ${children}`);
    return children[0];
  }

  // Waits for the shell to report; returns the launcher's status, the modes before and after,
  // and what the launcher drew in between.
  async result(timeout = 20_000) {
    await this.end(/exit=\d+\r\n[^\r\n]+\r\n/, timeout);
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

module.exports = { PtyProgram, Session, ShellSession, childrenOf };
