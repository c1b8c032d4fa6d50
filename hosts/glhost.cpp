// A stand-in for the host accounting program: loads ledgpair3.dll from its
// own folder, calls RECONCILE with the data directory given on the command
// line, and exits with what the call returned.
//
//   glhost.exe DATADIR
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

using Reconcile = std::int32_t(__stdcall*)(const char* const* data_directory, std::int32_t reserved);

std::string own_folder() {
    // Long enough for any path the system gives; a cut one would lose the folder.
    std::string path(32768, '\0');
    const DWORD n = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    std::string folder = n > 0 && n < path.size() ? path.substr(0, n) : std::string();
    const std::size_t slash = folder.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: glhost DATADIR\n");
        return 2;
    }
    // By full path: a copy elsewhere on the search path must not stand in.
    HMODULE module = LoadLibraryA((own_folder() + "ledgpair3.dll").c_str());
    if (module == nullptr) {
        std::fprintf(stderr, "glhost: cannot load ledgpair3.dll (error %lu)\n", GetLastError());
        return 3;
    }
    const auto reconcile = reinterpret_cast<Reconcile>(reinterpret_cast<void (*)()>(GetProcAddress(module, "RECONCILE")));
    if (reconcile == nullptr) {
        std::fprintf(stderr, "glhost: ledgpair3.dll has no RECONCILE\n");
        return 4;
    }
    // The host's text variable, passed by reference as its own calls do.
    const char* data_directory = argv[1];
    const std::int32_t result = reconcile(&data_directory, 0);
    FreeLibrary(module);
    return static_cast<int>(result);
}
