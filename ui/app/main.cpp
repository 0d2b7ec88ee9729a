/*
 * Passes argc and argv to RunMainProgram and exits with its result.
 */
#include "ui/app/Application.h"

int main(int argc, char** argv)
{
    return ui::RunMainProgram(argc, argv);
}
