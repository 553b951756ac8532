#!/usr/bin/env node
'use strict';
// Checks with cargo the Rust that the generator writes. For each Rust frontend template,
// framework version and project name it generates the project with the real command line
// and, with the framework's crates replaced by the stand-ins in test/stand-ins/crates
// through cargo's [patch] (given on cargo's command line, so the generated files stay as the
// user gets them), runs:
//   crates    every kodra* package that cargo resolves is a stand-in of the project's
//             framework version, and no patch goes unused;
//   native    `cargo check` of src-kodra: no error and no warning from the project or the
//             stand-ins (the stand-in build script also holds the configuration, the icons
//             and the capabilities against the manifest);
//   greet     the native side, run, answers the demo's greet command as the page expects;
//   mobile    under version 2, `cargo check` of src-kodra for aarch64-linux-android, where
//             the mobile entry point takes effect (skipped when the toolchain cannot have
//             that target);
//   frontend  `cargo check` of the frontend crate for wasm32-unknown-unknown (the host
//             when the toolchain cannot have that target), with no error and no warning
//             from the project;
//   fmt       `cargo fmt --all --check`.
// The dependencies resolve as the templates pin them (no lock file), from the crate
// registry, so the run downloads and is not part of `npm test`. Then it breaks copies of a
// generated project in the ways the checks exist to catch, and expects each to fail there.
//
//   node tools/verify-rust.js [--kodra-version 1|2] [--name NAME]... [--keep] [--addon FILE]
//                             [KEY...]
//
// KEY limits the run to those templates (default: every template with a Rust frontend);
// --name replaces the default project names. It prints a table of every check and the crate
// versions that cargo resolved; the exit status is 0 only when every check passed.
const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { formatTable } = require('./table.js');
const { VERSIONS, CheckFailed, sharedOption, generatorCommand } = require('./verify-common.js');

const ROOT = path.join(__dirname, '..');
const CRATES = path.join(ROOT, 'test', 'stand-ins', 'crates');
// The Rust frontends: every template directory whose own root holds a cargo manifest.
const TEMPLATES = fs.readdirSync(path.join(ROOT, 'templates'))
  .filter((dir) => dir.startsWith('template-'))
  .filter((dir) => fs.existsSync(path.join(ROOT, 'templates', dir, 'Cargo.toml.lte')))
  .map((dir) => dir.slice('template-'.length))
  .sort();
// A plain name, one whose library name loses a letter beyond ASCII, one that mixes the
// separators, and one from which the generator derives the package name (and whose
// directory holds a space).
const NAMES = ['kodra-app', 'über-app', 'a-b-c_d', 'My App'];
// The stand-in that replaces each framework crate that a version's native side names.
const PATCHES = {
  1: { kodra: 'kodra/1', 'kodra-build': 'kodra-build/1' },
  2: { kodra: 'kodra/2', 'kodra-build': 'kodra-build/2', 'kodra-plugin-opener': 'kodra-plugin-opener' },
};
const WASM = 'wasm32-unknown-unknown';
const MOBILE = 'aarch64-linux-android';
const GREET_NAME = 'Kodra Tester';
const GREETING = `Hello, ${GREET_NAME}! You've been greeted from Rust!`;
const STEP_TIMEOUT_MS = 30 * 60 * 1000;
const CHECKS = ['crates', 'native', 'greet', 'mobile', 'frontend', 'fmt'];
// Compiled crates are kept between runs; cargo's fingerprints decide what is rebuilt.
const TARGET_DIR = path.join(os.tmpdir(), 'kodra-verify-tools', 'cargo-target');

function parseArgs(argv) {
  const options = { versions: VERSIONS, names: [], keep: false, addon: undefined, keys: [] };
  for (let i = 0; i < argv.length; i++) {
    const arg = argv[i];
    const last = sharedOption(argv, i, options);
    if (last >= 0) {
      i = last;
    } else if (arg === '--name') {
      if (!argv[i + 1]) throw new Error('--name takes a project name');
      options.names.push(argv[++i]);
    } else if (arg === '-h' || arg === '--help') {
      process.stdout.write(
        'usage: node tools/verify-rust.js [--kodra-version 1|2] [--name NAME]... [--keep]\n' +
        '                                 [--addon FILE] [KEY...]\n');
      process.exit(0);
    } else if (TEMPLATES.includes(arg)) {
      options.keys.push(arg);
    } else {
      throw new Error(`${arg} is not a Rust frontend template; known: ${TEMPLATES.join(', ')}`);
    }
  }
  if (options.keys.length === 0) options.keys = TEMPLATES;
  if (options.names.length === 0) options.names = NAMES;
  return options;
}

