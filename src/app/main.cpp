#include <cstdio>

int main(int, char**) {
    std::puts("zobzob: the client is being assembled");
    return 0;
}
