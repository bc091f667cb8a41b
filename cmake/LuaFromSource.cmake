# Lua 5.4 compiled from Debian's source as a static library, zeblua, with
# this build's compilers: for the Windows builds, where Debian ships no Lua.
# ZEB_LUA_SOURCE names the source folder; scripts/fetch-lua-source.sh fills
# it once when it is empty. Only the library: not the interpreter (lua.c)
# nor the compiler (luac.c).
set(ZEB_LUA_SOURCE "${PROJECT_SOURCE_DIR}/build/lua-source" CACHE PATH
  "Debian's Lua 5.4 source folder, compiled into the build where the system has no Lua")
if(NOT EXISTS "${ZEB_LUA_SOURCE}/.fetched")
  execute_process(COMMAND "${PROJECT_SOURCE_DIR}/scripts/fetch-lua-source.sh" "${ZEB_LUA_SOURCE}"
    RESULT_VARIABLE fetched)
  if(NOT fetched EQUAL 0)
    message(FATAL_ERROR "Lua's source could not be fetched into ${ZEB_LUA_SOURCE}")
  endif()
endif()

file(GLOB zeb_lua_sources "${ZEB_LUA_SOURCE}/src/l*.c")
list(FILTER zeb_lua_sources EXCLUDE REGEX "/(lua|luac)\\.c$")
add_library(zeblua STATIC ${zeb_lua_sources})
# Lua's own settings, as Debian builds it (the 5.3 compatibility functions).
target_compile_definitions(zeblua PRIVATE LUA_COMPAT_5_3)
# Another project's code: compiled without this project's warnings, which
# it was not written for.
set_property(TARGET zeblua PROPERTY COMPILE_OPTIONS -w)
set_property(TARGET zeblua PROPERTY C_STANDARD 99)
target_include_directories(zeblua SYSTEM INTERFACE "${ZEB_LUA_SOURCE}/src")
