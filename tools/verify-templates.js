#!/usr/bin/env node
'use strict';
// Generates each web template under framework versions 1 and 2 with the real command line,
// installs it against local stand-ins of the framework packages, builds it, and checks the
// built page in headless Chromium: type a name, submit, and expect the greeting.
//
//   node tools/verify-templates.js [--kodra-version 1|2] [--keep] [--addon FILE] [KEY...]
//
// KEY limits the run to those templates (default: all thirteen web templates). --addon runs
// the given build of the add-on instead of the one that bin/create-kodra-app.js loads. --keep
// leaves the generated projects on disk. The run stops at the first failure and prints a
// table of what it did; the exit status is 0 only when every check passed.
const childProcess = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { formatTable } = require('./table.js');

const ROOT = path.join(__dirname, '..');
const STAND_INS = path.join(ROOT, 'test', 'stand-ins');
const TEMPLATES = [
  'vanilla', 'vanilla-ts', 'vue', 'vue-ts', 'svelte', 'svelte-ts', 'react', 'react-ts',
  'solid', 'solid-ts', 'preact', 'preact-ts', 'angular',
];
const VERSIONS = ['1', '2'];
const PLAYWRIGHT = 'playwright-core@1.66.1';
const CHROMIUM_FLAGS = [
  '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
];
const GREET_NAME = 'Kodra Tester';
const GREETING = `Hello, ${GREET_NAME}! You've been greeted from Rust!`;
const STEP_TIMEOUT_MS = 15 * 60 * 1000;

class CheckFailed extends Error {
  constructor(step, detail) {
    super(`${step}: ${detail}`);
    this.step = step;
  }
}

function parseArgs(argv) {
  const options = { versions: VERSIONS, keep: false, addon: undefined, keys: [] };
  for (let i = 0; i < argv.length; i++) {
    const arg = argv[i];
    if (arg === '--keep') {
      options.keep = true;
    } else if (arg === '--kodra-version') {
      const value = argv[++i];
      if (!VERSIONS.includes(value)) throw new Error(`--kodra-version takes 1 or 2, not ${value}`);
      options.versions = [value];
    } else if (arg === '--addon') {
      if (!argv[i + 1]) throw new Error('--addon takes a file');
      options.addon = path.resolve(argv[++i]);
    } else if (arg === '-h' || arg === '--help') {
      process.stdout.write(
        'usage: node tools/verify-templates.js [--kodra-version 1|2] [--keep] [--addon FILE] [KEY...]\n');
      process.exit(0);
    } else if (TEMPLATES.includes(arg)) {
      options.keys.push(arg);
    } else {
      throw new Error(`${arg} is not a web template; known: ${TEMPLATES.join(', ')}`);
    }
  }
  if (options.keys.length === 0) options.keys = TEMPLATES;
  return options;
}

// Runs a command with its output going to `log`; fails with the last lines of that output.
function run(step, command, args, { cwd, log, env }) {
  fs.appendFileSync(log, `\n$ ${command} ${args.join(' ')}\n`);
  const out = fs.openSync(log, 'a');
  try {
    const result = childProcess.spawnSync(command, args, {
      cwd,
      env: { ...process.env, ...env },
      stdio: ['ignore', out, out],
      timeout: STEP_TIMEOUT_MS,
    });
    if (result.error) throw new CheckFailed(step, result.error.message);
    if (result.status !== 0) {
      const tail = fs.readFileSync(log, 'utf8').split('\n').slice(-40).join('\n');
      const how = result.signal ? `signal ${result.signal}` : `status ${result.status}`;
      throw new CheckFailed(step, `${command} ${args.join(' ')} ended with ${how}\n${tail}`);
    }
  } finally {
    fs.closeSync(out);
  }
}

// Child processes must not think an outer package manager started them, and must never
// stop to ask a question.
const QUIET_ENV = {
  npm_config_user_agent: '',
  npm_config_update_notifier: 'false',
  npm_config_fund: 'false',
  npm_config_audit: 'false',
  NG_CLI_ANALYTICS: 'false',
  NO_COLOR: '1',
};

function packStandIns(dir, log) {
  const packs = {};
  for (const name of ['api-v1', 'api-v2', 'plugin-opener', 'cli']) {
    const before = new Set(fs.readdirSync(dir));
    run('pack stand-ins', 'npm', ['pack', path.join(STAND_INS, name), '--pack-destination', dir],
        { cwd: dir, log, env: QUIET_ENV });
    const made = fs.readdirSync(dir).filter((f) => !before.has(f) && f.endsWith('.tgz'));
    if (made.length !== 1) throw new CheckFailed('pack stand-ins', `no tarball for ${name}`);
    packs[name] = path.join(dir, made[0]);
  }
  return packs;
}