// What cargo sees of the caller's environment: nothing that changes how it compiles.
function cargoEnv() {
  const env = { ...process.env, CARGO_TARGET_DIR: TARGET_DIR, CARGO_TERM_COLOR: 'never' };
  for (const name of ['RUSTFLAGS', 'CARGO_ENCODED_RUSTFLAGS', 'CARGO_BUILD_RUSTFLAGS', 'CARGO_BUILD_TARGET',
    'RUSTC_WRAPPER', 'CARGO_BUILD_RUSTC_WRAPPER']) {
    delete env[name];
  }
  return env;
}

// Runs a program with its standard output and error kept apart and both copied to `log`;
// fails only when the program cannot be started.
function run(step, command, args, { cwd, log, input, env = cargoEnv() }) {
  fs.appendFileSync(log, `\n$ ${command} ${args.join(' ')}\n`);
  const result = childProcess.spawnSync(command, args, {
    cwd, env, input: input || '', encoding: 'utf8', maxBuffer: 1 << 30, timeout: STEP_TIMEOUT_MS,
  });
  fs.appendFileSync(log, `${result.stderr || ''}${result.stdout || ''}`);
  if (result.error) throw new CheckFailed(step, result.error.message);
  return result;
}

function failure(step, command, result, detail) {
  const how = result.signal ? `signal ${result.signal}` : `status ${result.status}`;
  const tail = (detail || result.stderr || '').trimEnd().split('\n').slice(-40).join('\n');
  return new CheckFailed(step, `${command} ended with ${how}\n${tail}`);
}

// The --config arguments that put the stand-ins of `patches` (name → directory below CRATES)
// in place of the registry's crates.
function patchArgs(patches) {
  return Object.entries(patches).flatMap(([name, dir]) => [
    '--config', `patch.crates-io.${name}.path=${JSON.stringify(path.join(CRATES, dir))}`,
  ]);
}

// Runs cargo with the project's patches; fails on a non-zero status, and on any warning cargo
// itself gives about the project (an unused patch, an unknown manifest key).
function cargo(step, args, project) {
  const full = [...args, ...patchArgs(project.patches)];
  const result = run(step, 'cargo', full, { cwd: project.dir, log: project.log, input: project.input });
  if (result.status !== 0) throw failure(step, `cargo ${args[0]}`, result, project.detail && project.detail(result));
  const warnings = result.stderr.split('\n').filter((line) => line.startsWith('warning:'));
  if (warnings.length > 0) throw new CheckFailed(step, `cargo ${args[0]} warns:\n${warnings.join('\n')}`);
  return result;
}

// `cargo check` of one package with the compiler's messages as JSON, failing on every error
// or warning about a package that is not from a registry: the project and the stand-ins.
function check(step, project, pkg, target) {
  const messages = (result) => result.stdout.split('\n')
    .filter((line) => line.startsWith('{'))
    .map((line) => JSON.parse(line))
    .filter((m) => m.reason === 'compiler-message' && !m.package_id.startsWith('registry+'))
    .filter((m) => m.message.level === 'warning' || m.message.level === 'error')
    .map((m) => m.message.rendered.trimEnd());
  const args = ['check', '-p', pkg, '--message-format=json', ...(target ? ['--target', target] : [])];
  const result = cargo(step, args, { ...project, detail: (r) => [...messages(r), r.stderr].join('\n') });
  const ours = messages(result);
  if (ours.length > 0) throw new CheckFailed(step, `the compiler warns:\n${ours.join('\n')}`);
}

function manifestName(dir) {
  return /^name = "(.*)"$/m.exec(fs.readFileSync(path.join(dir, 'Cargo.toml'), 'utf8'))[1];
}

function isInside(file, dir) {
  const relative = path.relative(dir, file);
  return relative !== '' && !relative.startsWith('..') && !path.isAbsolute(relative);
}

