#include <cstdio>
int main() { std::puts("lesson"); return 0; }
