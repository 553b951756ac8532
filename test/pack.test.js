'use strict';
// The published package carries the compiled add-on: installed with no install script run
// and no compiler in sight, its command still works.
const test = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { root, pinnedEnv, tempDir } = require('./helpers.js');

test('npm pack ships a prebuilt add-on that runs without building', () => {
  const out = tempDir('kodra-pack-');
  const env = pinnedEnv({ npm_config_cache: path.join(out, 'cache'), npm_config_update_notifier: 'false' });
  const packed = JSON.parse(execFileSync('npm', ['pack', '--json', '--pack-destination', out], {
    cwd: root, env, encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'],
  }));
  const files = packed[0].files.map((f) => f.path);
  assert.ok(files.includes('prebuilds/linux-x64/create_kodra_app.node'), files.join('\n'));
  assert.ok(files.includes('bin/create-kodra-app.js'));
  assert.ok(!files.some((f) => f.startsWith('src/') || f.startsWith('build/')), files.join('\n'));

  const app = path.join(out, 'app');
  fs.mkdirSync(app);
  fs.writeFileSync(path.join(app, 'package.json'), '{"name":"app","version":"1.0.0","private":true}');
  execFileSync('npm', ['install', '--ignore-scripts', '--no-audit', '--no-fund', '--offline',
    path.join(out, packed[0].filename)], { cwd: app, env, stdio: 'ignore' });
  // No compiler on PATH: nothing may need one.
  const version = execFileSync(process.execPath, [path.join(app, 'node_modules', '.bin', 'create-kodra-app'), '--version'], {
    cwd: app, env: { PATH: tempDir('kodra-nocc-') }, encoding: 'utf8',
  });
  assert.equal(version, '4.5.9\n');
  assert.ok(!fs.existsSync(path.join(app, 'node_modules', 'create-kodra-app', 'build')));
});
