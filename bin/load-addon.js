'use strict';
// Finds the compiled add-on: a checkout's own build first, then the prebuilt copy that the
// published package carries.
const fs = require('fs');
const path = require('path');

const root = path.join(__dirname, '..');
const candidates = [
  path.join(root, 'build', 'create_kodra_app.node'),
  path.join(root, 'prebuilds', `${process.platform}-${process.arch}`, 'create_kodra_app.node'),
];

class AddonMissingError extends Error {}

function loadAddon() {
  const found = candidates.find((file) => fs.existsSync(file));
  if (!found) {
    throw new AddonMissingError(
      `create-kodra-app: the native add-on is not built for ${process.platform}-${process.arch}; ` +
        'run `npm install` in the checkout to build it');
  }
  return require(found);
}

module.exports = { loadAddon, AddonMissingError, candidates };
