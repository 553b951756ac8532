'use strict';
// `npm pack` always ships the README.md at the package's root, while a checkout's README.md
// is written for the people who work on the sources. For the length of a pack, the README
// for the people who run the package (docs/package-readme.md) takes its place:
//
//   node tools/pack-readme.js stage     (prepack)   the checkout's README waits in build-pack/
//   node tools/pack-readme.js restore   (postpack)  and comes back
//
// Every step is a rename, so README.md is always one whole file. A pack that was cut short
// before `restore` leaves the package's README in place; the next `stage` or `restore`
// puts the checkout's back first. A README.md edited since then is the newer text and is
// kept.
const fs = require('fs');
const path = require('path');

function paths(root) {
  return {
    readme: path.join(root, 'README.md'),
    packageReadme: path.join(root, 'docs', 'package-readme.md'),
    saved: path.join(root, 'build-pack', 'README.md'),
  };
}

function writeWhole(file, bytes) {
  const partial = `${file}.partial`;
  fs.writeFileSync(partial, bytes);
  fs.renameSync(partial, file);
}

function restoreCheckoutReadme(root) {
  const p = paths(root);
  if (!fs.existsSync(p.saved)) return;
  if (!fs.existsSync(p.readme) || fs.readFileSync(p.readme).equals(fs.readFileSync(p.packageReadme))) {
    fs.renameSync(p.saved, p.readme);
  } else {
    fs.rmSync(p.saved);
  }
}

function stagePackageReadme(root) {
  restoreCheckoutReadme(root);
  const p = paths(root);
  fs.mkdirSync(path.dirname(p.saved), { recursive: true });
  writeWhole(p.saved, fs.readFileSync(p.readme));
  writeWhole(p.readme, fs.readFileSync(p.packageReadme));
}

module.exports = { stagePackageReadme, restoreCheckoutReadme };

if (require.main === module) {
  const root = path.join(__dirname, '..');
  const step = process.argv[2];
  if (step === 'stage') {
    stagePackageReadme(root);
  } else if (step === 'restore') {
    restoreCheckoutReadme(root);
  } else {
    process.stderr.write('usage: node tools/pack-readme.js stage|restore\n');
    process.exit(2);
  }
}
