// GTK, GLib and the font libraries keep their caches and type registries to
// the end of the process by design; the leak checker is told so, so that it
// still reports leaks of the project's own code in the on-screen tests.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libgtk-3.so\n"
         "leak:libgdk-3.so\n"
         "leak:libglib-2.0.so\n"
         "leak:libgobject-2.0.so\n"
         "leak:libgio-2.0.so\n"
         "leak:libpango-1.0.so\n"
         "leak:libpangoft2-1.0.so\n"
         "leak:libpangocairo-1.0.so\n"
         "leak:libfontconfig.so\n"
         "leak:libcairo.so\n"
         "leak:libatk-1.0.so\n"
         "leak:libatk-bridge-2.0.so\n"
         "leak:libX11.so\n"
         "leak:libdbus-1.so\n";
}