// Points the framework packages of a generated package.json at the stand-ins, after checking
// that the template asks for the framework version it was generated for.
function useStandIns(project, version, packs) {
  const file = path.join(project, 'package.json');
  const manifest = JSON.parse(fs.readFileSync(file, 'utf8'));
  const replacements = {
    '@kodra-apps/api': packs[`api-v${version}`],
    '@kodra-apps/plugin-opener': packs['plugin-opener'],
    '@kodra-apps/cli': packs.cli,
  };
  for (const group of ['dependencies', 'devDependencies']) {
    const deps = manifest[group] || {};
    for (const [name, tarball] of Object.entries(replacements)) {
      if (!(name in deps)) continue;
      if (deps[name] !== `^${version}`) {
        throw new CheckFailed('package.json', `${name} is ${deps[name]}, expected ^${version}`);
      }
      deps[name] = `file:${tarball}`;
    }
  }
  if (version === '1' && JSON.stringify(manifest).includes('plugin-opener')) {
    throw new CheckFailed('package.json', 'version 1 project names the opener plugin');
  }
  fs.writeFileSync(file, `${JSON.stringify(manifest, null, 2)}\n`);
  return manifest;
}

// The directory that the framework configuration says holds the built frontend.
function frontendDist(project, version) {
  const config = JSON.parse(
    fs.readFileSync(path.join(project, 'src-kodra', 'kodra.conf.json'), 'utf8'));
  const dist = version === '2' ? config.build.frontendDist : config.build.distDir;
  if (typeof dist !== 'string') throw new CheckFailed('configuration', 'no frontend directory');
  return path.resolve(project, 'src-kodra', dist);
}

const CONTENT_TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
  '.json': 'application/json',
  '.wasm': 'application/wasm',
  '.txt': 'text/plain; charset=utf-8',
};

// A static file server for `root` on a free loopback port; paths never leave `root`.
function serve(root) {
  const server = http.createServer((request, response) => {
    let pathname;
    try {
      pathname = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    } catch {
      response.writeHead(400).end();
      return;
    }
    let file = path.join(root, pathname);
    if (file !== root && !file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    try {
      if (fs.statSync(file).isDirectory()) file = path.join(file, 'index.html');
      const body = fs.readFileSync(file);
      const type = CONTENT_TYPES[path.extname(file)] || 'application/octet-stream';
      response.writeHead(200, { 'content-type': type, 'cache-control': 'no-store' });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => resolve(server));
  });
}

function findOnPath(program) {
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    if (!dir) continue;
    const candidate = path.join(dir, program);
    try {
      fs.accessSync(candidate, fs.constants.X_OK);
      return candidate;
    } catch {
      // not in this directory
    }
  }
  return undefined;
}

// playwright-core only drives the system's Chromium; it is installed once into a cache
// directory of its own so that the checkout's dependencies stay as they are.
function loadPlaywright(log) {
  try {
    return require('playwright-core');
  } catch {
    // not installed next to the checkout
  }
  const dir = path.join(os.tmpdir(), 'kodra-verify-tools');
  const entry = path.join(dir, 'node_modules', 'playwright-core');
  if (!fs.existsSync(entry)) {
    fs.mkdirSync(dir, { recursive: true });
    run('install playwright-core', 'npm',
        ['install', '--prefix', dir, '--no-save', '--no-package-lock', PLAYWRIGHT],
        { cwd: dir, log, env: QUIET_ENV });
  }
  return require(entry);
}

