'use strict';
// The lines in which the checked package managers say that they kept back, or want reviewed,
// a dependency's scripts (as each printed them), and lines of theirs that only report scripts
// that ran.
const test = require('node:test');
const assert = require('node:assert/strict');
const { scriptComplaints } = require('../tools/script-lines.js');

test('every manager\'s line about kept-back scripts is caught, and lines about scripts that ran are not', () => {
  const complaints = [
    'npm warn install-scripts 1 package had install scripts blocked because they are not covered by allowScripts:',
    'npm warn install-scripts 1 package had install scripts not yet covered by allowScripts:',
    'Ignored build scripts: esbuild.',
    ' ERR_PNPM_IGNORED_BUILDS  Ignored build scripts: esbuild@0.25.12',
    '➤ YN0004: │ esbuild@npm:0.25.12 lists build scripts, but all build scripts have been disabled.',
    '➤ YN0005: │ nice-napi@npm:1.0.2 lists build scripts, but its build has been explicitly disabled through configuration.',
    'Blocked 1 postinstall. Run `bun pm untrusted` for details.',
    'Warning: The following packages contained npm lifecycle scripts (install) that were not executed:',
  ];
  const fine = [
    '.../esbuild@0.25.12/node_modules/esbuild postinstall$ node install.js',
    '.../esbuild@0.25.12/node_modules/esbuild postinstall: Done',
    '➤ YN0007: │ esbuild@npm:0.25.12 must be built because it never has been before or the last one failed',
    'added 5 packages in 2s',
    '5 packages installed [191.00ms]',
  ];
  assert.deepEqual(scriptComplaints([...complaints, ...fine].join('\n')), complaints);
});