// The checks of one generated project, in order; one that does not apply gives back what the
// table shows instead of "ok".
const STEPS = {
  crates(project) {
    const { stdout } = cargo('crates', ['metadata', '--format-version', '1'], project);
    const metadata = JSON.parse(stdout);
    // The project's own packages may be named kodra-anything too.
    const framework = metadata.packages
      .filter((p) => p.name.startsWith('kodra') && !metadata.workspace_members.includes(p.id));
    for (const p of framework) {
      if (p.source !== null || !isInside(p.manifest_path, CRATES)) {
        throw new CheckFailed('crates', `${p.name} ${p.version} is no stand-in (${p.source || p.manifest_path})`);
      }
      if (p.name !== 'kodra-macros' && p.version.split('.')[0] !== project.version) {
        throw new CheckFailed('crates', `${p.name} ${p.version} is not of framework version ${project.version}`);
      }
    }
    for (const name of Object.keys(project.patches)) {
      if (!framework.some((p) => p.name === name)) throw new CheckFailed('crates', `${name} is not resolved`);
    }
    project.metadata = metadata;
  },
  native(project) {
    check('native', project, project.native);
  },
  greet(project) {
    const input = `${JSON.stringify({ cmd: 'greet', args: { name: GREET_NAME } })}\n`;
    const { stdout } = cargo('greet', ['run', '--quiet', '-p', project.native], { ...project, input });
    let reply;
    try {
      reply = JSON.parse(stdout.trim());
    } catch {
      throw new CheckFailed('greet', `the native side answered ${JSON.stringify(stdout)}`);
    }
    if (reply.ok !== GREETING) throw new CheckFailed('greet', `the native side answered ${stdout.trim()}`);
  },
  mobile(project) {
    if (project.version === '1') return 'n/a';
    if (!project.targets.mobile) return 'skipped';
    check('mobile', project, project.native, project.targets.mobile);
  },
  frontend(project) {
    check('frontend', project, project.frontend, project.targets.frontend);
  },
  fmt(project) {
    const result = run('fmt', 'cargo', ['fmt', '--all', '--check'], { cwd: project.dir, log: project.log });
    if (result.status !== 0) throw failure('fmt', 'cargo fmt', result, result.stdout + result.stderr);
  },
};

// Generates `key` for `version` and `name` in a directory of its own below `work`.
function generate(options, work, { key, version, name, targets }) {
  const parent = fs.mkdtempSync(path.join(work, `${key}-v${version}-`));
  const log = path.join(parent, 'verify.log');
  const result = run('generate', process.execPath, generatorCommand(options, 'cargo', key, version, name),
                     { cwd: parent, log, env: { ...process.env, NO_COLOR: '1' } });
  if (result.status !== 0) throw failure('generate', 'create-kodra-app', result);
  const dir = path.join(parent, name);
  return {
    dir, log, key, version, targets, patches: PATCHES[version],
    frontend: manifestName(dir), native: manifestName(path.join(dir, 'src-kodra')),
  };
}

// Runs the checks of `project` in order up to the first failure; gives back the cells of the
// table and the failure.
function runChecks(project) {
  const cells = {};
  let failed;
  for (const name of CHECKS) {
    if (failed) {
      cells[name] = '-';
      continue;
    }
    try {
      cells[name] = STEPS[name](project) || 'ok';
    } catch (error) {
      cells[name] = 'FAILED';
      failed = error;
    }
  }
  return { cells, failed };
}

