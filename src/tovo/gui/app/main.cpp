// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/app/tovo_application.hpp"

// Hands the command line to tovo_main and returns its status.
int main(int argc, char** argv) { return tovo_main(argc, argv); }
