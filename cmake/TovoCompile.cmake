# Warnings and sanitizer flags shared by every target of the project.
add_library(tovo-flags INTERFACE)
target_compile_options(tovo-flags INTERFACE -Wall -Wextra -Wformat=2 -Werror=format-security)
if(TOVO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(TOVO_FUZZ)
  # The libraries under test are instrumented too, so the fuzzer sees their coverage. No
  # sanitizer may recover: a report that only prints would let the run pass.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()
