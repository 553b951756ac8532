'use strict';
// `npm install` in a checkout (the `prepare` script): configures and builds the add-on
// (build/create_kodra_app.node) with CMake and Ninja. `--prebuild` (before `npm run
// pack:all`) also builds the add-ons that the platform packages ship, one per platform, into
// prebuilds/. No published package runs a script: each platform package carries its add-on
// and needs nothing built.
const { spawnSync } = require('child_process');
const path = require('path');

const root = path.join(__dirname, '..');
const args = new Set(process.argv.slice(2));

function run(command, commandArgs) {
  // Build chatter goes to standard error, so that `npm pack --json` keeps a clean standard output.
  const result = spawnSync(command, commandArgs, { cwd: root, stdio: [0, 2, 2] });
  if (result.error) {
    console.error(`create-kodra-app: cannot run ${command}: ${result.error.message}`);
    process.exit(1);
  }
  if (result.status !== 0) process.exit(result.status ?? 1);
}

const build = path.join(root, 'build');
run('cmake', ['-S', '.', '-B', build, '-G', 'Ninja', '-DCMAKE_BUILD_TYPE=Release']);
run('cmake', ['--build', build, '--target', 'create_kodra_app']);
if (args.has('--prebuild')) run('cmake', ['--build', build, '--target', 'prebuilds']);
