// Runs before the program: the chosen sprite file becomes test.SCF in the
// current folder, where the program looks. The settings are read from the
// page's address by the program itself (displays/web/AddressSettings.cpp).
Module['preRun'] = [].concat(Module['preRun'] || [], function () {
  if (Module['scfviewSprite']) FS.writeFile('test.SCF', Module['scfviewSprite']);
});
