'use strict';
// What the template checks share: the framework versions, the options every check takes, the
// error of a failed step, and the command that generates a project through the launcher or
// through a given build of the add-on.
const path = require('path');

const ROOT = path.join(__dirname, '..');
const VERSIONS = ['1', '2'];

class CheckFailed extends Error {
  constructor(step, detail) {
    super(`${step}: ${detail}`);
    this.step = step;
  }
}

// Reads the option at argv[i] into `options` if it is one that every check takes (--keep,
// --kodra-version, --addon); gives back the index of its last argument, or -1 for another.
function sharedOption(argv, i, options) {
  switch (argv[i]) {
    case '--keep':
      options.keep = true;
      return i;
    case '--kodra-version':
      if (!VERSIONS.includes(argv[i + 1])) throw new Error(`--kodra-version takes 1 or 2, not ${argv[i + 1]}`);
      options.versions = [argv[i + 1]];
      return i + 1;
    case '--addon':
      if (!argv[i + 1]) throw new Error('--addon takes a file');
      options.addon = path.resolve(argv[i + 1]);
      return i + 1;
    default:
      return -1;
  }
}

// The arguments for node that generate template `key` under `version` for `manager` as the
// project `name`, answering every question with its default.
function generatorCommand(options, manager, key, version, name) {
  const args = ['--yes', '-m', manager, '-t', key, '--kodra-version', version, name];
  if (options.addon) {
    return ['-e', 'require(process.argv[1]).run(process.argv.slice(2))', options.addon, ...args];
  }
  return [path.join(ROOT, 'bin', 'create-kodra-app.js'), ...args];
}

module.exports = { VERSIONS, CheckFailed, sharedOption, generatorCommand };
