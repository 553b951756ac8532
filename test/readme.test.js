'use strict';
// The README's opening commands, as a newcomer types them in the checkout: the first one's
// scaffolder run leaves nothing in the checkout.
const test = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { root, pinnedEnv, tempDir } = require('./helpers.js');

test('the README opens with its two set-up commands, and the first scaffolds outside the checkout', () => {
  const readme = fs.readFileSync(path.join(root, 'README.md'), 'utf8');
  const block = /^```sh\n([^`]*)```/m.exec(readme);
  assert.ok(block, 'no command block');
  const commands = block[1].trimEnd().split('\n').map((line) => line.replace(/\s+#.*$/, ''));
  assert.equal(commands.length, 2);
  assert.match(commands[1], /^npm install-test$/);
  const [install, ...scaffold] = commands[0].split(' && ');
  assert.equal(install, 'npm install');

  // The add-on is built already; answer every question with its default.
  const before = fs.readdirSync(root).sort();
  const scratch = tempDir('kodra-readme-');
  const result = spawnSync('sh', ['-c', `${scaffold.join(' && ')} --yes`], {
    cwd: root, env: pinnedEnv({ TMPDIR: scratch, PATH: `${path.dirname(process.execPath)}:/usr/bin:/bin` }),
    encoding: 'utf8', timeout: 60_000,
  });
  assert.equal(result.status, 0, result.stderr);
  assert.deepEqual(fs.readdirSync(root).sort(), before);
  const [made] = fs.readdirSync(scratch);
  assert.ok(fs.existsSync(path.join(scratch, made, 'kodra-app', 'src-kodra', 'Cargo.toml')), 'no project in the scratch directory');
});
