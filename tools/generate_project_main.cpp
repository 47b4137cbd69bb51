#include "project_generator.h"

#include <iostream>

int main() {
    std::cout << vantrelle::tools::generate_project_state({}).dump(2) << '\n';
    return 0;
}
