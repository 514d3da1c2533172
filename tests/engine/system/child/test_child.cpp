// The child program of the Windows build's process tests, which have no POSIX tools to start:
//   test_child wait SECONDS      sleeps, then ends with 0
//   test_child upper             copies its input to its output in capitals
//   test_child args WORDS...     writes each argument followed by "|"
//   test_child bytes HEX CODE    writes the bytes given in hexadecimal, then ends with the code
//   test_child count N           writes the numbers from 1 to N, a line each
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

int main(int argc, char** argv) {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    if (argc == 3 && std::strcmp(argv[1], "wait") == 0) {
        Sleep(DWORD(std::atof(argv[2]) * 1000));
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "upper") == 0) {
        for (int c; (c = std::getchar()) != EOF;)
            std::putchar(std::toupper(c));
        return 0;
    }
    if (argc >= 2 && std::strcmp(argv[1], "args") == 0) {
        for (int index = 2; index < argc; index++)
            std::printf("%s|", argv[index]);
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "bytes") == 0) {
        for (const char* hex = argv[2]; hex[0] != 0 && hex[1] != 0; hex += 2) {
            char pair[3] = {hex[0], hex[1], 0};
            std::putchar(int(std::strtoul(pair, nullptr, 16)));
        }
        return std::atoi(argv[3]);
    }
    if (argc == 3 && std::strcmp(argv[1], "count") == 0) {
        for (long number = 1; number <= std::atol(argv[2]); number++)
            std::printf("%ld\n", number);
        return 0;
    }
    std::fprintf(stderr, "test_child: unknown request\n");
    return 125;
}
