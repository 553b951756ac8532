'use strict';
// `npm pack` (and `npm publish`) put the checkout's README.md and package.json into the
// tarball, while both are written for the people who work on the sources. For the length
// of a pack the package's own versions take their place:
//
//   node tools/pack-stage.js stage     (prepack)   the checkout's files wait in build-pack/
//   node tools/pack-stage.js restore   (postpack)  and come back
//
// The package's README is docs/package-readme.md; its package.json is the checkout's without
// what only the checkout uses (its scripts and devDependencies), and with the platform
// packages (tools/pack-all.js) as optional dependencies, each at this very version. With no
// scripts left, npm does not run `prepare` (a second build) before it packs.
//
// Every step is a rename, so each file is always whole. A pack cut short between the two
// steps (Ctrl-C, a killed npm) is undone by a watcher that `stage` leaves running: it waits
// for the npm that runs the pack to end and then restores. Without it (no /proc), the next
// `stage` or `restore` puts the checkout's files back first. A file edited since it was
// staged is the newer text and is kept.
const childProcess = require('child_process');
const fs = require('fs');
const path = require('path');
const { PLATFORMS, platformPackage } = require('../bin/create-kodra-app.js');

// The keys of the checkout's package.json that no user's manager reads.
const CHECKOUT_ONLY_KEYS = ['scripts', 'devDependencies'];

function publishedManifest(checkoutBytes) {
  const manifest = JSON.parse(checkoutBytes.toString('utf8'));
  for (const key of CHECKOUT_ONLY_KEYS) delete manifest[key];
  manifest.optionalDependencies = Object.fromEntries(PLATFORMS.map((folder) => [platformPackage(folder), manifest.version]));
  return Buffer.from(`${JSON.stringify(manifest, null, 2)}\n`);
}

// Each file that the tarball carries in another version: how to make that version from the
// checkout's bytes.
function stagedFiles(root) {
  return [
    { name: 'README.md', forPackage: () => fs.readFileSync(path.join(root, 'docs', 'package-readme.md')) },
    { name: 'package.json', forPackage: publishedManifest },
  ].map((file) => ({ ...file, path: path.join(root, file.name), saved: path.join(root, 'build-pack', file.name) }));
}

function writeWhole(file, bytes) {
  const partial = `${file}.partial`;
  fs.writeFileSync(partial, bytes);
  fs.renameSync(partial, file);
}

// Puts back every checkout file that a pack left staged.
function restoreCheckout(root) {
  for (const file of stagedFiles(root)) {
    if (!fs.existsSync(file.saved)) continue;
    const saved = fs.readFileSync(file.saved);
    if (!fs.existsSync(file.path) || fs.readFileSync(file.path).equals(file.forPackage(saved))) {
      fs.renameSync(file.saved, file.path);
    } else {
      fs.rmSync(file.saved);
    }
  }
}

function stagePackage(root) {
  restoreCheckout(root);
  for (const file of stagedFiles(root)) {
    const bytes = fs.readFileSync(file.path);
    const forPackage = file.forPackage(bytes);
    fs.mkdirSync(path.dirname(file.saved), { recursive: true });
    writeWhole(file.saved, bytes);
    writeWhole(file.path, forPackage);
  }
}

function anyStaged(root) {
  return stagedFiles(root).some((file) => fs.existsSync(file.saved));
}

// The process that runs npm for this script: the nearest ancestor that runs the Node.js that
// npm names as its own. Linux only (it reads /proc); undefined where that cannot be told.
function npmProcess() {
  const node = process.env.npm_node_execpath;
  if (!node || !fs.existsSync('/proc/self/stat')) return undefined;
  const wanted = fs.realpathSync(node);
  let pid = process.ppid;
  for (let depth = 0; depth < 8 && pid > 1; depth++) {
    try {
      if (fs.realpathSync(`/proc/${pid}/exe`) === wanted) return pid;
      // The fourth field of stat, after the command name in parentheses, is the parent.
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      pid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
    } catch {
      return undefined;
    }
  }
  return undefined;
}

function alive(pid) {
  try {
    process.kill(pid, 0);
    return true;
  } catch (error) {
    return error.code === 'EPERM';
  }
}

// Waits until npm `pid` has ended or nothing is staged any more, then restores what is left.
function watch(root, pid) {
  const poll = () => {
    if (!anyStaged(root)) return;
    if (alive(pid)) {
      setTimeout(poll, 100);
      return;
    }
    restoreCheckout(root);
  };
  poll();
}

// Leaves a watcher for the npm that runs this pack, in a session of its own, so that the
// Ctrl-C that stops npm does not stop it too, and with no standard stream, so that npm does
// not wait for it.
function startWatcher(root) {
  const pid = npmProcess();
  if (pid === undefined) return;
  const child = childProcess.spawn(process.execPath, [__filename, 'watch', String(pid), root], {
    detached: true, stdio: 'ignore',
  });
  child.unref();
}

module.exports = { stagePackage, restoreCheckout, publishedManifest };

if (require.main === module) {
  const [step, pid, dir] = process.argv.slice(2);
  const root = dir ? path.resolve(dir) : path.join(__dirname, '..');
  if (step === 'stage') {
    stagePackage(root);
    startWatcher(root);
  } else if (step === 'restore') {
    restoreCheckout(root);
  } else if (step === 'watch' && /^\d+$/.test(pid || '')) {
    watch(root, Number(pid));
  } else {
    process.stderr.write('usage: node tools/pack-stage.js stage|restore\n');
    process.exit(2);
  }
}
