// An empty program that loads the libraries a command needs and does nothing
// else: what a call costs at the least. One symbol of each library is used so
// the linker keeps them.
#include <unicode/uversion.h>

#ifdef WITH_QT_CORE
#include <QtGlobal>
#endif

int main() {
    UVersionInfo version;
    u_getVersion(version);
#ifdef WITH_QT_CORE
    return qVersion()[0] == '\0' ? 1 : (version[0] == 0 ? 1 : 0);
#else
    return version[0] == 0 ? 1 : 0;
#endif
}
