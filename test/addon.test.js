'use strict';
// The add-on's shape as a shared library: one exported symbol, no libraries beyond the C
// and C++ runtimes, and zlib built in rather than bound from the hosting Node.js.
const test = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { checkout, root } = require('./helpers.js');

const addon = path.join(root, 'build', 'create_kodra_app.node');

test('exports only the module registration and needs only libc and libstdc++', () => {
  const defined = execFileSync('nm', ['-D', '--defined-only', addon], { encoding: 'utf8' })
    .trim().split('\n').map((line) => line.split(' ').pop());
  assert.deepEqual(defined, ['napi_register_module_v1']);

  const needed = execFileSync('readelf', ['-d', addon], { encoding: 'utf8' })
    .split('\n').filter((line) => line.includes('(NEEDED)'))
    .map((line) => line.match(/\[(.*)\]/)[1]).sort();
  // The dynamic loader counts as part of the C library.
  assert.deepEqual(needed, ['ld-linux-x86-64.so.2', 'libc.so.6', 'libstdc++.so.6']);

  const undefinedSymbols = execFileSync('nm', ['-D', '--undefined-only', addon], { encoding: 'utf8' });
  assert.doesNotMatch(undefinedSymbols, /\b(inflate|deflate|zlibVersion)\w*/, 'zlib must not come from the host');
  assert.match(undefinedSymbols, /\bnapi_create_function\b/, 'Node-API comes from the host');
});

// What only Linux offers is called from its tier alone (src/*/name_linux.cc), so that the
// other units build on any POSIX system; the POSIX tier built alone calls none of it.
test('calls that only Linux offers come from the Linux tier alone', () => {
  const linuxOnly = ['pipe2', 'statx', 'syscall', 'pthread_setname_np', 'prctl', 'pidfd_open',
    'getrandom', 'epoll_create1', 'inotify_init1', 'accept4', 'dup3'];
  const imports = (archive) => execFileSync('nm', ['-A', '-u', path.join(checkout, 'build', archive)], { encoding: 'utf8' })
    .trim().split('\n').map((line) => line.match(/:([^:]+\.o):\s+U (\S+)$/)).filter(Boolean)
    .map(([, unit, symbol]) => ({ unit, symbol: symbol.replace(/@.*/, '') }));
  const core = imports('libkodra_core.a');
  assert.ok(core.some(({ symbol }) => symbol === 'openat'), 'the archive lists what its units import');
  const misplaced = core.filter(({ unit, symbol }) => linuxOnly.includes(symbol) && !unit.endsWith('_linux.cc.o'));
  assert.deepEqual(misplaced, []);
  if (fs.existsSync(path.join(checkout, 'build', 'libkodra_core_posix.a'))) {
    assert.deepEqual(imports('libkodra_core_posix.a').filter(({ symbol }) => linuxOnly.includes(symbol)), []);
  }
});
