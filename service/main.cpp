#include <cstdio>

int main()
{
    std::puts("orlavo-service: not built yet");
    return 0;
}
