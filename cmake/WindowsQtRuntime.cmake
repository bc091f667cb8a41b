# What a Qt program of the 64-bit Windows build needs beside its .exe to run:
# the Qt DLLs, the platform and style plugins, and the compiler's runtime
# (the Qt DLLs link it as DLLs, so the editor does too). Copied into the
# programs' folder at configure time so that the editor and its tests run
# there under wine; scripts/dist-windows.sh ships the same list.
find_package(Qt6 REQUIRED COMPONENTS Core)
get_filename_component(ZEB_QT_PREFIX "${Qt6_DIR}/../../.." ABSOLUTE)

set(zeb_qt_dlls Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll Qt6Test.dll)
set(zeb_qt_plugins platforms/qwindows.dll platforms/qoffscreen.dll styles/qwindowsvistastyle.dll)
set(zeb_runtime_dlls libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)

set(programs "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
if(NOT programs)
  message(FATAL_ERROR "The Windows editor build puts its programs in one folder (ZEB_PROGRAMS_IN_BIN=ON).")
endif()

foreach(dll ${zeb_qt_dlls})
  file(COPY "${ZEB_QT_PREFIX}/bin/${dll}" DESTINATION "${programs}")
endforeach()
foreach(plugin ${zeb_qt_plugins})
  get_filename_component(kind "${plugin}" DIRECTORY)
  file(COPY "${ZEB_QT_PREFIX}/plugins/${plugin}" DESTINATION "${programs}/${kind}")
endforeach()
# The runtime the compiler links against: its own folder knows where each is.
foreach(dll ${zeb_runtime_dlls})
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
    message(FATAL_ERROR "The compiler's ${dll} was not found (${CMAKE_CXX_COMPILER} -print-file-name).")
  endif()
  file(COPY "${path}" DESTINATION "${programs}")
endforeach()
