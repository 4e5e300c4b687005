// A host that ends with the plug-in still loaded: it loads the library, calls
// LibExit and returns from main without dlclose, as a program may that leaves
// its libraries to the process's exit. The library's unloading then runs
// after its static objects are gone.

#include <QApplication>
#include <cstdio>
#include <dlfcn.h>

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <plug-in>\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    void *plugin = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!plugin) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    using LibExitProc = void (*)();
    auto libExit = reinterpret_cast<LibExitProc>(dlsym(plugin, "LibExit"));
    if (!libExit)
        return 2;
    libExit();
    return 0;
}
