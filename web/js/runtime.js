// Start-up pieces of the browser build that belong to the module itself.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  // The font is packed once; the app asks for it under both of its font names.
  FS.mkdirTree('/assets/fonts');
  FS.symlink('/assets/fonts/Assistant-Bold.ttf', '/assets/fonts/OpenSansHebrew-Bold.ttf');
});
