// kvgraphic: runs the picture-loading library from the command line.
#include <cstdio>
#include <cstring>
#include <string>

#include "KvoGraphic/KVGraphicVersion.h"

namespace {

void printUsage(FILE* out) {
    std::fputs(
        "usage: kvgraphic <command> [options] ...\n"
        "\n"
        "commands:\n"
        "  --help                 show this text\n"
        "  --version              show the library version\n",
        out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        printUsage(stderr);
        return 2;
    }
    const std::string command = argv[1];
    if (command == "--help" || command == "-h" || command == "help") {
        printUsage(stdout);
        return 0;
    }
    if (command == "--version") {
        std::printf("kvgraphic %s\n", KvoGraphic::getLibraryVersion());
        return 0;
    }
    std::fprintf(stderr, "kvgraphic: unknown command '%s'\n", command.c_str());
    printUsage(stderr);
    return 2;
}
