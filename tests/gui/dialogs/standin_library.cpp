// SPDX-License-Identifier: GPL-3.0-or-later
// A library that loads but holds none of the functions the program looks for; the tests
// put it on the loader's path under the SONAMEs of libraries the program opens itself.
extern "C" int tovo_standin_library() { return 0; }
