'use strict';
// The result tables of the check tools: a header, a rule, and one line per row, each column
// as wide as its widest cell.
function formatTable(header, cells) {
  const widths = header.map((h, i) => Math.max(h.length, ...cells.map((c) => String(c[i]).length)));
  const line = (values) => values.map((v, i) => String(v).padEnd(widths[i])).join('  ').trimEnd();
  return [line(header), line(widths.map((w) => '-'.repeat(w))), ...cells.map(line)].map((l) => `${l}\n`).join('');
}

module.exports = { formatTable };
