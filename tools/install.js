'use strict';
// `npm install`: in a checkout, configures and builds the add-on with CMake and Ninja. In
// the published package a prebuilt add-on for this platform is already there, and then
// nothing is built. `--prebuild` also copies the add-on into
// prebuilds/ so that `npm pack` ships it.
const { spawnSync } = require('child_process');
const fs = require('fs');
const path = require('path');

const root = path.join(__dirname, '..');
const args = new Set(process.argv.slice(2));
const prebuilt = path.join(root, 'prebuilds', `${process.platform}-${process.arch}`, 'create_kodra_app.node');
const checkout = fs.existsSync(path.join(root, 'CMakeLists.txt'));

function prebuiltFits() {
  if (!fs.existsSync(prebuilt)) return false;
  try {
    require(prebuilt);
    return true;
  } catch {
    return false;
  }
}

function run(command, commandArgs) {
  // Build chatter goes to standard error, so that `npm pack --json` keeps a clean standard output.
  const result = spawnSync(command, commandArgs, { cwd: root, stdio: [0, 2, 2] });
  if (result.error) {
    console.error(`create-kodra-app: cannot run ${command}: ${result.error.message}`);
    process.exit(1);
  }
  if (result.status !== 0) process.exit(result.status ?? 1);
}

if (!checkout) {
  if (!prebuiltFits()) {
    console.error(`create-kodra-app: no prebuilt add-on fits ${process.platform}-${process.arch}; ` +
      'build it from a checkout of the sources');
  }
  process.exit(0);
}


const build = path.join(root, 'build');
run('cmake', ['-S', '.', '-B', build, '-G', 'Ninja', '-DCMAKE_BUILD_TYPE=Release']);
run('cmake', ['--build', build, '--target', 'create_kodra_app']);

if (args.has('--prebuild')) {
  fs.mkdirSync(path.dirname(prebuilt), { recursive: true });
  fs.copyFileSync(path.join(build, 'create_kodra_app.node'), prebuilt);
}
