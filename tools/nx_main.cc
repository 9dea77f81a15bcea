// nx: the editor's program.
//
// Until the front end can open the editor's window, the program says so and ends cleanly.
#include <cstdio>

int main() {
    std::puts("Norvex: the editor's window is not built yet; run `make test` to exercise the engine.");
    return 0;
}