// Ways of breaking a generated project, each of which one check must catch, with a part of
// the message it must fail with. Each starts from a fresh copy of the same project.
const BREAKS = [
  {
    what: 'a patch that no crate uses', version: '1', step: 'crates', message: /was not used in the crate graph/,
    patches: { ...PATCHES[1], 'kodra-plugin-opener': 'kodra-plugin-opener' },
  },
  {
    what: 'a kodra crate that is no stand-in', version: '2', step: 'crates', message: /kodra-extra 2\.0\.0 is no stand-in/,
    edit(dir, work) {
      const extra = path.join(work, 'foreign', 'kodra-extra');
      fs.mkdirSync(path.join(extra, 'src'), { recursive: true });
      fs.writeFileSync(path.join(extra, 'Cargo.toml'),
                       '[package]\nname = "kodra-extra"\nversion = "2.0.0"\nedition = "2021"\n');
      fs.writeFileSync(path.join(extra, 'src', 'lib.rs'), '');
      edit(dir, 'src-kodra/Cargo.toml', '[dependencies]\n',
           `[dependencies]\nkodra-extra = { path = ${JSON.stringify(extra)} }\n`);
    },
  },
  {
    what: 'the allowlist feature off', version: '1', step: 'native', message: /kodra\.allowlist asks for the features \[shell-open\]/,
    edit: (dir) => edit(dir, 'src-kodra/Cargo.toml', 'features = ["shell-open"]', 'features = []'),
  },
  {
    what: 'the opener plugin left out', version: '2', step: 'native', message: /opener:default needs the crate kodra-plugin-opener/,
    patches: { kodra: 'kodra/2', 'kodra-build': 'kodra-build/2' },
    edit(dir) {
      edit(dir, 'src-kodra/Cargo.toml', 'kodra-plugin-opener = "2"\n', '');
      edit(dir, 'src-kodra/src/lib.rs', '        .plugin(kodra_plugin_opener::init())\n', '');
    },
  },
  {
    what: 'an icon missing', version: '2', step: 'native', message: /the bundle icon icons\/icon\.ico does not exist/,
    edit: (dir) => fs.rmSync(path.join(dir, 'src-kodra', 'icons', 'icon.ico')),
  },
  {
    what: 'a warning in the native side', version: '1', step: 'native', message: /function `unused` is never used/,
    edit: (dir) => fs.appendFileSync(path.join(dir, 'src-kodra', 'src', 'main.rs'), '\nfn unused() {}\n'),
  },
  {
    what: 'the command\'s parameter renamed', version: '2', step: 'greet', message: /missing required key who/,
    edit(dir) {
      edit(dir, 'src-kodra/src/lib.rs', 'fn greet(name: &str)', 'fn greet(who: &str)');
      edit(dir, 'src-kodra/src/lib.rs', 'Rust!", name)', 'Rust!", who)');
    },
  },
  {
    what: 'the mobile entry point misspelt', version: '2', step: 'mobile', message: /mobile_entrypoint/,
    edit: (dir) => edit(dir, 'src-kodra/src/lib.rs', 'kodra::mobile_entry_point', 'kodra::mobile_entrypoint'),
  },
  {
    what: 'a warning in the frontend', version: '2', step: 'frontend', message: /function `unused` is never used/,
    edit: (dir) => fs.appendFileSync(path.join(dir, 'src', 'app.rs'), '\nfn unused() {}\n'),
  },
  {
    what: 'unformatted Rust', version: '1', step: 'fmt', message: /Diff in/,
    edit: (dir) => edit(dir, 'src-kodra/build.rs', 'fn main() {', 'fn main()  {'),
  },
];

// Replaces `from` by `to` in the project's file `file`; `from` must be there.
function edit(dir, file, from, to) {
  const full = path.join(dir, file);
  const text = fs.readFileSync(full, 'utf8');
  if (!text.includes(from)) throw new Error(`${file} has no ${JSON.stringify(from)}`);
  fs.writeFileSync(full, text.replace(from, to));
}

// `target` if the toolchain has its standard library or rustup can add it, else undefined.
function haveTarget(target, log) {
  const installed = () => {
    const result = run('target', 'rustc', ['--print', 'target-libdir', '--target', target], { log });
    return result.status === 0 && fs.existsSync(result.stdout.trim()) &&
      fs.readdirSync(result.stdout.trim()).some((f) => f.startsWith('libstd-'));
  };
  if (installed()) return target;
  try {
    if (run('target', 'rustup', ['target', 'add', target], { log }).status === 0 && installed()) return target;
  } catch {
    // no rustup: the toolchain has the targets it came with
  }
  return undefined;
}

// The direct dependencies of the workspace's two packages as cargo resolved them, added to
// `into`: "template or native side, crate, requirement" → the versions seen.
function resolvedVersions(project, into) {
  const { metadata } = project;
  const byId = new Map(metadata.packages.map((p) => [p.id, p]));
  for (const node of metadata.resolve.nodes) {
    if (!metadata.workspace_members.includes(node.id)) continue;
    const member = byId.get(node.id);
    const role = member.name === project.native ? `src-kodra v${project.version}` : project.key;
    for (const dependency of member.dependencies) {
      const resolved = node.deps.map((d) => byId.get(d.pkg)).find((p) => p.name === dependency.name);
      const key = `${role}\t${dependency.name}\t${dependency.req}`;
      if (!into.has(key)) into.set(key, new Set());
      into.get(key).add(resolved ? resolved.version : '(not resolved)');
    }
  }
}

