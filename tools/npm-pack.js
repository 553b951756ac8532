'use strict';
// What `npm pack --json` printed about the one package it packed: npm 11 prints an array of
// entries, npm 12 an object of them by package name.
function packedEntry(stdout) {
  const printed = JSON.parse(stdout);
  const entries = Array.isArray(printed) ? printed : Object.values(printed);
  if (entries.length !== 1) throw new Error(`npm pack printed ${entries.length} packages`);
  return entries[0];
}

module.exports = { packedEntry };
