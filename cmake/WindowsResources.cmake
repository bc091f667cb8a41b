# zeb_windows_program(TARGET DESCRIPTION): on Windows, gives the program
# TARGET the programs' resources (resources/windows-program.rc.in): the icon,
# the version Explorer shows with DESCRIPTION, and the manifest that makes
# UTF-8 the process's code page. Elsewhere it does nothing.
function(zeb_windows_program target description)
  if(NOT WIN32)
    return()
  endif()
  set(ZEB_RC_NAME ${target})
  set(ZEB_RC_DESCRIPTION "${description}")
  set(ZEB_RC_ICON ${PROJECT_SOURCE_DIR}/resources/icons/zebedit.ico)
  set(ZEB_RC_MANIFEST ${PROJECT_SOURCE_DIR}/resources/windows-program.manifest)
  set(ZEB_RC_PATCH 0)
  if(PROJECT_VERSION_PATCH)
    set(ZEB_RC_PATCH ${PROJECT_VERSION_PATCH})
  endif()
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/resources/windows-program.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  # The resource compiler does not see that the files the .rc names changed.
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${ZEB_RC_ICON};${ZEB_RC_MANIFEST}")
endfunction()

# zeb_windows_manifest(TARGET): on Windows, gives the test program TARGET the
# programs' manifest only, so that it runs as they do (UTF-8 as its code page).
function(zeb_windows_manifest target)
  if(NOT WIN32)
    return()
  endif()
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}-manifest.rc)
  set(manifest ${PROJECT_SOURCE_DIR}/resources/windows-program.manifest)
  file(CONFIGURE OUTPUT ${rc} CONTENT "1 24 \"${manifest}\"\n")
  target_sources(${target} PRIVATE ${rc})
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${manifest}")
endfunction()
