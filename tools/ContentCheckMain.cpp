// qz-content-check: tells content authors what in their tables would go wrong in the app.
#include "contentcheck/CommandLine.h"

#include <iostream>

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    return qzcheck::runContentCheck(args, std::cout, std::cerr);
}
