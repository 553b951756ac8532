'use strict';
// The macOS add-ons, checked as far as a machine that cannot run them can: each is a Mach-O
// bundle for its processor and oldest macOS, loads libSystem and nothing else, exports the
// module entry alone, leaves to the host only Node-API functions, each of which the official
// Node.js for that processor exports (20 on Intel; 18.9, the last that npm carries, on
// Apple silicon, so a floor for every later one), and the arm64 one carries the ad-hoc
// signature without which Apple silicon loads no code.
const test = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const { officialNode, platformAddon } = require('./helpers.js');

const PLATFORMS = {
  'darwin-arm64': { cputype: 'ARM64', minos: '11.0', signed: true, node: '18.9.0' },
  'darwin-x64': { cputype: 'X86_64', minos: '10.15', signed: false, node: '20' },
};
// As its platform package carries it.
const addonOf = (platform) => platformAddon(platform);

const tool = (name, ...args) => execFileSync(`${name}-19`, args, { encoding: 'utf8', maxBuffer: 256 << 20 });

// The Mach header and load commands, as llvm-objdump prints them: { header, commands }, each
// command an object of its "key value" lines.
function machO(file) {
  const verbose = tool('llvm-objdump', '--macho', '--private-headers', file);
  const headerLine = verbose.split('\n').findIndex((line) => /^\s*magic\s+cputype/.test(line));
  const [magic, cputype, , , filetype] = verbose.split('\n')[headerLine + 1].trim().split(/\s+/);
  const commands = [];
  for (const block of verbose.split(/^Load command \d+$/m).slice(1)) {
    const command = {};
    for (const line of block.split('\n')) {
      const match = /^\s*(\S+) (.*)$/.exec(line);
      if (match && !(match[1] in command)) command[match[1]] = match[2].trim();
    }
    commands.push(command);
  }
  return { header: { magic, cputype, filetype }, commands };
}

// The symbols the bundle takes from elsewhere, as { name, from }: "libSystem", or
// "dynamically looked up" for those left to whatever loads it.
function imports(file) {
  return tool('llvm-nm', '-m', '--undefined-only', file).split('\n').filter(Boolean).map((line) => {
    const match = /external (\S+) \((?:from )?(.*)\)$/.exec(line.trim());
    assert.ok(match, line);
    return { name: match[1], from: match[2] };
  });
}

const exportsOf = (file) => tool('llvm-objdump', '--macho', '--exports-trie', file)
  .split('\n').map((line) => /^0x[0-9A-Fa-f]+\s+(\S+)/.exec(line.trim())).filter(Boolean).map((m) => m[1]);

for (const [platform, facts] of Object.entries(PLATFORMS)) {
  test(`the ${platform} add-on is a bundle for macOS ${facts.minos} that needs only libSystem and Node-API`, () => {
    const file = addonOf(platform);
    const { header, commands } = machO(file);
    assert.deepEqual(header, { magic: 'MH_MAGIC_64', cputype: facts.cputype, filetype: 'BUNDLE' });

    const build = commands.filter((c) => c.cmd === 'LC_BUILD_VERSION');
    assert.deepEqual(build.map((c) => [c.platform, c.minos]), [['macos', facts.minos]]);
    assert.deepEqual(commands.filter((c) => c.cmd === 'LC_VERSION_MIN_MACOSX'), []);
    // Every way of naming another image: only libSystem may be one.
    const images = commands.filter((c) => /^LC_(LOAD|LOAD_WEAK|REEXPORT|LAZY_LOAD|LOAD_UPWARD)_DYLIB$/.test(c.cmd));
    assert.deepEqual(images.map((c) => [c.cmd, c.name.replace(/ \(offset \d+\)$/, '')]),
      [['LC_LOAD_DYLIB', '/usr/lib/libSystem.B.dylib']]);
    assert.deepEqual(commands.filter((c) => /^LC_(RPATH|LOAD_DYLINKER|ID_DYLIB)$/.test(c.cmd)), []);
    assert.equal(commands.some((c) => c.cmd === 'LC_CODE_SIGNATURE'), facts.signed);

    assert.deepEqual(exportsOf(file), ['_napi_register_module_v1']);

    const taken = imports(file);
    assert.deepEqual(taken.filter((s) => s.from !== 'libSystem' && s.from !== 'dynamically looked up'), []);
    const fromHost = taken.filter((s) => s.from === 'dynamically looked up').map((s) => s.name);
    assert.deepEqual(fromHost.filter((name) => !name.startsWith('_napi_')), [], 'only Node-API is left to the host');
    assert.ok(fromHost.includes('_napi_create_function'), fromHost.join(' '));
    // zlib is built in: the host's own, if any, must not be the one it calls.
    assert.deepEqual(taken.filter((s) => /^_(inflate|deflate|zlibVersion)/.test(s.name)), []);

    const node = officialNode(platform, facts.node);
    const offered = new Set(tool('llvm-nm', '--extern-only', '--defined-only', '--just-symbol-name', node).split('\n'));
    assert.deepEqual(fromHost.filter((name) => !offered.has(name)), [], `missing in Node.js ${facts.node} for ${platform}`);
  });
}