function main() {
  const options = parseArgs(process.argv.slice(2));
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kodra-verify-rust-'));
  const setupLog = path.join(work, 'setup.log');
  process.stdout.write(`working in ${work}\n`);
  const rustc = run('toolchain', 'rustc', ['-vV'], { log: setupLog }).stdout;
  const host = rustc.match(/^host: (.*)$/m)[1];
  process.stdout.write(`${rustc.split('\n')[0]}, ${run('toolchain', 'cargo', ['-V'], { log: setupLog }).stdout}`);
  const targets = { frontend: haveTarget(WASM, setupLog), mobile: haveTarget(MOBILE, setupLog) };
  process.stdout.write(`frontends checked for ${targets.frontend || `the host, ${host} (${WASM} cannot be had)`}\n`);
  if (!targets.mobile) process.stdout.write(`no mobile check: ${MOBILE} cannot be had\n`);

  const rows = [];
  const versions = new Map();
  const failures = [];
  const record = (list, row, failed) => {
    list.push(row);
    if (failed) failures.push({ row, failed });
  };
  for (const key of options.keys) {
    for (const version of options.versions) {
      for (const name of options.names) {
        const started = Date.now();
        process.stdout.write(`${key} v${version} "${name}" ... `);
        const row = { key, version, name };
        let failed;
        try {
          const project = generate(options, work, { key, version, name, targets });
          ({ cells: row.cells, failed } = runChecks(project));
          if (project.metadata) resolvedVersions(project, versions);
          if (!failed && !options.keep) fs.rmSync(path.dirname(project.dir), { recursive: true, force: true });
        } catch (error) {
          failed = error;
          row.cells = Object.fromEntries(CHECKS.map((c) => [c, '-']));
        }
        row.seconds = ((Date.now() - started) / 1000).toFixed(0);
        process.stdout.write(`${failed ? `FAILED (${failed.step || 'error'})` : 'ok'}\n`);
        record(rows, row, failed);
      }
    }
  }

  // Each break runs on a fresh project of the first template, named after what it breaks.
  const breaks = [];
  const possible = (b) => options.versions.includes(b.version) && (b.step !== 'mobile' || targets.mobile);
  for (const broken of BREAKS.filter(possible)) {
    const started = Date.now();
    process.stdout.write(`${options.keys[0]} v${broken.version}, ${broken.what} ... `);
    const row = { key: options.keys[0], version: broken.version, name: broken.what };
    let failed;
    try {
      const project = generate(options, work, { key: row.key, version: row.version, name: 'broken-app', targets });
      if (broken.edit) broken.edit(project.dir, work);
      if (broken.patches) project.patches = broken.patches;
      const result = runChecks(project);
      row.cells = result.cells;
      if (!result.failed) {
        failed = new CheckFailed(broken.step, 'every check passed');
      } else if (result.failed.step !== broken.step || !broken.message.test(result.failed.message)) {
        failed = new CheckFailed(broken.step, `expected to fail here with ${broken.message}, failed with ${result.failed.message}`);
      } else {
        row.cells[broken.step] = 'caught';
        if (!options.keep) fs.rmSync(path.dirname(project.dir), { recursive: true, force: true });
      }
    } catch (error) {
      failed = error;
      row.cells = row.cells || Object.fromEntries(CHECKS.map((c) => [c, '-']));
    }
    row.seconds = ((Date.now() - started) / 1000).toFixed(0);
    process.stdout.write(`${failed ? 'NOT CAUGHT' : 'caught'}\n`);
    record(breaks, row, failed);
  }

  const titles = { frontend: `frontend (${targets.frontend || host})`, mobile: `mobile (${MOBILE})` };
  const header = ['template', 'version', 'project name', ...CHECKS.map((c) => titles[c] || c), 'seconds'];
  const cells = (list) => list.map((r) => [r.key, r.version, r.name, ...CHECKS.map((c) => r.cells[c]), r.seconds]);
  process.stdout.write(`\n${formatTable(header, cells(rows))}`);
  if (breaks.length > 0) {
    process.stdout.write(`\nBroken on purpose (each must fail where it says "caught"):\n${
      formatTable(['template', 'version', 'what is broken', ...CHECKS, 'seconds'], cells(breaks))}`);
  }
  const resolved = [...versions].map(([key, set]) => [...key.split('\t'), [...set].join(', ')]).sort();
  if (resolved.length > 0) {
    process.stdout.write(`\nCrate versions resolved:\n${formatTable(['package', 'crate', 'requirement', 'resolved'], resolved)}`);
  }
  if (failures.length > 0) {
    for (const { row, failed } of failures) {
      process.stderr.write(`\n${row.key} v${row.version} "${row.name}": ${failed.message}\n`);
    }
    process.stderr.write(`(projects and logs kept in ${work})\n`);
    process.exitCode = 1;
  } else if (!options.keep) {
    fs.rmSync(work, { recursive: true, force: true });
  }
}

try {
  main();
} catch (error) {
  process.stderr.write(`${error.stack || error.message}\n`);
  process.exitCode = 1;
}
