# Warnings beyond the ones every target gets (-Wall -Wextra -Wpedantic, and
# -Werror with ZEB_WERROR).

# -Wshadow: a parameter or local that hides a member or another variable.
# Given to the targets whose code is free of it; each other target opts in
# with the same call once its own code is.
function(zeb_warn_shadow)
  foreach(target IN LISTS ARGN)
    target_compile_options(${target} PRIVATE -Wshadow)
  endforeach()
endfunction()
