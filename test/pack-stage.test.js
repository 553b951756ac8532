'use strict';
// What a pack does to the checkout: the package's README and package.json stand in for the
// checkout's only while npm packs, npm builds nothing twice, and a pack cut short (Ctrl-C,
// a killed npm) still gives the checkout its own files back. Runs the real npm on a small
// checkout that uses tools/pack-stage.js as the real one does.
const test = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync, spawn } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { root, pinnedEnv, tempDir } = require('./helpers.js');
const { stagePackage, restoreCheckout, publishedManifest } = require('../tools/pack-stage.js');
const { packedEntry } = require('../tools/npm-pack.js');
const { PLATFORMS } = require('../bin/create-kodra-app.js');

const CHECKOUT_MANIFEST = `${JSON.stringify({
  name: 'fixture',
  version: '1.0.0',
  description: 'a checkout',
  license: 'MIT',
  bin: { fixture: 'index.js' },
  files: ['index.js'],
  scripts: {
    // Counts the builds: npm runs prepare for `npm install`, and for a pack that keeps it.
    prepare: 'node -e "require(\'fs\').appendFileSync(\'builds\', \'prepare\\n\')"',
    prepack: 'node tools/pack-stage.js stage && node hold.js',
    postpack: 'node tools/pack-stage.js restore',
  },
  devDependencies: { 'not-installed': '1.0.0' },
}, null, 2)}\n`;

// A checkout whose prepack, after staging, waits for the test to kill it when HOLD is set.
function checkout() {
  const dir = tempDir('kodra-checkout-');
  fs.mkdirSync(path.join(dir, 'tools'));
  fs.mkdirSync(path.join(dir, 'docs'));
  fs.copyFileSync(path.join(root, 'tools', 'pack-stage.js'), path.join(dir, 'tools', 'pack-stage.js'));
  // Where it takes the platform packages from.
  fs.mkdirSync(path.join(dir, 'bin'));
  fs.copyFileSync(path.join(root, 'bin', 'create-kodra-app.js'), path.join(dir, 'bin', 'create-kodra-app.js'));
  fs.writeFileSync(path.join(dir, 'package.json'), CHECKOUT_MANIFEST);
  fs.writeFileSync(path.join(dir, 'README.md'), 'for developers\n');
  fs.writeFileSync(path.join(dir, 'docs', 'package-readme.md'), 'for users\n');
  fs.writeFileSync(path.join(dir, 'index.js'), '#!/usr/bin/env node\n');
  fs.writeFileSync(path.join(dir, 'hold.js'), `if (process.env.HOLD) {
  require('fs').writeFileSync('held', '');
  setInterval(() => {}, 1000);
}
`);
  return dir;
}

const npmEnv = (dir, extra) => pinnedEnv({
  npm_config_cache: path.join(dir, '.cache'), npm_config_update_notifier: 'false', ...extra,
});

function startPack(dir, out, extra = {}) {
  // A process group of its own, as a terminal's foreground job is.
  const child = spawn('npm', ['pack', '--json', '--offline', '--pack-destination', out], {
    cwd: dir, env: npmEnv(dir, extra), stdio: ['ignore', 'pipe', 'pipe'], detached: true,
  });
  let stdout = '';
  let stderr = '';
  child.stdout.on('data', (chunk) => { stdout += chunk; });
  child.stderr.on('data', (chunk) => { stderr += chunk; });
  const ended = new Promise((resolve) => child.on('close', (status, signal) => resolve({ status, signal, stdout, stderr })));
  return { child, ended };
}

async function until(condition, what, ms = 15_000) {
  for (const start = Date.now(); !condition();) {
    if (Date.now() - start > ms) assert.fail(`${what} within ${ms / 1000} s`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

const checkoutFiles = (dir) => ['package.json', 'README.md'].map((f) => fs.readFileSync(path.join(dir, f), 'utf8'));
const staged = (dir) => ['package.json', 'README.md'].filter((f) => fs.existsSync(path.join(dir, 'build-pack', f)));

test('a pack carries the package README and a manifest without the checkout\'s scripts, and builds once', async () => {
  const dir = checkout();
  const out = tempDir('kodra-packed-');
  const { status, stdout, stderr } = await startPack(dir, out).ended;
  assert.equal(status, 0, stderr);
  const packed = packedEntry(stdout);
  execFileSync('tar', ['-xzf', path.join(out, packed.filename), '-C', out]);
  const manifest = JSON.parse(fs.readFileSync(path.join(out, 'package', 'package.json'), 'utf8'));
  assert.deepEqual(Object.keys(manifest),
    ['name', 'version', 'description', 'license', 'bin', 'files', 'optionalDependencies']);
  // One platform package for each system, each at the package's own version.
  assert.deepEqual(Object.values(manifest.optionalDependencies), PLATFORMS.map(() => '1.0.0'));
  assert.equal(fs.readFileSync(path.join(out, 'package', 'README.md'), 'utf8'), 'for users\n');
  // The manifest that npm packs has no prepare, so npm ran none.
  assert.ok(!fs.existsSync(path.join(dir, 'builds')), 'prepare ran during the pack');
  assert.deepEqual(checkoutFiles(dir), [CHECKOUT_MANIFEST, 'for developers\n']);
  assert.deepEqual(staged(dir), []);
});

for (const signal of ['SIGINT', 'SIGKILL']) {
  test(`a pack stopped by ${signal} while the package's files stand in gives the checkout its own back`, async () => {
    const dir = checkout();
    const { child, ended } = startPack(dir, tempDir('kodra-packed-'), { HOLD: '1' });
    try {
      await until(() => fs.existsSync(path.join(dir, 'held')), 'the pack reached its hold');
      assert.equal(JSON.parse(fs.readFileSync(path.join(dir, 'package.json'), 'utf8')).scripts, undefined);
      process.kill(-child.pid, signal);
      const result = await ended;
      assert.notEqual(result.status, 0);
      await until(() => staged(dir).length === 0, 'the watcher restored the checkout');
      assert.deepEqual(checkoutFiles(dir), [CHECKOUT_MANIFEST, 'for developers\n']);
    } finally {
      try { process.kill(-child.pid, 'SIGKILL'); } catch { /* already gone */ }
    }
  });
}

test('without a watcher, the next stage or restore puts back what a cut pack left, and keeps newer edits', () => {
  const dir = checkout();
  const published = publishedManifest(Buffer.from(CHECKOUT_MANIFEST)).toString();
  stagePackage(dir);
  assert.deepEqual(checkoutFiles(dir), [published, 'for users\n']);
  // Cut short here; the next pack stages again from the checkout's own files.
  stagePackage(dir);
  assert.deepEqual(checkoutFiles(dir), [published, 'for users\n']);
  restoreCheckout(dir);
  assert.deepEqual(checkoutFiles(dir), [CHECKOUT_MANIFEST, 'for developers\n']);
  assert.deepEqual(staged(dir), []);
  restoreCheckout(dir);
  assert.deepEqual(checkoutFiles(dir), [CHECKOUT_MANIFEST, 'for developers\n']);

  // Files edited since the cut are newer than the saved ones, and stay.
  stagePackage(dir);
  fs.writeFileSync(path.join(dir, 'README.md'), 'edited\n');
  fs.writeFileSync(path.join(dir, 'package.json'), '{"edited": true}\n');
  restoreCheckout(dir);
  assert.deepEqual(checkoutFiles(dir), ['{"edited": true}\n', 'edited\n']);
  assert.deepEqual(staged(dir), []);
});
