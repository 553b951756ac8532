'use strict';
// Lines in which a package manager says that it kept a package's build or install scripts
// from running, or asks for them to be reviewed: npm's allowScripts notices, pnpm's ignored
// builds, Yarn's disabled builds (YN0004, YN0005), bun's blocked postinstalls, deno's lifecycle
// scripts that were not executed.
function scriptComplaints(text) {
  return text.split('\n').filter((line) =>
    (/scripts?\b/i.test(line) && /(block|ignor|disabl|skip|not (run|executed)|allow|approv|untrusted)/i.test(line)) ||
    /ERR_PNPM_IGNORED_BUILDS|approve-builds|YN0004|YN0005|blocked \d+ (pre|post)?install|pm untrusted/i.test(line));
}

module.exports = { scriptComplaints };
