#!/usr/bin/env node
'use strict';
process.stderr.write('kodra: this is a stand-in for the command-line tool; it cannot build apps\n');
process.exit(1);
