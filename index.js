'use strict';
// The add-on's exports: an object whose one property is the function `run`.
module.exports = require('./bin/create-kodra-app.js').loadAddon();
