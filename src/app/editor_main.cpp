/*
 * Hands the process arguments to run_editor and returns its exit code.
 */
#include "ui/app/entry_point.h"

int main(int argc, char** argv) {
    return vantrelle::run_editor(argc, argv);
}
