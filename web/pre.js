// Runs before the program: the page's settings become the runtime's
// environment, which is where the machine reads them, and the chosen sprite
// file becomes test.SCF in the current folder, where the program looks.
Module['preRun'] = [].concat(Module['preRun'] || [], function () {
  var settings = Module['scfviewSettings'] || {};
  for (var name in settings) ENV[name] = settings[name];
  // The machine's display is the page itself.
  ENV['SCFVIEW_DISPLAY'] = 'web';
  if (Module['scfviewSprite']) FS.writeFile('test.SCF', Module['scfviewSprite']);
});