async function checkPage(browser, url, { key, version }) {
  const context = await browser.newContext();
  try {
    const page = await context.newPage();
    const problems = [];
    const consoleErrors = [];
    page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
    page.on('console', (message) => {
      if (message.type() === 'error') consoleErrors.push(message.text());
    });
    page.on('response', (response) => {
      const where = new URL(response.url());
      if (response.status() >= 400 && where.pathname !== '/favicon.ico') {
        problems.push(`${response.status()} for ${where.pathname}`);
      }
    });
    if (key === 'vanilla') {
      const namespace = version === '2' ? 'core' : 'kodra';
      const global = fs.readFileSync(path.join(STAND_INS, 'kodra-global.js'), 'utf8');
      await page.addInitScript({
        content: `window.__KODRA_STAND_IN_NAMESPACE__ = ${JSON.stringify(namespace)};\n${global}`,
      });
    }
    await page.goto(url, { waitUntil: 'load' });
    await page.waitForSelector('#greet-input', { timeout: 15000 });
    await page.fill('#greet-input', GREET_NAME);
    await page.press('#greet-input', 'Enter');
    try {
      await page.waitForFunction((text) => document.body.innerText.includes(text), GREETING,
                                 { timeout: 15000 });
    } catch {
      problems.push(`the greeting did not appear; the page shows: ${
        (await page.evaluate(() => document.body.innerText)).replace(/\s+/g, ' ').slice(0, 300)}`);
    }
    // A form that really submitted would have navigated away and lost the greeting.
    await page.waitForTimeout(300);
    if (page.url() !== url) problems.push(`the form navigated to ${page.url()}`);
    if (!(await page.evaluate((text) => document.body.innerText.includes(text), GREETING))) {
      if (!problems.some((p) => p.startsWith('the greeting'))) problems.push('the greeting vanished');
    }
    if (problems.length > 0) {
      const details = consoleErrors.length ? `; console: ${consoleErrors.join(' | ')}` : '';
      throw new CheckFailed('browser', problems.join('; ') + details);
    }
  } finally {
    await context.close();
  }
}

function generatorCommand(options, key, version, name) {
  const args = ['--yes', '-m', 'npm', '-t', key, '--kodra-version', version, name];
  if (options.addon) {
    return ['-e', 'require(process.argv[1]).run(process.argv.slice(2))', options.addon, ...args];
  }
  return [path.join(ROOT, 'bin', 'create-kodra-app.js'), ...args];
}

async function verify(options, browser, packs, work, key, version) {
  const name = `verify-${key}-v${version}`;
  const log = path.join(work, `${name}.log`);
  const project = path.join(work, name);
  run('generate', process.execPath, generatorCommand(options, key, version, name),
      { cwd: work, log, env: QUIET_ENV });
  const manifest = useStandIns(project, version, packs);
  const scripts = manifest.scripts || {};
  run('install', 'npm', ['install', '--prefer-offline'], { cwd: project, log, env: QUIET_ENV });
  if (scripts.check) {
    run('check', 'npm', ['run', 'check'], { cwd: project, log, env: QUIET_ENV });
  }
  if (scripts.build) {
    run('build', 'npm', ['run', 'build'], { cwd: project, log, env: QUIET_ENV });
  }
  const dist = frontendDist(project, version);
  if (!fs.existsSync(path.join(dist, 'index.html'))) {
    throw new CheckFailed('build', `${path.relative(project, dist)}/index.html was not written`);
  }
  const server = await serve(dist);
  try {
    await checkPage(browser, `http://127.0.0.1:${server.address().port}/`, { key, version });
  } finally {
    await new Promise((resolve) => server.close(resolve));
  }
}

function printTable(rows) {
  const cells = rows.map((r) => [r.key, r.version, r.result, r.seconds]);
  process.stdout.write(`\n${formatTable(['template', 'version', 'result', 'seconds'], cells)}`);
}

async function main() {
  const options = parseArgs(process.argv.slice(2));
  const chromium = findOnPath('chromium');
  if (!chromium) throw new Error('chromium is not on PATH');
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kodra-verify-'));
  const setupLog = path.join(work, 'setup.log');
  process.stdout.write(`working in ${work}\n`);
  const packs = packStandIns(fs.mkdtempSync(path.join(work, 'packs-')), setupLog);
  const { chromium: launcher } = loadPlaywright(setupLog);
  const browser = await launcher.launch({ executablePath: chromium, headless: true,
                                          args: CHROMIUM_FLAGS });
  const rows = [];
  let failed;
  try {
    for (const key of options.keys) {
      for (const version of options.versions) {
        const started = Date.now();
        process.stdout.write(`${key} v${version} ... `);
        const row = { key, version, result: 'ok', seconds: 0 };
        rows.push(row);
        try {
          await verify(options, browser, packs, work, key, version);
        } catch (error) {
          row.result = `FAILED (${error.step || 'error'})`;
          failed = error;
        }
        row.seconds = ((Date.now() - started) / 1000).toFixed(0);
        process.stdout.write(`${row.result}\n`);
        if (!options.keep && !failed) {
          fs.rmSync(path.join(work, `verify-${key}-v${version}`), { recursive: true, force: true });
        }
        if (failed) break;
      }
      if (failed) break;
    }
  } finally {
    await browser.close();
  }
  printTable(rows);
  if (failed) {
    process.stderr.write(`\n${failed.message}\n(project and log kept in ${work})\n`);
    process.exitCode = 1;
  } else if (!options.keep) {
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().catch((error) => {
  process.stderr.write(`${error.stack || error.message}\n`);
  process.exitCode = 1;
});
